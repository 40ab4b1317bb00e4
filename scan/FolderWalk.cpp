#include "scan/FolderWalk.h"
#include "model/FileList.h"
#include "platform/PathCodec.h"
#include "platform/PrivateName.h"
#include "platform/ProcessLimits.h"
#include "scan/StatPool.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

namespace {

// Folders listed ahead of the one being handed over; bounds the open
// descriptors and the memory of a walk that outruns its size look-ups.
constexpr std::size_t MaxInFlight = 64;

// Code units of folder texts in one batch before it goes, whatever its
// lines: the folders of a deep tree have long texts each.
constexpr qsizetype MaxBatchTextUnits = qsizetype(1) << 22;

// The parent descriptors a walk keeps by default: three quarters of what
// the process may open, the rest left for the listings in flight and for
// everyone else. The limit is raised to its hard limit at start. A level of
// a wide tree keeps one for each of its folders that has subfolders; each
// beyond the budget costs an open and a look-up more.
std::size_t defaultDescriptorBudget()
{
    const long limit = ProcessLimits::descriptorLimit();
    return limit < 0 ? 65536 : std::size_t(limit) / 4 * 3;
}

} // namespace

FolderWalk::FolderWalk(QStringList places, std::vector<quint64> virtualDevices, Deliver deliver,
                       Interrupted interrupted)
    : m_places(std::move(places))
    , m_virtualDevices(std::move(virtualDevices))
    , m_deliver(std::move(deliver))
    , m_interrupted(std::move(interrupted))
{
    std::sort(m_virtualDevices.begin(), m_virtualDevices.end());
}

FolderWalk::~FolderWalk() = default;

void FolderWalk::setBatchLimits(std::size_t lines, std::chrono::milliseconds interval)
{
    m_batchLines = std::max<std::size_t>(1, lines);
    m_flushInterval = interval;
}

bool FolderWalk::isVirtual(quint64 device) const
{
    return std::binary_search(m_virtualDevices.begin(), m_virtualDevices.end(), device);
}

bool FolderWalk::onVirtualFileSystem(const PendingFolder &folder, const FolderListing &listing) const
{
    // Only a mount point leads to another file system, and it lies on
    // another device than its parent: below one, a folder is on its
    // parent's, and the type is read once a mount.
    const FolderListing::Identity id = listing.identity();
    if (!folder.place && id.device == m_parents.device(folder.parent))
        return m_parents.onVirtualFileSystem(folder.parent);
    // devtmpfs tells its type as tmpfs does: its devices are known apart.
    return listing.isOnVirtualFileSystem() || isVirtual(id.device);
}

void FolderWalk::sayUnreadable(QString path, int error, UnreadableParts::Kind kind)
{
    m_batch.unreadable.push_back({std::move(path), FolderListing::reasonOf(error), kind});
}

