#include "model/FileList.h"
#include "model/FileBatch.h"
#include "model/TextHelpers.h"
#include "platform/PathCodec.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr quint32 EmptySlot = 0xFFFFFFFFu;
constexpr quint64 HashSeed = 1469598103934665603ull;

quint64 hashUnit(quint64 h, char16_t u)
{
    return (h ^ u) * 1099511628211ull;
}

quint64 hashText(quint64 h, QStringView text)
{
    for (QChar c : text)
        h = hashUnit(h, c.unicode());
    return h;
}

quint64 mix(quint64 h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

// Sizes add up modulo 2^64: only absurd sizes (a sparse file claiming
// nearly 8 EiB) could go past the range, and that must not be undefined.
qint64 addSizes(qint64 a, qint64 b)
{
    return qint64(quint64(a) + quint64(b));
}

int digitCount(qint64 v)
{
    // Compared against powers of ten: a division per digit costs more than
    // measuring a line is worth.
    const bool negative = v < 0;
    const quint64 magnitude = negative ? 0 - quint64(v) : quint64(v);
    int digits = 1;
    for (quint64 power = 10; digits < 20 && magnitude >= power; power *= 10)
        ++digits;
    return negative ? digits + 1 : digits;
}

bool fitsLatin1(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() > 0xFF)
            return false;
    }
    return true;
}

void putVarint(std::vector<char> &out, quint64 v)
{
    while (v >= 0x80) {
        out.push_back(char(0x80 | (v & 0x7F)));
        v >>= 7;
    }
    out.push_back(char(v));
}

quint64 getVarint(const char *&p)
{
    quint64 v = 0;
    for (int shift = 0;; shift += 7) {
        const unsigned char b = static_cast<unsigned char>(*p++);
        v |= quint64(b & 0x7F) << shift;
        if (!(b & 0x80))
            return v;
    }
}

// Times are kept within +-2^59 s, so that the difference of two and its
// three flag bits fit in a word.
constexpr qint64 TimeBound = qint64(1) << 59;
// The low bits of a record's first word: a later name of its file, and how
// its blocks are known (as its size implies, none at all, which is what a
// sparse file or one kept inside its inode has, or in a word that follows).
constexpr int FlagBits = 3;
constexpr quint64 NotFirstName = 1;
constexpr quint64 BlocksMask = 6;
constexpr quint64 ImpliedBlocks = 0;
constexpr quint64 NoBlocks = 2;
constexpr quint64 OwnBlocks = 4;

quint64 zigzag(qint64 v)
{
    return (quint64(v) << 1) ^ quint64(v >> 63);
}

qint64 unzigzag(quint64 v)
{
    return qint64(v >> 1) ^ -qint64(v & 1);
}

int putVarintAt(char *out, quint64 v)
{
    int n = 0;
    while (v >= 0x80) {
        out[n++] = char(0x80 | (v & 0x7F));
        v >>= 7;
    }
    out[n++] = char(v);
    return n;
}

// Open addressing over 32-bit values; `capacity` a power of two.
void insertSlot(std::vector<quint32> &slots, quint64 hash, quint32 value)
{
    const size_t mask = slots.size() - 1;
    size_t slot = size_t(hash) & mask;
    while (slots[slot] != EmptySlot)
        slot = (slot + 1) & mask;
    slots[slot] = value;
}

} // namespace

// ---- Blocks of lines ------------------------------------------------------

FileList::Block::Block()
    // Left uninitialised: pages of a block not yet filled cost no memory.
    : identity(new quint64[size_t(BlockLines)])
    , sizeLow(new quint32[size_t(BlockLines)])
    , sizeHigh(new quint8[size_t(BlockLines)])
    , key(new quint16[size_t(BlockLines)])
    , nameUnits(new quint8[size_t(BlockLines)])
    , groupStart(new quint32[size_t(BlockLines >> GroupBits)])
    , recordStart(new quint32[size_t(BlockLines >> GroupBits)])
{
}

FileList::Block::~Block()
{
    std::free(names);
    std::free(records);
}

void FileList::Block::addRecord(qsizetype slot, qint64 previousTime, qint64 size, const Attributes &attributes)
{
    // At most two words of ten bytes: room for them before writing.
    if (recordsCapacity - recordsUsed < 20) {
        const quint64 capacity = std::max<quint64>(quint64(recordsCapacity) * 2, 16 * 1024);
        char *grown = static_cast<char *>(std::realloc(records, size_t(capacity)));
        if (!grown)
            throw std::bad_alloc();
        records = grown;
        recordsCapacity = quint32(capacity);
    }
    if ((slot & ((qsizetype(1) << GroupBits) - 1)) == 0) {
        recordStart[size_t(slot >> GroupBits)] = recordsUsed;
        previousTime = 0;
    }
    const quint64 blocks = attributes.blocks == impliedBlocks(size) ? ImpliedBlocks
        : attributes.blocks == 0                                    ? NoBlocks
                                                                    : OwnBlocks;
    const quint64 word
        = zigzag(attributes.modified - previousTime) << FlagBits | (attributes.firstName ? 0 : NotFirstName) | blocks;
    recordsUsed += quint32(putVarintAt(records + recordsUsed, word));
    if (blocks == OwnBlocks)
        recordsUsed += quint32(putVarintAt(records + recordsUsed, attributes.blocks));
}

