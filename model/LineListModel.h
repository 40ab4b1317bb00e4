#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QStringList>
#include <iterator>
#include <vector>

// A list model of lines may answer this role with a line's length in
// characters, so that a view can find its longest lines without building
// their texts.
inline constexpr int LineLengthRole = Qt::UserRole + 0x4D4C;

// What a list model of lines answers for `index`: the line's text for the
// display role, its length for LineLengthRole, nothing else. `Lines` has
// count(), line(i) and lineLength(i).
template <typename Lines>
QVariant lineData(const Lines &lines, const QModelIndex &index, int role)
{
    if (!index.isValid() || index.row() >= lines.count())
        return {};
    if (role == LineLengthRole)
        return qlonglong(lines.lineLength(index.row()));
    if (role != Qt::DisplayRole)
        return {};
    return lines.line(index.row());
}

// A list model of lines that finds its longest line in a range of rows on its
// own, without a call per row through the model interface: a view measuring
// a hand-over of thousands of lines asks once.
class LongestLineSource
{
public:
    // The row in first..last whose line has the most characters (the first
    // such row on a tie), or -1 when the range is empty.
    virtual int longestLine(int first, int last) const = 0;

protected:
    ~LongestLineSource() = default;
};

// An ordered list of text lines, one per model row: the lines of a log.
// Appending a batch costs time proportional to the batch; reading line i is
// constant time.
//
// A line may be kept as a fixed prefix and a text ("File deleted: " and a
// path): both are shared, not copied, and the line is joined only when it is
// read, so a log of many thousand lines costs no allocation per line.
class LineListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    struct Line
    {
        QString prefix;
        QString text;
    };

    explicit LineListModel(QObject *parent = nullptr);

    int count() const { return int(m_lines.size()); }
    QString line(int i) const;
    qsizetype lineLength(int i) const;

    void append(const QString &line);
    void append(const QStringList &lines);
    void append(std::vector<Line> &&lines);
    void removeLine(int i);
    void clear();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    std::vector<Line> m_lines;
};
