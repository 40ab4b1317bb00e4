#pragma once

#include "model/FileBatch.h"
#include "platform/DirectoryWalker.h"
#include "scan/ParentFolders.h"
#include "scan/PendingQueue.h"

#include <QStringList>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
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
// are not entered (the file system's own type tells, read where a folder
// lies on another device than its parent). Each folder is listed at most
// once per walk, known by its device and inode, however often the places
// repeat or nest.
//
// A place is opened by its path; every folder below it from its parent's
// descriptor, by its name alone (ParentFolders), so no path longer than one
// name is ever given to the system and no link on the way is followed.
//
// What cannot be read is said, with the system's reason, in the batches'
// `unreadable`: a place or folder that cannot be opened, a listing that
// fails part-way, a folder that changed during the walk, a file whose size
// cannot be looked up, a path too long to keep. A folder or file that is
// simply gone by its turn is not listed and is no fault. A hidden file left
// under a deletion's private name is named too.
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
    // Most parent descriptors kept at once; by default three quarters of
    // the process's limit on descriptors.
    void setDescriptorBudget(std::size_t budget) { m_descriptorBudget = budget; }

    // For tests: called on the walk's thread with the folder's text just
    // before a folder (or place) is opened, every folder ahead of it
    // listed, and once a folder is listed, before its sizes are looked up.
    enum class Step { Opening, Listed };
    using StepHook = std::function<void(Step, const QString &folder)>;
    void setStepHook(StepHook hook) { m_stepHook = std::move(hook); }

    // Longest path the walk keeps, in bytes; a folder whose path would be
    // longer is not entered, and is said. Each folder costs time in
    // proportion to its path, so a chain of folders costs it squared.
    static constexpr qsizetype MaxPathBytes = qsizetype(1) << 20;
    // For tests: a lower limit than MaxPathBytes.
    void setMaxPathBytes(qsizetype bytes) { m_maxPathBytes = bytes; }

    // Walks to the end; the last batch carries `last`. Returns false when
    // interrupted, in which case nothing more is delivered.
    bool run();

private:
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
    bool isVirtual(quint64 device) const;
    bool onVirtualFileSystem(const PendingFolder &folder, const FolderListing &listing) const;
    // Opens `folder` into `listing`; a folder that cannot be listed is left
    // closed, and said unless it is gone. False when the walk was
    // interrupted meanwhile.
    bool openFolder(const PendingFolder &folder, const std::vector<QByteArray> &placeBytes, FolderListing &listing);
    // Lists the open folder into `job`, queueing its subfolders. False when
    // the walk was interrupted meanwhile.
    bool listFolder(const PendingFolder &folder, FolderJob &job, PendingQueue &queue);
    void sayUnreadable(QString path, int error, UnreadableParts::Kind kind);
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
    std::optional<std::size_t> m_descriptorBudget; // none: from the process's limit
    qsizetype m_maxPathBytes = MaxPathBytes;
    StepHook m_stepHook;

    // Device and inode of every folder listed so far.
    NodeSet m_listed;
    // Identities of the files of several names listed so far.
    std::unordered_set<quint64> m_linkedFiles;
    ParentFolders m_parents;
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
