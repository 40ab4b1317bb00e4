#pragma once

#include <QtGlobal>

#include <vector>

// Which stored lines are still in the list after removals, and the row each
// live line shows as. Until the first removal nothing is kept and row equals
// storage index; after it, a Fenwick tree over the live marks answers both
// directions in logarithmic time, and walking the rows in order costs a step
// per row.
class LiveRows
{
public:
    qsizetype stored() const { return m_stored; }
    qsizetype live() const { return m_stored - m_dead; }
    bool hasRemovals() const { return m_dead > 0; }
    bool isLive(qsizetype index) const { return m_dead == 0 || !m_removed[size_t(index)]; }

    void append(qsizetype count)
    {
        // Called for every line appended: while nothing is removed, a count.
        if (m_dead == 0)
            m_stored += count;
        else
            appendAfterRemovals(count);
    }
    void remove(qsizetype index);
    void clear();

    // Storage index of the live line shown as `row`.
    qsizetype indexOfRow(qsizetype row) const;
    // Row of the live line at storage `index`.
    qsizetype rowOfIndex(qsizetype index) const;

private:
    void build();
    qint64 prefix(qsizetype count) const; // live lines among the first `count`
    void add(qsizetype index, int delta);
    void appendAfterRemovals(qsizetype count);

    qsizetype m_stored = 0;
    qsizetype m_dead = 0;
    std::vector<quint8> m_removed;
    std::vector<qint32> m_tree; // 1-based Fenwick tree
    mutable qsizetype m_lastRow = -1;
    mutable qsizetype m_lastIndex = -1;
};
