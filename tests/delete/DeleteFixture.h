#pragma once

#include "app/TextHelpers.h"
#include "app/Workspace.h"
#include "platform/FileSystem.h"
#include "platform/PathCodec.h"

#include <QHash>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The real file system, except that it refuses to delete chosen paths: the
// way to make a delete fail when the tests run as root. A refusal may be
// limited to a number of attempts, after which the path deletes normally.
class RefusingFileSystem final : public FileSystem
{
public:
    void refuse(const QString &path, int times = -1) { m_refusals.insert(path, times); }

    QStringList removed; // every path removeFile was called with

    bool removeFile(const QString &path) override
    {
        removed.append(path);
        if (refused(path))
            return false;
        return FileSystem::native().removeFile(path);
    }
    bool pathExists(const QString &path) override { return FileSystem::native().pathExists(path); }
    // Unrefused paths take the system's own way, as in the program.
    bool deleteListedFile(const QString &path, FolderListing::Identity folder) override
    {
        removed.append(path);
        if (refused(path))
            return !pathExists(path);
        return FileSystem::native().deleteListedFile(path, folder);
    }

private:
    bool refused(const QString &path)
    {
        auto it = m_refusals.find(path);
        if (it == m_refusals.end() || it.value() == 0)
            return false;
        if (it.value() > 0)
            --it.value();
        return true;
    }

    QHash<QString, int> m_refusals;
};

// Creates a file of `size` bytes with raw system calls, so that names hold
// exactly the given bytes, and returns its path as the program spells it.
inline QString makeRawFile(const QByteArray &folder, const QByteArray &name, int size = 1)
{
    const QByteArray path = folder + '/' + name;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return {};
    const QByteArray data(size, 'x');
    const bool ok = ::write(fd, data.constData(), size_t(size)) == size;
    ::close(fd);
    return ok ? PathCodec::decode(path) : QString();
}

inline bool existsRaw(const QString &path)
{
    struct stat st;
    return ::lstat(PathCodec::encode(path).constData(), &st) == 0;
}

// A row of "Selected files" for `path`, as the file listing writes it.
inline void addSelectedFile(Workspace &ws, const QString &path, qint64 size)
{
    ws.StringGrid4.appendRows({FileNameOf(path), DirectoryOf(path), GroupDigits(Int64ToText(size))});
}

// A row of "Selected extensions" (the figures are not read by deletion).
inline void addSelectedExtension(Workspace &ws, const QString &extension, int files)
{
    ws.StringGrid2.appendRows({extension, IntToText(files), IntToText(files), QStringLiteral("  1.00")});
}
