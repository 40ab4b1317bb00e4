#include "platform/DirectoryWalker.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>

namespace {

FolderListing::Kind kindOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return FolderListing::Kind::Regular;
    if (S_ISDIR(mode))
        return FolderListing::Kind::Folder;
    return FolderListing::Kind::Other;
}

} // namespace

FolderListing::~FolderListing()
{
    close();
}

bool FolderListing::open(const QByteArray &path)
{
    close();
    DIR *dir = ::opendir(path.constData());
    if (!dir)
        return false;
    const int fd = ::dirfd(dir);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        ::closedir(dir);
        return false;
    }
    m_dir = dir;
    m_fd = fd;
    m_identity = {quint64(st.st_dev), quint64(st.st_ino)};
    return true;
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
    struct stat st;
    std::memset(&st, 0, sizeof st);
    if (::fstatat(m_fd, name, &st, 0) != 0)
        return status;
    status.ok = true;
    status.kind = kindOfMode(st.st_mode);
    status.size = qint64(st.st_size);
    status.identity = {quint64(st.st_dev), quint64(st.st_ino)};
    return status;
}

void FolderListing::close()
{
    if (m_dir)
        ::closedir(static_cast<DIR *>(m_dir));
    m_dir = nullptr;
    m_fd = -1;
}
