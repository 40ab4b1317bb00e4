#pragma once

#include "model/FileBatch.h"
#include "platform/DirectoryWalker.h"

#include <QStringList>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class StatPool;
struct FolderJob;

// One breadth-first walk over the places: places in list order, then level
// by level, each folder's files in listing order and its subfolders queued in
// listing order. Only regular files are listed. Below a place, hidden entries
// (names starting with ".") and symbolic links are skipped, whatever a link
// leads to; a place that is itself a link is entered, since the user named
// it. Mount points are crossed, but folders on kernel virtual file systems
// are not entered. Each folder is listed at most once per walk, known by its
// device and inode, however often the places repeat or nest.
//
// A folder that cannot be opened because the process is out of descriptors
// waits until the folders listed ahead have let theirs go, and is tried
// again: it never silently yields nothing.
//
// The file sizes are looked up by a few helper threads while the walk reads
// on; the lines still come out strictly in walk order, gathered into batches
// handed to `deliver` at least every `flushInterval`.
class FolderWalk
{
public:
    // Returns false when the receiver wants no more lines (stop or restart).
    using Deliver = std::function<bool(FileBatch &&)>;
    using Interrupted = std::function<bool()>;

    FolderWalk(QStringList places, std::vector<quint64> virtualDevices, Deliver deliver, Interrupted interrupted);
    ~FolderWalk();

    void setHelperThreads(int count) { m_helpers = count; }
    void setBatchLimits(std::size_t lines, std::chrono::milliseconds interval);

    // Walks to the end; the last batch carries `last`. Returns false when
    // interrupted, in which case nothing more is delivered.
    bool run();

private:
    struct Pending
    {
        QString text;
        QByteArray bytes;
        bool place = false;
        quint32 placeIndex = 0;
        quint64 inodeHint = 0; // as its parent's listing told it; 0 for a place
    };
    // Device and inode pairs, kept flat: most take 8 bytes a slot (an index
    // of the device and the inode in one word) instead of a node each.
    class NodeSet
    {
    public:
        // False when the pair was there already.
        bool insert(quint64 device, quint64 inode);
        // Starts loading the slot that insert() will most likely look at for
        // this inode, on the device of the pair inserted last.
        void prefetch(quint64 inode) const;
        void clear();

    private:
        std::size_t home(quint64 word) const;
        bool place(quint64 word);

        std::vector<quint64> m_slots;
        std::size_t m_used = 0;
        std::vector<quint64> m_devices;
        quint64 m_lastDeviceWord = 0;
        std::vector<std::pair<quint64, quint64>> m_others; // rare: many devices, huge inodes
    };
    // Folders waiting to be listed, oldest first, packed as bytes: the place
    // they lie below (and whether they are that place), the inode their
    // parent's listing gave, and the path's bytes as the length it shares
    // with the path queued before it and the rest.
    // Folders queue beside their siblings, so most take little more than
    // their own name; a level of a wide tree can hold tens of thousands.
    class PendingQueue
    {
    public:
        bool empty() const { return m_head == m_bytes.size(); }
        void push(quint32 place, bool isPlace, const QByteArray &parent, const char *name, std::size_t length,
                  quint64 inodeHint);
        // Takes the oldest folder into `folder`, whose storage is reused; its
        // text is the place's text followed by the rest of the path decoded.
        void pop(const QStringList &places, const std::vector<QByteArray> &placeBytes, Pending &folder);

    private:
        std::vector<char> m_bytes;
        std::size_t m_head = 0;
        std::string m_lastPushed;
        std::string m_lastPopped;
        std::string m_path;
    };

    bool isVirtual(quint64 device) const;
    // Opens `folder` into `listing`; a folder that cannot be listed is left
    // closed. False when the walk was interrupted meanwhile.
    bool openFolder(const Pending &folder, FolderListing &listing);
    bool emitReady(std::size_t allowInFlight);
    void recycle(std::unique_ptr<FolderJob> job);
    bool addToBatch(FolderJob &job);
    quint32 extensionKey(const char *name, std::size_t length);
    // The key of the extension `ext` (the bytes after the last dot).
    quint32 extensionKeyOf(const char *ext, std::size_t n);
    bool flush(bool last);

    QStringList m_places;
    std::vector<quint64> m_virtualDevices;
    Deliver m_deliver;
    Interrupted m_interrupted;
    int m_helpers = 1;
    std::size_t m_batchLines = 8192;
    std::chrono::milliseconds m_flushInterval{40};

    // Device and inode of every folder listed so far.
    NodeSet m_listed;
    std::vector<std::unique_ptr<FolderJob>> m_inFlight;
    // Jobs handed over, kept for the next folders.
    std::vector<std::unique_ptr<FolderJob>> m_spareJobs;
    std::size_t m_inFlightFirst = 0;
    std::unique_ptr<StatPool> m_pool;

    FileBatch m_batch;
    std::chrono::steady_clock::time_point m_lastFlush;
    std::unordered_map<std::string, quint32> m_extensionKeys;
    quint32 m_extensionCount = 0;
    std::string m_upper;
    // An extension of at most 15 bytes as listed, in two words padded with
    // zeros, and its key.
    struct RecentExtension
    {
        static constexpr std::size_t MaxBytes = 15;
        quint64 low = 0;
        quint64 high = 0;
        quint32 length = 0xFF; // 0xFF: empty
        quint32 key = 0;
    };
    std::array<RecentExtension, 256> m_recent;
};
