#pragma once

#include "scan/FileBatch.h"

#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class StatPool;
struct FolderJob;

// One breadth-first walk over the places: places in list order, then level
// by level, each folder's files in listing order and its subfolders queued in
// listing order. Hidden entries (names starting with ".") are skipped, folders
// on kernel virtual file systems are not entered, links to folders are
// entered unless they lead back to a folder on their own path.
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
        qint32 parentNode;
        bool place;
    };
    struct Node
    {
        quint64 device;
        quint64 inode;
        qint32 parent;
    };

    bool isVirtual(quint64 device) const;
    bool onOwnPath(quint64 device, quint64 inode, qint32 node) const;
    void list(const Pending &folder, FolderJob &job);
    bool emitReady(std::size_t allowInFlight);
    bool addToBatch(FolderJob &job);
    quint32 extensionKey(const char *name, std::size_t length);
    bool flush(bool last);

    QStringList m_places;
    std::vector<quint64> m_virtualDevices;
    Deliver m_deliver;
    Interrupted m_interrupted;
    int m_helpers = 1;
    std::size_t m_batchLines = 8192;
    std::chrono::milliseconds m_flushInterval{40};

    std::vector<Node> m_nodes;
    std::vector<std::unique_ptr<FolderJob>> m_inFlight;
    std::size_t m_inFlightFirst = 0;
    std::unique_ptr<StatPool> m_pool;

    FileBatch m_batch;
    std::chrono::steady_clock::time_point m_lastFlush;
    std::unordered_map<std::string, quint32> m_extensionKeys;
    quint32 m_extensionCount = 0;
    std::string m_upper;
};
