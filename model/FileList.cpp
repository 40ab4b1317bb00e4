#include "model/FileList.h"
#include "model/LineListModel.h"
#include "model/TextHelpers.h"
#include "platform/PathCodec.h"
#include "model/FileBatch.h"

#include <cstdio>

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

} // namespace

FileList::FileList(QObject *parent)
    : QAbstractListModel(parent)
{
}

const FileList::Line &FileList::at(int row) const
{
    const qsizetype i = m_rows.indexOfRow(row);
    return m_blocks[size_t(i >> BlockBits)][size_t(i & ((1 << BlockBits) - 1))];
}

void FileList::push(const Line &line)
{
    const qsizetype i = m_rows.stored();
    if ((i >> BlockBits) >= qsizetype(m_blocks.size()))
        m_blocks.push_back(std::make_unique<Line[]>(size_t(1) << BlockBits));
    m_blocks[size_t(i >> BlockBits)][size_t(i & ((1 << BlockBits) - 1))] = line;
    m_rows.append(1);
    if (!m_pathSlots.empty())
        indexPath(i);
}

QString FileList::path(int i) const
{
    const Line &l = at(i);
    if (l.folder == NoFolder)
        return m_names.text(l.name);
    const QString &folder = m_folders[l.folder];
    QString out;
    out.reserve(folder.size() + 1 + NameArena::length(l.name));
    out += folder;
    out += NativeSeparator;
    m_names.appendTo(l.name, out);
    return out;
}

const QString *FileList::folderOf(int i) const
{
    const Line &l = at(i);
    return l.folder == NoFolder ? nullptr : &m_folders[l.folder];
}

QString FileList::line(int i) const
{
    // Built in one allocation: views read every line they show or measure.
    const Line &l = at(i);
    const QString &extension = m_extensions[l.extension];
    const QString *folder = l.folder == NoFolder ? nullptr : &m_folders[l.folder];
    char digits[24];
    const int digitCount = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(l.size));
    const qsizetype nameLength = NameArena::length(l.name);
    QString out;
    out.reserve(extension.size() + (folder ? folder->size() + 1 : 0) + nameLength + 2 + digitCount);
    out += extension;
    out += u'\t';
    if (folder) {
        out += *folder;
        out += NativeSeparator;
    }
    m_names.appendTo(l.name, out);
    out += u'\t';
    out += QLatin1String(digits, digitCount);
    return out;
}

qsizetype FileList::lineLength(int i) const
{
    const Line &l = at(i);
    qsizetype digits = 1;
    for (qint64 v = l.size; v >= 10 || v <= -10; v /= 10)
        ++digits;
    if (l.size < 0)
        ++digits;
    return m_extensions[l.extension].size() + (l.folder == NoFolder ? 0 : m_folders[l.folder].size() + 1)
        + NameArena::length(l.name) + 2 + digits;
}

