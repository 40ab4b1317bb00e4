#pragma once

#include "platform/FileIdentity.h"

#include <QByteArray>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

// Who stands at the system path `path` now, taken straight from the system
// rather than through the program's own look-ups, as a search records it;
// `flags` as for statx (AT_SYMLINK_NOFOLLOW: a link itself). Unknown when
// nothing stands there.
inline FileIdentity identityAt(const QByteArray &path, int flags = 0)
{
    struct statx st;
    if (::statx(AT_FDCWD, path.constData(), flags, STATX_INO | STATX_BTIME, &st) != 0)
        return {};
    FileIdentity id;
    id.device = quint64(makedev(st.stx_dev_major, st.stx_dev_minor));
    id.inode = st.stx_ino;
    if (st.stx_mask & STATX_BTIME)
        id.birth = qint64(st.stx_btime.tv_sec) * 1'000'000'000 + st.stx_btime.tv_nsec;
    return id;
}
