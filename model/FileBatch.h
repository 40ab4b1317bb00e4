#pragma once

#include "model/UnreadableParts.h"
#include "platform/DirectoryWalker.h"

#include <QString>

#include <string>
#include <vector>

// Lines of the file list as the scanner hands them to the GUI thread: the
// files of one or more folders, in listing order, already split into folder,
// name, size and extension key, so that appending them costs little.
struct FileBatch
{
    // Set in Item::extension when the name is stored as UTF-16.
    static constexpr quint32 WideName = 0x80000000u;

    struct Item
    {
        qint64 size = 0;
        quint64 identity = 0; // FileIdentity::fingerprint() at listing, 0 when unknown
        quint32 extension = 0; // the scanner's key for this search, | WideName
        quint32 nameEnd = 0; // end of the name in `names`; it starts where the item before ends (0 first)
        bool firstName = true; // no item listed before in this search names the same file
        qint64 modified = 0; // seconds since the epoch
        quint64 blocks = 0; // allocated, in 512-byte units
    };

    // The folders' texts back to back, one allocation for the batch: folder
    // k is the text from folderTextEnds[k - 1] (0 for the first) up to
    // folderTextEnds[k].
    QString folderTexts;
    std::vector<quint32> folderTextEnds;
    // Who each folder was when listed: a deletion checks that the folder at
    // that path is still the same one.
    std::vector<FolderListing::Identity> folderIds;
    // How many code units at the start of each folder's text name the place
    // it was found below (the whole text for a place itself); 0 when unknown.
    std::vector<quint32> folderPlaceLengths;
    // The items of folder k are those from folderEnds[k - 1] (0 for the
    // first folder) up to, not including, folderEnds[k].
    std::vector<quint32> folderEnds;
    // Texts of the extension keys used for the first time in this batch; key
    // `firstNewExtension + i` is `newExtensions[i]`.
    std::vector<QString> newExtensions;
    quint32 firstNewExtension = 0;
    std::vector<Item> items;
    // Names back to back, as Latin-1 or (WideName) UTF-16 code units.
    std::string names;
    qint64 totalSize = 0;
    // What the walk met since the batch before and could not read.
    std::vector<UnreadableParts::Part> unreadable;
    // The walk ended with these lines.
    bool last = false;

    bool isEmpty() const { return items.empty(); }

    std::size_t folderCount() const { return folderTextEnds.size(); }
    QStringView folder(std::size_t k) const
    {
        const quint32 start = k == 0 ? 0 : folderTextEnds[k - 1];
        return QStringView(folderTexts).mid(start, folderTextEnds[k] - start);
    }
    // Adds a folder's text and identity; its files follow in `items`, and
    // folderEnds gets their end once they are in.
    void addFolder(QStringView text, const FolderListing::Identity &id, quint32 placeLength = 0)
    {
        folderTexts.append(text);
        folderTextEnds.push_back(quint32(folderTexts.size()));
        folderIds.push_back(id);
        folderPlaceLengths.push_back(placeLength);
    }
};
