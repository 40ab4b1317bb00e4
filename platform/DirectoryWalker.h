#pragma once

#include "platform/FileIdentity.h"
#include "platform/UniqueFd.h"

#include <QByteArray>
#include <QString>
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
        qint64 modified = 0; // seconds since the epoch
        quint64 blocks = 0; // allocated, in 512-byte units
        quint32 links = 1; // names of the file
        int error = 0; // the system's error number when not ok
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
    // Opens the folder `name` of the folder open as `parentFd`, from that
    // descriptor: no other name is looked up, and a link at `name` is not
    // entered. Mount points are crossed.
    bool openIn(int parentFd, const char *name, int *error = nullptr);
    bool isOpen() const { return m_fd >= 0; }
    int descriptor() const { return m_fd; }
    // True for the errors of an open() that failed only because the process
    // or the system had no descriptor left.
    static bool isOutOfDescriptors(int error);
    // True for the errors of an openIn() whose name no longer leads to a
    // folder: removed, or replaced by a file or a link since it was listed.
    static bool isGone(int error);
    Identity identity() const { return m_identity; }

    // The next entry in listing order, "." and ".." included; false at the end
    // or on a read error, which readError() then tells.
    bool next(Entry &entry);
    // The system's error number when the listing failed part-way; 0 when it
    // ended normally or is still being read.
    int readError() const { return m_readError; }

    // Looks `name` up in this folder without following a link.
    Status statEntry(const char *name) const;
    // True when `name` is a folder or a link that leads to one.
    bool leadsToFolder(const char *name) const;

    // A descriptor of the open folder of its own, for opening its subfolders
    // later: a duplicate, or the listing's own when `release` is true (the
    // listing is closed then). Invalid when none is left; `error` then says
    // why.
    UniqueFd keepDescriptor(bool release, int *error = nullptr);

    // True when the open folder lies on one of the kernel's virtual file
    // systems (Volumes::isVirtualType()), as its own file system tells.
    bool isOnVirtualFileSystem() const;

    void close();

    // The folder `name` of the folder open as `parentFd`, opened as openIn()
    // does, or the folder at `path` (links followed), with its identity.
    static UniqueFd openFolderIn(int parentFd, const char *name, Identity &identity, int *error);
    static UniqueFd openFolderAt(const QByteArray &path, Identity &identity, int *error);
    // Who the object open as `fd` is; false when it cannot be looked up.
    static bool identityOf(int fd, Identity &identity);
    // The system's words for an error number ("Permission denied").
    static QString reasonOf(int error);

private:
    bool adopt(UniqueFd fd);

    int m_fd = -1;
    // Entries read ahead, while the listing is being read; let go at its end.
    std::unique_ptr<char[]> m_buffer;
    int m_filled = 0;
    int m_at = 0;
    bool m_ended = false;
    int m_readError = 0;
    Identity m_identity;
};
