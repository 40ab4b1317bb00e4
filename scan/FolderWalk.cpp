#include "scan/FolderWalk.h"
#include "platform/PathCodec.h"
#include "model/FileList.h"
#include "scan/StatPool.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace {

// Folders listed ahead of the one being handed over; bounds the open
// descriptors and the memory of a walk that outruns its size look-ups.
constexpr std::size_t MaxInFlight = 64;

bool isPlainAscii(const char *s, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        if (b >= 0x80 || b == '\t' || b == '\n' || b == '\r')
            return false;
    }
    return true;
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

bool FolderWalk::run()
{
    m_pool = std::make_unique<StatPool>(m_helpers);
    m_lastFlush = std::chrono::steady_clock::now();
    m_listed.clear();

    std::deque<Pending> queue;
    for (const QString &place : m_places)
        queue.push_back({place, PathCodec::encode(place), true});

    while (!queue.empty()) {
        if (m_interrupted())
            return false;
        const Pending folder = std::move(queue.front());
        queue.pop_front();

        auto job = std::make_unique<FolderJob>();
        job->folder = folder.text;
        if (!openFolder(folder, job->listing))
            return false;
        if (job->listing.isOpen()) {
            const FolderListing::Identity id = job->listing.identity();
            // A place is listed even on a system volume; below it such
            // folders are not entered. A folder met before (a repeated or
            // nested place, a folder mounted twice) is not listed again.
            const bool enter = (folder.place || !isVirtual(id.device)) && m_listed.insert({id.device, id.inode}).second;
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
                FolderJob::File file{quint32(job->names.size()), quint32(e.length), 0, 0, true, false};
                if (kind == FolderListing::Kind::NeedsLookup) {
                    // The listing did not tell the kind; a look-up that does
                    // not follow links tells it, with size and identity.
                    const FolderListing::Status s = job->listing.statEntry(e.name);
                    kind = s.ok ? s.kind : FolderListing::Kind::Other;
                    file.size = s.size;
                    file.identity = s.identity.fingerprint();
                    file.needsSize = false;
                }
                if (kind == FolderListing::Kind::Regular) {
                    job->files.push_back(file);
                    job->names.append(e.name, e.length + 1);
                } else if (kind == FolderListing::Kind::Folder) {
                    QByteArray bytes = folder.bytes;
                    bytes.reserve(bytes.size() + qsizetype(e.length) + 1);
                    bytes.append('/');
                    bytes.append(e.name, qsizetype(e.length));
                    QString text = folder.text + u'/' + PathCodec::decode(e.name, qsizetype(e.length));
                    queue.push_back({std::move(text), std::move(bytes), false});
                }
            }
        }

        FolderJob *raw = job.get();
        const bool needsSizes = std::any_of(raw->files.begin(), raw->files.end(),
                                            [](const FolderJob::File &f) { return f.needsSize; });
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
    if (!emitReady(0))
        return false;
    return flush(true);
}

bool FolderWalk::emitReady(std::size_t allowInFlight)
{
    for (;;) {
        while (m_inFlightFirst < m_inFlight.size() && m_inFlight[m_inFlightFirst]->done.load()) {
            if (!addToBatch(*m_inFlight[m_inFlightFirst]))
                return false;
            m_inFlight[m_inFlightFirst].reset();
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
    m_upper.assign(ext, n);
    if (isPlainAscii(ext, n)) {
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
        m_batch.newExtensions.push_back(QString(reinterpret_cast<const QChar *>(m_upper.data() + 1),
                                                qsizetype(m_upper.size() - 1) / 2));
    else
        m_batch.newExtensions.push_back(QString::fromLatin1(m_upper.data(), qsizetype(m_upper.size())));
    return key;
}

bool FolderWalk::addToBatch(FolderJob &job)
{
    if (job.files.empty())
        return true;
    const quint32 folder = quint32(m_batch.folders.size());
    m_batch.folders.push_back(job.folder);
    m_batch.folderIds.push_back(job.listing.identity());
    for (const FolderJob::File &f : job.files) {
        if (f.dropped)
            continue;
        const char *name = job.names.data() + f.offset;
        FileBatch::Item item;
        item.size = f.size;
        item.identity = f.identity;
        item.folder = folder;
        item.extension = extensionKey(name, f.length);
        item.nameOffset = quint32(m_batch.names.size());
        if (isPlainAscii(name, f.length)) {
            m_batch.names.append(name, qsizetype(f.length));
            item.nameLength = f.length;
        } else {
            const QString text = PathCodec::decode(name, qsizetype(f.length));
            const bool wide = std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xFF; });
            if (wide) {
                m_batch.names.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
            } else {
                for (QChar c : text)
                    m_batch.names.append(char(c.unicode()));
            }
            item.nameLength = quint32(text.size());
            item.wide = wide;
        }
        m_batch.totalSize += f.size;
        m_batch.items.push_back(item);
    }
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
    return m_deliver(std::move(out));
}
