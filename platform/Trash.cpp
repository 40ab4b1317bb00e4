#include "platform/Trash.h"
#include "platform/RemovalSeam.h"
#include "platform/RenameNoReplace.h"
#include "platform/TrashInfo.h"
#include "platform/TrashLocation.h"
#include "platform/UniqueFd.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

Q_LOGGING_CATEGORY(lcTrash, "quorvex.trash", QtWarningMsg)

namespace {

// Tries for a free name before giving up on a trash crowded with one name.
constexpr int MostAttempts = 100000;

QString reasonOf(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

Trash::Outcome noTrash(const QString &problem)
{
    return {Trash::Result::Failed,
            QCoreApplication::translate("Trash", "No trash can be made on this volume: ") + problem};
}

// Writes the whole of `bytes`; false with errno set.
bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// True when the folder at `path` (links followed) is the one open as `fd`.
bool standsAt(const QByteArray &path, int fd)
{
    struct stat there;
    struct stat open;
    return ::stat(path.constData(), &there) == 0 && ::fstat(fd, &open) == 0 && there.st_dev == open.st_dev
        && there.st_ino == open.st_ino;
}

} // namespace

Trash::~Trash()
{
    release();
}

void Trash::release()
{
    closeTrash();
    m_lastAttempt.clear();
}

void Trash::closeTrash()
{
    m_files.reset();
    m_info.reset();
    m_folderDevice = m_folderInode = 0;
    m_folderPath.clear();
    m_homeTrash.clear();
    m_prefix.clear();
    m_path.clear();
}

bool Trash::standsStill() const
{
    return standsAt(m_path + "/files", m_files.get()) && standsAt(m_path + "/info", m_info.get());
}

bool Trash::choose(int folderFd, const QByteArray &folderPath, QString &problem)
{
    struct stat folder;
    if (::fstat(folderFd, &folder) != 0) {
        problem = reasonOf(errno);
        return false;
    }
    const QByteArray home = TrashLocation::homeTrashPath();
    // The trash found for the previous file serves while the folder is the
    // same one at the same path and the trash still stands where it stood.
    if (m_files.valid() && m_folderDevice == quint64(folder.st_dev) && m_folderInode == quint64(folder.st_ino)
        && m_folderPath == folderPath && m_homeTrash == home && standsStill())
        return true;
    closeTrash();
    TrashLocation::Found found;
    if (!TrashLocation::find(folderFd, folderPath, home, found, problem))
        return false;
    m_files = std::move(found.files);
    m_info = std::move(found.info);
    m_prefix = found.prefix;
    m_path = found.path;
    m_folderDevice = quint64(folder.st_dev);
    m_folderInode = quint64(folder.st_ino);
    m_folderPath = folderPath;
    m_homeTrash = home;
    qCInfo(lcTrash) << "trash for" << folderPath << "is" << m_path;
    return true;
}

Trash::Outcome Trash::moveEntry(int folderFd, const QByteArray &folderPath, int entryFd, const char *entry,
                                const QByteArray &name)
{
    bool trashGone = false;
    Outcome moved;
    for (int tries = 0; tries < 2; ++tries) {
        QString problem;
        if (!choose(folderFd, folderPath, problem)) {
            qCInfo(lcTrash) << "no trash for" << folderPath << "-" << problem;
            return noTrash(problem);
        }
        RemovalSeam::at(RemovalSeam::Moment::TrashChecked, entryFd, entry);
        moved = moveInto(entryFd, entry, name, trashGone);
        if (!trashGone)
            break;
        closeTrash(); // gone since the look: found, or made, once more
    }
    if (moved.result == Result::Failed)
        qCInfo(lcTrash) << "not moved to the trash:" << folderPath + '/' + name << "-" << moved.reason;
    return moved;
}

Trash::Outcome Trash::moveInto(int entryFd, const char *entry, const QByteArray &name, bool &trashGone)
{
    trashGone = false;
    const QByteArray date = TrashInfo::deletionDate();
    if (date.isEmpty())
        return {Result::Failed, QCoreApplication::translate("Trash", "The time of the deletion cannot be told")};
    const QByteArray text = TrashInfo::text(m_prefix + name, date);
    struct stat filesSt;
    if (::fstat(m_files.get(), &filesSt) != 0)
        return noTrash(reasonOf(errno));
    const QByteArray clashKey
        = QByteArray::number(quint64(filesSt.st_dev)) + ':' + QByteArray::number(quint64(filesSt.st_ino)) + '/' + name;
    int attempt = m_lastAttempt.value(clashKey, 1);
    for (int tries = 0; tries < MostAttempts; ++tries, ++attempt) {
        const QByteArray candidate = TrashInfo::trashName(name, attempt);
        struct stat st;
        if (::fstatat(m_files.get(), candidate.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            continue;
        if (errno != ENOENT)
            return noTrash(reasonOf(errno));
        // The .trashinfo goes first: a file in files/ without one would be
        // a file no trash window lists.
        const QByteArray infoName = candidate + TrashInfo::Suffix.toByteArray();
        const int exclusive = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
        UniqueFd info(::openat(m_info.get(), infoName.constData(), exclusive, 0600));
        if (!info.valid()) {
            if (errno == EEXIST)
                continue;
            trashGone = errno == ENOENT; // info/ was removed
            return noTrash(reasonOf(errno));
        }
        const bool written = writeAll(info.get(), text);
        int error = errno;
        const bool closed = ::close(info.take()) == 0;
        if (written && !closed)
            error = errno;
        if (!written || !closed) {
            ::unlinkat(m_info.get(), infoName.constData(), 0);
            return noTrash(reasonOf(error));
        }
        RemovalSeam::at(RemovalSeam::Moment::TrashNamed, m_files.get(), candidate.constData());
        if (RenameNoReplace::rename(entryFd, entry, m_files.get(), candidate.constData()) == 0) {
            if (attempt > 1)
                m_lastAttempt.insert(clashKey, attempt);
            return {Result::Moved, QString()};
        }
        const int moveError = errno;
        ::unlinkat(m_info.get(), infoName.constData(), 0);
        if (moveError == EEXIST)
            continue; // the name was taken between the look and the move
        if (moveError == ENOENT) {
            // Either side may be missing: only an entry that is no longer in
            // its folder is gone; one still there met a files/ removed.
            if (::fstatat(entryFd, entry, &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
                return {Result::Gone, QString()};
            trashGone = true;
        }
        return {Result::Failed, reasonOf(moveError)};
    }
    return {Result::Failed, QCoreApplication::translate("Trash", "The trash holds no free name for this file")};
}
