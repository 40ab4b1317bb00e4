#pragma once

#include <QtGlobal>

// How often the calling thread has given up its processor of its own accord
// so far: to wait for the storage, a lock or a timer. A processor taken from
// it by the scheduler is not counted, so a busy machine does not look like
// a slow disk.
namespace ThreadSwitches {

// -1 when the system does not tell.
qint64 voluntary();

} // namespace ThreadSwitches
