/*
 * Tracks live lines with a 1-based Fenwick tree built on the first removal; remove() marks and
 * decrements, append extends the tree node by node, and indexOfRow and rowOfIndex map rows and
 * storage indexes both ways.
 */
#include "model/LiveRows.h"

namespace {

qsizetype lowBit(qsizetype i)
{
    // The lowest set bit of i, the span a Fenwick node covers: 12 gives 4.
    return i & -i;
}

} // namespace

void LiveRows::appendAfterRemovals(qsizetype count)
{
    // Extend the tree one node at a time: node p covers (p - lowBit(p), p].
    for (qsizetype k = 0; k < count; ++k) {
        const qsizetype p = m_stored + 1;
        m_removed.push_back(0);
        // The new node holds its own live line plus the live lines in the rest of its span; for p
        // = 8 that is 1 + prefix(7) - prefix(0).
        m_tree.push_back(qint32(1 + prefix(p - 1) - prefix(p - lowBit(p))));
        ++m_stored;
    }
}

void LiveRows::build()
{
    m_removed.assign(size_t(m_stored), 0);
    m_tree.assign(size_t(m_stored) + 1, 0);
    for (qsizetype p = 1; p <= m_stored; ++p) {
        // Every line is live when the tree is built, so each node starts at 1 and hands its total
        // to its parent, in one pass.
        m_tree[size_t(p)] += 1;
        const qsizetype parent = p + lowBit(p);
        if (parent <= m_stored)
            m_tree[size_t(parent)] += m_tree[size_t(p)];
    }
}

qint64 LiveRows::prefix(qsizetype count) const
{
    qint64 sum = 0;
    for (qsizetype p = count; p > 0; p -= lowBit(p))
        sum += m_tree[size_t(p)];
    return sum;
}

void LiveRows::add(qsizetype index, int delta)
{
    for (qsizetype p = index + 1; p <= m_stored; p += lowBit(p))
        m_tree[size_t(p)] += delta;
}

void LiveRows::remove(qsizetype index)
{
    if (index < 0 || index >= m_stored || !isLive(index))
        return;
    if (m_dead == 0)
        build();
    m_removed[size_t(index)] = 1;
    add(index, -1);
    ++m_dead;
    // Rows after the removed line shift down by one, so the cached row and index pair is dropped.
    m_lastRow = -1;
}

void LiveRows::clear()
{
    m_stored = 0;
    m_dead = 0;
    m_removed = {};
    m_tree = {};
    m_lastRow = -1;
}

qsizetype LiveRows::indexOfRow(qsizetype row) const
{
    if (m_dead == 0)
        return row;
    // Readers mostly go through the rows in order: step from the last answer.
    if (m_lastRow >= 0 && (row == m_lastRow || row == m_lastRow + 1)) {
        qsizetype index = m_lastIndex;
        if (row == m_lastRow + 1) {
            ++index;
            while (index < m_stored && m_removed[size_t(index)])
                ++index;
        }
        m_lastRow = row;
        m_lastIndex = index;
        return index;
    }
    // Descend the tree for the (row + 1)-th live line.
    qsizetype position = 0;
    qint64 remaining = row + 1;
    qsizetype step = 1;
    while (step * 2 <= m_stored)
        step *= 2;
    for (; step > 0; step /= 2) {
        const qsizetype next = position + step;
        // Ends on the largest position whose live count is below row + 1, so that position is the
        // wanted storage index: with four lines and index 1 removed, row 1 ends at 2.
        if (next <= m_stored && m_tree[size_t(next)] < remaining) {
            position = next;
            remaining -= m_tree[size_t(next)];
        }
    }
    m_lastRow = row;
    m_lastIndex = position;
    return position;
}

qsizetype LiveRows::rowOfIndex(qsizetype index) const
{
    if (m_dead == 0)
        return index;
    // The live lines before the index are its row: index 2 above gives 1.
    return qsizetype(prefix(index));
}
