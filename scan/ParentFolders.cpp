#include "scan/ParentFolders.h"
#include "platform/DirectoryWalker.h"

#include <cstring>

namespace {

// The same folder as listed. Device and inode name it; the birth time tells
// it apart from a folder made since under a reused inode number.
bool sameFolder(const FileIdentity &a, const FileIdentity &b)
{
    return a.sameNode(b) && a.birth == b.birth;
}

} // namespace

ParentFolders::~ParentFolders()
{
    reset(0);
}

void ParentFolders::reset(std::size_t budget)
{
    for (quint32 i = 0; i < m_count; ++i) {
        if (!m_blocks[i >> BlockBits]) {
            i |= (1u << BlockBits) - 1; // a block let go: nothing open in it
            continue;
        }
        closeOf(at(i));
    }
    closeTrail(0);
    // Their storage goes too: at the end of a walk it is handed back before
    // the last lines are, so that what is built on them can use it.
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_live.clear();
    m_live.shrink_to_fit();
    m_identities = {};
    m_devices.clear();
    m_count = 0;
    m_open = 0;
    m_budget = budget;
}

void ParentFolders::closeOf(Record &record)
{
    if (record.fd < 0)
        return;
    // A lent descriptor is its listing's to close.
    if (!(record.flags & Lent))
        UniqueFd(record.fd).reset();
    record.fd = -1;
    record.flags &= quint8(~Lent);
    --m_open;
}

quint16 ParentFolders::deviceIndex(quint64 device)
{
    // A walk meets few devices, mostly the one met last.
    for (std::size_t i = m_devices.size(); i-- > 0;) {
        if (m_devices[i] == device)
            return quint16(i);
    }
    if (m_devices.size() == 0xFFFF)
        return 0xFFFF; // absurdly many: the last one stands for the rest, which only costs look-ups of their type
    m_devices.push_back(device);
    return quint16(m_devices.size() - 1);
}

quint32 ParentFolders::add(quint32 parent, quint64 device, bool onVirtualFileSystem)
{
    // Records are made level by level and let go in much the same order:
    // never reused, they fill blocks that are let go once all theirs are,
    // so that what the walk holds shrinks as the last levels are listed.
    if (m_count == m_blocks.size() << BlockBits) {
        if (!m_live.empty() && m_live.back() == 0)
            m_blocks.back().reset();
        m_blocks.push_back(std::make_unique<Record[]>(std::size_t(1) << BlockBits));
        m_live.push_back(0);
    }
    const quint32 index = m_count++;
    ++m_live[index >> BlockBits];
    Record &r = at(index);
    r.parent = parent;
    r.device = deviceIndex(device);
    if (onVirtualFileSystem)
        r.flags |= OnVirtual;
    return index;
}

bool ParentFolders::keep(quint32 record, FolderListing &listing, bool listingStaysOpen)
{
    // Beyond the budget the folder is opened again when its turn comes, and
    // must then be the one listed.
    if (m_open >= m_budget) {
        m_identities[record] = listing.identity();
        settle(record);
        return false;
    }
    // Its own descriptor, not a duplicate: a folder of a wide tree would
    // otherwise cost two calls more, one to make it and one to close it.
    if (listingStaysOpen) {
        attach(record, listing.descriptor(), true);
        return true;
    }
    attach(record, listing.keepDescriptor(true).take());
    return false;
}

void ParentFolders::takeBack(quint32 record, FolderListing &listing)
{
    // The descriptor cannot have been given out again while the listing
    // held it: the same number is the same descriptor.
    if (record < m_count && m_blocks[record >> BlockBits] && (at(record).flags & Lent)
        && at(record).fd == listing.descriptor()) {
        at(record).flags &= quint8(~Lent);
        listing.keepDescriptor(true).take();
        return;
    }
    listing.close();
}

void ParentFolders::attach(quint32 index, int fd, bool lent)
{
    Record &r = at(index);
    r.fd = fd;
    if (lent)
        r.flags |= Lent;
    ++m_open;
    m_identities.erase(index);
    if (r.flags & WaitsForParent) {
        r.flags &= quint8(~WaitsForParent);
        --at(r.parent).detached;
        settle(r.parent);
    }
}

void ParentFolders::settle(quint32 index)
{
    // Upwards for as long as a folder is no longer needed: it may have been
    // held only for the folder below.
    while (index != None) {
        Record &r = at(index);
        if (r.queued > 0 || r.detached > 0) {
            // Needed: without a descriptor it is opened again from its
            // parent, which stays open for it while there is one.
            if (r.fd < 0 && !(r.flags & WaitsForParent) && alive(r.parent)) {
                r.flags |= WaitsForParent;
                ++at(r.parent).detached;
            }
            return;
        }
        closeOf(r);
        const quint32 up = (r.flags & WaitsForParent) ? r.parent : None;
        if (up != None)
            --at(up).detached;
        drop(index);
        index = up;
    }
}

void ParentFolders::drop(quint32 index)
{
    m_identities.erase(index);
    at(index) = Record();
    const quint32 block = index >> BlockBits;
    if (--m_live[block] == 0 && block + 1 < m_blocks.size())
        m_blocks[block].reset();
}

void ParentFolders::childTaken(quint32 record)
{
    --at(record).queued;
    settle(record);
}