void FileList::Block::addName(const char *bytes, quint32 size)
{
    if (namesCapacity - namesUsed < size) {
        quint64 capacity = std::max<quint64>(quint64(namesCapacity) * 2, 64 * 1024);
        capacity = std::max<quint64>(capacity, quint64(namesUsed) + size);
        capacity = std::min<quint64>(capacity, 0xFFFFFFFFull);
        char *grown = static_cast<char *>(std::realloc(names, size_t(capacity)));
        if (!grown)
            throw std::bad_alloc();
        names = grown;
        namesCapacity = quint32(capacity);
    }
    if (size > 0)
        std::memcpy(names + namesUsed, bytes, size);
    namesUsed += size;
}

void FileList::Block::shrink()
{
    if (namesUsed != namesCapacity && namesUsed != 0) {
        if (char *fitted = static_cast<char *>(std::realloc(names, namesUsed))) {
            names = fitted;
            namesCapacity = namesUsed;
        }
    }
    if (recordsUsed != recordsCapacity && recordsUsed != 0) {
        if (char *fitted = static_cast<char *>(std::realloc(records, recordsUsed))) {
            records = fitted;
            recordsCapacity = recordsUsed;
        }
    }
}

FileList::FileList(QObject *parent)
    : QAbstractListModel(parent)
{
}

FileList::~FileList() = default;

int FileList::keyAt(qsizetype i) const
{
    const quint16 word = blockOf(i).key[size_t(slotOf(i))] & ~WideName;
    if (word != KeyElsewhere)
        return word;
    return m_bigKeys.at(i);
}

qint64 FileList::sizeAt(qsizetype i) const
{
    const Block &b = blockOf(i);
    const qsizetype s = slotOf(i);
    const qint64 v = (qint64(b.sizeHigh[size_t(s)]) << 32) | b.sizeLow[size_t(s)];
    if (v != SizeElsewhere)
        return v;
    return m_bigSizes.at(i);
}

FileList::Attributes FileList::attributesAt(qsizetype i) const
{
    const Block &b = blockOf(i);
    const qsizetype s = slotOf(i);
    qsizetype k = s & ~((qsizetype(1) << GroupBits) - 1);
    quint32 at = b.recordStart[size_t(s >> GroupBits)];
    qint64 time = 0;
    // Readers mostly go forward: go on from the record read last when it
    // lies before this one in the same group.
    if (m_lastRecordIndex >= 0 && m_lastRecordIndex < i && (m_lastRecordIndex >> GroupBits) == (i >> GroupBits)) {
        k = slotOf(m_lastRecordIndex) + 1;
        at = m_lastRecordEnd;
        time = m_lastRecordTime;
    }
    Attributes out;
    for (;; ++k) {
        const char *p = b.records + at;
        const quint64 word = getVarint(p);
        time += unzigzag(word >> FlagBits);
        quint64 blocks = 0;
        if ((word & BlocksMask) == OwnBlocks)
            blocks = getVarint(p);
        at = quint32(p - b.records);
        if (k == s) {
            out.modified = time;
            if ((word & BlocksMask) == ImpliedBlocks)
                blocks = impliedBlocks(sizeAt(i));
            out.blocks = blocks;
            out.firstName = !(word & NotFirstName);
            break;
        }
    }
    m_lastRecordIndex = i;
    m_lastRecordEnd = at;
    m_lastRecordTime = time;
    return out;
}

qsizetype FileList::unitsAt(qsizetype i) const
{
    const quint8 units = blockOf(i).nameUnits[size_t(slotOf(i))];
    return units != LongName ? units : m_longNames.at(i);
}

FileList::NameView FileList::nameAt(qsizetype i) const
{
    const Block &b = blockOf(i);
    const qsizetype s = slotOf(i);
    // The group's first name starts at its recorded place; the names before
    // this one in the group follow back to back.
    qsizetype first = s & ~((qsizetype(1) << GroupBits) - 1);
    quint32 start = b.groupStart[size_t(s >> GroupBits)];
    // Readers mostly go forward through the lines: go on from the last
    // name found when it lies in the same group.
    if (m_lastNameIndex >= 0 && m_lastNameIndex <= i && (m_lastNameIndex >> GroupBits) == (i >> GroupBits)) {
        first = slotOf(m_lastNameIndex);
        start = m_lastNameStart;
    }
    for (qsizetype k = first; k < s; ++k) {
        const quint8 units = b.nameUnits[size_t(k)];
        const qsizetype n = units != LongName ? units : m_longNames.at(i - s + k);
        start += quint32((b.key[size_t(k)] & WideName) ? n * 2 : n);
    }
    m_lastNameIndex = i;
    m_lastNameStart = start;
    const bool wide = b.key[size_t(s)] & WideName;
    return {b.names + start, unitsAt(i), wide};
}

