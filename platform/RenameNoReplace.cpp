/*
 * Tries renameat2 with RENAME_NOREPLACE; only when that is refused with EINVAL or ENOSYS does it
 * look up the target without following links, answering EEXIST if found, passing on other errors,
 * else doing a plain renameat.
 */
#include "platform/RenameNoReplace.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace RenameNoReplace {

int rename(int fromFd, const char *from, int toFd, const char *to)
{
    if (::renameat2(fromFd, from, toFd, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    struct stat st;
    if (::fstatat(toFd, to, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    if (errno != ENOENT)
        return -1;
    return ::renameat(fromFd, from, toFd, to);
}

} // namespace RenameNoReplace
