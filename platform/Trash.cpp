#include "platform/Trash.h"
#include "platform/TrashInfo.h"
#include "platform/TrashLocation.h"
#include "platform/UniqueFd.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace {

// Tries for a free name before giving up on a trash crowded with one name.
constexpr int MostAttempts = 100000;

QString reasonOf(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

Trash::Outcome noTrash(const QString &problem)
{
    return {Trash::Result::Failed, QStringLiteral("No trash can be made on this volume: ") + problem};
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

// Renames without ever replacing what stands at the target. A file system
// that cannot promise that (some network ones) gets a plain rename: the
// target was seen free just before.
int renameNoReplace(int fromFd, const char *from, int toFd, const char *to)
{
    if (::renameat2(fromFd, from, toFd, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    return ::renameat(fromFd, from, toFd, to);
}

bool stillStands(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 && st.st_nlink > 0;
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
}

Trash::Outcome Trash::moveEntry(int folderFd, const char *name)
{
    struct stat folder;
    if (::fstat(folderFd, &folder) != 0)
        return {Result::Failed, reasonOf(errno)};
    const QByteArray path = TrashLocation::fullPathOf(folderFd);
    if (path.isEmpty())
        return {Result::Failed, QStringLiteral("The full path of the file's folder cannot be told")};
    const QByteArray home = TrashLocation::homeTrashPath();
    // The trash found for the previous file serves while the folder is the
    // same one at the same path and the trash folders still stand.
    const bool kept = m_files.valid() && m_folderDevice == quint64(folder.st_dev)
        && m_folderInode == quint64(folder.st_ino) && m_folderPath == path && m_homeTrash == home
        && stillStands(m_files.get()) && stillStands(m_info.get());
    if (!kept) {
        closeTrash();
        TrashLocation::Found found;
        QString problem;
        if (!TrashLocation::find(folderFd, path, home, found, problem))
            return noTrash(problem);
        m_files = std::move(found.files);
        m_info = std::move(found.info);
        m_prefix = found.prefix;
        m_folderDevice = quint64(folder.st_dev);
        m_folderInode = quint64(folder.st_ino);
        m_folderPath = path;
        m_homeTrash = home;
    }
    return moveInto(folderFd, name);
}

Trash::Outcome Trash::moveInto(int folderFd, const char *name)
{
    const QByteArray date = TrashInfo::deletionDate();
    if (date.isEmpty())
        return {Result::Failed, QStringLiteral("The time of the deletion cannot be told")};
    const QByteArray nameBytes(name);
    const QByteArray text = TrashInfo::text(m_prefix + nameBytes, date);
    struct stat filesSt;
    if (::fstat(m_files.get(), &filesSt) != 0)
        return noTrash(reasonOf(errno));
    const QByteArray clashKey = QByteArray::number(quint64(filesSt.st_dev)) + ':'
        + QByteArray::number(quint64(filesSt.st_ino)) + '/' + nameBytes;
    int attempt = m_lastAttempt.value(clashKey, 1);
    for (int tries = 0; tries < MostAttempts; ++tries, ++attempt) {
        const QByteArray candidate = TrashInfo::trashName(nameBytes, attempt);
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
        if (renameNoReplace(folderFd, name, m_files.get(), candidate.constData()) == 0) {
            if (attempt > 1)
                m_lastAttempt.insert(clashKey, attempt);
            return {Result::Moved, QString()};
        }
        const int moveError = errno;
        ::unlinkat(m_info.get(), infoName.constData(), 0);
        if (moveError == EEXIST)
            continue; // the name was taken between the look and the move
        if (moveError == ENOENT && ::fstatat(folderFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
            return {Result::Gone, QString()};
        return {Result::Failed, reasonOf(moveError)};
    }
    return {Result::Failed, QStringLiteral("The trash holds no free name for this file")};
}
