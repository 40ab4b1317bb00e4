#pragma once

#include "model/LineListModel.h"
#include "model/LiveRows.h"
#include "platform/DirectoryWalker.h"
#include "platform/FileIdentity.h"

#include <QAbstractListModel>
#include <QHash>
#include <QString>
#include <QVarLengthArray>

#include <atomic>
#include <memory>
#include <unordered_map>
#include <vector>

struct FileBatch;

// The file list: one line per listed file, in the order of listing. A line
// reads extension, TAB, full path, TAB, size in bytes; the model shows each
// line as that text.
//
// Lines are kept compact so that millions of them stay cheap: a line takes
// its name's code units (one byte each when they fit) and about 17 bytes
// more (identity 8, size 5, extension key and name width 2, name length 1,
// where every 64th name starts, and a record of one to a few bytes for its
// modification time, blocks and first name: the time as the difference
// from the line before in its group of 64, the blocks only where they are
// neither what the size implies nor none); the files of one folder share a run
// that names the folder, and folder texts are stored as the part that
// differs from the folder before. Removing a line leaves a tombstone
// (LiveRows), so neither a removal nor reading line i costs time in
// proportion to the whole list. Line indexes are always the rows of the live
// lines, 0 to count() - 1.
class FileList : public QAbstractListModel, public LongestLineSource
{
    Q_OBJECT

public:
    // One file as a folder hands it over: the name as listed and its size.
    struct Entry
    {
        QString name;
        qint64 size = 0;
    };

    // Longest name kept, in code units; a longer one (only an absurd path
    // given whole) is cut to this.
    static constexpr qsizetype MaxNameUnits = qsizetype(1) << 19;

    explicit FileList(QObject *parent = nullptr);
    ~FileList() override;

    int count() const { return int(m_rows.live()); }

    QString line(int i) const;
    // The length of line(i) in characters, without building it.
    qsizetype lineLength(int i) const;
    QString extension(int i) const { return m_extensions[size_t(extensionKey(i))]; }
    QString path(int i) const;
    // The parts path(i) is made of, without building it: the folder, one text
    // shared by consecutive lines of that folder, and the name that follows
    // the folder and separator. folderOf() is false, and leaves `folder`
    // alone, when the line holds its whole path as its name.
    bool folderOf(int i, QString &folder) const;
    QString nameOf(int i) const;
    // The same name's UTF-16 code units copied into `units` (resized to
    // them), no string made: for matching many names in a row.
    void nameUnits(int i, QVarLengthArray<char16_t, 256> &units) const;
    qint64 size(int i) const;

    // What the scanner saw of the file besides its size. Lines appended by
    // hand have time 0, the blocks their size implies and are first names.
    // The modification time in whole seconds since the epoch (negative
    // before 1970); times beyond +-2^59 s are kept as that bound.
    qint64 modified(int i) const { return attributesAt(storageOf(i)).modified; }
    // The space the file takes on its volume, in 512-byte blocks as the
    // system counts them (less than its size for a sparse file, more for
    // one with preallocated space), and in bytes.
    quint64 blocksOnDisk(int i) const { return attributesAt(storageOf(i)).blocks; }
    quint64 bytesOnDisk(int i) const { return blocksOnDisk(i) * 512; }
    // False when another line listed earlier in this search names the same
    // file (a hard link): its space is counted once, at its first name.
    bool firstName(int i) const { return attributesAt(storageOf(i)).firstName; }

    // What modified(), blocksOnDisk() and firstName() tell of one file.
    struct Attributes
    {
        qint64 modified = 0;
        quint64 blocks = 0;
        bool firstName = true;
    };
    // The blocks a file of `size` bytes takes when it has no holes and no
    // space beyond its end: whole 4 KiB pages.
    static quint64 impliedBlocks(qint64 size) { return size <= 0 ? 0 : ((quint64(size) + 4095) >> 12) << 3; }

    // Interned extensions: keys run from 0 to extensionKeyCount() - 1.
    int extensionKey(int i) const { return keyAt(storageOf(i)); }
    int extensionKeyCount() const { return int(m_extensions.size()); }
    const QString &extensionOfKey(int key) const { return m_extensions[size_t(key)]; }
    // -1 when no line ever had this extension.
    int keyOfExtension(const QString &extension) const { return m_extensionKeys.value(extension, -1); }
    int internExtension(const QString &extension);

    // Files and bytes of each extension key over the live lines, and the keys
    // in the order each first appears. `files` and `bytes` are resized to
    // extensionKeyCount().
    void tally(std::vector<qint64> &files, std::vector<qint64> &bytes, std::vector<int> &firstSeen) const;

    // The upper-cased extension of a file name, one character for one, so
    // that two extensions share a row only when they are the same letters in
    // another case ("jpg" and "JPG"; never "ß" and "SS", "ı" and "I"). Escaped
    // bytes of names that are not text (PathCodec) are kept as they are.
    static QString upperExtension(QStringView name);