QString FileList::upperExtension(QStringView name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return {};
    const QStringView ext = name.mid(dot + 1);
    if (!PathCodec::hasEscapes(ext))
        return ext.toString().toUpper();
    QString out;
    qsizetype run = 0;
    for (qsizetype i = 0; i <= ext.size(); ++i) {
        const bool end = i == ext.size();
        const char16_t u = end ? 0 : ext[i].unicode();
        const bool escape = !end && u >= 0xDC00 && u <= 0xDCFF
            && !(i > 0 && ext[i - 1].unicode() >= 0xD800 && ext[i - 1].unicode() <= 0xDBFF);
        if (end || escape) {
            out += ext.mid(run, i - run).toString().toUpper();
            if (escape)
                out += QChar(u);
            run = i + 1;
        }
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
    const quint32 folderKey = quint32(m_folders.size());
    m_folders.push_back(folder);
    m_folderIds.resize(m_folders.size());
    for (const Entry &e : entries)
        push({e.size, 0, folderKey, quint32(internExtension(upperExtension(e.name))), m_names.add(e.name)});
    endInsertRows();
}

void FileList::appendLine(const QString &extension, const QString &path, qint64 size)
{
    beginInsertRows({}, count(), count());
    push({size, 0, NoFolder, quint32(internExtension(extension)), m_names.add(path)});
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
    const quint32 folderBase = quint32(m_folders.size());
    m_folders.insert(m_folders.end(), batch.folders.begin(), batch.folders.end());
    m_folderIds.insert(m_folderIds.end(), batch.folderIds.begin(), batch.folderIds.end());
    m_folderIds.resize(m_folders.size());
    const char *names = batch.names.constData();
    for (const FileBatch::Item &item : batch.items) {
        push({item.size, item.identity, folderBase + item.folder, quint32(extensionKeys[item.extension]),
              m_names.addRaw(names + item.nameOffset, item.nameLength, item.wide)});
    }
    endInsertRows();
}

void FileList::clear()
{
    beginResetModel();
    m_blocks.clear();
    m_rows.clear();
    m_names.clear();
    m_folders.clear();
    m_folderIds.clear();
    m_pathSlots = {};
    m_folderHashes = {};
    m_pathIndexed = 0;
    endResetModel();
}

bool FileList::pathEquals(qsizetype index, QStringView path) const
{
    const Line &l = m_blocks[size_t(index >> BlockBits)][size_t(index & ((1 << BlockBits) - 1))];
    if (l.folder == NoFolder)
        return m_names.equals(l.name, path);
    const QString &folder = m_folders[l.folder];
    const qsizetype f = folder.size();
    if (path.size() != f + 1 + NameArena::length(l.name) || path[f] != NativeSeparator
        || path.left(f) != QStringView(folder))
        return false;
    return m_names.equals(l.name, path.mid(f + 1));
}

quint64 FileList::pathHash(qsizetype index) const
{
    const Line &l = m_blocks[size_t(index >> BlockBits)][size_t(index & ((1 << BlockBits) - 1))];
    quint64 h = HashSeed;
    if (l.folder != NoFolder) {
        // The state after "folder/" is shared by all the folder's files.
        while (m_folderHashes.size() <= l.folder) {
            const QString &folder = m_folders[m_folderHashes.size()];
            m_folderHashes.push_back(hashUnit(hashText(HashSeed, folder), NativeSeparator.unicode()));
        }
        h = m_folderHashes[l.folder];
    }
    const qsizetype n = NameArena::length(l.name);
    for (qsizetype k = 0; k < n; ++k)
        h = hashUnit(h, m_names.unit(l.name, k));
    return mix(h);
}

void FileList::indexPath(qsizetype index) const
{
    if (qsizetype(m_pathIndexed + 1) * 2 > qsizetype(m_pathSlots.size())) {
        buildPathIndex();
        return;
    }
    const size_t mask = m_pathSlots.size() - 1;
    size_t slot = size_t(pathHash(index)) & mask;
    while (m_pathSlots[slot] != EmptySlot)
        slot = (slot + 1) & mask;
    m_pathSlots[slot] = quint32(index);
    ++m_pathIndexed;
}

void FileList::buildPathIndex() const
{
    size_t capacity = 1024;
    while (capacity < size_t(m_rows.stored()) * 2 + 2)
        capacity *= 2;
    m_pathSlots.assign(capacity, EmptySlot);
    m_pathIndexed = 0;
    const size_t mask = capacity - 1;
    // Removed lines need no slot: they can never be found again.
    for (qsizetype i = 0; i < m_rows.stored(); ++i) {
        if (!m_rows.isLive(i))
            continue;
        size_t slot = size_t(pathHash(i)) & mask;
        while (m_pathSlots[slot] != EmptySlot)
            slot = (slot + 1) & mask;
        m_pathSlots[slot] = quint32(i);
        ++m_pathIndexed;
    }
}

qsizetype FileList::firstStoredWithPath(const QString &path) const
{
    if (m_rows.live() == 0)
        return -1;
    if (m_pathSlots.empty())
        buildPathIndex();
    const size_t mask = m_pathSlots.size() - 1;
    size_t slot = size_t(mix(hashText(HashSeed, path))) & mask;
    // Equal paths share a probe chain; the earliest live one is the first.
    qsizetype best = -1;
    for (; m_pathSlots[slot] != EmptySlot; slot = (slot + 1) & mask) {
        const qsizetype i = m_pathSlots[slot];
        if ((best < 0 || i < best) && m_rows.isLive(i) && pathEquals(i, path))
            best = i;
    }
    return best;
}

int FileList::indexOfPath(const QString &path) const
{
    const qsizetype i = firstStoredWithPath(path);
    return i < 0 ? -1 : int(m_rows.rowOfIndex(i));
}

ListedFile FileList::listedOf(qsizetype found) const
{
    if (found < 0)
        return {};
    const Line &l = m_blocks[size_t(found >> BlockBits)][size_t(found & ((1 << BlockBits) - 1))];
    ListedFile listed;
    listed.file = l.identity;
    if (l.folder < m_folderIds.size())
        listed.folder = m_folderIds[l.folder];
    return listed;
}

bool FileList::removeFirstPath(const QString &path)
{
    const qsizetype i = firstStoredWithPath(path);
    if (i < 0)
        return false;
    removeFound(i);
    return true;
}

void FileList::removeFound(qsizetype found)
{
    if (found < 0 || !m_rows.isLive(found))
        return;
    const int row = int(m_rows.rowOfIndex(found));
    beginRemoveRows({}, row, row);
    m_rows.remove(found);
    endRemoveRows();
}

int FileList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant FileList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role == LineLengthRole)
        return qlonglong(lineLength(index.row()));
    if (role != Qt::DisplayRole)
        return {};
    return line(index.row());
}
