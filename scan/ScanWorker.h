#pragma once

#include <memory>

struct ScanChannel;

// The scanner thread's body: waits for a search command on its channel,
// walks the places and hands the lines over, then waits for the next
// command, until it is told to stop.
namespace ScanWorker {

// Starts a detached thread running the loop. The thread holds the channel
// and ends by itself after a stop; nobody waits for it.
void start(std::shared_ptr<ScanChannel> channel, int helperThreads);

} // namespace ScanWorker
