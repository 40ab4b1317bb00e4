#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstring>
#include <string>
#include <vector>

// A folder taken from the walk's queue.
struct PendingFolder
{
    static constexpr quint32 NoParent = 0xFFFFFFFFu;

    QString text;
    QByteArray bytes;
    bool place = false;
    quint32 placeIndex = 0;
    // The record of the folder it was listed in (ParentFolders); NoParent
    // for a place.
    quint32 parent = NoParent;
    quint64 inodeHint = 0; // as its parent's listing told it; 0 for a place

    // Its own name, the bytes after the path's last separator, ending in a
    // zero byte. Only for a folder below a place.
    const char *name() const
    {
        const char *path = bytes.constData();
        const void *slash = memrchr(path, '/', std::size_t(bytes.size()));
        return slash ? static_cast<const char *>(slash) + 1 : path;
    }
};

// Folders waiting to be listed, oldest first, packed as bytes: the place
// they lie below (and whether they are that place), the record of their
// parent (unless it is the one of the folder before), the inode their
// parent's listing gave, and the path's bytes as the length it shares with
// the path queued before it and the rest. Folders
// queue beside their siblings, so most take little more than their own
// name; a level of a wide tree can hold tens of thousands.
class PendingQueue
{
public:
    bool empty() const { return m_head == m_bytes.size(); }
    // Queues `parentBytes` + "/" + `name` (`length` bytes), or `parentBytes`
    // alone for a place (`name` null).
    void push(quint32 place, bool isPlace, quint32 parent, const QByteArray &parentBytes, const char *name,
              std::size_t length, quint64 inodeHint);
    // Takes the oldest folder into `folder`, whose storage is reused; its
    // text is the place's text followed by the rest of the path decoded.
    void pop(const QStringList &places, const std::vector<QByteArray> &placeBytes, PendingFolder &folder);

private:
    static constexpr quint32 IsPlace = 0x80000000u;
    static constexpr quint32 SameParent = 0x40000000u;
    static constexpr quint32 PlaceMask = 0x3FFFFFFFu;

    std::vector<char> m_bytes;
    std::size_t m_head = 0;
    std::string m_lastPushed;
    std::string m_lastPopped;
    std::string m_path;
    quint32 m_lastPushedParent = 0xFFFFFFFEu; // none yet: no parent is this
    quint32 m_lastPoppedParent = 0;
};
