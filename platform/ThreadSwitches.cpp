/*
 * Reads the calling thread's voluntary context-switch count through getrusage with RUSAGE_THREAD.
 */
#include "platform/ThreadSwitches.h"

#include <sys/resource.h>

namespace ThreadSwitches {

qint64 voluntary()
{
    struct rusage usage;
    if (::getrusage(RUSAGE_THREAD, &usage) != 0)
        return -1;
    return qint64(usage.ru_nvcsw);
}

} // namespace ThreadSwitches
