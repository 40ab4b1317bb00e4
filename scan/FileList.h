#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QString>
#include <vector>

// The file list: one line per listed file, in the order of listing. A line
// reads extension, TAB, full path, TAB, size in bytes; the model shows each
// line as that text.
//
// Extensions are interned: every distinct extension text has a small key, so
// the rules that group or filter by extension need not compare texts.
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

    int count() const { return int(m_lines.size()); }

    QString line(int i) const;
    QString extension(int i) const { return m_extensions[size_t(m_lines[size_t(i)].extension)]; }
    QString path(int i) const;
    qint64 size(int i) const { return m_lines[size_t(i)].size; }

    // Interned extensions: keys run from 0 to extensionKeyCount() - 1.
    int extensionKey(int i) const { return m_lines[size_t(i)].extension; }
    int extensionKeyCount() const { return int(m_extensions.size()); }
    const QString &extensionOfKey(int key) const { return m_extensions[size_t(key)]; }
    // -1 when no line ever had this extension.
    int keyOfExtension(const QString &extension) const { return m_extensionKeys.value(extension, -1); }

    // Appends the files of `folder`: the path of each is folder, the native
    // separator and the name; its extension is the upper-cased extension of
    // the name.
    void appendFolder(const QString &folder, const std::vector<Entry> &entries);

    // Appends one line with the given fields, as they stand.
    void appendLine(const QString &extension, const QString &path, qint64 size);

    void clear();

    // Removes the first line whose path equals `path` exactly. Returns false
    // when no line has it.
    bool removeFirstPath(const QString &path);

    // Index of the first line whose path equals `path`, or -1.
    int indexOfPath(const QString &path) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    struct Line
    {
        int folder;
        int extension;
        QString name;
        qint64 size;
    };

    int internExtension(const QString &extension);
    int internFolder(const QString &folder);

    std::vector<Line> m_lines;
    std::vector<QString> m_folders;
    std::vector<QString> m_extensions;
    QHash<QString, int> m_extensionKeys;
};
