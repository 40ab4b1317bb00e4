#include "platform/StatX.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace StatX {

namespace {

constexpr unsigned Wanted = STATX_TYPE | STATX_SIZE | STATX_INO | STATX_BTIME;

bool lookUp(int fd, const char *name, int flags, Result &out)
{
    struct statx st;
    if (::statx(fd, name, flags | AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, Wanted, &st) != 0)
        return false;
    const mode_t mode = st.stx_mode;
    out.isRegular = S_ISREG(mode);
    out.isFolder = S_ISDIR(mode);
    out.isLink = S_ISLNK(mode);
    out.size = qint64(st.stx_size);
    // The same number a stat() gives as st_dev.
    out.identity.device = quint64(makedev(st.stx_dev_major, st.stx_dev_minor));
    out.identity.inode = st.stx_ino;
    out.identity.birth
        = (st.stx_mask & STATX_BTIME) ? qint64(st.stx_btime.tv_sec) * 1'000'000'000 + st.stx_btime.tv_nsec : 0;
    return true;
}

} // namespace

bool ofEntry(int folderFd, const char *name, Result &out)
{
    return lookUp(folderFd, name, 0, out);
}

bool ofDescriptor(int fd, Result &out)
{
    return lookUp(fd, "", AT_EMPTY_PATH, out);
}

} // namespace StatX
