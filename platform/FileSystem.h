#pragma once

#include "platform/FileIdentity.h"

#include <QString>

// What became of one file a deletion was asked to remove.
struct DeleteOutcome
{
    enum class Result {
        Deleted, // this call removed it
        Gone,    // nothing stood at its path any more: it counts as deleted
        Failed,  // it is still there, or it could not be told apart from another file
    };

    Result result = Result::Failed;
    // Deleted: the bytes the file held when it was removed; -1 when not known
    // (the caller then counts the size the search listed).
    qint64 size = -1;
    // Failed: why, in words for the user ("Permission denied", "The file
    // changed since the search"); may be empty when nothing more is known.
    QString reason;

    bool removed() const { return result != Result::Failed; }
};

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

    // True when anything at all stands at `path` (a link is not followed),
    // and also when the system cannot tell (the path is too long, a folder on
    // it cannot be searched).
    virtual bool pathExists(const QString &path) = 0;

    // Deletes the file a search listed at `path`, only while it is still that
    // file in that folder: the folder at the path must be the folder the
    // search listed, and the file must be a regular file with the identity
    // the search recorded. A folder replaced by a link or by another folder,
    // a file replaced by another (moved over it, or made anew with a reused
    // inode number) or by a link, and a file whose identity was never
    // recorded are failures; nothing is deleted then. A path at which
    // nothing stands any more (the file or its folder is gone) is Gone.
    //
    // This base version, for stand-ins in tests, checks no identity: it
    // removes the file and asks whether the path is free afterwards.
    virtual DeleteOutcome deleteListedFile(const QString &path, const ListedFile &listed)
    {
        Q_UNUSED(listed);
        removeFile(path);
        DeleteOutcome outcome;
        if (!pathExists(path))
            outcome.result = DeleteOutcome::Result::Deleted;
        return outcome;
    }

    // Lets go of anything held open between calls (a run of deletions keeps
    // the folder it works in open). Called when a run ends.
    virtual void releaseFolders() {}

    // The system's file functions.
    static FileSystem &native();
};
