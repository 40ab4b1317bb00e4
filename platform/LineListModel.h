#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QStringList>
#include <vector>

// A list model of lines may answer this role with a line's length in
// characters, so that a view can find its longest lines without building
// their texts.
inline constexpr int LineLengthRole = Qt::UserRole + 0x4D4C;

// An ordered list of text lines, one per model row: the lines of a log.
// Appending a batch costs time proportional to the batch; reading line i is
// constant time.
class LineListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit LineListModel(QObject *parent = nullptr);

    int count() const { return int(m_lines.size()); }
    const QString &line(int i) const { return m_lines[size_t(i)]; }

    void append(const QString &line);
    void append(const QStringList &lines);
    void removeLine(int i);
    void clear();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    std::vector<QString> m_lines;
};
