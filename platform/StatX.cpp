#include "platform/StatX.h"
#include "platform/RemovalSeam.h"

#include <atomic>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// Set by tests only: every look-up answers as a file system that keeps no
// birth time would, so that the rules for such volumes run on any disk.
std::atomic<bool> t_withoutBirthTime = false;

} // namespace

namespace RemovalSeam {

void lookUpWithoutBirthTime(bool on)
{
    t_withoutBirthTime.store(on, std::memory_order_relaxed);
}

} // namespace RemovalSeam

namespace StatX {

namespace {

constexpr unsigned Wanted
    = STATX_TYPE | STATX_SIZE | STATX_INO | STATX_BTIME | STATX_MTIME | STATX_CTIME | STATX_BLOCKS | STATX_NLINK;

qint64 nanoseconds(const struct statx_timestamp &t)
{
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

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
    out.modified = nanoseconds(st.stx_mtime);
    out.changed = nanoseconds(st.stx_ctime);
    out.modifiedSeconds = st.stx_mtime.tv_sec;
    out.blocks = st.stx_blocks;
    out.links = st.stx_nlink;
    // The same number a stat() gives as st_dev.
    out.identity.device = quint64(makedev(st.stx_dev_major, st.stx_dev_minor));
    out.identity.inode = st.stx_ino;
    if ((st.stx_mask & STATX_BTIME) && !t_withoutBirthTime.load(std::memory_order_relaxed))
        out.identity.birth = nanoseconds(st.stx_btime);
    else
        out.identity.birth = out.isFolder ? 0 : FileIdentity::stampOf(out.changed, out.size, out.modified);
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

bool sameAfterRename(const Result &before, const Result &after)
{
    // Without a birth time the stamp holds the change time: not compared.
    const bool sameBirth = before.identity.hasBirthTime() ? after.identity.birth == before.identity.birth
                                                          : !after.identity.hasBirthTime();
    return after.isRegular && after.identity.device == before.identity.device
        && after.identity.inode == before.identity.inode && sameBirth && after.size == before.size
        && after.modified == before.modified;
}

} // namespace StatX
