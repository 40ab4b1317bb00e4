#pragma once

#include "model/UnreadableParts.h"
#include "platform/FileIdentity.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

class FolderListing;

// The folders whose subfolders wait in the walk's queue, and the
// descriptors those subfolders are opened from. Below a place the walk names
// no path to the system, only one folder's name at a time, opened from its
// parent's descriptor with no link followed: a folder swapped for a link
// after it was listed cannot lead the walk out of the place, and a tree of
// any depth is listed whole.
//
// Each such folder has a record: who it was when listed (device, inode,
// birth time), its parent's record, whether it lies on a virtual file
// system, and while its subfolders wait, a descriptor of its own. A level of
// a wide tree holds more folders than the process may keep open, so only so
// many descriptors are kept (the budget); a folder beyond it lets its
// descriptor go and is opened again when its first subfolder's turn comes,
// from its own parent the same way, up to the nearest folder still open or
// to the place, and each folder opened again must be the one listed. The
// subfolders of one folder come off the queue together, so that happens at
// most once a folder.
//
// A record lives while subfolders of its own wait or records below it live,
// since those may need it to be opened again.
class ParentFolders
{
public:
    static constexpr quint32 None = 0xFFFFFFFFu;

    ParentFolders() = default;
    ParentFolders(const ParentFolders &) = delete;
    ParentFolders &operator=(const ParentFolders &) = delete;
    ~ParentFolders();

    // Lets every record go and keeps at most `budget` descriptors from now.
    void reset(std::size_t budget);

    // A record for a folder being listed (identity as opened) whose first
    // subfolder is about to be queued; `parent` is the record of the folder
    // it was listed in, None for a place.
    quint32 add(quint32 parent, const FileIdentity &identity, bool onVirtualFileSystem);
    void childQueued(quint32 record)
    {
        ++m_records[record].queued;
        ++m_records[record].refs;
    }
    // Once the folder of `record` is listed: keeps a descriptor of it while
    // the budget allows, the listing's own when `listingStaysOpen` is false.
    void keep(quint32 record, FolderListing &listing, bool listingStaysOpen);

    // A folder taken from the queue, to be opened from its parent.
    struct Child
    {
        quint32 parent = None;
        const QByteArray *bytes = nullptr; // its whole path
        const QString *text = nullptr; // the same as shown
        const QByteArray *placeBytes = nullptr;
        const QString *placeText = nullptr;
    };
    enum class Outcome {
        Open, // `fd` is the parent's descriptor
        Lost, // the parent changed during the search: its subfolders are not entered
        OutOfDescriptors, // try again once descriptors are free
    };
    struct Reached
    {
        Outcome outcome = Outcome::Lost;
        int fd = -1;
    };
    // The descriptor `child` is to be opened from, its parent opened again
    // where it was let go. A folder that cannot be opened again, or is not
    // the one listed, is added to `unreadable` once ("changed during the
    // search", or the system's reason), and nothing below it is entered.
    Reached reach(const Child &child, std::vector<UnreadableParts::Part> &unreadable);

    // A subfolder of `record` has had its turn, opened or not.
    void childTaken(quint32 record);

    // Lets go of every descriptor kept but the one of `keep` (None: all), for
    // a process out of descriptors. False when there was none to let go.
    bool letGo(quint32 keep);

    const FileIdentity &identity(quint32 record) const { return m_records[record].identity; }
    bool onVirtualFileSystem(quint32 record) const { return m_records[record].onVirtual; }
    // Descriptors kept now; for tests.
    std::size_t openCount() const { return m_open; }

private:
    struct Record
    {
        FileIdentity identity;
        quint32 parent = None;
        quint32 queued = 0; // its subfolders still in the queue
        quint32 refs = 0; // those and the records below it
        int fd = -1;
        bool onVirtual = false;
        bool lost = false;
    };

    void closeOf(Record &record);
    void release(quint32 record);
    // Marks `record` lost and says why, with the text of its path.
    void lose(quint32 record, const QString &text, int error, std::vector<UnreadableParts::Part> &unreadable);

    std::vector<Record> m_records;
    std::vector<quint32> m_free;
    std::size_t m_open = 0;
    std::size_t m_budget = 0;
    // Scratch of reach(): the records to open again, below the nearest one
    // open, and where their names stand in the child's path.
    std::vector<quint32> m_chain;
    std::vector<std::pair<std::size_t, std::size_t>> m_names;
    std::string m_name;
};
