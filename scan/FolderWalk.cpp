#include "scan/FolderWalk.h"
#include "model/FileList.h"
#include "platform/PathCodec.h"
#include "scan/StatPool.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace {

// Folders listed ahead of the one being handed over; bounds the open
// descriptors and the memory of a walk that outruns its size look-ups.
constexpr std::size_t MaxInFlight = 64;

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

bool FolderWalk::openFolder(const Pending &folder, FolderListing &listing)
{
    // Links below a place are never entered; a place is the user's word.
    const auto links = folder.place ? FolderListing::Links::Follow : FolderListing::Links::Refuse;
    for (;;) {
        int error = 0;
        if (listing.open(folder.bytes, links, &error) || !FolderListing::isOutOfDescriptors(error))
            return true;
        // The folders listed ahead hold descriptors until their sizes are
        // looked up; hand them over, which lets them go, and try again.
        if (m_inFlightFirst < m_inFlight.size()) {
            if (!emitReady(0))
                return false;
            continue;
        }
        // Nothing of the walk's own is open: others hold them. Wait.
        if (m_interrupted())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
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

namespace {

void putVarint(std::vector<char> &out, std::size_t v)
{
    while (v >= 0x80) {
        out.push_back(char(0x80 | (v & 0x7F)));
        v >>= 7;
    }
    out.push_back(char(v));
}

std::size_t getVarint(const char *&p)
{
    std::size_t v = 0;
    for (int shift = 0;; shift += 7) {
        const unsigned char b = static_cast<unsigned char>(*p++);
        v |= std::size_t(b & 0x7F) << shift;
        if (!(b & 0x80))
            return v;
    }
}

} // namespace

void FolderWalk::PendingQueue::push(quint32 place, bool isPlace, const QByteArray &parent, const char *name,
                                    std::size_t length, quint64 inodeHint)
{
    // Drop what was taken once it is most of the buffer, so the buffer stays
    // within about twice what waits.
    if (m_head > (std::size_t(1) << 16) && m_head * 2 > m_bytes.size()) {
        m_bytes.erase(m_bytes.begin(), m_bytes.begin() + std::ptrdiff_t(m_head));
        m_head = 0;
    }
    m_path.assign(parent.constData(), std::size_t(parent.size()));
    if (name) {
        m_path += '/';
        m_path.append(name, length);
    }
    std::size_t shared = 0;
    const std::size_t most = std::min(m_path.size(), m_lastPushed.size());
    while (shared < most && m_path[shared] == m_lastPushed[shared])
        ++shared;
    const quint32 head = place | (isPlace ? 0x80000000u : 0);
    const char *headBytes = reinterpret_cast<const char *>(&head);
    m_bytes.insert(m_bytes.end(), headBytes, headBytes + 4);
    putVarint(m_bytes, inodeHint);
    putVarint(m_bytes, shared);
    putVarint(m_bytes, m_path.size() - shared);
    m_bytes.insert(m_bytes.end(), m_path.begin() + std::ptrdiff_t(shared), m_path.end());
    m_lastPushed.swap(m_path);
}

void FolderWalk::PendingQueue::pop(const QStringList &places, const std::vector<QByteArray> &placeBytes,
                                   Pending &folder)
{
    // Entries are read in the order they were written: the path before this
    // one is the one popped last.
    quint32 head = 0;
    std::memcpy(&head, m_bytes.data() + m_head, 4);
    const char *p = m_bytes.data() + m_head + 4;
    const quint64 inodeHint = getVarint(p);
    const std::size_t shared = getVarint(p);
    const std::size_t rest = getVarint(p);
    m_lastPopped.resize(shared);
    m_lastPopped.append(p, rest);
    m_head = std::size_t(p + rest - m_bytes.data());
    folder.placeIndex = head & 0x7FFFFFFFu;
    folder.place = head & 0x80000000u;
    folder.inodeHint = inodeHint;
    folder.bytes.resize(qsizetype(m_lastPopped.size()));
    std::memcpy(folder.bytes.data(), m_lastPopped.data(), m_lastPopped.size());
    const qsizetype placeLength = placeBytes[folder.placeIndex].size();
    const char *below = folder.bytes.constData() + placeLength;
    const qsizetype belowLength = folder.bytes.size() - placeLength;
    // Built in the storage of the folder before: a folder costs no
    // allocation of its own.
    folder.text.resize(0);
    folder.text.append(places[qsizetype(folder.placeIndex)]);
    if (!folder.place) {
        if (PathCodec::isPlain(below, belowLength)) {
            folder.text.append(QLatin1String(below, belowLength));
        } else {
            // Each name of the path decodes alone: the separator is plain
            // ASCII, so no byte sequence reads across it.
            folder.text.append(PathCodec::decode(below, belowLength));
        }
    }
    if (m_head == m_bytes.size()) {
        m_bytes.clear();
        m_head = 0;
    }
}

bool FolderWalk::run()
{
    m_pool = std::make_unique<StatPool>(m_helpers);
    m_lastFlush = std::chrono::steady_clock::now();
    m_listed.clear();

    std::vector<QByteArray> placeBytes;
    PendingQueue queue;
    for (const QString &place : m_places) {
        placeBytes.push_back(PathCodec::encode(place));
        queue.push(quint32(placeBytes.size() - 1), true, placeBytes.back(), nullptr, 0, 0);
    }

    Pending folder;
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
        if (!openFolder(folder, job->listing))
            return false;
        if (job->listing.isOpen()) {
            const FolderListing::Identity id = job->listing.identity();
            // A place is listed even on a system volume; below it such
            // folders are not entered. A folder met before (a repeated or
            // nested place, a folder mounted twice) is not listed again.
            const bool enter = (folder.place || !isVirtual(id.device)) && m_listed.insert(id.device, id.inode);
            if (!enter)
                job->listing.close();
            FolderListing::Entry e;
            int sinceCheck = 0;
            while (enter && job->listing.next(e)) {
                if (++sinceCheck == 512) {
                    sinceCheck = 0;
                    if (m_interrupted())
                        return false;
                }
                if (e.length == 0 || e.name[0] == '.')
                    continue; // hidden, and "." and ".."
                FolderListing::Kind kind = e.kind;
                qint64 size = 0;
                quint64 identity = 0;
                bool needsSize = true;
                if (kind == FolderListing::Kind::NeedsLookup) {
                    // The listing did not tell the kind; a look-up that does
                    // not follow links tells it, with size and identity.
                    const FolderListing::Status s = job->listing.statEntry(e.name);
                    kind = s.ok ? s.kind : FolderListing::Kind::Other;
                    size = s.size;
                    identity = s.identity.fingerprint();
                    needsSize = false;
                }
                if (kind == FolderListing::Kind::Regular) {
                    // Filled where it stands: a file copied in from a local
                    // made of narrow stores costs a stall on every line.
                    FolderJob::File &file = job->files.emplace_back();
                    file.offset = quint32(job->names.size());
                    file.length = quint32(e.length);
                    file.size = size;
                    file.identity = identity;
                    file.needsSize = needsSize;
                    job->names.append(e.name, e.length + 1);
                } else if (kind == FolderListing::Kind::Folder) {
                    queue.push(folder.placeIndex, false, folder.bytes, e.name, e.length, e.inode);
                }
            }
        }

        FolderJob *raw = job.get();
        const bool needsSizes
            = std::any_of(raw->files.begin(), raw->files.end(), [](const FolderJob::File &f) { return f.needsSize; });
        m_inFlight.push_back(std::move(job));
        if (needsSizes) {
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
    queue = PendingQueue();
    if (!emitReady(0))
        return false;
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
            if (!addToBatch(*m_inFlight[m_inFlightFirst]))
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
        if (!m_batch.isEmpty() && sinceFlush >= m_flushInterval && !flush(false))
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
        if (f.dropped)
            continue;
        const char *name = job.names.data() + f.offset;
        FileBatch::Item item;
        item.size = f.size;
        item.identity = f.identity;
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
    if (m_batch.items.size() >= m_batchLines)
        return flush(false);
    return true;
}

bool FolderWalk::flush(bool last)
{
    m_lastFlush = std::chrono::steady_clock::now();
    if (m_batch.isEmpty() && m_batch.newExtensions.empty() && !last)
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
