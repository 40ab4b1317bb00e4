#include "scan/ReadAhead.h"
#include "platform/DirectoryWalker.h"
#include "platform/ThreadSwitches.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

ReadAhead::ReadAhead(std::size_t descriptors)
    : m_descriptorLimit(std::max<std::size_t>(1, descriptors))
{
}

ReadAhead::~ReadAhead()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit.store(true);
        m_tasks.clear();
    }
    m_work.notify_all();
    for (std::thread &t : m_threads)
        t.join();
}

void ReadAhead::add(UniqueFd parent, std::string names)
{
    if (!parent.valid() || names.empty())
        return;
    {
        std::lock_guard lock(m_mutex);
        // Past the limit the walk reads the folders itself, as without
        // readers ahead: nothing is lost but time.
        if (m_parents >= m_descriptorLimit)
            return;
        ++m_parents;
        auto shared = std::make_shared<Parent>(Parent{std::move(parent), std::move(names), 0});
        for (std::size_t at = 0; at < shared->names.size(); at += std::strlen(shared->names.data() + at) + 1) {
            m_tasks.push_back({shared, at});
            ++shared->remaining;
        }
    }
    m_work.notify_all();
}

void ReadAhead::grow(int depth)
{
    depth = std::clamp(depth, 0, MaxDepth);
    std::lock_guard lock(m_mutex);
    while (int(m_threads.size()) < depth)
        m_threads.emplace_back([this, index = int(m_threads.size())] { work(index); });
    if (depth != m_depth.load(std::memory_order_relaxed) && m_steps.size() < 64)
        m_steps.push_back({nowNs(), depth, m_lastReadersShare, m_lastWalkShare});
    m_depth.store(depth, std::memory_order_relaxed);
    m_work.notify_all();
}

void ReadAhead::setDepth(int depth)
{
    m_pinned = true;
    grow(depth);
}

void ReadAhead::note(bool waited)
{
    std::lock_guard lock(m_notesMutex);
    ++m_tasksRead;
    m_tasksWaited += waited ? 1 : 0;
}

void ReadAhead::adapt(double walkStorageShare)
{
    if (m_pinned)
        return;
    const int depth = m_depth.load(std::memory_order_relaxed);
    if (depth == 0) {
        // Most folders the walk opens have it wait on the storage: start
        // reading ahead, a few at once. (A walk over cached folders waits
        // now and then too, for memory or the journal: not on most.)
        if (walkStorageShare > 0.7) {
            m_lastWalkShare = walkStorageShare;
            grow(4);
            m_windowStart = nowNs();
            m_windowFolders = m_foldersRead.load(std::memory_order_relaxed);
            m_walkShareSum = 0;
            m_walkSamples = 0;
        }
        return;
    }
    m_walkShareSum += walkStorageShare;
    ++m_walkSamples;
    // A depth is judged over a window long enough for a few hundred folders
    // read from a slow disk.
    const qint64 now = nowNs();
    if (now - m_windowStart < WindowNs)
        return;
    qint64 read = 0;
    qint64 waited = 0;
    {
        std::lock_guard lock(m_notesMutex);
        std::swap(read, m_tasksRead);
        std::swap(waited, m_tasksWaited);
    }
    std::size_t waitingFolders = 0;
    {
        std::lock_guard lock(m_mutex);
        waitingFolders = m_tasks.size();
    }
    const quint64 total = m_foldersRead.load(std::memory_order_relaxed);
    const double rate = double(total - m_windowFolders) / double(now - m_windowStart);
    const double walkShare = m_walkShareSum / m_walkSamples;
    m_windowStart = now;
    m_windowFolders = total;
    m_walkShareSum = 0;
    m_walkSamples = 0;

    const double readersShare = read > 0 ? double(waited) / double(read) : 0;
    m_lastReadersShare = readersShare;
    m_lastWalkShare = walkShare;
    if (m_grewFrom > 0) {
        // The last doubling must have bought a tenth more folders a second,
        // or the storage answers no faster with more to do: back, and no
        // higher from now on.
        const int from = m_grewFrom;
        m_grewFrom = 0;
        if (rate < m_rateBefore * 1.1) {
            m_ceiling = from;
            grow(from);
            return;
        }
    }
    // Most folders the readers read have them wait, and folders wait for a
    // reader: more at once. Most are found in the caches: fewer, down to
    // none. In between, as it is. (The walk waits little while the readers
    // keep ahead of it: that alone is no reason for fewer.)
    if (readersShare > 0.6 && waitingFolders > std::size_t(depth) && depth * 2 <= m_ceiling) {
        m_grewFrom = depth;
        m_rateBefore = rate;
        grow(depth * 2);
    } else if (readersShare < 0.4 && (read > 0 || waitingFolders == 0)) {
        m_ceiling = MaxDepth;
        grow(depth / 2);
    }
}

void ReadAhead::waitUntilIdle()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_tasks.empty() && m_busy == 0; });
}

void ReadAhead::work(int index)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_work.wait(lock, [&] {
            return m_quit.load(std::memory_order_relaxed)
                || (!m_tasks.empty() && index < m_depth.load(std::memory_order_relaxed));
        });
        if (m_quit.load(std::memory_order_relaxed))
            return;
        Task task = std::move(m_tasks.front());
        m_tasks.pop_front();
        ++m_busy;
        lock.unlock();

        // Whether reading the folder had to wait for the storage.
        const qint64 before = ThreadSwitches::voluntary();
        readFolder(task);
        note(ThreadSwitches::voluntary() > before);

        lock.lock();
        if (--task.parent->remaining == 0)
            --m_parents;
        task = {};
        --m_busy;
        if (m_tasks.empty() && m_busy == 0)
            m_idle.notify_all();
    }
}

void ReadAhead::readFolder(const Task &task)
{
    FolderListing listing;
    if (!listing.openIn(task.parent->fd.get(), task.parent->names.data() + task.offset))
        return;
    // Kernel file systems are not the storage: what the walk does not enter
    // is not read.
    if (listing.isOnVirtualFileSystem())
        return;
    FolderListing::Entry e;
    while (listing.next(e)) {
        if (e.length == 0 || e.name[0] == '.')
            continue;
        (void)listing.statEntry(e.name);
        if (m_quit.load(std::memory_order_relaxed))
            return;
    }
    m_foldersRead.fetch_add(1, std::memory_order_relaxed);
}
