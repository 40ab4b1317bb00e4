#include "platform/DirectoryWalker.h"
#include "platform/StatX.h"
#include "platform/Volumes.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstring>

namespace {

// Read-ahead buffers are big enough to be costly to get from the allocator
// for every folder: the last one a thread is done with serves the next
// listing that thread reads.
thread_local std::unique_ptr<char[]> t_spareBuffer;

constexpr int FolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// The descriptor just opened (-1 when that failed), with who it is; none,
// and the system's reason in `error`, when either step failed.
UniqueFd withIdentity(int opened, FileIdentity &identity, int *error)
{
    UniqueFd fd(opened);
    StatX::Result st;
    if (!fd.valid() || !StatX::ofDescriptor(fd.get(), st)) {
        if (error)
            *error = errno;
        return {};
    }
    identity = st.identity;
    return fd;
}

} // namespace

FolderListing::~FolderListing()
{
    close();
}

bool FolderListing::open(const QByteArray &path, Links links, int *error)
{
    close();
    int flags = FolderFlags;
    if (links == Links::Refuse)
        flags |= O_NOFOLLOW;
    return adopt(withIdentity(::open(path.constData(), flags), m_identity, error));
}

bool FolderListing::openIn(int parentFd, const char *name, int *error)
{
    close();
    return adopt(openFolderIn(parentFd, name, m_identity, error));
}

bool FolderListing::adopt(UniqueFd fd)
{
    if (!fd.valid())
        return false;
    m_fd = fd.take();
    m_filled = 0;
    m_at = 0;
    m_ended = false;
    m_readError = 0;
    return true;
}

UniqueFd FolderListing::openFolderIn(int parentFd, const char *name, Identity &identity, int *error)
{
    return withIdentity(::openat(parentFd, name, FolderFlags | O_NOFOLLOW), identity, error);
}

UniqueFd FolderListing::openFolderAt(const QByteArray &path, Identity &identity, int *error)
{
    return withIdentity(::open(path.constData(), FolderFlags), identity, error);
}

bool FolderListing::identityOf(int fd, Identity &identity)
{
    StatX::Result st;
    if (!StatX::ofDescriptor(fd, st))
        return false;
    identity = st.identity;
    return true;
}

UniqueFd FolderListing::keepDescriptor(bool release, int *error)
{
    if (m_fd < 0) {
        if (error)
            *error = EBADF;
        return {};
    }
    if (release) {
        UniqueFd kept(m_fd);
        m_fd = -1;
        close();
        return kept;
    }
    UniqueFd kept(::fcntl(m_fd, F_DUPFD_CLOEXEC, 0));
    if (!kept.valid() && error)
        *error = errno;
    return kept;
}

bool FolderListing::isOnVirtualFileSystem() const
{
    struct statfs st;
    return m_fd >= 0 && ::fstatfs(m_fd, &st) == 0 && Volumes::isVirtualMagic(quint64(st.f_type));
}

QString FolderListing::reasonOf(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool FolderListing::isOutOfDescriptors(int error)
{
    return error == EMFILE || error == ENFILE;
}

bool FolderListing::isGone(int error)
{
    return error == ENOENT || error == ENOTDIR || error == ELOOP;
}

bool FolderListing::next(Entry &entry)
{
    // Read straight from the descriptor in large steps: a folder of a few
    // dozen entries costs one call, and no directory stream (with its own
    // checks of the descriptor) is set up per folder.
    constexpr int BufferSize = 32 * 1024;
    if (m_fd < 0 || m_ended)
        return false;
    while (m_at >= m_filled) {
        if (!m_buffer)
            m_buffer = t_spareBuffer ? std::move(t_spareBuffer) : std::make_unique_for_overwrite<char[]>(BufferSize);
        const ssize_t n = ::getdents64(m_fd, m_buffer.get(), BufferSize);
        if (n <= 0) {
            // A failed read is not the end of the folder: say so.
            m_readError = n < 0 ? errno : 0;
            m_ended = true;
            if (!t_spareBuffer)
                t_spareBuffer = std::move(m_buffer);
            m_buffer.reset();
            return false;
        }
        m_filled = int(n);
        m_at = 0;
    }
    const auto *d = reinterpret_cast<const struct dirent64 *>(m_buffer.get() + m_at);
    m_at += d->d_reclen;
    entry.name = d->d_name;
    entry.length = std::strlen(d->d_name);
    entry.inode = d->d_ino;
    switch (d->d_type) {
    case DT_REG: entry.kind = Kind::Regular; break;
    case DT_DIR: entry.kind = Kind::Folder; break;
    case DT_LNK: entry.kind = Kind::Link; break;
    case DT_UNKNOWN: entry.kind = Kind::NeedsLookup; break;
    default: entry.kind = Kind::Other; break;
    }
    return true;
}

FolderListing::Status FolderListing::statEntry(const char *name) const
{
    Status status;
    if (m_fd < 0) {
        status.error = EBADF;
        return status;
    }
    StatX::Result st;
    if (!StatX::ofEntry(m_fd, name, st)) {
        status.error = errno;
        return status;
    }
    status.ok = true;
    status.kind = st.isRegular ? Kind::Regular : st.isFolder ? Kind::Folder : st.isLink ? Kind::Link : Kind::Other;
    status.size = st.size;
    status.identity = st.identity;
    status.modified = st.modifiedSeconds;
    status.blocks = st.blocks;
    status.links = st.links;
    return status;
}

bool FolderListing::leadsToFolder(const char *name) const
{
    struct stat st;
    return m_fd >= 0 && ::fstatat(m_fd, name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

void FolderListing::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_buffer.reset();
    m_filled = 0;
    m_at = 0;
}