bool FolderWalk::openFolder(const PendingFolder &folder, const std::vector<QByteArray> &placeBytes,
                            FolderListing &listing)
{
    for (;;) {
        int error = 0;
        if (folder.place) {
            // A place is the user's word: a link there is entered.
            if (listing.open(folder.bytes, FolderListing::Links::Follow, &error))
                return true;
            if (!FolderListing::isOutOfDescriptors(error)) {
                sayUnreadable(folder.text, error, UnreadableParts::Kind::Folder);
                return true;
            }
        } else {
            const ParentFolders::Reached from
                = m_parents.reach({folder.parent, &folder.bytes, &folder.text, &placeBytes[folder.placeIndex],
                                   &m_places[qsizetype(folder.placeIndex)]},
                                  m_batch.unreadable);
            if (from.outcome == ParentFolders::Outcome::Lost)
                return true;
            if (from.outcome == ParentFolders::Outcome::Open) {
                if (listing.openIn(from.fd, folder.name(), &error))
                    return true;
                // Removed, or no longer a folder, since its parent was
                // listed: nothing is left there to list.
                if (!FolderListing::isOutOfDescriptors(error)) {
                    if (!FolderListing::isGone(error))
                        sayUnreadable(folder.text, error, UnreadableParts::Kind::Folder);
                    return true;
                }
            }
        }
        // The folders listed ahead hold descriptors until their sizes are
        // looked up; hand them over, which lets them go, and try again.
        if (m_inFlightFirst < m_inFlight.size()) {
            if (!emitReady(0))
                return false;
            continue;
        }
        // Then the parents kept for later: each is opened again at its turn.
        if (m_parents.letGo(folder.place ? ParentFolders::None : folder.parent))
            continue;
        // Nothing of the walk's own is open: others hold them. Wait.
        if (m_interrupted())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool FolderWalk::listFolder(const PendingFolder &folder, FolderJob &job, PendingQueue &queue)
{
    FolderListing &listing = job.listing;
    const FolderListing::Identity id = listing.identity();
    const bool onVirtual = onVirtualFileSystem(folder, listing);
    // A place is listed even on a system volume; below it such folders are
    // not entered. A folder met before (a repeated or nested place, a folder
    // mounted twice) is not listed again.
    if ((!folder.place && onVirtual) || !m_listed.insert(id.device, id.inode)) {
        listing.close();
        return true;
    }
    // Made when the first subfolder is queued.
    quint32 record = ParentFolders::None;
    FolderListing::Entry e;
    int sinceCheck = 0;
    while (listing.next(e)) {
        if (++sinceCheck == 512) {
            sinceCheck = 0;
            if (m_interrupted())
                return false;
        }
        if (e.length == 0 || e.name[0] == '.') {
            // Hidden, and "." and "..". The private folder of a deletion that
            // was interrupted (or a file so named by an older version) is
            // hidden under its private name: the user is told of it, and it
            // is never entered.
            if (e.kind != FolderListing::Kind::Link && e.kind != FolderListing::Kind::Other
                && PrivateName::isPrivate(e.name, e.length))
                m_batch.unreadable.push_back({folder.text + u'/' + PathCodec::decode(e.name, qsizetype(e.length)),
                                              UnreadableParts::leftByInterruptedDeletion(),
                                              UnreadableParts::Kind::Leftover});
            continue;
        }
        FolderListing::Kind kind = e.kind;
        qint64 size = 0;
        quint64 identity = 0;
        FolderListing::Status looked;
        bool needsSize = true;
        if (kind == FolderListing::Kind::NeedsLookup) {
            // The listing did not tell the kind; a look-up that does not
            // follow links tells it, with size and identity.
            const FolderListing::Status s = listing.statEntry(e.name);
            if (!s.ok) {
                if (!FolderListing::isGone(s.error))
                    sayUnreadable(folder.text + u'/' + PathCodec::decode(e.name, qsizetype(e.length)), s.error,
                                  UnreadableParts::Kind::File);
                continue;
            }
            kind = s.kind;
            size = s.size;
            identity = s.identity.fingerprint();
            looked = s;
            needsSize = false;
        }
        if (kind == FolderListing::Kind::Regular) {
            // Filled where it stands: a file copied in from a local made of
            // narrow stores costs a stall on every line.
            FolderJob::File &file = job.files.emplace_back();
            file.offset = quint32(job.names.size());
            file.length = quint32(e.length);
            file.size = size;
            file.identity = identity;
            file.modified = looked.modified;
            file.blocks = looked.blocks;
            file.linked = looked.links > 1;
            file.needsSize = needsSize;
            job.needsSizes |= needsSize;
            job.names.append(e.name, e.length + 1);
        } else if (kind == FolderListing::Kind::Folder) {
            if (folder.bytes.size() + 1 + qsizetype(e.length) > m_maxPathBytes) {
                sayUnreadable(folder.text + u'/' + PathCodec::decode(e.name, qsizetype(e.length)), ENAMETOOLONG,
                              UnreadableParts::Kind::Folder);
                continue;
            }
            if (record == ParentFolders::None)
                record = m_parents.add(folder.place ? ParentFolders::None : folder.parent, id.device, onVirtual);
            m_parents.childQueued(record);
            queue.push(folder.placeIndex, false, record, folder.bytes, e.name, e.length, e.inode);
        }
    }
    // A folder removed while it is read ends its listing with "not found":
    // gone, as one removed before its turn. Any other error leaves entries
    // unread.
    if (listing.readError() != 0 && !FolderListing::isGone(listing.readError()))
        sayUnreadable(folder.text, listing.readError(), UnreadableParts::Kind::Folder);
    if (m_stepHook)
        m_stepHook(Step::Listed, folder.text);
    // Its subfolders are opened from it, through the listing's descriptor,
    // while the helpers look its files' sizes up through the same.
    if (record != ParentFolders::None && m_parents.keep(record, listing, job.needsSizes))
        job.lentTo = record;
    return true;
}

bool FolderWalk::NodeSet::insert(quint64 device, quint64 inode)
{
    // A pair whose device is among the first few met and whose inode fits
    // in 48 bits is kept as one word; any other pair, in a list of its own.
    std::size_t deviceIndex = std::find(m_devices.begin(), m_devices.end(), device) - m_devices.begin();
    if (deviceIndex == m_devices.size() && m_devices.size() < 0xFFFF)
        m_devices.push_back(device);
    if (deviceIndex >= 0xFFFF || inode >> 48 != 0) {
        const std::pair<quint64, quint64> node{device, inode};
        if (std::find(m_others.begin(), m_others.end(), node) != m_others.end())
            return false;
        m_others.push_back(node);
        return true;
    }
    // Word 0 marks a free slot; device index + 1 keeps every word above it.
    m_lastDeviceWord = quint64(deviceIndex + 1) << 48;
    const quint64 word = m_lastDeviceWord | inode;
    if ((m_used + 1) * 4 > m_slots.size() * 3) {
        std::vector<quint64> old;
        old.swap(m_slots);
        m_slots.assign(std::max<std::size_t>(1024, old.size() * 2), 0);
        for (quint64 w : old) {
            if (w != 0)
                place(w);
        }
    }
    if (!place(word))
        return false;
    ++m_used;
    return true;
}

std::size_t FolderWalk::NodeSet::home(quint64 word) const
{
    quint64 h = word * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
    return std::size_t(h) & (m_slots.size() - 1);
}

void FolderWalk::NodeSet::prefetch(quint64 inode) const
{
    // The set outgrows the caches long before a large walk ends, and the
    // slot is wanted right after the folder is opened: start loading it now.
    if (m_slots.empty() || inode == 0 || inode >> 48 != 0)
        return;
    __builtin_prefetch(m_slots.data() + home(m_lastDeviceWord | inode), 1);
}

bool FolderWalk::NodeSet::place(quint64 word)
{
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = home(word);; slot = (slot + 1) & mask) {
        if (m_slots[slot] == word)
            return false;
        if (m_slots[slot] == 0) {
            m_slots[slot] = word;
            return true;
        }
    }
}

void FolderWalk::NodeSet::clear()
{
    m_slots = {};
    m_used = 0;
    m_devices.clear();
    m_lastDeviceWord = 0;
    m_others.clear();
}

bool FolderWalk::run()
{
    m_pool = std::make_unique<StatPool>(m_helpers);
    m_lastFlush = std::chrono::steady_clock::now();
    m_listed.clear();
    m_linkedFiles.clear();
    m_parents.reset(m_descriptorBudget.value_or(defaultDescriptorBudget()));

    std::vector<QByteArray> placeBytes;
    PendingQueue queue;
    for (const QString &place : m_places) {
        placeBytes.push_back(PathCodec::encode(place));
        queue.push(quint32(placeBytes.size() - 1), true, ParentFolders::None, placeBytes.back(), nullptr, 0, 0);
    }

    PendingFolder folder;
    while (!queue.empty()) {
        if (m_interrupted())
            return false;
        queue.pop(m_places, placeBytes, folder);

        std::unique_ptr<FolderJob> job;
        if (m_spareJobs.empty()) {
            job = std::make_unique<FolderJob>();
        } else {
            job = std::move(m_spareJobs.back());
            m_spareJobs.pop_back();
        }
        job->folder.resize(0);
        job->folder.append(folder.text);
        job->placeLength = quint32(m_places[qsizetype(folder.placeIndex)].size());
        m_listed.prefetch(folder.inodeHint);
        if (m_stepHook)
            m_stepHook(Step::Opening, folder.text);
        if (!openFolder(folder, placeBytes, job->listing))
            return false;
        if (job->listing.isOpen() && !listFolder(folder, *job, queue))
            return false;
        if (!folder.place)
            m_parents.childTaken(folder.parent);

        FolderJob *raw = job.get();
        m_inFlight.push_back(std::move(job));
        if (raw->needsSizes) {
            m_pool->submit(raw);
        } else {
            raw->listing.close();
            raw->done.store(true);
        }
        if (!emitReady(MaxInFlight))
            return false;
    }
    // Every folder is listed. The walk's own bookkeeping (the set of listed
    // folders alone takes a word or two a folder, the queue was at its
    // largest a level ago) goes while the last folders' sizes are looked up
    // and before their lines are handed over, so that what the receiver
    // builds on the lines never stands on top of it.
    m_listed.clear();
    m_parents.reset(0);
    queue = PendingQueue();
    if (!emitReady(0))
        return false;
    m_linkedFiles = {};
    m_spareJobs.clear();
    m_inFlight.clear();
    m_pool.reset();
    return flush(true);
}

void FolderWalk::recycle(std::unique_ptr<FolderJob> job)
{
    // A job handed over is no longer seen by the helpers; its buffers serve
    // the next folder, so a folder costs no allocation of its own.
    if (m_spareJobs.size() >= MaxInFlight)
        return;
    job->names.clear();
    job->files.clear();
    job->needsSizes = false;
    job->lentTo = FolderJob::NotLent;
    // Not seen by any helper until it is submitted again, under the pool's
    // lock: no fence needed, which would wait here for the helper's core to
    // give up the flag's cache line.
    job->done.store(false, std::memory_order_relaxed);
    m_spareJobs.push_back(std::move(job));
}

bool FolderWalk::emitReady(std::size_t allowInFlight)
{
    for (;;) {
        while (m_inFlightFirst < m_inFlight.size() && m_inFlight[m_inFlightFirst]->done.load()) {
            FolderJob &job = *m_inFlight[m_inFlightFirst];
            if (job.lentTo != FolderJob::NotLent)
                m_parents.takeBack(job.lentTo, job.listing);
            if (!addToBatch(job))
                return false;
            recycle(std::move(m_inFlight[m_inFlightFirst]));
            ++m_inFlightFirst;
        }
        if (m_inFlightFirst == m_inFlight.size()) {
            m_inFlight.clear();
            m_inFlightFirst = 0;
        } else if (m_inFlightFirst > 1024) {
            m_inFlight.erase(m_inFlight.begin(), m_inFlight.begin() + qsizetype(m_inFlightFirst));
            m_inFlightFirst = 0;
        }
        const auto sinceFlush = std::chrono::steady_clock::now() - m_lastFlush;
        const bool waiting = !m_batch.isEmpty() || !m_batch.unreadable.empty();
        if (waiting && sinceFlush >= m_flushInterval && !flush(false))
            return false;
        if (m_inFlight.size() - m_inFlightFirst <= allowInFlight)
            return true;
        if (m_interrupted())
            return false;
        // Rather than wait idle for the oldest folder, look up sizes here too.
        if (!m_pool->helpOne())
            m_pool->waitFor(*m_inFlight[m_inFlightFirst], std::chrono::milliseconds(10));
    }
}

quint32 FolderWalk::extensionKey(const char *name, std::size_t length)
{
    const char *dot = static_cast<const char *>(memrchr(name, '.', length));
    const char *ext = dot ? dot + 1 : name + length;
    const std::size_t n = std::size_t(name + length - ext);
    // Most files share a few extensions: a short one met lately is known by
    // its bytes as listed, without case mapping or a look-up by text.
    if (n <= RecentExtension::MaxBytes) {
        // Gathered in registers: words built in memory byte by byte and
        // read back whole would stall.
        quint64 low = 0;
        quint64 high = 0;
        std::size_t i = 0;
        for (; i < n && i < 8; ++i)
            low |= quint64(static_cast<unsigned char>(ext[i])) << (i * 8);
        for (; i < n; ++i)
            high |= quint64(static_cast<unsigned char>(ext[i])) << ((i - 8) * 8);
        const quint64 h = (low ^ (high * 0xC2B2AE3D27D4EB4Full) ^ n) * 0x9E3779B97F4A7C15ull;
        RecentExtension &recent = m_recent[(h >> 56) % m_recent.size()];
        if (recent.low == low && recent.high == high && recent.length == n)
            return recent.key;
        const quint32 key = extensionKeyOf(ext, n);
        recent.low = low;
        recent.high = high;
        recent.length = quint32(n);
        recent.key = key;
        return key;
    }
    return extensionKeyOf(ext, n);
}

quint32 FolderWalk::extensionKeyOf(const char *ext, std::size_t n)
{
    m_upper.assign(ext, n);
    if (PathCodec::isPlain(ext, qsizetype(n))) {
        for (char &c : m_upper) {
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        }
    } else {
        // The bytes before the dot cannot change how the bytes after it
        // read: "." is never part of a longer UTF-8 sequence.
        const QString upper = FileList::upperExtension(u'.' + PathCodec::decode(ext, qsizetype(n)));
        m_upper.assign(reinterpret_cast<const char *>(upper.utf16()), size_t(upper.size()) * 2);
        m_upper.insert(m_upper.begin(), '\x01');
    }
    auto it = m_extensionKeys.find(m_upper);
    if (it != m_extensionKeys.end())
        return it->second;
    const quint32 key = m_extensionCount++;
    m_extensionKeys.emplace(m_upper, key);
    if (m_batch.newExtensions.empty())
        m_batch.firstNewExtension = key;
    if (!m_upper.empty() && m_upper[0] == '\x01')
        m_batch.newExtensions.push_back(
            QString(reinterpret_cast<const QChar *>(m_upper.data() + 1), qsizetype(m_upper.size() - 1) / 2));
    else
        m_batch.newExtensions.push_back(QString::fromLatin1(m_upper.data(), qsizetype(m_upper.size())));
    return key;
}

bool FolderWalk::addToBatch(FolderJob &job)
{
    if (job.files.empty())
        return true;
    job.prefetch();
    m_batch.addFolder(job.folder, job.listing.identity(), job.placeLength);
    for (const FolderJob::File &f : job.files) {
        const char *name = job.names.data() + f.offset;
        if (f.dropped) {
            // Gone by its turn (error 0) or no longer a regular file: not
            // listed. A size that could not be read is said, never shown as 0.
            if (f.error != 0)
                sayUnreadable(job.folder + u'/' + PathCodec::decode(name, qsizetype(f.length)), f.error,
                              UnreadableParts::Kind::File);
            continue;
        }
        FileBatch::Item item;
        item.size = f.size;
        item.identity = f.identity;
        item.modified = f.modified;
        item.blocks = f.blocks;
        // A file of several names is counted at the first of them the walk
        // lists; its names share one identity.
        if (f.linked && f.identity != 0)
            item.firstName = m_linkedFiles.insert(f.identity).second;
        item.extension = extensionKey(name, f.length);
        if (PathCodec::isPlain(name, qsizetype(f.length))) {
            m_batch.names.append(name, f.length);
        } else {
            const QString text = PathCodec::decode(name, qsizetype(f.length));
            const bool wide = std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xFF; });
            if (wide) {
                m_batch.names.append(reinterpret_cast<const char *>(text.utf16()), size_t(text.size()) * 2);
                item.extension |= FileBatch::WideName;
            } else {
                for (QChar c : text)
                    m_batch.names.push_back(char(c.unicode()));
            }
        }
        item.nameEnd = quint32(m_batch.names.size());
        m_batch.totalSize += f.size;
        m_batch.items.push_back(item);
    }
    m_batch.folderEnds.push_back(quint32(m_batch.items.size()));
    if (m_batch.items.size() >= m_batchLines || m_batch.folderTexts.size() >= MaxBatchTextUnits)
        return flush(false);
    return true;
}

bool FolderWalk::flush(bool last)
{
    m_lastFlush = std::chrono::steady_clock::now();
    if (m_batch.isEmpty() && m_batch.newExtensions.empty() && m_batch.unreadable.empty() && !last)
        return true;
    m_batch.last = last;
    FileBatch out = std::move(m_batch);
    m_batch = FileBatch();
    if (last)
        return m_deliver(std::move(out));
    // A batch is mostly full when it goes: room for that at once spares the
    // copies of growing there step by step.
    m_batch.items.reserve(m_batchLines);
    m_batch.names.reserve(m_batchLines * 16);
    m_batch.folderTexts.reserve(4096);
    return m_deliver(std::move(out));
}