ParentFolders::Reached ParentFolders::reach(const Child &child, std::vector<UnreadableParts::Part> &unreadable)
{
    const Record &parent = at(child.parent);
    if (parent.fd >= 0)
        return {Outcome::Open, parent.fd};
    if (parent.flags & Lost)
        return {Outcome::Lost, -1};
    return reopen(child.parent, child, unreadable);
}

ParentFolders::Reached ParentFolders::reopen(quint32 record, const Child &child,
                                             std::vector<UnreadableParts::Part> &unreadable)
{
    // The parent's path is the child's less its name; its own name is the
    // last one of that.
    const char *path = child.bytes->constData();
    const std::size_t begin = std::size_t(child.placeBytes->size());
    const char *slash = static_cast<const char *>(memrchr(path + begin, '/', std::size_t(child.bytes->size()) - begin));
    const std::size_t length = slash ? std::size_t(slash - path) : begin;
    FileIdentity id;
    int error = 0;
    UniqueFd fd;
    const Record &r = at(record);
    const int from = (r.flags & WaitsForParent) ? at(r.parent).fd : -1;
    if (from >= 0) {
        const char *name = static_cast<const char *>(memrchr(path + begin, '/', length - begin));
        const std::size_t start = name ? std::size_t(name - path) + 1 : begin;
        m_name.assign(path + start, length - start);
        fd = FolderListing::openFolderIn(from, m_name.c_str(), id, &error);
    } else {
        fd = UniqueFd(openFromPlace(child, length, id, error));
    }
    if (!fd.valid() && FolderListing::isOutOfDescriptors(error))
        return {Outcome::OutOfDescriptors, -1};
    const auto known = m_identities.find(record);
    if (!fd.valid() || known == m_identities.end() || !sameFolder(id, known->second)) {
        QString text = *child.text;
        text.truncate(text.lastIndexOf(u'/'));
        lose(record, text, fd.valid() ? 0 : error, unreadable);
        return {Outcome::Lost, -1};
    }
    attach(record, fd.take());
    return {Outcome::Open, at(record).fd};
}

int ParentFolders::openFromPlace(const Child &child, std::size_t length, FileIdentity &identity, int &error)
{
    const char *path = child.bytes->constData();
    const std::size_t begin = std::size_t(child.placeBytes->size());
    if (length == begin)
        return FolderListing::openFolderAt(*child.placeBytes, identity, &error).take();
    // The folders on the way are those of the last time as far as the two
    // paths agree, name by name; their siblings come next, so they are kept.
    std::size_t kept = 0;
    while (kept < m_trail.size()) {
        const std::size_t end = m_trail[kept].first;
        if (end > length || (end < length && path[end] != '/') || std::memcmp(m_trailPath.data(), path, end) != 0)
            break;
        ++kept;
    }
    closeTrail(kept);
    if (m_trail.empty()) {
        // The place by its path; only the folder at the end is checked:
        // being the folder listed, it is the one whose subfolders to enter,
        // however it was reached (no link was followed on the way).
        FileIdentity placeId;
        UniqueFd place = FolderListing::openFolderAt(*child.placeBytes, placeId, &error);
        if (!place.valid())
            return -1;
        m_trailPath.assign(path, begin);
        m_trail.emplace_back(begin, place.take());
        ++m_open;
    }
    std::size_t pos = m_trail.back().first;
    for (;;) {
        const std::size_t start = pos + 1;
        const char *next = static_cast<const char *>(std::memchr(path + start, '/', length - start));
        const std::size_t end = next ? std::size_t(next - path) : length;
        m_name.assign(path + start, end - start);
        UniqueFd fd = FolderListing::openFolderIn(m_trail.back().second, m_name.c_str(), identity, &error);
        if (!fd.valid() || end == length)
            return fd.take();
        m_trailPath.append(path + pos, end - pos);
        m_trail.emplace_back(end, fd.take());
        ++m_open;
        pos = end;
    }
}

void ParentFolders::closeTrail(std::size_t keep)
{
    while (m_trail.size() > keep) {
        UniqueFd(m_trail.back().second).reset();
        m_trail.pop_back();
        --m_open;
    }
    m_trailPath.resize(m_trail.empty() ? 0 : m_trail.back().first);
}

void ParentFolders::lose(quint32 record, const QString &text, int error, std::vector<UnreadableParts::Part> &unreadable)
{
    at(record).flags |= Lost;
    const QString reason = error == 0 || FolderListing::isGone(error) ? UnreadableParts::changedDuringSearch()
                                                                      : FolderListing::reasonOf(error);
    unreadable.push_back({text, reason, UnreadableParts::Kind::Folder});
}

bool ParentFolders::letGo(quint32 keep)
{
    bool any = !m_trail.empty();
    closeTrail(0);
    for (quint32 i = 0; i < m_count; ++i) {
        if (!m_blocks[i >> BlockBits]) {
            i |= (1u << BlockBits) - 1;
            continue;
        }
        Record &r = at(i);
        FileIdentity id;
        // Who it is, to check it when it is opened again.
        if (i == keep || r.fd < 0 || !FolderListing::identityOf(r.fd, id))
            continue;
        m_identities[i] = id;
        closeOf(r);
        settle(i);
        any = true;
    }
    return any;
}
