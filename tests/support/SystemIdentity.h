#pragma once

#include "platform/FileIdentity.h"

#include <QByteArray>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

// Who stands at the system path `path` now, taken straight from the system
// rather than through the program's own look-ups, as a search records it;
// `flags` as for statx (AT_SYMLINK_NOFOLLOW: a link itself). Unknown when
// nothing stands there. A file on a volume without birth times gets the
// stamp of its change time, size and modification time.
inline FileIdentity identityAt(const QByteArray &path, int flags = 0)
{
    struct statx st;
    const unsigned wanted = STATX_TYPE | STATX_INO | STATX_BTIME | STATX_SIZE | STATX_MTIME | STATX_CTIME;
    if (::statx(AT_FDCWD, path.constData(), flags, wanted, &st) != 0)
        return {};
    const auto ns = [](const struct statx_timestamp &t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
    FileIdentity id;
    id.device = quint64(makedev(st.stx_dev_major, st.stx_dev_minor));
    id.inode = st.stx_ino;
    if (st.stx_mask & STATX_BTIME)
        id.birth = ns(st.stx_btime);
    else if (!S_ISDIR(st.stx_mode))
        id.birth = FileIdentity::stampOf(ns(st.stx_ctime), qint64(st.stx_size), ns(st.stx_mtime));
    return id;
}
