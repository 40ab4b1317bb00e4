#pragma once

#include "platform/DirectoryWalker.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The files of one listed folder, waiting for their sizes.
struct FolderJob
{
    struct File
    {
        quint32 offset; // into names, NUL-terminated
        quint32 length;
        qint64 size;
        quint64 identity; // FileIdentity::fingerprint(), 0 when unknown
        qint64 modified; // seconds since the epoch
        quint64 blocks; // allocated, in 512-byte units
        bool linked; // the file has more than one name
        bool needsSize;
        bool dropped; // gone or no longer a regular file when looked up, or unreadable
        int error; // why its size could not be looked up; 0 when gone or not dropped
    };

    QString folder;
    quint32 placeLength = 0; // code units of `folder` that name its place
    FolderListing listing;
    std::string names;
    std::vector<File> files;
    bool needsSizes = false; // some file's size is still to be looked up
    // The walk's record of this folder, when the listing's descriptor is
    // lent to it for opening the subfolders from: the listing then stays
    // open after the look-ups, for the walk to take back.
    static constexpr quint32 NotLent = 0xFFFFFFFFu;
    quint32 lentTo = NotLent;
    std::atomic<bool> done{false};

    // Looks up every size and identity still missing, then lets the folder
    // go. A file that is gone by then, or no longer a regular file (replaced
    // by a link or a folder since the listing), is dropped; so is one whose
    // size cannot be looked up, with the system's error number kept.
    void lookUpSizes();
    // Starts loading the file records and the names at once. The walk and
    // the helper that looks up the sizes take turns writing them from
    // different cores, and a folder waits for its turn long enough for them
    // to leave the nearest caches; read one by one, each cache line would
    // be a stall of its own.
    void prefetch() const;
};

// A few threads that look up file sizes of queued folders. The walk keeps
// the folders' order itself; the pool only fills in sizes.
class StatPool
{
public:
    explicit StatPool(int threads);
    ~StatPool();

    void submit(FolderJob *job);
    // Runs one queued job on the calling thread; false when none is queued.
    bool helpOne();
    // Waits until `job` is done or `timeout` passes.
    void waitFor(FolderJob &job, std::chrono::milliseconds timeout);

private:
    void work();
    FolderJob *take(std::unique_lock<std::mutex> &lock);

    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_done;
    std::deque<FolderJob *> m_queue;
    bool m_quit = false;
    std::vector<std::thread> m_threads;
};
