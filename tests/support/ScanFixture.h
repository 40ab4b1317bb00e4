#pragma once

#include "model/FileList.h"
#include "platform/DirectoryWalker.h"
#include "platform/PathCodec.h"
#include "platform/Volumes.h"
#include "scan/FolderWalk.h"

#include <QStringList>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

// Real folders for the scanner tests. Names are given as the system's bytes,
// so that names that are not text can be made too.
namespace ScanFixture {

inline void makeFolder(const std::string &path)
{
    std::filesystem::create_directories(path);
}

// A file of `size` bytes; large sizes stay sparse.
inline void makeFile(const std::string &path, std::uintmax_t size = 0)
{
    {
        std::ofstream(path, std::ios::binary);
    }
    if (size)
        std::filesystem::resize_file(path, size);
}

inline std::string bytes(const QString &text)
{
    return PathCodec::encode(text).toStdString();
}

// Walks `places` on the calling thread and returns the list it builds.
inline void walk(const QStringList &places, FileList &list, int helpers = 1, std::size_t batchLines = 8192)
{
    std::vector<int> keys;
    FolderWalk w(
        places, Volumes::virtualDevices(),
        [&](FileBatch &&batch) {
            list.appendBatch(batch, keys);
            return true;
        },
        [] { return false; });
    w.setHelperThreads(helpers);
    w.setBatchLimits(batchLines, std::chrono::milliseconds(40));
    w.run();
}

// Walks `places` as walk() does, with `configure` applied to the walk first,
// and returns what it could not read, one "path: reason" a line, sorted.
inline QStringList walkSaying(const QStringList &places, FileList &list,
                              const std::function<void(FolderWalk &)> &configure = {},
                              std::vector<quint64> virtualDevices = Volumes::virtualDevices())
{
    std::vector<int> keys;
    UnreadableParts unreadable;
    FolderWalk w(
        places, std::move(virtualDevices),
        [&](FileBatch &&batch) {
            list.appendBatch(batch, keys);
            unreadable.append(batch.unreadable);
            return true;
        },
        [] { return false; });
    if (configure)
        configure(w);
    w.run();
    QStringList said = unreadable.listing().split(u'\n', Qt::SkipEmptyParts);
    said.sort();
    return said;
}

// Every line's path, sorted.
inline QStringList sortedPaths(const FileList &list)
{
    QStringList paths;
    for (int i = 0; i < list.count(); ++i)
        paths << list.path(i);
    paths.sort();
    return paths;
}

inline QStringList lines(const FileList &list)
{
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out.append(list.line(i));
    return out;
}

} // namespace ScanFixture
