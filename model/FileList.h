#pragma once

#include "platform/DirectoryWalker.h"
#include "platform/FileIdentity.h"
#include "model/LiveRows.h"
#include "model/NameArena.h"

#include <QAbstractListModel>
#include <QHash>
#include <QString>
#include <vector>

struct FileBatch;

// The file list: one line per listed file, in the order of listing. A line
// reads extension, TAB, full path, TAB, size in bytes; the model shows each
// line as that text.
//
// Lines are kept compact so that a million of them stay cheap: each folder's
// text once, names in a NameArena, the extension as an interned key. Removing
// a line leaves a tombstone (LiveRows), so neither a removal nor reading line
// i costs time in proportion to the whole list. Line indexes are always the
// rows of the live lines, 0 to count() - 1.
class FileList : public QAbstractListModel
{
    Q_OBJECT

public:
    // One file as a folder hands it over: the name as listed and its size.
    struct Entry
    {
        QString name;
        qint64 size = 0;
    };

    explicit FileList(QObject *parent = nullptr);

    int count() const { return int(m_rows.live()); }

    QString line(int i) const;
    // The length of line(i) in characters, without building it.
    qsizetype lineLength(int i) const;
    QString extension(int i) const { return m_extensions[at(i).extension]; }
    QString path(int i) const;
    // The parts path(i) is made of, without building it: the folder, one text
    // shared by every file of that folder (null when the line holds its whole
    // path as its name), and the name that follows the folder and separator.
    const QString *folderOf(int i) const;
    QString nameOf(int i) const { return m_names.text(at(i).name); }
    qint64 size(int i) const { return at(i).size; }

    // Interned extensions: keys run from 0 to extensionKeyCount() - 1.
    int extensionKey(int i) const { return int(at(i).extension); }
    int extensionKeyCount() const { return int(m_extensions.size()); }
    const QString &extensionOfKey(int key) const { return m_extensions[size_t(key)]; }
    // -1 when no line ever had this extension.
    int keyOfExtension(const QString &extension) const { return m_extensionKeys.value(extension, -1); }
    int internExtension(const QString &extension);

    // The upper-cased extension of a file name. Escaped bytes of names that
    // are not text (PathCodec) are kept as they are: case mapping would turn
    // them into replacement characters.
    static QString upperExtension(QStringView name);

    // Appends the files of `folder`: the path of each is folder, the native
    // separator and the name; its extension is the upper-cased extension of
    // the name.
    void appendFolder(const QString &folder, const std::vector<Entry> &entries);

    // Appends one line with the given fields, as they stand.
    void appendLine(const QString &extension, const QString &path, qint64 size);

    // Appends a scanner's lines. `extensionKeys` maps the scanner's keys to
    // this list's keys for the current search and is extended here.
    void appendBatch(const FileBatch &batch, std::vector<int> &extensionKeys);

    void clear();

    // Removes the first line whose path equals `path` exactly. Returns false
    // when no line has it.
    bool removeFirstPath(const QString &path);

    // Index of the first line whose path equals `path`, or -1.
    int indexOfPath(const QString &path) const;

    // What the scanner saw of the first line with `path`: its folder's
    // identity and the file's fingerprint; zeros when no such line exists or
    // where the line was not listed by the scanner (lines appended by hand).
    ListedFile listedOfPath(const QString &path) const { return listedOf(firstStoredWithPath(path)); }

    // The same in steps: a handle to the first line with `path` (-1 when
    // there is none), valid until the list next changes.
    qsizetype findFirstPath(const QString &path) const { return firstStoredWithPath(path); }
    ListedFile listedOf(qsizetype found) const;
    void removeFound(qsizetype found);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    static constexpr quint32 NoFolder = 0xFFFFFFFFu;

    struct Line
    {
        qint64 size;
        quint64 identity;  // the file's fingerprint at listing, 0 when unknown
        quint32 folder;    // NoFolder: the name holds the whole path
        quint32 extension;
        NameArena::Ref name;
    };

    const Line &at(int row) const;
    void push(const Line &line);
    qsizetype firstStoredWithPath(const QString &path) const;
    bool pathEquals(qsizetype index, QStringView path) const;
    quint64 pathHash(qsizetype index) const;
    void indexPath(qsizetype index) const;
    void buildPathIndex() const;

    // Lines in blocks of fixed size, so growing never copies them.
    static constexpr int BlockBits = 16;
    std::vector<std::unique_ptr<Line[]>> m_blocks;
    LiveRows m_rows;
    NameArena m_names;
    std::vector<QString> m_folders;
    std::vector<FolderListing::Identity> m_folderIds; // beside m_folders
    std::vector<QString> m_extensions;
    QHash<QString, int> m_extensionKeys;

    // Path look-up, built on the first removal or search by path: open
    // addressing over storage indexes, keyed by a hash of the path text.
    mutable std::vector<quint32> m_pathSlots;
    mutable std::vector<quint64> m_folderHashes;
    mutable qsizetype m_pathIndexed = 0;
};
