#pragma once

#include "platform/DirectoryWalker.h"

#include <QByteArray>
#include <QString>

#include <vector>

// Lines of the file list as the scanner hands them to the GUI thread: the
// files of one or more folders, in listing order, already split into folder,
// name, size and extension key, so that appending them costs little.
struct FileBatch
{
    struct Item
    {
        qint64 size = 0;
        quint64 identity = 0;   // FileIdentity::fingerprint() at listing, 0 when unknown
        quint32 folder = 0;     // index into `folders`
        quint32 extension = 0;  // the scanner's key for this search
        quint32 nameOffset = 0; // into `names`
        quint32 nameLength = 0; // in code units
        bool wide = false;      // name stored as UTF-16, else as Latin-1
    };

    std::vector<QString> folders;
    // Who each folder was when listed, beside `folders`: a deletion checks
    // that the folder at that path is still the same one.
    std::vector<FolderListing::Identity> folderIds;
    // Texts of the extension keys used for the first time in this batch; key
    // `firstNewExtension + i` is `newExtensions[i]`.
    std::vector<QString> newExtensions;
    quint32 firstNewExtension = 0;
    std::vector<Item> items;
    QByteArray names;
    qint64 totalSize = 0;
    // The walk ended with these lines.
    bool last = false;

    bool isEmpty() const { return items.empty(); }
};
