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
    for (Record &r : m_records)
        closeOf(r);
    m_records.clear();
    m_free.clear();
    m_open = 0;
    m_budget = budget;
}

void ParentFolders::closeOf(Record &record)
{
    if (record.fd < 0)
        return;
    UniqueFd(record.fd).reset();
    record.fd = -1;
    --m_open;
}

quint32 ParentFolders::add(quint32 parent, const FileIdentity &identity, bool onVirtualFileSystem)
{
    quint32 index;
    if (m_free.empty()) {
        index = quint32(m_records.size());
        m_records.emplace_back();
    } else {
        index = m_free.back();
        m_free.pop_back();
    }
    Record &r = m_records[index];
    r = Record();
    r.identity = identity;
    r.parent = parent;
    r.onVirtual = onVirtualFileSystem;
    if (parent != None)
        ++m_records[parent].refs;
    return index;
}

void ParentFolders::keep(quint32 record, FolderListing &listing, bool listingStaysOpen)
{
    // Beyond the budget the folder is opened again when its turn comes; a
    // descriptor that cannot be had now is the same.
    if (m_open >= m_budget)
        return;
    UniqueFd fd = listing.keepDescriptor(!listingStaysOpen);
    if (!fd.valid())
        return;
    m_records[record].fd = fd.take();
    ++m_open;
}

ParentFolders::Reached ParentFolders::reach(const Child &child, std::vector<UnreadableParts::Part> &unreadable)
{
    Record &parent = m_records[child.parent];
    if (parent.fd >= 0)
        return {Outcome::Open, parent.fd};
    if (parent.lost)
        return {Outcome::Lost, -1};

    // The records to open again: from the parent up to the nearest one still
    // open, or up to the place. Iteratively: a chain may be 100,000 deep.
    m_chain.clear();
    quint32 top = child.parent;
    for (;;) {
        const Record &r = m_records[top];
        if (r.fd >= 0 || r.lost || r.parent == None)
            break;
        m_chain.push_back(top);
        top = r.parent;
    }
    const auto loseChain = [this](std::size_t below) {
        for (std::size_t i = 0; i < below; ++i)
            m_records[m_chain[i]].lost = true;
    };
    if (m_records[top].lost) {
        // Said when it was found; everything below it is gone with it.
        loseChain(m_chain.size());
        return {Outcome::Lost, -1};
    }

    UniqueFd held; // the folder opened last on the way down
    int from = m_records[top].fd;
    if (from < 0) {
        // The place itself: by its path, as the user named it.
        FileIdentity id;
        int error = 0;
        held = FolderListing::openFolderAt(*child.placeBytes, id, &error);
        if (!held.valid() && FolderListing::isOutOfDescriptors(error))
            return {Outcome::OutOfDescriptors, -1};
        if (!held.valid() || !sameFolder(id, m_records[top].identity)) {
            lose(top, *child.placeText, held.valid() ? 0 : error, unreadable);
            loseChain(m_chain.size());
            return {Outcome::Lost, -1};
        }
        from = held.get();
    }

    // The names on the way down, from the child's path: chain[i] stands
    // i + 1 names above the child.
    const char *path = child.bytes->constData();
    const std::size_t begin = std::size_t(child.placeBytes->size());
    std::size_t end = std::size_t(child.bytes->size());
    m_names.clear();
    for (std::size_t i = 0; i <= m_chain.size(); ++i) {
        const char *slash = static_cast<const char *>(memrchr(path + begin, '/', end - begin));
        const std::size_t at = slash ? std::size_t(slash - path) : begin;
        if (i > 0)
            m_names.emplace_back(at + 1, end - at - 1);
        end = at;
    }
    for (std::size_t i = m_chain.size(); i-- > 0;) {
        Record &r = m_records[m_chain[i]];
        m_name.assign(path + m_names[i].first, m_names[i].second);
        FileIdentity id;
        int error = 0;
        UniqueFd fd = FolderListing::openFolderIn(from, m_name.c_str(), id, &error);
        if (!fd.valid() && FolderListing::isOutOfDescriptors(error))
            return {Outcome::OutOfDescriptors, -1};
        if (!fd.valid() || !sameFolder(id, r.identity)) {
            // Its path as shown: the child's, less the names below it.
            QString text = *child.text;
            for (std::size_t up = 0; up <= i; ++up)
                text.truncate(text.lastIndexOf(u'/'));
            lose(m_chain[i], text, fd.valid() ? 0 : error, unreadable);
            loseChain(i);
            return {Outcome::Lost, -1};
        }
        held = std::move(fd);
        from = held.get();
    }
    // Kept while its subfolders come, over the budget or not: they come next.
    parent.fd = held.take();
    ++m_open;
    return {Outcome::Open, parent.fd};
}

void ParentFolders::lose(quint32 record, const QString &text, int error, std::vector<UnreadableParts::Part> &unreadable)
{
    m_records[record].lost = true;
    const QString reason = error == 0 || FolderListing::isGone(error) ? UnreadableParts::changedDuringSearch()
                                                                      : FolderListing::reasonOf(error);
    unreadable.push_back({text, reason, UnreadableParts::Kind::Folder});
}

void ParentFolders::childTaken(quint32 record)
{
    Record &r = m_records[record];
    if (--r.queued == 0)
        closeOf(r);
    release(record);
}

void ParentFolders::release(quint32 record)
{
    // Up the chain for as long as a record is no longer needed.
    while (record != None) {
        Record &r = m_records[record];
        if (--r.refs > 0)
            return;
        closeOf(r);
        m_free.push_back(record);
        record = r.parent;
    }
}

bool ParentFolders::letGo(quint32 keep)
{
    bool any = false;
    for (quint32 i = 0; i < m_records.size(); ++i) {
        if (i != keep && m_records[i].fd >= 0) {
            closeOf(m_records[i]);
            any = true;
        }
    }
    return any;
}