    // Appends the files of `folder`: the path of each is folder, the native
    // separator and the name; its extension is the upper-cased extension of
    // the name.
    void appendFolder(const QString &folder, const std::vector<Entry> &entries);

    // Appends one line with the given fields, as they stand.
    void appendLine(const QString &extension, const QString &path, qint64 size);
    void appendLine(const QString &extension, const QString &path, qint64 size, const Attributes &attributes);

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
    ListedFile listedOfPath(const QString &path) const { return listedOf(findFirstPath(path)); }

    // The same in steps, through a handle to one line. A handle stays with
    // its line while lines are appended or removed and goes stale when the
    // list is cleared; a stale handle, a handle to a removed line and the
    // handle of no line have zeros for listedOf() and are ignored by
    // removeFound().
    struct Found
    {
        qsizetype index = -1;
        quint64 generation = 0;
    };
    // The first line with `path`.
    Found findFirstPath(const QString &path) const { return {firstStoredWithPath(path), generation()}; }
    // The line shown as `row`, 0 <= row < count().
    Found foundAt(int row) const { return {storageOf(row), generation()}; }
    ListedFile listedOf(Found found) const;
    // The line's path; empty for a stale handle or a removed line.
    QString pathOf(Found found) const;
    void removeFound(Found found);
    // True when the handle was taken from a list cleared since. Unlike the
    // rest of the list, this may be asked from another thread (a deletion
    // worker asks before each file); it reads nothing but the count.
    bool isStale(Found found) const { return found.generation != generation(); }
    // The handle of no line in the list as it is now: stale once the list is
    // cleared, like any handle taken now.
    Found noLine() const { return {-1, generation()}; }

    int longestLine(int first, int last) const override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    static constexpr int BlockBits = 16;
    static constexpr qsizetype BlockLines = qsizetype(1) << BlockBits;
    static constexpr quint32 NoFolder = 0xFFFFFFFFu;
    static constexpr quint32 None = 0xFFFFFFFFu;
    // A long run whose sorted index is not made yet.
    static constexpr quint32 Unsorted = 0xFFFFFFFEu;
    // Extension word: the key in the low 15 bits, or KeyElsewhere when the
    // key is too large and kept in m_bigKeys; the top bit marks a UTF-16 name.
    static constexpr quint16 WideName = 0x8000;
    static constexpr quint16 KeyElsewhere = 0x7FFF;
    // Sizes from 0 to SizeElsewhere - 1 (a TiB) are kept in 40 bits;
    // others (larger or negative) in m_bigSizes.
    static constexpr qint64 SizeElsewhere = (qint64(1) << 40) - 1;
    static constexpr int GroupBits = 6;
    static constexpr quint8 LongName = 255;
    // Runs of files at most this long are searched name by name; longer ones
    // get a sorted index.
    static constexpr qsizetype SmallRun = 32;

    struct Block
    {
        Block();
        ~Block();
        Block(const Block &) = delete;
        Block &operator=(const Block &) = delete;

        std::unique_ptr<quint64[]> identity;
        std::unique_ptr<quint32[]> sizeLow;
        std::unique_ptr<quint8[]> sizeHigh;
        std::unique_ptr<quint16[]> key;
        // Each line's name length in code units (LongName: kept in
        // m_longNames); names stand back to back in `names`, and where the
        // names of each group of 64 lines start is kept.
        std::unique_ptr<quint8[]> nameUnits;
        std::unique_ptr<quint32[]> groupStart;
        char *names = nullptr;
        quint32 namesUsed = 0;
        quint32 namesCapacity = 0;
        // Each line's record of attributes, back to back, and where the
        // records of each group of 64 lines start; a group's first time
        // differs from 0, each other from the line's before.
        std::unique_ptr<quint32[]> recordStart;
        char *records = nullptr;
        quint32 recordsUsed = 0;
        quint32 recordsCapacity = 0;

        void addName(const char *bytes, quint32 size);
        void addRecord(qsizetype slot, qint64 previousTime, qint64 size, const Attributes &attributes);
        void shrink();
    };

    // A name as stored: bytes, code units and width.
    struct NameView
    {
        const char *bytes;
        qsizetype units;
        bool wide;
    };

    qsizetype storageOf(int row) const { return m_rows.indexOfRow(row); }
    QString pathAt(qsizetype s) const;
    const Block &blockOf(qsizetype i) const { return *m_blocks[size_t(i >> BlockBits)]; }
    static qsizetype slotOf(qsizetype i) { return i & (BlockLines - 1); }
    int keyAt(qsizetype i) const;
    qsizetype unitsAt(qsizetype i) const;
    qint64 sizeAt(qsizetype i) const;
    Attributes attributesAt(qsizetype i) const;
    NameView nameAt(qsizetype i) const;
    static void appendName(const NameView &name, QString &out);
    static bool nameEquals(const NameView &name, QStringView text);
    qsizetype lengthAt(qsizetype i) const;
    // What the lines of `run` share: their folder's part and the two tabs.
    qsizetype runShare(qsizetype run) const;
    // The length of the line stored at `s`, in a run that shares `share`.
    qsizetype lengthIn(qsizetype s, qsizetype share) const;

