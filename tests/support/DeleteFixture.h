#pragma once

#include "model/FileBatch.h"
#include "model/FileList.h"
#include "model/TextHelpers.h"
#include "model/Workspace.h"
#include "platform/FileSystem.h"
#include "platform/PathCodec.h"
#include "platform/StatX.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>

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
    void releaseFolders() override { FileSystem::native().releaseFolders(); }
    // Unrefused paths take the system's own way, as in the program.
    DeleteOutcome deleteListedFile(const QString &path, const ListedFile &listed) override
    {
        DeleteOutcome outcome;
        const std::unique_ptr<StagedRemoval> staged = stageListedFile(path, listed, outcome);
        return staged ? staged->remove() : outcome;
    }
    DeleteOutcome trashListedFile(const QString &path, const ListedFile &listed) override
    {
        return refusedOr(path, [&] { return FileSystem::native().trashListedFile(path, listed); });
    }
    // The system's own staging, so that a run's worker moves files aside and
    // removes them on two threads as in the program.
    std::unique_ptr<StagedRemoval> stageListedFile(const QString &path, const ListedFile &listed,
                                                   DeleteOutcome &outcome) override
    {
        std::unique_ptr<StagedRemoval> staged;
        outcome = refusedOr(path, [&] {
            DeleteOutcome native;
            staged = FileSystem::native().stageListedFile(path, listed, native);
            return native;
        });
        if (!staged)
            return nullptr;
        return std::make_unique<Held>(*this, path, std::move(staged));
    }

    // Lets the file at `path` be moved aside and checked, but refuses its
    // removal after that (it gets its name back), as the system refuses an
    // unlink on a failing disk.
    void refuseRemoval(const QString &path) { m_removalRefusals.insert(path); }
    // Called, on the thread that removes files, before a file moved aside is
    // removed: a test may hold the removal there.
    std::function<void(const QString &path)> beforeRemoval;

private:
    template <typename Native>
    DeleteOutcome refusedOr(const QString &path, Native native)
    {
        removed.append(path);
        if (!refused(path))
            return native();
        DeleteOutcome outcome;
        outcome.reason = QStringLiteral("Refused by the test");
        if (!pathExists(path))
            outcome.result = DeleteOutcome::Result::NotFound;
        return outcome;
    }

    bool refused(const QString &path)
    {
        auto it = m_refusals.find(path);
        if (it == m_refusals.end() || it.value() == 0)
            return false;
        if (it.value() > 0)
            --it.value();
        return true;
    }

    // A file moved aside by the system, removed unless the test refuses it.
    class Held final : public StagedRemoval
    {
    public:
        Held(RefusingFileSystem &fs, const QString &path, std::unique_ptr<StagedRemoval> staged)
            : m_fs(fs)
            , m_path(path)
            , m_staged(std::move(staged))
        {
        }
        DeleteOutcome remove() override
        {
            if (m_fs.beforeRemoval)
                m_fs.beforeRemoval(m_path);
            if (!m_fs.m_removalRefusals.contains(m_path))
                return m_staged->remove();
            DeleteOutcome outcome;
            outcome.reason = QStringLiteral("Refused by the test");
            const QString left = m_staged->giveBack();
            if (!left.isEmpty())
                outcome.reason += u'\n' + left;
            return outcome;
        }
        QString giveBack() override { return m_staged->giveBack(); }

    private:
        RefusingFileSystem &m_fs;
        QString m_path;
        std::unique_ptr<StagedRemoval> m_staged;
    };

    QHash<QString, int> m_refusals;
    QSet<QString> m_removalRefusals;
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

// Lists the file at `path` as a search does: a line with the file's
// extension and `size`, and the identities of the file and its folder as the
// system tells them now. A deletion removes only a file listed so. `place` is
// the folder the search started from (a folder above the file's, or the
// file's own); without one the file's own folder counts as its place.
inline void listAsSearched(FileList &list, const QString &path, qint64 size, const QString &place = QString())
{
    const QByteArray bytes = PathCodec::encode(path);
    const qsizetype slash = bytes.lastIndexOf('/');
    StatX::Result file;
    StatX::Result folder;
    const bool known = StatX::ofEntry(AT_FDCWD, bytes.constData(), file)
        && StatX::ofEntry(AT_FDCWD, slash > 0 ? bytes.left(slash).constData() : "/", folder);
    FileBatch batch;
    Q_ASSERT(place.isEmpty() || path.startsWith(place));
    batch.addFolder(slash > 0 ? PathCodec::decode(bytes.left(slash)) : QString(),
                    known ? folder.identity : FileIdentity(), quint32(place.size()));
    batch.newExtensions.push_back(extensionOf(fileNameOf(path)).toUpper());
    FileBatch::Item item;
    item.size = size;
    item.identity = known ? file.identity.fingerprint() : 0;
    item.modified = known ? file.modifiedSeconds : 0;
    item.extension = FileBatch::WideName;
    const QString name = fileNameOf(path);
    batch.names.assign(reinterpret_cast<const char *>(name.utf16()), size_t(name.size()) * 2);
    item.nameEnd = quint32(batch.names.size());
    batch.items.push_back(item);
    batch.folderEnds.push_back(1);
    std::vector<int> keys;
    list.appendBatch(batch, keys);
}

// A row of "Selected files" for `path`, as the file listing writes it.
inline void addSelectedFile(Workspace &ws, const QString &path, qint64 size)
{
    ws.selectedFiles.appendRows({fileNameOf(path), directoryOf(path), QString()}, {0, 0, size});
}

// A row of "Selected extensions" (the figures are not read by deletion).
inline void addSelectedExtension(Workspace &ws, const QString &extension, int files)
{
    ws.selectedExtensions.appendRows({extension, QString(), QString(), QString()},
                                     {0, files, files, GridModel::percentBits(1.0)});
}