void FileList::appendName(const NameView &name, QString &out)
{
    if (name.wide)
        out.append(reinterpret_cast<const QChar *>(name.bytes), name.units);
    else
        out.append(QLatin1String(name.bytes, name.units));
}

bool FileList::nameEquals(const NameView &name, QStringView text)
{
    if (name.units != text.size())
        return false;
    if (name.wide)
        return std::memcmp(name.bytes, text.utf16(), size_t(name.units) * 2) == 0;
    for (qsizetype k = 0; k < name.units; ++k) {
        if (text[k].unicode() != static_cast<unsigned char>(name.bytes[k]))
            return false;
    }
    return true;
}

quint32 FileList::push(quint64 identity, qint64 size, int key, const char *name, quint32 units, bool wide,
                       const Attributes &attributes)
{
    const qsizetype i = m_rows.stored();
    const qint64 wholeSize = size;
    if (m_keyFiles.size() <= size_t(key)) {
        m_keyFiles.resize(size_t(key) + 1, 0);
        m_keyBytes.resize(size_t(key) + 1, 0);
    }
    if (m_keyFiles[size_t(key)]++ == 0)
        m_keysSeen.push_back(key);
    m_keyBytes[size_t(key)] = addSizes(m_keyBytes[size_t(key)], size);
    const size_t block = size_t(i >> BlockBits);
    if (block == m_blocks.size()) {
        if (!m_blocks.empty())
            m_blocks.back()->shrink();
        m_blocks.push_back(std::make_unique<Block>());
    }
    Block &b = *m_blocks[block];
    const size_t s = size_t(slotOf(i));
    b.identity[s] = identity;
    if (size < 0 || size >= SizeElsewhere) {
        m_bigSizes[i] = size;
        size = SizeElsewhere;
    }
    b.sizeLow[s] = quint32(quint64(size));
    b.sizeHigh[s] = quint8(quint64(size) >> 32);
    quint16 word = quint16(key);
    if (key >= KeyElsewhere) {
        m_bigKeys[i] = key;
        word = KeyElsewhere;
    }
    b.key[s] = word | (wide ? WideName : 0);
    // A block holds at most 4 GiB of names; only absurd whole paths could
    // reach it, and they are cut.
    if (quint64(b.namesUsed) + (wide ? quint64(units) * 2 : units) > 0xFFFFFFFFull)
        units = quint32((0xFFFFFFFFull - b.namesUsed) >> (wide ? 1 : 0));
    if ((s & ((size_t(1) << GroupBits) - 1)) == 0)
        b.groupStart[s >> GroupBits] = b.namesUsed;
    b.nameUnits[s] = units < LongName ? quint8(units) : LongName;
    if (units >= LongName)
        m_longNames[i] = units;
    b.addName(name, wide ? units * 2 : units);
    Attributes kept = attributes;
    kept.modified = std::clamp(kept.modified, -TimeBound, TimeBound);
    b.addRecord(qsizetype(s), m_pushedTime, wholeSize, kept);
    m_pushedTime = kept.modified;
    m_lastRecordIndex = i;
    m_lastRecordEnd = b.recordsUsed;
    m_lastRecordTime = kept.modified;
    m_rows.append(1);
    return units;
}

void FileList::pushText(quint64 identity, qint64 size, int key, QStringView name, const Attributes &attributes)
{
    name = name.left(MaxNameUnits);
    if (!fitsLatin1(name)) {
        push(identity, size, key, reinterpret_cast<const char *>(name.utf16()), quint32(name.size()), true, attributes);
        return;
    }
    std::string latin(size_t(name.size()), '\0');
    for (qsizetype k = 0; k < name.size(); ++k)
        latin[size_t(k)] = char(name[k].unicode());
    push(identity, size, key, latin.data(), quint32(name.size()), false, attributes);
}

quint32 FileList::startRun(quint32 folder)
{
    m_runStart.push_back(quint32(m_rows.stored()));
    m_runFolder.push_back(folder);
    const quint32 run = quint32(m_runStart.size() - 1);
    if (folder != NoFolder) {
        if (m_folderRun[folder] == None)
            m_folderRun[folder] = run;
        else
            m_folderRunsSplit = true;
    }
    return run;
}

