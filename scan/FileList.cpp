/*
 * Holds the listed files as a Qt list model: each line keeps a folder key, an extension key, a
 * name and a size, and path() and line() build the shown text only when asked. appendFolder()
 * stores a folder once for each run of appends of that folder, while appendLine() stores a whole
 * path with folder key -1. Every change sits between the model's begin and end calls, so attached
 * views stay in step.
 */
#include "scan/FileList.h"
#include "app/TextHelpers.h"

FileList::FileList(QObject *parent)
    : QAbstractListModel(parent)
{
}

QString FileList::path(int i) const
{
    const Line &l = m_lines[size_t(i)];
    // Folder -1 marks a line from appendLine(), whose name is the whole path.
    if (l.folder < 0)
        return l.name;
    return m_folders[size_t(l.folder)] + NativeSeparator + l.name;
}

QString FileList::line(int i) const
{
    return extension(i) + u'\t' + path(i) + u'\t' + Int64ToText(size(i));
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

int FileList::internFolder(const QString &folder)
{
    // Only the last folder is compared: the same folder appended right after reuses its key,
    // otherwise it gets a new one.
    if (m_folders.empty() || m_folders.back() != folder)
        m_folders.push_back(folder);
    return int(m_folders.size()) - 1;
}

void FileList::appendFolder(const QString &folder, const std::vector<Entry> &entries)
{
    // Returning on no entries keeps beginInsertRows() from getting a last row before its first.
    if (entries.empty())
        return;
    beginInsertRows({}, count(), count() + int(entries.size()) - 1);
    const int folderKey = internFolder(folder);
    for (const Entry &e : entries)
        m_lines.push_back({folderKey, internExtension(ExtensionOf(e.name).toUpper()), e.name, e.size});
    endInsertRows();
}

void FileList::appendLine(const QString &extension, const QString &path, qint64 size)
{
    beginInsertRows({}, count(), count());
    m_lines.push_back({-1, internExtension(extension), path, size});
    endInsertRows();
}

void FileList::clear()
{
    beginResetModel();
    m_lines.clear();
    // Extensions and their keys are kept, so a key stays the same after a clear.
    m_folders.clear();
    endResetModel();
}

int FileList::indexOfPath(const QString &path) const
{
    // Builds each line's path in turn, so the time grows with the length of the list.
    for (int i = 0; i < count(); ++i) {
        if (this->path(i) == path)
            return i;
    }
    return -1;
}

bool FileList::removeFirstPath(const QString &path)
{
    const int i = indexOfPath(path);
    if (i < 0)
        return false;
    beginRemoveRows({}, i, i);
    m_lines.erase(m_lines.begin() + i);
    endRemoveRows();
    return true;
}

int FileList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant FileList::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= count())
        return {};
    return line(index.row());
}
