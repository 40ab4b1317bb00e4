#include "platform/DirectoryWalker.h"
#include "platform/StatX.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

FolderListing::~FolderListing()
{
    close();
}

bool FolderListing::open(const QByteArray &path, Links links, int *error)
{
    close();
    int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    if (links == Links::Refuse)
        flags |= O_NOFOLLOW;
    const int fd = ::open(path.constData(), flags);
    if (fd < 0) {
        if (error)
            *error = errno;
        return false;
    }
    StatX::Result st;
    if (!StatX::ofDescriptor(fd, st)) {
        if (error)
            *error = errno;
        ::close(fd);
        return false;
    }
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        if (error)
            *error = errno;
        ::close(fd);
        return false;
    }
    m_dir = dir;
    m_fd = fd;
    m_identity = st.identity;
    return true;
}

bool FolderListing::isOutOfDescriptors(int error)
{
    return error == EMFILE || error == ENFILE;
}

bool FolderListing::next(Entry &entry)
{
    if (!m_dir)
        return false;
    const dirent *d = ::readdir(static_cast<DIR *>(m_dir));
    if (!d)
        return false;
    entry.name = d->d_name;
    entry.length = std::strlen(d->d_name);
    switch (d->d_type) {
    case DT_REG:
        entry.kind = Kind::Regular;
        break;
    case DT_DIR:
        entry.kind = Kind::Folder;
        break;
    case DT_LNK:
        entry.kind = Kind::Link;
        break;
    case DT_UNKNOWN:
        entry.kind = Kind::NeedsLookup;
        break;
    default:
        entry.kind = Kind::Other;
        break;
    }
    return true;
}

FolderListing::Status FolderListing::statEntry(const char *name) const
{
    Status status;
    if (m_fd < 0)
        return status;
    StatX::Result st;
    if (!StatX::ofEntry(m_fd, name, st))
        return status;
    status.ok = true;
    status.kind = st.isRegular ? Kind::Regular : st.isFolder ? Kind::Folder : st.isLink ? Kind::Link : Kind::Other;
    status.size = st.size;
    status.identity = st.identity;
    return status;
}

bool FolderListing::leadsToFolder(const char *name) const
{
    struct stat st;
    return m_fd >= 0 && ::fstatat(m_fd, name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

void FolderListing::close()
{
    if (m_dir)
        ::closedir(static_cast<DIR *>(m_dir));
    m_dir = nullptr;
    m_fd = -1;
}
