#pragma once

#include "platform/FileIdentity.h"

// One look-up of a file's type, size, times and identity (device, inode and,
// where the file system keeps it, the birth time; else, for a file, the stamp
// of its change time, size and modification time). Links are never followed.
namespace StatX {

struct Result
{
    bool isRegular = false;
    bool isFolder = false;
    bool isLink = false;
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds since the epoch
    qint64 changed = 0; // the inode's change time, nanoseconds since the epoch
    qint64 modifiedSeconds = 0; // the modification time in whole seconds, never out of range
    quint64 blocks = 0; // allocated, in 512-byte units
    quint32 links = 1; // names of the file
    FileIdentity identity;
};

// The entry `name` of the folder open as `folderFd`. False with errno set
// when it cannot be looked up.
bool ofEntry(int folderFd, const char *name, Result &out);

// The object open as `fd`.
bool ofDescriptor(int fd, Result &out);

// True when `after`, looked up once the entry was renamed, is the regular
// file `before` was: device, inode, birth time, size and modification time
// agree. The change time is not compared: the rename itself changes it.
bool sameAfterRename(const Result &before, const Result &after);

} // namespace StatX