qsizetype FileList::runOf(qsizetype i) const
{
    // Readers mostly go through the lines in order: try the last run and
    // the one after it before searching.
    const qsizetype runs = qsizetype(m_runStart.size());
    qsizetype r = m_lastRun;
    if (r < runs && m_runStart[size_t(r)] <= i) {
        if (i < runEnd(r))
            return r;
        if (r + 1 < runs && i < runEnd(r + 1)) {
            m_lastRun = r + 1;
            return r + 1;
        }
    }
    r = qsizetype(std::upper_bound(m_runStart.begin(), m_runStart.end(), quint32(i)) - m_runStart.begin()) - 1;
    m_lastRun = r;
    return r;
}

qsizetype FileList::runEnd(qsizetype run) const
{
    return run + 1 < qsizetype(m_runStart.size()) ? qsizetype(m_runStart[size_t(run) + 1]) : m_rows.stored();
}

// ---- Folders ----------------------------------------------------------------

quint32 FileList::addFolder(QStringView text, QStringView previous, const FileIdentity &identity, quint32 placeLength)
{
    const quint32 folder = quint32(m_folderAt.size());
    qsizetype shared = 0;
    if (folder % FolderRestart != 0) {
        const qsizetype most = std::min(text.size(), previous.size());
        const QChar *units = text.constData();
        shared = std::mismatch(units, units + most, previous.constData()).first - units;
    }
    const QStringView rest = text.mid(shared);
    const bool wide = !fitsLatin1(rest);
    m_folderAt.push_back(quint32(m_folderBytes.size()));
    putVarint(m_folderBytes, quint64(shared));
    putVarint(m_folderBytes, quint64(rest.size()));
    m_folderBytes.push_back(wide ? 1 : 0);
    if (wide) {
        const char *bytes = reinterpret_cast<const char *>(rest.utf16());
        m_folderBytes.insert(m_folderBytes.end(), bytes, bytes + rest.size() * 2);
    } else {
        const size_t at = m_folderBytes.size();
        m_folderBytes.resize(at + size_t(rest.size()));
        char *out = m_folderBytes.data() + at;
        for (QChar c : rest)
            *out++ = char(c.unicode());
    }
    m_folderIds.push_back(identity);
    m_folderPlaceLengths.push_back(placeLength);
    m_folderRun.push_back(None);
    return folder;
}

const QString &FileList::folderText(quint32 folder) const
{
    if (folder == m_cachedFolder)
        return m_cachedFolderText;
    // Step from the cached text when it is the folder before and no restart
    // lies between; else rebuild from the last restart.
    quint32 from = folder - folder % FolderRestart;
    if (m_cachedFolder != NoFolder && m_cachedFolder >= from && m_cachedFolder < folder)
        from = m_cachedFolder + 1;
    else
        m_cachedFolderText.clear();
    for (quint32 f = from; f <= folder; ++f) {
        const char *p = m_folderBytes.data() + m_folderAt[f];
        const qsizetype shared = qsizetype(getVarint(p));
        const qsizetype units = qsizetype(getVarint(p));
        const bool wide = *p++ != 0;
        m_cachedFolderText.truncate(shared);
        if (wide)
            m_cachedFolderText.append(reinterpret_cast<const QChar *>(p), units);
        else
            m_cachedFolderText.append(QLatin1String(p, units));
    }
    // An empty folder text (the root) stays a text, not a null string.
    if (m_cachedFolderText.isNull())
        m_cachedFolderText = QStringLiteral("");
    m_cachedFolder = folder;
    return m_cachedFolderText;
}

qsizetype FileList::folderLength(quint32 folder) const
{
    const char *p = m_folderBytes.data() + m_folderAt[folder];
    const qsizetype shared = qsizetype(getVarint(p));
    return shared + qsizetype(getVarint(p));
}

// ---- Reading lines ----------------------------------------------------------

qint64 FileList::size(int i) const
{
    return sizeAt(storageOf(i));
}

QString FileList::nameOf(int i) const
{
    QString out;
    appendName(nameAt(storageOf(i)), out);
    return out;
}

void FileList::nameUnits(int i, QVarLengthArray<char16_t, 256> &units) const
{
    const NameView name = nameAt(storageOf(i));
    units.resize(name.units);
    if (name.wide) {
        std::memcpy(units.data(), name.bytes, size_t(name.units) * 2);
    } else {
        for (qsizetype k = 0; k < name.units; ++k)
            units[k] = char16_t(static_cast<unsigned char>(name.bytes[k]));
    }
}

bool FileList::folderOf(int i, QString &folder) const
{
    const quint32 f = m_runFolder[size_t(runOf(storageOf(i)))];
    if (f == NoFolder)
        return false;
    folder = folderText(f);
    return true;
}

QString FileList::path(int i) const
{
    return pathAt(storageOf(i));
}

QString FileList::pathOf(Found found) const
{
    return isCurrent(found) ? pathAt(found.index) : QString();
}

