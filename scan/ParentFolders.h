#pragma once

#include "model/UnreadableParts.h"
#include "platform/FileIdentity.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class FolderListing;

// The folders whose subfolders wait in the walk's queue, and the
// descriptors those subfolders are opened from. Below a place the walk names
// no path to the system, only one folder's name at a time, opened from its
// parent's descriptor with no link followed: a folder swapped for a link
// after it was listed cannot lead the walk out of the place, and a tree of
// any depth is listed whole.
//
// Each such folder has a record while its subfolders wait: a descriptor of
// its own, its device and whether it lies on a virtual file system. A level
// of a wide tree holds more folders than the process may keep open, so only
// so many descriptors are kept (the budget). A folder beyond it lets its
// descriptor go, and is opened again when its first subfolder's turn comes:
// from its parent, which stays open for it meanwhile, or, where that was let
// go too, from the place down, name by name. Either way it must be the
// folder listed (device, inode, birth time), or it is said to have changed
// and nothing below it is entered. The subfolders of one folder come off the
// queue together, so that happens at most once a folder.
//
// Records are small and go as soon as nothing waits for them: a wide level
// keeps tens of thousands at once, at the time the file list is largest.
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

    // A record for a folder being listed whose first subfolder is about to
    // be queued; `parent` is the record of the folder it was listed in, None
    // for a place.
    quint32 add(quint32 parent, quint64 device, bool onVirtualFileSystem);
    void childQueued(quint32 record) { ++at(record).queued; }
    // Once the folder of `record` is listed: keeps a descriptor of it while
    // the budget allows. That is the listing's own: handed over when
    // `listingStaysOpen` is false; else lent, and true is returned, while
    // the folder's sizes are looked up through it, to be given back with
    // takeBack() once they are.
    bool keep(quint32 record, FolderListing &listing, bool listingStaysOpen);
    // The listing whose descriptor was lent to `record` is done: the
    // record keeps the descriptor if it still has it, else the listing is
    // closed.
    void takeBack(quint32 record, FolderListing &listing);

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
    // where it was let go. A parent that cannot be opened again, or is not
    // the folder listed, is added to `unreadable` once ("changed during the
    // search", or the system's reason), and nothing below it is entered.
    Reached reach(const Child &child, std::vector<UnreadableParts::Part> &unreadable);

    // A subfolder of `record` has had its turn, opened or not.
    void childTaken(quint32 record);

    // Lets go of every descriptor kept but the one of `keep` (None: all), for
    // a process out of descriptors. False when there was none to let go.
    bool letGo(quint32 keep);

    quint64 device(quint32 record) const { return m_devices[at(record).device]; }
    bool onVirtualFileSystem(quint32 record) const { return at(record).flags & OnVirtual; }

private:
    enum Flag : quint8 {
        OnVirtual = 1,
        Lost = 2,
        WaitsForParent = 4, // counted in its parent's `detached`
        Lent = 8, // `fd` is a listing's, which closes it unless taken back
    };
    // Kept small: 20 bytes. Who the folder is (to check it when opened
    // again) is kept apart, only while it has no descriptor.
    struct Record
    {
        int fd = -1;
        quint32 parent = None;
        quint32 queued = 0; // its subfolders still in the queue
        quint32 detached = 0; // records below it without a descriptor, to be opened again from it
        quint16 device = 0; // in m_devices
        quint8 flags = 0;
    };

    bool alive(quint32 index) const
    {
        return index < m_count && m_blocks[index >> BlockBits] && (at(index).queued > 0 || at(index).detached > 0);
    }
    void closeOf(Record &record);
    // Gives the record the descriptor `fd`, its own or lent.
    void attach(quint32 index, int fd, bool lent = false);
    // Lets a record's descriptor go once nothing waits for it, and the record
    // with it, and the same up the chain. One still waited for that has no
    // descriptor is counted by its parent, which then stays open for it.
    void settle(quint32 index);
    void drop(quint32 index);
    // Opens the folder of `record` again, from its parent or from the place.
    Reached reopen(quint32 record, const Child &child, std::vector<UnreadableParts::Part> &unreadable);
    // Opens the folder whose path is the first `length` bytes of the child's,
    // from the place down, keeping the folders on the way open for the next.
    int openFromPlace(const Child &child, std::size_t length, FileIdentity &identity, int &error);
    void closeTrail(std::size_t keep);
    // Marks `record` lost and says why.
    void lose(quint32 record, const QString &text, int error, std::vector<UnreadableParts::Part> &unreadable);
    quint16 deviceIndex(quint64 device);

    static constexpr quint32 BlockBits = 10; // 1,024 records a block
    Record &at(quint32 index) { return m_blocks[index >> BlockBits][index & ((1u << BlockBits) - 1)]; }
    const Record &at(quint32 index) const { return m_blocks[index >> BlockBits][index & ((1u << BlockBits) - 1)]; }

    std::vector<std::unique_ptr<Record[]>> m_blocks; // null: all its records let go
    std::vector<quint32> m_live; // records of each block still in use
    quint32 m_count = 0;
    std::size_t m_open = 0;
    std::size_t m_budget = 0;
    std::vector<quint64> m_devices;
    std::unordered_map<quint32, FileIdentity> m_identities;
    // The folders opened last on the way down from a place: the path they
    // stand for and, for each, where its name ends in it and its descriptor.
    std::string m_trailPath;
    std::vector<std::pair<std::size_t, int>> m_trail;
    std::string m_name;
};
