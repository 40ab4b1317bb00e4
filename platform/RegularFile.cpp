/*
 * Opens a path only after stat shows a regular file, opens it without blocking, checks the
 * descriptor again with fstat, makes it blocking and records its device, inode and realpath so
 * isStillAtResolvedPath can compare them later. The static helpers only look with lstat or stat
 * and open nothing. moveInto hands the descriptor to a QFile; the move operations and the
 * destructor keep one owner of it.
 */
#include "platform/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The bytes of a path as QFile gives them to the system; empty for a text
// that names no file (empty, or holding a zero byte).
QByteArray systemName(const QString &path)
{
    // A zero byte would cut the name short at the system call, so such a name comes back empty and
    // callers treat it as naming no file.
    const QByteArray name = QFile::encodeName(path);
    return name.contains('\0') ? QByteArray() : name;
}

} // namespace

RegularFile RegularFile::open(const QString &path, Access access)
{
    RegularFile file;
    const QByteArray name = systemName(path);
    // An unusable name is reported as Failed with ENOENT, not as Missing.
    if (name.isEmpty()) {
        file.m_error = ENOENT;
        file.m_status = Status::Failed;
        return file;
    }

    // Looked at before opening: opening a FIFO for reading waits for a
    // writer, and opening a device may do something by itself.
    struct stat seen;
    if (::stat(name.constData(), &seen) != 0) {
        file.m_error = errno;
        struct stat link;
        // stat follows links, so ENOENT may come from a dangling link: lstat finding an entry
        // makes it NotRegular, else Missing; any other error keeps the default Failed.
        if (file.m_error == ENOENT)
            file.m_status = ::lstat(name.constData(), &link) == 0 ? Status::NotRegular : Status::Missing;
        return file;
    }
    if (!S_ISREG(seen.st_mode)) {
        file.m_status = Status::NotRegular;
        return file;
    }

    // O_NONBLOCK: should a FIFO be put in place between the look and the
    // open, the open returns at once instead of waiting for a writer.
    const int mode = access == Access::Read ? O_RDONLY : access == Access::Write ? O_WRONLY : O_RDWR;
    // O_NOCTTY keeps a terminal swapped in from becoming the controlling terminal; O_CLOEXEC keeps
    // the descriptor out of started programs.
    const int flags = mode | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const int descriptor = ::open(name.constData(), flags);
    if (descriptor < 0) {
        file.m_error = errno;
        file.m_status = file.m_error == ENOENT ? Status::Missing : Status::Failed;
        return file;
    }
    file.m_descriptor = descriptor;

    struct stat opened;
    if (::fstat(descriptor, &opened) != 0) {
        file.m_error = errno;
        // close() only drops the descriptor; m_status stays Failed as constructed.
        file.close();
        return file;
    }
    if (!S_ISREG(opened.st_mode)) {
        file.close();
        file.m_status = Status::NotRegular;
        return file;
    }
    // Clearing O_NONBLOCK makes later reads and writes wait as on any regular file.
    const int fileFlags = ::fcntl(descriptor, F_GETFL);
    if (fileFlags < 0 || ::fcntl(descriptor, F_SETFL, fileFlags & ~O_NONBLOCK) != 0) {
        file.m_error = errno;
        file.close();
        return file;
    }
    file.m_device = quint64(opened.st_dev);
    file.m_inode = quint64(opened.st_ino);

    // realpath resolves the name, not the descriptor, so if the path changed meanwhile it may name
    // another file; isStillAtResolvedPath then answers false.
    char *resolved = ::realpath(name.constData(), nullptr);
    if (resolved == nullptr) {
        file.m_error = errno;
        file.close();
        return file;
    }
    file.m_resolved = QFile::decodeName(resolved);
    // realpath with a null buffer allocates with malloc, hence free.
    std::free(resolved);
    file.m_status = Status::Opened;
    return file;
}

bool RegularFile::isMissing(const QString &path)
{
    const QByteArray name = systemName(path);
    struct stat entry;
    // Any lstat error but ENOENT, such as EACCES, gives false: only a proven absence counts.
    return !name.isEmpty() && ::lstat(name.constData(), &entry) != 0 && errno == ENOENT;
}

bool RegularFile::isRegularOrMissing(const QString &path)
{
    const QByteArray name = systemName(path);
    struct stat entry;
    if (name.isEmpty())
        return false;
    // lstat does not follow links, so a link, even to a regular file, gives false.
    if (::lstat(name.constData(), &entry) != 0)
        return errno == ENOENT;
    return S_ISREG(entry.st_mode);
}

bool RegularFile::canCreateIn(const QString &folder)
{
    const QByteArray name = systemName(folder);
    struct stat entry;
    // stat follows links here, so a link to a folder counts as a folder.
    if (name.isEmpty() || ::stat(name.constData(), &entry) != 0 || !S_ISDIR(entry.st_mode))
        return false;
    // AT_EACCESS checks with the identity that will create the file; plain
    // access() would ask for the real user's.
    return ::faccessat(AT_FDCWD, name.constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool RegularFile::syncToDisk(int descriptor)
{
    if (::fsync(descriptor) == 0)
        return true;
    // These errors mean the file system cannot sync this descriptor, which counts as success; EIO,
    // ENOSPC and the rest give false.
    return errno == EINVAL || errno == EROFS || errno == ENOTSUP;
}

RegularFile::RegularFile(RegularFile &&other) noexcept
    : m_status(other.m_status)
    , m_descriptor(other.m_descriptor)
    , m_error(other.m_error)
    , m_resolved(std::move(other.m_resolved))
    , m_device(other.m_device)
    , m_inode(other.m_inode)
{
    // The source no longer owns the descriptor, so its destructor closes nothing.
    other.m_descriptor = -1;
}

RegularFile &RegularFile::operator=(RegularFile &&other) noexcept
{
    if (this != &other) {
        // This object's own descriptor is closed first so it is not leaked.
        close();
        m_status = other.m_status;
        m_descriptor = other.m_descriptor;
        m_error = other.m_error;
        m_resolved = std::move(other.m_resolved);
        m_device = other.m_device;
        m_inode = other.m_inode;
        other.m_descriptor = -1;
    }
    return *this;
}

RegularFile::~RegularFile()
{
    close();
}

bool RegularFile::isStillAtResolvedPath() const
{
    const QByteArray name = systemName(m_resolved);
    struct stat entry;
    // A link now standing at the path fails S_ISREG under lstat; another file fails the device and
    // inode match.
    return !name.isEmpty() && ::lstat(name.constData(), &entry) == 0 && S_ISREG(entry.st_mode)
        && quint64(entry.st_dev) == m_device && quint64(entry.st_ino) == m_inode;
}

bool RegularFile::moveInto(QFile &file)
{
    if (m_descriptor < 0)
        return false;
    const int descriptor = m_descriptor;
    // Dropped before the hand-over so that, either way, only one owner closes it: the QFile on
    // success, the line below on failure.
    m_descriptor = -1;
    if (file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return true;
    ::close(descriptor);
    return false;
}

void RegularFile::close()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
}
