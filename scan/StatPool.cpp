/*
 * Fills in the file sizes of listed folders on a few pool threads, or on the calling thread
 * through helpOne(). submit() queues a job and wakes one pool thread. Whichever thread takes the
 * job runs lookUpSizes() outside the mutex, then sets `done` under the mutex and wakes every
 * waiter on m_done. A thread that needs a folder's sizes calls waitFor() with a timeout, and can
 * run queued jobs itself in between. The destructor sets m_quit and joins every pool thread.
 */
#include "scan/StatPool.h"

#include <algorithm>

namespace {

void prefetchBytes(const void *data, std::size_t size)
{
    // The start is what stalls; further on, the processor's own prefetch of
    // a forward walk keeps up, and asking for a whole large folder at once
    // would only push out of the cache what it fetched first.
    constexpr std::size_t Ahead = 16 * 1024;
    const char *p = static_cast<const char *>(data);
    // Touches one address per 64 bytes, up to 16 KiB; for example, a size of 100 bytes prefetches
    // offsets 0 and 64.
    for (std::size_t at = 0; at < std::min(size, Ahead); at += 64)
        __builtin_prefetch(p + at);
}

} // namespace

void FolderJob::prefetch() const
{
    prefetchBytes(files.data(), files.size() * sizeof(File));
    prefetchBytes(names.data(), names.size());
}

void FolderJob::lookUpSizes()
{
    prefetch();
    for (File &f : files) {
        if (!f.needsSize)
            continue;
        // The name is found NUL-terminated at its offset in `names`.
        const FolderListing::Status s = listing.statEntry(names.data() + f.offset);
        f.needsSize = false;
        if (!s.ok || s.kind != FolderListing::Kind::Regular) {
            f.dropped = true;
            // A lookup that worked but found something other than a regular file, or an entry that
            // is gone, keeps error 0; any other failure keeps the system's error number.
            f.error = s.ok || FolderListing::isGone(s.error) ? 0 : s.error;
            continue;
        }
        f.size = s.size;
        f.identity = s.identity.fingerprint();
        f.modified = s.modified;
        f.blocks = s.blocks;
        f.linked = s.links > 1;
    }
    // A lent listing stays open, because the walk still opens the subfolders from its descriptor
    // and takes it back.
    if (lentTo == NotLent)
        listing.close();
}

StatPool::StatPool(int threads)
{
    for (int i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { work(); });
}

StatPool::~StatPool()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_work.notify_all();
    for (std::thread &t : m_threads)
        t.join();
}

void StatPool::submit(FolderJob *job)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(job);
    }
    m_work.notify_one();
}

// The unused lock parameter shows that the caller must hold m_mutex.
FolderJob *StatPool::take(std::unique_lock<std::mutex> &)
{
    if (m_queue.empty())
        return nullptr;
    FolderJob *job = m_queue.front();
    m_queue.pop_front();
    return job;
}

bool StatPool::helpOne()
{
    FolderJob *job = nullptr;
    {
        std::unique_lock lock(m_mutex);
        job = take(lock);
    }
    if (!job)
        return false;
    job->lookUpSizes();
    {
        std::lock_guard lock(m_mutex);
        // `done` is set under m_mutex so that a waitFor() that has just checked the predicate
        // cannot miss this notify.
        job->done.store(true);
    }
    m_done.notify_all();
    return true;
}

void StatPool::waitFor(FolderJob &job, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    m_done.wait_for(lock, timeout, [&] { return job.done.load(); });
}

void StatPool::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        // A waiting thread wakes for quit or for a queued job; quit wins even when jobs are still
        // queued.
        m_work.wait(lock, [this] { return m_quit || !m_queue.empty(); });
        if (m_quit)
            return;
        FolderJob *job = take(lock);
        lock.unlock();
        job->lookUpSizes();
        lock.lock();
        job->done.store(true);
        m_done.notify_all();
    }
}
