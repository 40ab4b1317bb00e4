#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>

// One folder opened for listing, and the look-ups the scanner makes in it.
// Names are the system's bytes; the caller decides how to show them.
//
// A FolderListing may be read by one thread while other threads call
// statEntry() on it at the same time: the look-ups go through the folder's
// descriptor and never touch the listing position.
class FolderListing
{
public:
    // Who a folder or file is: two paths lead to the same folder exactly
    // when device and inode agree.
    struct Identity
    {
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const Identity &) const = default;
    };

    // What an entry is, as far as the listing tells without a look-up.
    enum class Kind { Regular, Folder, NeedsLookup, Other };

    struct Entry
    {
        const char *name = nullptr; // valid until the next call of next()
        std::size_t length = 0;
        Kind kind = Kind::Other;
    };

    // The result of a look-up that follows links.
    struct Status
    {
        bool ok = false;
        Kind kind = Kind::Other; // Regular, Folder or Other
        qint64 size = 0;
        Identity identity;
    };

    FolderListing() = default;
    FolderListing(const FolderListing &) = delete;
    FolderListing &operator=(const FolderListing &) = delete;
    ~FolderListing();

    // Opens the folder at `path` (links followed). False when it cannot be
    // listed: missing, not a folder, access denied.
    bool open(const QByteArray &path);
    bool isOpen() const { return m_dir != nullptr; }
    Identity identity() const { return m_identity; }

    // The next entry in listing order, "." and ".." included; false at the end
    // or on a read error.
    bool next(Entry &entry);

    // Looks `name` up in this folder, following links, as a stat of the
    // folder's path, "/" and the name would.
    Status statEntry(const char *name) const;

    void close();

private:
    void *m_dir = nullptr;
    int m_fd = -1;
    Identity m_identity;
};