QString FileList::pathAt(qsizetype s) const
{
    const quint32 f = m_runFolder[size_t(runOf(s))];
    const NameView name = nameAt(s);
    if (f == NoFolder) {
        QString out;
        appendName(name, out);
        return out;
    }
    const QString &folder = folderText(f);
    QString out;
    out.reserve(folder.size() + 1 + name.units);
    out += folder;
    out += NativeSeparator;
    appendName(name, out);
    return out;
}

QString FileList::line(int i) const
{
    // Built in one allocation: views read every line they show or measure.
    const qsizetype s = storageOf(i);
    const quint32 f = m_runFolder[size_t(runOf(s))];
    const QString &extension = m_extensions[size_t(keyAt(s))];
    const NameView name = nameAt(s);
    const QString digits = QString::number(sizeAt(s));
    const QString *folder = f == NoFolder ? nullptr : &folderText(f);
    QString out;
    out.reserve(extension.size() + (folder ? folder->size() + 1 : 0) + name.units + 2 + digits.size());
    out += extension;
    out += u'\t';
    if (folder) {
        out += *folder;
        out += NativeSeparator;
    }
    appendName(name, out);
    out += u'\t';
    out += digits;
    return out;
}

qsizetype FileList::lengthAt(qsizetype s) const
{
    return lengthIn(s, runShare(runOf(s)));
}

qsizetype FileList::runShare(qsizetype run) const
{
    const quint32 f = m_runFolder[size_t(run)];
    return (f == NoFolder ? 0 : folderLength(f) + 1) + 2;
}

qsizetype FileList::lengthIn(qsizetype s, qsizetype share) const
{
    return share + m_extensions[size_t(keyAt(s))].size() + unitsAt(s) + digitCount(sizeAt(s));
}

qsizetype FileList::lineLength(int i) const
{
    return lengthAt(storageOf(i));
}

int FileList::longestLine(int first, int last) const
{
    int longest = -1;
    qsizetype longestLength = -1;
    if (m_rows.live() == m_rows.stored() && first == m_lastBatchLongest.first && last == m_lastBatchLongest.last)
        return int(m_lastBatchLongest.at); // measured while it was appended
    if (m_rows.live() == m_rows.stored()) {
        // No line removed: rows are places in the store, and a folder's
        // share of its lines is measured once for its run.
        for (qsizetype i = std::max(first, 0), end = std::min<qsizetype>(last + 1, count()); i < end;) {
            const qsizetype run = runOf(i);
            const qsizetype runStop = std::min(runEnd(run), end);
            const qsizetype share = runShare(run);
            for (; i < runStop; ++i) {
                const qsizetype length = lengthIn(i, share);
                if (length > longestLength) {
                    longestLength = length;
                    longest = int(i);
                }
            }
        }
        return longest;
    }
    for (int row = std::max(first, 0); row <= last && row < count(); ++row) {
        const qsizetype length = lengthAt(storageOf(row));
        if (length > longestLength) {
            longestLength = length;
            longest = row;
        }
    }
    return longest;
}

void FileList::tally(std::vector<qint64> &files, std::vector<qint64> &bytes, std::vector<int> &firstSeen) const
{
    files.assign(m_extensions.size(), 0);
    bytes.assign(m_extensions.size(), 0);
    firstSeen.clear();
    if (m_rows.live() == m_rows.stored()) {
        // Nothing removed: the counts kept while appending are the answer.
        std::copy(m_keyFiles.begin(), m_keyFiles.end(), files.begin());
        std::copy(m_keyBytes.begin(), m_keyBytes.end(), bytes.begin());
        firstSeen = m_keysSeen;
        return;
    }
    const qsizetype stored = m_rows.stored();
    for (qsizetype i = 0; i < stored; ++i) {
        if (!m_rows.isLive(i))
            continue;
        const int key = keyAt(i);
        if (files[size_t(key)]++ == 0)
            firstSeen.push_back(key);
        bytes[size_t(key)] = addSizes(bytes[size_t(key)], sizeAt(i));
    }
}

// ---- Appending --------------------------------------------------------------

namespace {

// The upper case of one character, one character for one. A character takes
// its upper case only when that is a single character whose lower case is
// this character again: "é" becomes "É", while "ß" and "ﬀ" (whose upper case
// is two letters), and "ı", "ſ" and "ς" (whose upper case is that of "i", "s"
// and "σ") stay as they are. So each character of a result stands for itself
// or for its own lower case alone, and two extensions become one only when
// they are the same letters in another case. Lone surrogates, the escaped
// bytes of names that are not text (PathCodec), have no case and stay.
char32_t upperOf(char32_t c)
{
    const char32_t upper = QChar::toUpper(c);
    return upper != c && QChar::toLower(upper) == c ? upper : c;
}

} // namespace

