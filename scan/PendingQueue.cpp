#include "scan/PendingQueue.h"
#include "platform/PathCodec.h"

#include <algorithm>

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

void PendingQueue::push(quint32 place, bool isPlace, quint32 parent, const QByteArray &parentBytes, const char *name,
                        std::size_t length, quint64 inodeHint)
{
    // Drop what was taken once it is most of the buffer, so the buffer stays
    // within about twice what waits.
    if (m_head > (std::size_t(1) << 16) && m_head * 2 > m_bytes.size()) {
        m_bytes.erase(m_bytes.begin(), m_bytes.begin() + std::ptrdiff_t(m_head));
        m_head = 0;
    }
    m_path.assign(parentBytes.constData(), std::size_t(parentBytes.size()));
    if (name) {
        m_path += '/';
        m_path.append(name, length);
    }
    std::size_t shared = 0;
    const std::size_t most = std::min(m_path.size(), m_lastPushed.size());
    while (shared < most && m_path[shared] == m_lastPushed[shared])
        ++shared;
    // Siblings come one after another and share their parent, which is
    // written once for them all.
    const bool sameParent = parent == m_lastPushedParent;
    m_lastPushedParent = parent;
    const quint32 head = place | (isPlace ? IsPlace : 0) | (sameParent ? SameParent : 0);
    const char *headBytes = reinterpret_cast<const char *>(&head);
    m_bytes.insert(m_bytes.end(), headBytes, headBytes + 4);
    if (!sameParent)
        putVarint(m_bytes, quint32(parent + 1)); // NoParent wraps to 0
    putVarint(m_bytes, inodeHint);
    putVarint(m_bytes, shared);
    putVarint(m_bytes, m_path.size() - shared);
    m_bytes.insert(m_bytes.end(), m_path.begin() + std::ptrdiff_t(shared), m_path.end());
    m_lastPushed.swap(m_path);
}

void PendingQueue::pop(const QStringList &places, const std::vector<QByteArray> &placeBytes, PendingFolder &folder)
{
    // Entries are read in the order they were written: the path before this
    // one is the one popped last.
    quint32 head = 0;
    std::memcpy(&head, m_bytes.data() + m_head, 4);
    const char *p = m_bytes.data() + m_head + 4;
    if (!(head & SameParent))
        m_lastPoppedParent = quint32(getVarint(p)) - 1;
    const quint32 parent = m_lastPoppedParent;
    const quint64 inodeHint = getVarint(p);
    const std::size_t shared = getVarint(p);
    const std::size_t rest = getVarint(p);
    m_lastPopped.resize(shared);
    m_lastPopped.append(p, rest);
    m_head = std::size_t(p + rest - m_bytes.data());
    folder.placeIndex = head & PlaceMask;
    folder.place = head & IsPlace;
    folder.parent = parent;
    folder.inodeHint = inodeHint;
    folder.bytes.resize(qsizetype(m_lastPopped.size()));
    std::memcpy(folder.bytes.data(), m_lastPopped.data(), m_lastPopped.size());
    const qsizetype placeLength = placeBytes[folder.placeIndex].size();
    const char *below = folder.bytes.constData() + placeLength;
    qsizetype belowLength = folder.bytes.size() - placeLength;
    // Built in the storage of the folder before: a folder costs no
    // allocation of its own.
    folder.text.resize(0);
    folder.text.append(places[qsizetype(folder.placeIndex)]);
    if (!folder.place) {
        // Below a place that ends in "/" (the root) the text has its
        // separator already: "/tmp", never "//tmp". The bytes keep theirs.
        if (belowLength > 0 && *below == '/' && folder.text.endsWith(u'/')) {
            ++below;
            --belowLength;
        }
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
