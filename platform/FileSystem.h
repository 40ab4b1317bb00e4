#pragma once

#include "platform/DirectoryWalker.h"

#include <QString>

// The file operations the program performs on paths it listed. Paths are the
// program's texts; the implementation maps them to the system's bytes
// (PathCodec on Linux).
class FileSystem
{
public:
    virtual ~FileSystem() = default;

    // Removes the file (or the link itself) at `path`. Returns false when the
    // system refused. Never removes a folder that is not a link.
    virtual bool removeFile(const QString &path) = 0;

    // As removeFile, but only while the folder that holds the file is still
    // the folder `folder` that the search listed (same device and inode). A
    // folder on the path that was replaced by a link or another folder since
    // the listing must never lead the deletion to a file of the same name in
    // another tree. An identity of all zeros (not known) checks nothing more.
    virtual bool removeListedFile(const QString &path, FolderListing::Identity folder)
    {
        Q_UNUSED(folder);
        return removeFile(path);
    }

    // True when anything at all stands at `path` (a link is not followed),
    // and also when the system cannot tell (the path is too long, a folder on
    // it cannot be searched): a deletion is reported only when the file is
    // known to be gone.
    virtual bool pathExists(const QString &path) = 0;

    // Deletes the listed file as removeListedFile does and tells whether it is
    // known to be gone afterwards, whatever the delete call answered: a file
    // that had already vanished counts as gone, and one still standing there
    // in any form (kept by the system, or a folder made in its place) does
    // not. Implementations may take the system's word where it proves the
    // name has left its folder.
    virtual bool deleteListedFile(const QString &path, FolderListing::Identity folder)
    {
        removeListedFile(path, folder);
        return !pathExists(path);
    }

    // Lets go of anything held open between calls (a run of deletions keeps
    // the folder it works in open). Called when a run ends.
    virtual void releaseFolders() {}

    // The system's file functions.
    static FileSystem &native();
};