QString FileList::upperExtension(QStringView name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return {};
    const QStringView ext = name.mid(dot + 1);
    QString out(ext.size(), Qt::Uninitialized);
    QChar *to = out.data();
    for (qsizetype i = 0; i < ext.size(); ++i) {
        const QChar c = ext[i];
        if (c.isHighSurrogate() && i + 1 < ext.size() && ext[i + 1].isLowSurrogate()) {
            const char32_t upper = upperOf(QChar::surrogateToUcs4(c, ext[i + 1]));
            // Simple case mapping keeps a character within its plane.
            *to++ = QChar(QChar::highSurrogate(upper));
            *to++ = QChar(QChar::lowSurrogate(upper));
            ++i;
            continue;
        }
        *to++ = QChar(upperOf(c.unicode()));
    }
    return out;
}

int FileList::internExtension(const QString &extension)
{
    auto it = m_extensionKeys.constFind(extension);
    if (it != m_extensionKeys.constEnd())
        return it.value();
    const int key = int(m_extensions.size());
    m_extensions.push_back(extension);
    m_extensionKeys.insert(extension, key);
    return key;
}

void FileList::appendFolder(const QString &folder, const std::vector<Entry> &entries)
{
    if (entries.empty())
        return;
    beginInsertRows({}, count(), count() + int(entries.size()) - 1);
    startRun(addFolder(folder, m_lastFolderText, {}, 0));
    m_lastFolderText = folder;
    for (const Entry &e : entries)
        pushText(0, e.size, internExtension(upperExtension(e.name)), e.name, {0, impliedBlocks(e.size), true});
    endInsertRows();
}

void FileList::appendLine(const QString &extension, const QString &path, qint64 size)
{
    appendLine(extension, path, size, {0, impliedBlocks(size), true});
}

void FileList::appendLine(const QString &extension, const QString &path, qint64 size, const Attributes &attributes)
{
    beginInsertRows({}, count(), count());
    startRun(NoFolder);
    pushText(0, size, internExtension(extension), path, attributes);
    endInsertRows();
}

void FileList::appendBatch(const FileBatch &batch, std::vector<int> &extensionKeys)
{
    for (size_t k = 0; k < batch.newExtensions.size(); ++k) {
        const size_t key = batch.firstNewExtension + k;
        if (extensionKeys.size() <= key)
            extensionKeys.resize(key + 1, -1);
        extensionKeys[key] = internExtension(batch.newExtensions[k]);
    }
    if (batch.items.empty())
        return;
    beginInsertRows({}, count(), count() + int(batch.items.size()) - 1);
    // The batch's longest line is measured here, where its parts are at
    // hand, rather than read back from the store by the view.
    Longest longest;
    longest.first = m_rows.stored();
    qsizetype longestLength = -1;
    const char *names = batch.names.data();
    size_t item = 0;
    quint32 nameStart = 0;
    // Each folder is compared with the one before; the last is kept for the
    // next batch.
    QStringView previous = m_lastFolderText;
    bool added = false;
    for (size_t k = 0; k < batch.folderCount(); ++k) {
        const size_t end = std::min<size_t>(batch.folderEnds[k], batch.items.size());
        if (item >= end)
            continue; // a folder whose files all went away
        const QStringView folder = batch.folder(k);
        const qsizetype share
            = runShare(startRun(addFolder(folder, previous, batch.folderIds[k], batch.folderPlaceLengths[k])));
        previous = folder;
        added = true;
        for (; item < end; ++item) {
            const FileBatch::Item &it = batch.items[item];
            const bool wide = it.extension & FileBatch::WideName;
            const quint32 bytes = it.nameEnd - nameStart;
            const int key = extensionKeys[it.extension & ~FileBatch::WideName];
            const quint32 units = push(it.identity, it.size, key, names + nameStart, wide ? bytes / 2 : bytes, wide,
                                       {it.modified, it.blocks, it.firstName});
            const qsizetype length = share + m_extensions[size_t(key)].size() + units + digitCount(it.size);
            if (length > longestLength) {
                longestLength = length;
                longest.at = m_rows.stored() - 1;
            }
            nameStart = it.nameEnd;
        }
    }
    if (added)
        m_lastFolderText = previous.toString();
    longest.last = m_rows.stored() - 1;
    m_lastBatchLongest = m_rows.live() == m_rows.stored() ? longest : Longest();
    endInsertRows();
}

