#include "platform/RemovalSeam.h"

#include <atomic>
#include <functional>
#include <utility>

namespace {

// What a test runs at each moment. Set before a removal starts and cleared
// after it ends, never while one runs.
std::function<void(RemovalSeam::Moment, int, const char *)> t_hook;
std::atomic<bool> t_hooked = false;

} // namespace

namespace RemovalSeam {

// Declared for tests in tests/support/RemovalHook.h, and nowhere else.
void setHook(std::function<void(Moment, int, const char *)> hook)
{
    t_hooked.store(false);
    t_hook = std::move(hook);
    t_hooked.store(bool(t_hook));
}

void at(Moment moment, int folderFd, const char *name)
{
    if (t_hooked.load(std::memory_order_acquire))
        t_hook(moment, folderFd, name);
}

} // namespace RemovalSeam