    // Returns the name's length as kept, in code units.
    quint32 push(quint64 identity, qint64 size, int key, const char *name, quint32 units, bool wide,
                 const Attributes &attributes);
    void pushText(quint64 identity, qint64 size, int key, QStringView name, const Attributes &attributes);
    quint32 startRun(quint32 folder);
    qsizetype runOf(qsizetype i) const;
    qsizetype runEnd(qsizetype run) const;

    // `previous` is the text of the folder added last (m_lastFolderText
    // until the caller sets it, which it does once it is done adding).
    quint32 addFolder(QStringView text, QStringView previous, const FileIdentity &identity, quint32 placeLength);
    const QString &folderText(quint32 folder) const;
    qsizetype folderLength(quint32 folder) const;

    qsizetype firstStoredWithPath(const QString &path) const;
    bool isCurrent(Found found) const;
    qsizetype firstInRun(qsizetype run, QStringView name) const;
    // Makes the sorted index of a long run; returns where it starts.
    quint32 sortRun(qsizetype run) const;
    size_t firstNotBelow(const quint32 *sorted, size_t count, quint64 wanted) const;
    void extendPathIndex() const;
    quint64 nameHash(qsizetype i) const;

    std::vector<std::unique_ptr<Block>> m_blocks;
    LiveRows m_rows;
    std::unordered_map<qsizetype, qint64> m_bigSizes;
    std::unordered_map<qsizetype, int> m_bigKeys;
    std::unordered_map<qsizetype, qsizetype> m_longNames;
    // Where the name last found starts; -1 when none.
    mutable qsizetype m_lastNameIndex = -1;
    mutable quint32 m_lastNameStart = 0;
    // The time of the line whose record was read or written last, and
    // where the record after it starts; -1 when none.
    mutable qsizetype m_lastRecordIndex = -1;
    mutable quint32 m_lastRecordEnd = 0;
    mutable qint64 m_lastRecordTime = 0;
    qint64 m_pushedTime = 0; // of the line appended last
    std::vector<QString> m_extensions;
    QHash<QString, int> m_extensionKeys;
    // Files and bytes of each key over every line stored, and the keys in
    // the order they first came: tally() while no line has been removed.
    std::vector<qint64> m_keyFiles;
    std::vector<qint64> m_keyBytes;
    std::vector<int> m_keysSeen;
    // The longest line of the last batch appended, as stored places; a view
    // measuring that batch asks for exactly this range.
    struct Longest
    {
        qsizetype first = -1;
        qsizetype last = -1;
        qsizetype at = -1;
    };
    Longest m_lastBatchLongest;

    // Runs: run r holds the lines from m_runStart[r] up to the next run's
    // start, all of folder m_runFolder[r] (NoFolder: names are whole paths).
    std::vector<quint32> m_runStart;
    std::vector<quint32> m_runFolder;
    mutable qsizetype m_lastRun = 0;

    // Folders, front-coded: at m_folderAt[f] in m_folderBytes stand the
    // number of code units shared with folder f - 1, the number that follow,
    // a width byte and those units. Every FolderRestart-th folder shares
    // nothing, so any text is rebuilt in a few steps.
    static constexpr quint32 FolderRestart = 16;
    std::vector<quint32> m_folderAt;
    std::vector<char> m_folderBytes;
    std::vector<FileIdentity> m_folderIds;
    std::vector<quint32> m_folderPlaceLengths;
    std::vector<quint32> m_folderRun; // the folder's first run
    bool m_folderRunsSplit = false; // some folder has more than one run
    QString m_lastFolderText;
    mutable quint32 m_cachedFolder = NoFolder;
    mutable QString m_cachedFolderText;

    // Path look-up, built on the first removal or search by path and
    // extended as lines come: folders by the hash of their text, lines that
    // hold their whole path by the hash of it, and in each long run its
    // lines ordered by the hash of their name (once a path is looked for in
    // it).
    mutable std::vector<quint64> m_folderHashes;
    mutable std::vector<quint32> m_folderSlots;
    mutable std::vector<quint32> m_wholeSlots;
    mutable qsizetype m_wholeCount = 0;
    mutable std::vector<quint32> m_runSortedAt;
    mutable std::vector<quint32> m_runSorted;

    quint64 generation() const { return m_generation.load(std::memory_order_acquire); }
    // Counts clear(): handles of earlier lists go stale.
    std::atomic<quint64> m_generation{1};
};
