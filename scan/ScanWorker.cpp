#include "scan/ScanWorker.h"
#include "platform/Volumes.h"
#include "scan/FolderWalk.h"
#include "scan/ScanChannel.h"

#include <thread>

namespace {

// Hand-overs waiting for the GUI; beyond this the scanner waits, so a busy
// GUI thread cannot make the waiting lines grow without bound. Four of
// 2,048 lines are about 8 ms of a fast walk: enough to ride out a repaint,
// and what waits at the end of a large search is part of its peak memory.
constexpr std::size_t MaxWaitingBatches = 4;

bool deliver(ScanChannel &channel, quint64 generation, FileBatch &&batch)
{
    std::unique_lock lock(channel.mutex);
    channel.changed.wait(
        lock, [&] { return channel.stop || channel.startPending || channel.batches.size() < MaxWaitingBatches; });
    if (channel.stop || channel.startPending || channel.generation != generation)
        return false;
    channel.batches.push_back(std::move(batch));
    if (!channel.notifyPending && channel.notify) {
        channel.notifyPending = true;
        channel.notify();
    }
    return true;
}

void run(std::shared_ptr<ScanChannel> channel, int helperThreads)
{
    for (;;) {
        QStringList places;
        quint64 generation = 0;
        std::size_t batchLines = 2048;
        {
            std::unique_lock lock(channel->mutex);
            channel->changed.wait(lock, [&] { return channel->stop || channel->startPending; });
            if (channel->stop)
                return;
            places = channel->places;
            generation = channel->generation;
            batchLines = channel->batchLines;
            channel->startPending = false;
            channel->interrupt.store(false);
        }
        FolderWalk walk(
            places, Volumes::virtualDevices(),
            [&](FileBatch &&batch) { return deliver(*channel, generation, std::move(batch)); },
            [&] { return channel->interrupt.load(std::memory_order_relaxed); });
        walk.setHelperThreads(helperThreads);
        walk.setBatchLimits(batchLines, std::chrono::milliseconds(40));
        walk.run();
    }
}

} // namespace

namespace ScanWorker {

void start(std::shared_ptr<ScanChannel> channel, int helperThreads)
{
    std::thread(run, std::move(channel), helperThreads).detach();
}

} // namespace ScanWorker
