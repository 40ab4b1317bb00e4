#pragma once

#include "platform/RemovalSeam.h"

#include <functional>
#include <utility>

// The test side of RemovalSeam: what only tests may set, declared here and
// nowhere in the program.
namespace RemovalSeam {

// Runs `hook` at every moment of every removal until it is set again (an
// empty function: nothing). Set it only while no removal runs.
void setHook(std::function<void(Moment, int folderFd, const char *name)> hook);

// While on, every look-up (StatX) answers as on a file system that keeps no
// birth time.
void lookUpWithoutBirthTime(bool on);

} // namespace RemovalSeam

// A hook for the scope of a test, taken away whatever the test's checks say.
class ScopedRemovalHook
{
public:
    explicit ScopedRemovalHook(std::function<void(RemovalSeam::Moment, int, const char *)> hook)
    {
        RemovalSeam::setHook(std::move(hook));
    }
    ~ScopedRemovalHook() { RemovalSeam::setHook({}); }
    ScopedRemovalHook(const ScopedRemovalHook &) = delete;
    ScopedRemovalHook &operator=(const ScopedRemovalHook &) = delete;
};

// Look-ups without birth times for the scope of a test.
class ScopedWithoutBirthTime
{
public:
    ScopedWithoutBirthTime() { RemovalSeam::lookUpWithoutBirthTime(true); }
    ~ScopedWithoutBirthTime() { RemovalSeam::lookUpWithoutBirthTime(false); }
    ScopedWithoutBirthTime(const ScopedWithoutBirthTime &) = delete;
    ScopedWithoutBirthTime &operator=(const ScopedWithoutBirthTime &) = delete;
};
