#pragma once

#include <QtGlobal>

// Who a folder or file is, as the system tells it. Two names lead to the same
// object exactly when device and inode agree. The birth time tells a new
// object apart from an old one whose inode number has been given out again
// (ext4 reuses a freed inode at once); it is 0 where the file system keeps
// none, and then device and inode alone decide.
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 birth = 0; // nanoseconds since the epoch, 0 when unknown

    // An identity of all zeros was never taken from the system.
    bool isKnown() const { return device != 0 || inode != 0; }

    // The same object on disk, born at the same time.
    bool operator==(const FileIdentity &) const = default;

    // Device and inode only: the same object, whatever its birth time says.
    bool sameNode(const FileIdentity &other) const { return device == other.device && inode == other.inode; }

    // A 64-bit digest of all three, never 0, so that a list of a million
    // files can keep each file's identity in one word. Two different
    // identities share a digest with odds of about 2^-64.
    quint64 fingerprint() const
    {
        if (!isKnown())
            return 0;
        quint64 h = 0x9E3779B97F4A7C15ull;
        for (quint64 v : {device, inode, quint64(birth)}) {
            h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
            h ^= h >> 31;
            h *= 0xBF58476D1CE4E5B9ull;
            h ^= h >> 29;
        }
        return h ? h : 1;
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
};
