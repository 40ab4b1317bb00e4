#pragma once

#include "platform/FileIdentity.h"

// One look-up of a file's type, size and identity (device, inode and, where
// the file system keeps it, the birth time). Links are never followed.
namespace StatX {

struct Result
{
    bool isRegular = false;
    bool isFolder = false;
    bool isLink = false;
    qint64 size = 0;
    FileIdentity identity;
};

// The entry `name` of the folder open as `folderFd`. False with errno set
// when it cannot be looked up.
bool ofEntry(int folderFd, const char *name, Result &out);

// The object open as `fd`.
bool ofDescriptor(int fd, Result &out);

} // namespace StatX
