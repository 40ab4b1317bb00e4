#pragma once

#include <functional>

// Lets a test act between two system calls of the program, where another
// program could: a few calls are taken over in a test's executable that
// lists support/SystemCallHook.cpp among its sources, and each asks the hook
// first. The hook may change the files, or fail the call with an error
// number of its choice; otherwise the call goes on as the system answers it.
namespace SystemCallHook {

enum class Call {
    Open, // open(path, ...): `name` is the path
    OpenAt, // openat(folder, name, ...): `name` is the name as given
    Fsync, // fsync(descriptor): `name` is empty
    ReadFolder, // getdents64(descriptor, ...): `name` is the folder's path
};

// Asked before each such call, on the calling thread, until set again (an
// empty function: nothing is asked). Returns 0 to let the call go on, or the
// error the call fails with. Calls the hook makes itself are not asked.
using Hook = std::function<int(Call call, const char *name)>;
void set(Hook hook);

} // namespace SystemCallHook

// A hook for the scope of a test, taken away whatever the test's checks say.
class ScopedSystemCallHook
{
public:
    explicit ScopedSystemCallHook(SystemCallHook::Hook hook) { SystemCallHook::set(std::move(hook)); }
    ~ScopedSystemCallHook() { SystemCallHook::set({}); }
    ScopedSystemCallHook(const ScopedSystemCallHook &) = delete;
    ScopedSystemCallHook &operator=(const ScopedSystemCallHook &) = delete;
};
