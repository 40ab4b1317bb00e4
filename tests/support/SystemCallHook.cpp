// Takes over open(), openat(), fsync() and getdents64() in a test's executable that uses
// SystemCallHook: the executable's own definitions are the ones the program
// (and the libraries it loads) call. Each asks the hook, then makes the call
// itself.
#include "support/SystemCallHook.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::mutex g_lock;
std::shared_ptr<const SystemCallHook::Hook> g_hook; // under g_lock
std::atomic<bool> g_set{false};
thread_local bool t_inHook = false;

// The error the hook chose, 0 to go on.
int ask(SystemCallHook::Call call, const char *name)
{
    if (!g_set.load() || t_inHook)
        return 0;
    std::shared_ptr<const SystemCallHook::Hook> hook;
    {
        const std::lock_guard<std::mutex> locked(g_lock);
        hook = g_hook;
    }
    if (!hook)
        return 0;
    t_inHook = true;
    const int error = (*hook)(call, name ? name : "");
    t_inHook = false;
    return error;
}

mode_t modeOf(int flags, va_list args)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(args, int)) : 0;
}

} // namespace

void SystemCallHook::set(Hook hook)
{
    const std::lock_guard<std::mutex> locked(g_lock);
    g_hook = hook ? std::make_shared<const Hook>(std::move(hook)) : nullptr;
    g_set.store(g_hook != nullptr);
}

extern "C" {

int open(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    if (const int error = ask(SystemCallHook::Call::Open, path)) {
        errno = error;
        return -1;
    }
    return int(::syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}

int openat(int folder, const char *name, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    if (const int error = ask(SystemCallHook::Call::OpenAt, name)) {
        errno = error;
        return -1;
    }
    return int(::syscall(SYS_openat, folder, name, flags, mode));
}

int fsync(int descriptor)
{
    if (const int error = ask(SystemCallHook::Call::Fsync, nullptr)) {
        errno = error;
        return -1;
    }
    return int(::syscall(SYS_fsync, descriptor));
}

ssize_t getdents64(int descriptor, void *buffer, size_t size)
{
    if (g_set.load() && !t_inHook) {
        // The folder's path, for the hook to tell which folder is read.
        const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
        char path[4096];
        const ssize_t length = ::readlink(link.c_str(), path, sizeof path - 1);
        path[length > 0 ? length : 0] = '\0';
        if (const int error = ask(SystemCallHook::Call::ReadFolder, path)) {
            errno = error;
            return -1;
        }
    }
    return ::syscall(SYS_getdents64, descriptor, buffer, size);
}

} // extern "C"
