#pragma once

#include "platform/UniqueFd.h"

#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Reads folders ahead of the walk while the walk waits on the storage: a
// few threads open the folders the walk has queued, from their parent's
// descriptor, list them and look up every entry, so that the walk finds
// them in the system's caches when their turn comes. Nothing they read is
// kept; the walk lists every folder itself, in its order.
//
// How many threads read at once (the depth) follows what they meet, judged
// by whether opening and listing a folder had a thread wait (a processor
// taken by the scheduler does not count, so a busy machine is no slow
// disk): none while most of the walk's folders do not; four once they do;
// doubling while most folders read ahead had their reader wait, folders
// wait for a reader and each doubling reads a tenth more folders a second
// (else back, and no higher); halving when most are found in the caches.
// No setting.
class ReadAhead
{
public:
    static constexpr int MaxDepth = 64;

    // `descriptors`: the most parent descriptors held for folders waiting
    // to be read ahead; a folder beyond it is left to the walk.
    explicit ReadAhead(std::size_t descriptors);
    ~ReadAhead();
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    // Threads that may read now; 0 when folders are not read ahead.
    int depth() const { return m_depth.load(std::memory_order_relaxed); }

    // The subfolders `names` (each NUL-terminated, back to back) of the
    // folder open as `parent`, a descriptor of its own given over.
    void add(UniqueFd parent, std::string names);

    // Called by the walk now and then with the share of the folders it
    // opened and listed since the last call that had it wait.
    void adapt(double walkStorageShare);

    // For tests: the depth from now on, whatever the readers meet.
    void setDepth(int depth);
    // For tests: every folder added so far has been read or let go.
    void waitUntilIdle();
    // The depths taken so far with when (nanoseconds of the steady clock),
    // and the readers' share of time asleep on the storage at each; the
    // first 64.
    struct Step
    {
        qint64 atNs;
        int depth;
        double readersShare; // of the folders they read, those that had them wait
        double walkShare; // the same of the walk's
    };
    const std::vector<Step> &steps() const { return m_steps; }
    // Folders read ahead so far.
    quint64 foldersRead() const { return m_foldersRead.load(std::memory_order_relaxed); }

private:
    struct Parent
    {
        UniqueFd fd;
        std::string names;
        int remaining; // its subfolders not yet read; under m_mutex
    };
    struct Task
    {
        std::shared_ptr<Parent> parent;
        std::size_t offset;
    };

    void work(int index);
    void readFolder(const Task &task);
    void grow(int depth);
    void note(bool waited);

    std::size_t m_descriptorLimit;
    std::atomic<int> m_depth{0};
    bool m_pinned = false; // setDepth() was called

    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_idle;
    std::deque<Task> m_tasks;
    std::size_t m_parents = 0; // descriptors held by m_tasks
    int m_busy = 0;
    std::atomic<bool> m_quit{false};
    std::vector<std::thread> m_threads;

    // What the readers did since the last adapt(): folders read, and of
    // them those that had them wait.
    std::mutex m_notesMutex;
    qint64 m_tasksRead = 0;
    qint64 m_tasksWaited = 0;
    std::atomic<quint64> m_foldersRead{0};

    // The walk's side of adapt(): the window a depth is judged over.
    static constexpr qint64 WindowNs = 60'000'000;
    qint64 m_windowStart = 0;
    quint64 m_windowFolders = 0;
    double m_walkShareSum = 0;
    int m_walkSamples = 0;
    int m_grewFrom = 0; // the depth before the last doubling, 0 once judged
    double m_rateBefore = 0; // folders a nanosecond before it
    int m_ceiling = MaxDepth;
    std::vector<Step> m_steps;
    double m_lastReadersShare = 0;
    double m_lastWalkShare = 0;
};
