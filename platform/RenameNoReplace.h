#pragma once

// A rename that never replaces what stands at the target.
namespace RenameNoReplace {

// Renames the entry `from` of the folder open as `fromFd` to `to` in the
// folder open as `toFd`; 0, or -1 with errno set (EEXIST when the target is
// taken). A file system that cannot promise not to replace (some network
// and FUSE ones answer EINVAL) gets a plain rename, but only once the target
// was looked up and found free.
int rename(int fromFd, const char *from, int toFd, const char *to);

} // namespace RenameNoReplace
