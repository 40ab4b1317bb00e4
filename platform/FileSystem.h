#pragma once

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

    // True when anything at all stands at `path` (a link is not followed).
    virtual bool pathExists(const QString &path) = 0;

    // The system's file functions.
    static FileSystem &native();
};
