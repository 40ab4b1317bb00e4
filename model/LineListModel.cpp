/*
 * Keeps the log as a vector of prefix and text pairs and tells attached views of each change
 * through matching begin/end insert, remove or reset calls; data() answers through lineData, which
 * reads back through count(), line() and lineLength().
 */
#include "model/LineListModel.h"

LineListModel::LineListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

QString LineListModel::line(int i) const
{
    const Line &l = m_lines[size_t(i)];
    // A line with no prefix hands back its stored text as it is; only a prefixed line is joined,
    // and only when read.
    return l.prefix.isEmpty() ? l.text : l.prefix + l.text;
}

qsizetype LineListModel::lineLength(int i) const
{
    const Line &l = m_lines[size_t(i)];
    return l.prefix.size() + l.text.size();
}

void LineListModel::append(const QString &line)
{
    beginInsertRows({}, count(), count());
    m_lines.push_back({QString(), line});
    endInsertRows();
}

void LineListModel::append(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    // The empty list was turned away first, since an insert of no rows would pass a last row one
    // below the first.
    beginInsertRows({}, count(), count() + int(lines.size()) - 1);
    m_lines.reserve(m_lines.size() + size_t(lines.size()));
    for (const QString &line : lines)
        m_lines.push_back({QString(), line});
    endInsertRows();
}

void LineListModel::append(std::vector<Line> &&lines)
{
    if (lines.empty())
        return;
    beginInsertRows({}, count(), count() + int(lines.size()) - 1);
    // An empty model takes over the caller's buffer whole instead of moving its lines one by one;
    // on both paths the caller's vector is left empty.
    if (m_lines.empty())
        m_lines = std::move(lines);
    else
        m_lines.insert(m_lines.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
    lines.clear();
    endInsertRows();
}

void LineListModel::removeLine(int i)
{
    // An index outside the list is ignored, not reported.
    if (i < 0 || i >= count())
        return;
    beginRemoveRows({}, i, i);
    m_lines.erase(m_lines.begin() + i);
    endRemoveRows();
}

void LineListModel::clear()
{
    if (m_lines.empty())
        return;
    beginResetModel();
    m_lines.clear();
    endResetModel();
}

int LineListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant LineListModel::data(const QModelIndex &index, int role) const
{
    return lineData(*this, index, role);
}
