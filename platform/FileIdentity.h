#pragma once

#include "platform/FilterBounds.h"

#include <QtGlobal>

// Who a folder or file is, as the system tells it. Two names lead to the same
// object exactly when device and inode agree. The birth time tells a new
// object apart from an old one whose inode number has been given out again
// (ext4 reuses a freed inode at once). Some file systems keep none (ext4 with
// 128-byte inodes, XFS v4, many FUSE and NFS mounts); there a file's identity
// holds, in the birth time's place, a stamp of its change time, size and
// modification time, so that a new file under a reused inode number still
// differs unless all three agree. A folder gets no stamp: every entry made or
// removed in it changes its times.
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    // Nanoseconds since the epoch (> 0) where the file system keeps a birth
    // time; else a file's stampOf() (< 0), or 0 for a folder.
    qint64 birth = 0;

    // An identity of all zeros was never taken from the system.
    bool isKnown() const { return device != 0 || inode != 0; }

    // `birth` is a birth time, not a stamp or unknown.
    bool hasBirthTime() const { return birth > 0; }

    // The same object on disk, born at the same time (or, without a birth
    // time, with the same stamp).
    bool operator==(const FileIdentity &) const = default;

    // Device and inode only: the same object, whatever its birth time says.
    bool sameNode(const FileIdentity &other) const { return device == other.device && inode == other.inode; }

    // The stamp of a file without a birth time: a digest of its change time,
    // size and modification time (nanoseconds since the epoch), negative so
    // that it is never taken for a birth time.
    static qint64 stampOf(qint64 changed, qint64 size, qint64 modified)
    {
        return qint64(mix(mix(mix(0x2545F4914F6CDD1Dull, quint64(changed)), quint64(size)), quint64(modified))
                      | (quint64(1) << 63));
    }

    // A 64-bit digest of all three, never 0, so that a list of a million
    // files can keep each file's identity in one word. Two different
    // identities share a digest with odds of about 2^-64.
    quint64 fingerprint() const
    {
        if (!isKnown())
            return 0;
        quint64 h = 0x9E3779B97F4A7C15ull;
        for (quint64 v : {device, inode, quint64(birth)})
            h = mix(h, v);
        return h ? h : 1;
    }

private:
    static quint64 mix(quint64 h, quint64 v)
    {
        h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h ^= h >> 31;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 29;
        return h;
    }
};

// What a search saw of a file it listed: the folder it was listed in, the
// file's own fingerprint, and how much of the file's path is the place the
// search started from (the folder the user named), so that the folder can be
// reached again from that place down. Unknown parts are zeros.
struct ListedFile
{
    FileIdentity folder;
    quint64 file = 0; // FileIdentity::fingerprint() of the file
    qsizetype placeLength = 0; // code units of the path that name the place; 0 when unknown
    // The filter the file was chosen under: it must still be within these
    // bounds when it is removed.
    FilterBounds bounds = {};
};
