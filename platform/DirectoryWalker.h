#pragma once

#include "platform/FileIdentity.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <memory>

// One folder opened for listing, and the look-ups the scanner makes in it.
// Names are the system's bytes; the caller decides how to show them.
//
// A FolderListing may be read by one thread while other threads call
// statEntry() on it at the same time: the look-ups go through the folder's
// descriptor and never touch the listing position.
class FolderListing
{
public:
    using Identity = FileIdentity;

    // What an entry is, as far as the listing tells without a look-up.
    enum class Kind { Regular, Folder, Link, NeedsLookup, Other };

    struct Entry
    {
        const char *name = nullptr; // valid until the next call of next()
        std::size_t length = 0;
        Kind kind = Kind::Other;
        // The inode as the listing tells it: for a mount point, the one of
        // the folder it covers, so only a hint of what opening it finds.
        quint64 inode = 0;
    };

    // The result of a look-up of an entry itself: a link is reported as a
    // link, never followed.
    struct Status
    {
        bool ok = false;
        Kind kind = Kind::Other; // Regular, Folder, Link or Other
        qint64 size = 0;
        Identity identity;
    };

    // How open() treats a link at the folder's own name.
    enum class Links { Follow, Refuse };

    FolderListing() = default;
    FolderListing(const FolderListing &) = delete;
    FolderListing &operator=(const FolderListing &) = delete;
    ~FolderListing();

    // Opens the folder at `path`. With Links::Refuse a link at the last
    // name of the path is not entered (the open fails with ELOOP or
    // ENOTDIR). False when it cannot be listed: missing, not a folder, access
    // denied, no descriptor left; `error` then holds the system's error
    // number.
    bool open(const QByteArray &path, Links links = Links::Follow, int *error = nullptr);
    bool isOpen() const { return m_fd >= 0; }
    // True for the errors of an open() that failed only because the process
    // or the system had no descriptor left.
    static bool isOutOfDescriptors(int error);
    Identity identity() const { return m_identity; }

    // The next entry in listing order, "." and ".." included; false at the end
    // or on a read error.
    bool next(Entry &entry);

    // Looks `name` up in this folder without following a link.
    Status statEntry(const char *name) const;
    // True when `name` is a folder or a link that leads to one.
    bool leadsToFolder(const char *name) const;

    void close();

private:
    int m_fd = -1;
    // Entries read ahead, while the listing is being read; let go at its end.
    std::unique_ptr<char[]> m_buffer;
    int m_filled = 0;
    int m_at = 0;
    bool m_ended = false;
    Identity m_identity;
};
