#pragma once

#include "model/FileBatch.h"

#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

// What one scanner thread and the GUI thread share: the commands the GUI
// gives (start a search over these places, stop for good) and the batches
// the scanner hands over. Each scanner has its own channel; a stopped
// scanner's channel is dropped by the GUI, so nothing it still produces can
// reach the program. Both sides hold it by shared pointer, so it lives as
// long as the longer-lived of the two.
struct ScanChannel
{
    std::mutex mutex;
    std::condition_variable changed;

    // Commands, written by the GUI thread.
    bool stop = false;
    bool startPending = false;
    quint64 generation = 0;
    QStringList places;
    std::size_t batchLines = 2048;
    // Set with a command, so that the walk notices it between entries.
    std::atomic<bool> interrupt{false};

    // Hand-overs of the current generation, oldest first.
    std::deque<FileBatch> batches;
    // True while a call of `notify` has not been answered by the GUI.
    bool notifyPending = false;
    // Asks the GUI thread to take the batches; cleared when the GUI side
    // goes away, always under `mutex`.
    std::function<void()> notify;
};
