/*
 * Keeps log lines in a vector and wraps each change in the matching begin/end notification, so
 * attached views see rows inserted, removed or reset as they happen.
 */
#include "platform/LineListModel.h"

LineListModel::LineListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void LineListModel::append(const QString &line)
{
    beginInsertRows({}, count(), count());
    m_lines.push_back(line);
    endInsertRows();
}

void LineListModel::append(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    // Adding 3 lines to 5 announces rows 5 to 7; an empty batch returns above, since it would give
    // a last row before the first.
    beginInsertRows({}, count(), count() + int(lines.size()) - 1);
    m_lines.insert(m_lines.end(), lines.begin(), lines.end());
    endInsertRows();
}

void LineListModel::removeLine(int i)
{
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
    // Only the invisible root has rows: the list is flat.
    return parent.isValid() ? 0 : count();
}

QVariant LineListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    // Answers with the length alone, without copying the line's text.
    if (role == LineLengthRole)
        return qlonglong(line(index.row()).size());
    if (role != Qt::DisplayRole)
        return {};
    return line(index.row());
}