void FileList::clear()
{
    beginResetModel();
    // Handles go stale before a line is gone (and after the views and
    // holders of handles have heard that the list is about to go).
    m_generation.fetch_add(1, std::memory_order_acq_rel);
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_rows.clear();
    m_keyFiles = {};
    m_keyBytes = {};
    m_keysSeen = {};
    m_lastBatchLongest = {};
    m_bigSizes = {};
    m_bigKeys = {};
    m_longNames = {};
    m_lastNameIndex = -1;
    m_lastRecordIndex = -1;
    m_pushedTime = 0;
    m_runStart = {};
    m_runFolder = {};
    m_lastRun = 0;
    m_folderAt = {};
    m_folderBytes = {};
    m_folderIds = {};
    m_folderPlaceLengths = {};
    m_folderRun = {};
    m_folderRunsSplit = false;
    m_lastFolderText.clear();
    m_cachedFolder = NoFolder;
    m_cachedFolderText.clear();
    m_folderHashes = {};
    m_folderSlots = {};
    m_wholeSlots = {};
    m_wholeCount = 0;
    m_runSortedAt = {};
    m_runSorted = {};
    endResetModel();
}

// ---- Look-up by path ----------------------------------------------------------

quint64 FileList::nameHash(qsizetype i) const
{
    const NameView name = nameAt(i);
    quint64 h = HashSeed;
    if (name.wide) {
        for (qsizetype k = 0; k < name.units; ++k) {
            char16_t u;
            std::memcpy(&u, name.bytes + k * 2, 2);
            h = hashUnit(h, u);
        }
    } else {
        for (qsizetype k = 0; k < name.units; ++k)
            h = hashUnit(h, static_cast<unsigned char>(name.bytes[k]));
    }
    return mix(h);
}

void FileList::extendPathIndex() const
{
    // Folders added since the last look-up.
    const size_t folders = m_folderAt.size();
    if (m_folderHashes.size() < folders) {
        if (m_folderSlots.size() < folders * 2 + 2) {
            size_t capacity = 1024;
            while (capacity < folders * 2 + 2)
                capacity *= 2;
            m_folderSlots.assign(capacity, EmptySlot);
            for (size_t f = 0; f < m_folderHashes.size(); ++f)
                insertSlot(m_folderSlots, m_folderHashes[f], quint32(f));
        }
        for (size_t f = m_folderHashes.size(); f < folders; ++f) {
            m_folderHashes.push_back(mix(hashText(HashSeed, folderText(quint32(f)))));
            insertSlot(m_folderSlots, m_folderHashes.back(), quint32(f));
        }
    }
    // Runs added since: whole-path lines into their table, long runs sorted.
    const size_t runs = m_runStart.size();
    for (size_t r = m_runSortedAt.size(); r < runs; ++r) {
        const qsizetype start = m_runStart[r];
        const qsizetype end = runEnd(qsizetype(r));
        if (m_runFolder[r] == NoFolder) {
            m_runSortedAt.push_back(None);
            for (qsizetype i = start; i < end; ++i) {
                if (size_t(m_wholeCount + 1) * 2 > m_wholeSlots.size()) {
                    size_t capacity = std::max<size_t>(64, m_wholeSlots.size() * 2);
                    std::vector<quint32> old;
                    old.swap(m_wholeSlots);
                    m_wholeSlots.assign(capacity, EmptySlot);
                    for (quint32 v : old) {
                        if (v != EmptySlot)
                            insertSlot(m_wholeSlots, nameHash(v), v);
                    }
                }
                insertSlot(m_wholeSlots, nameHash(i), quint32(i));
                ++m_wholeCount;
            }
            continue;
        }
        // A long run is sorted when a path in it is first looked for: a
        // deletion of a few folders' files need not wait for all of them.
        m_runSortedAt.push_back(end - start <= SmallRun ? None : Unsorted);
    }
}

quint32 FileList::sortRun(qsizetype run) const
{
    const qsizetype start = m_runStart[size_t(run)];
    const qsizetype end = runEnd(run);
    const quint32 sortedAt = quint32(m_runSorted.size());
    std::vector<std::pair<quint64, quint32>> keyed;
    keyed.reserve(size_t(end - start));
    for (qsizetype i = start; i < end; ++i)
        keyed.emplace_back(nameHash(i), quint32(i));
    std::sort(keyed.begin(), keyed.end());
    for (const auto &k : keyed)
        m_runSorted.push_back(k.second);
    m_runSortedAt[size_t(run)] = sortedAt;
    return sortedAt;
}

size_t FileList::firstNotBelow(const quint32 *sorted, size_t count, quint64 wanted) const
{
    // Name hashes are spread evenly over their range, so where the wanted
    // one stands is guessed from the hashes that bound the range, which
    // takes a few names' hashes where halving takes one per halving. A
    // guess that leaves more than half the range is followed by a halving,
    // so names whose hashes crowd together cost at most twice a halving
    // search.
    size_t low = 0;
    size_t high = count; // the answer lies in [low, high]
    quint64 lowBound = 0; // no hash in [low, high) is below it
    quint64 highBound = ~quint64(0); // nor above this
    using Wide = unsigned __int128; // the span of all hashes is 2^64
    bool guess = true;
    while (low < high) {
        const size_t before = high - low;
        size_t probe = low + before / 2;
        if (guess) {
            const Wide span = Wide(highBound - lowBound) + 1;
            probe = low + size_t(Wide(wanted - lowBound) * before / span);
        }
        const quint64 h = nameHash(sorted[probe]);
        if (h < wanted) {
            low = probe + 1;
            lowBound = h;
        } else {
            high = probe;
            highBound = h;
        }
        guess = high - low <= before / 2;
    }
    return low;
}

qsizetype FileList::firstInRun(qsizetype run, QStringView name) const
{
    const qsizetype start = m_runStart[size_t(run)];
    const qsizetype end = runEnd(run);
    quint32 sortedAt = m_runSortedAt[size_t(run)];
    if (sortedAt == Unsorted)
        sortedAt = sortRun(run);
    if (sortedAt == None) {
        for (qsizetype i = start; i < end; ++i) {
            if (m_rows.isLive(i) && unitsAt(i) == name.size() && nameEquals(nameAt(i), name))
                return i;
        }
        return -1;
    }
    const quint64 wanted = mix(hashText(HashSeed, name));
    const quint32 *first = m_runSorted.data() + sortedAt;
    const quint32 *last = first + (end - start);
    // Equal hashes stand in storage order: the first live match is the first.
    for (const quint32 *at = first + firstNotBelow(first, size_t(end - start), wanted);
         at != last && nameHash(*at) == wanted; ++at) {
        if (m_rows.isLive(*at) && unitsAt(*at) == name.size() && nameEquals(nameAt(*at), name))
            return *at;
    }
    return -1;
}

qsizetype FileList::firstStoredWithPath(const QString &path) const
{
    if (m_rows.live() == 0)
        return -1;
    extendPathIndex();
    qsizetype best = -1;
    const auto consider = [&best](qsizetype i) {
        if (i >= 0 && (best < 0 || i < best))
            best = i;
    };
    if (m_wholeCount > 0) {
        const size_t mask = m_wholeSlots.size() - 1;
        for (size_t slot = size_t(mix(hashText(HashSeed, path))) & mask; m_wholeSlots[slot] != EmptySlot;
             slot = (slot + 1) & mask) {
            const qsizetype i = m_wholeSlots[slot];
            if (m_rows.isLive(i) && unitsAt(i) == path.size() && nameEquals(nameAt(i), path))
                consider(i);
        }
    }
    // The path is a folder, the separator and a name: try the folder at
    // every separator.
    if (m_folderSlots.empty())
        return best;
    const size_t mask = m_folderSlots.size() - 1;
    quint64 h = HashSeed;
    for (qsizetype p = 0; p < path.size(); h = hashUnit(h, path[p].unicode()), ++p) {
        if (path[p] != NativeSeparator)
            continue;
        const quint64 folderHash = mix(h);
        const QStringView folderPart = QStringView(path).left(p);
        const QStringView name = QStringView(path).mid(p + 1);
        for (size_t slot = size_t(folderHash) & mask; m_folderSlots[slot] != EmptySlot; slot = (slot + 1) & mask) {
            const quint32 f = m_folderSlots[slot];
            if (m_folderHashes[f] != folderHash || folderLength(f) != folderPart.size() || folderText(f) != folderPart)
                continue;
            if (!m_folderRunsSplit) {
                if (m_folderRun[f] != None)
                    consider(firstInRun(m_folderRun[f], name));
                continue;
            }
            for (size_t r = 0; r < m_runFolder.size(); ++r) {
                if (m_runFolder[r] == f)
                    consider(firstInRun(qsizetype(r), name));
            }
        }
    }
    return best;
}

int FileList::indexOfPath(const QString &path) const
{
    const qsizetype i = firstStoredWithPath(path);
    return i < 0 ? -1 : int(m_rows.rowOfIndex(i));
}

bool FileList::isCurrent(Found found) const
{
    return found.generation == generation() && found.index >= 0 && found.index < m_rows.stored()
        && m_rows.isLive(found.index);
}

ListedFile FileList::listedOf(Found found) const
{
    if (!isCurrent(found))
        return {};
    ListedFile listed;
    listed.file = blockOf(found.index).identity[size_t(slotOf(found.index))];
    const quint32 f = m_runFolder[size_t(runOf(found.index))];
    if (f != NoFolder) {
        listed.folder = m_folderIds[f];
        listed.placeLength = m_folderPlaceLengths[f];
    }
    return listed;
}

bool FileList::removeFirstPath(const QString &path)
{
    const Found found = findFirstPath(path);
    if (found.index < 0)
        return false;
    removeFound(found);
    return true;
}

void FileList::removeFound(Found found)
{
    if (!isCurrent(found))
        return;
    const int row = int(m_rows.rowOfIndex(found.index));
    beginRemoveRows({}, row, row);
    m_rows.remove(found.index);
    endRemoveRows();
}

int FileList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant FileList::data(const QModelIndex &index, int role) const
{
    return lineData(*this, index, role);
}
