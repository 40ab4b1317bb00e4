#include "tables/Ordering.h"
#include "model/TextHelpers.h"
#include "model/Workspace.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace Ordering {

namespace {

// The columns whose cells make up a sort text, in field order, and the width
// field 0 is padded to (0: not padded).
struct KeyLayout
{
    int columns[4];
    int fields;
    int padWidth;
};

KeyLayout layoutOf(const GridModel &grid, int key)
{
    if (grid.ColCount() == 4) {
        switch (key) {
        case 1: return {{1, 0, 2, 3}, 4, 9};
        case 2: return {{2, 0, 1, 3}, 4, 18};
        default: return {{0, 1, 2, 3}, 4, 0};
        }
    }
    switch (key) {
    case 1: return {{1, 0, 2, 0}, 3, 0};
    case 2: return {{2, 0, 1, 0}, 3, 18};
    default: return {{0, 1, 2, 0}, 3, 0};
    }
}

// Asks for the text of a cell a few rows ahead: a table's texts lie
// wherever they were made, so a pass over its rows waits on memory at every
// row unless it asks early.
void prefetchCell(const GridModel &grid, int column, int row)
{
    if (row < grid.RowCount())
        __builtin_prefetch(grid.cell(column, row).constData());
}

const QString &blanks()
{
    static const QString text(64, u' ');
    return text;
}

const QString &tab()
{
    static const QString text(1, u'\t');
    return text;
}

// A sort text seen as pieces of the cells it is made of, so two rows compare
// without building their texts.
struct Pieces
{
    QStringView part[9];
    int count = 0;
};

// A row's sort text in brief. Under a numeric key `high` is the value of a
// well-formed field 0, and under a ranked field 0 its rank; `low` then holds
// eight code units of the rest of the text (fields 1 on) as bytes, so that
// rows with equal field 0 (one directory, one size) are mostly told apart
// without reading their cells. Under a text key both words hold eight code
// units of the text.
struct Key
{
    quint64 high = 0;
    quint64 low = 0;
};

// Which words of a row's Key may be compared.
enum KeyFlag : quint8 {
    HighKnown = 1,
    LowKnown = 2,
};

QString sortText(const GridModel &grid, const KeyLayout &layout, int row)
{
    QString text;
    for (int f = 0; f < layout.fields; ++f) {
        if (f > 0)
            text += u'\t';
        const QString &cell = grid.cell(layout.columns[f], row);
        text += (f == 0 && layout.padWidth > 0) ? padLeft(cell, QStringLiteral(" "), layout.padWidth) : cell;
    }
    return text;
}

class RowOrder
{
public:
    // Without keys, compareTexts is all there is: for a few comparisons.
    RowOrder(const GridModel &grid, int key, bool withKeys)
        : m_grid(grid)
        , m_layout(layoutOf(grid, key))
    {
        if (!withKeys)
            return;
        const int n = grid.RowCount() - 1;
        m_fast.resize(size_t(n) + 1);
        m_hasFast.resize(size_t(n) + 1);
        if (m_layout.padWidth > 0) {
            const bool counts = grid.format(m_layout.columns[0]) == GridModel::Format::Count;
            for (int row = 1; row <= n; ++row) {
                prefetchCell(grid, m_layout.columns[0], row + 8);
                // A number's text is its digits grouped: padded to the same
                // width, texts of numbers from 0 up order like the numbers,
                // as long as they fit the width.
                const QString &cell = grid.cell(m_layout.columns[0], row);
                const qint64 value = grid.number(m_layout.columns[0], row);
                const bool fits = counts && !cell.isEmpty() && cell.size() <= m_layout.padWidth && value >= 0;
                m_hasFast[size_t(row)] = fits ? HighKnown : 0;
                m_fast[size_t(row)] = {fits ? quint64(value) : 0, 0};
            }
            // Sizes rarely tie: reading every row's rest for a key would
            // cost more than the few ties it decides.
            m_tieField = 1;
            return;
        }
        if (rankFirstField(n)) {
            m_tieField = 1;
        } else {
            // Texts often share a long beginning (a folder, a name pattern);
            // the key is taken after the part that every text shares.
            prefixKeys(n);
            return;
        }
        // Field 0 is decided by `high`; ties go to the rest of the text.
        m_restShared = sharedPrefix(n, 1);
        for (int row = 1; row <= n; ++row) {
            prefetchCell(m_grid, m_layout.columns[1], row + 8);
            if (restKey(row, m_fast[size_t(row)].low))
                m_hasFast[size_t(row)] |= LowKnown;
        }
    }

    // When field 0 holds few distinct texts shared between rows (the
    // directories of a file table), each row's key is the rank of its field
    // 0 among them. Field 0 is followed by a TAB, so texts without a TAB
    // rank as field 0 + TAB; equal ranks mean equal fields and the rest of
    // the row decides. Returns false when the column does not suit: more
    // than a quarter of its cells are texts of their own. Whatever the
    // order of the rows, so a table ordered by another key ranks as well.
    bool rankFirstField(int n)
    {
        const int column = m_layout.columns[0];
        QHash<const QChar *, int> slotOf;
        std::vector<const QString *> distinct;
        std::vector<int> slots(size_t(n) + 1);
        for (int row = 1; row <= n; ++row) {
            const QString &cell = m_grid.cell(column, row);
            auto it = slotOf.find(cell.constData());
            if (it == slotOf.end()) {
                if (cell.contains(u'\t'))
                    return false;
                it = slotOf.insert(cell.constData(), int(distinct.size()));
                distinct.push_back(&cell);
            }
            slots[size_t(row)] = it.value();
            if (int(distinct.size()) * 4 > n)
                return false;
        }
        std::vector<int> order(distinct.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = int(i);
        const auto fieldLess = [&](int x, int y) {
            const QString &a = *distinct[size_t(x)];
            const QString &b = *distinct[size_t(y)];
            const qsizetype common = std::min(a.size(), b.size());
            const int c = QStringView(a).left(common).compare(QStringView(b).left(common));
            if (c != 0)
                return c < 0;
            // One is a prefix of the other: the TAB after the shorter one
            // meets a character of the longer one, which is never a TAB.
            if (a.size() == b.size())
                return false;
            return a.size() < b.size() ? QChar(u'\t') < b.at(common) : a.at(common) < QChar(u'\t');
        };
        std::sort(order.begin(), order.end(), fieldLess);
        std::vector<quint64> rank(distinct.size());
        quint64 next = 0;
        for (size_t i = 0; i < order.size(); ++i) {
            if (i > 0 && fieldLess(order[i - 1], order[i]))
                ++next;
            rank[size_t(order[i])] = next;
        }
        for (int row = 1; row <= n; ++row) {
            m_hasFast[size_t(row)] = HighKnown;
            m_fast[size_t(row)] = {rank[size_t(slots[size_t(row)])], 0};
        }
        return true;
    }

    // <0, 0 or >0 as the sort text of row a is below, equal to or above that
    // of row b.
    Key key(int row) const { return m_fast[size_t(row)]; }
    quint8 flags(int row) const { return m_hasFast[size_t(row)]; }

    // <0, 0 or >0 as the sort text of row a is below, equal to or above that
    // of row b. The keys decide when they differ; equal high words mean
    // equal texts up to field `m_tieField`.
    int compare(int a, int b) const
    {
        const quint8 both = m_hasFast[size_t(a)] & m_hasFast[size_t(b)];
        if (both & HighKnown) {
            const Key &ka = m_fast[size_t(a)];
            const Key &kb = m_fast[size_t(b)];
            if (ka.high != kb.high)
                return ka.high < kb.high ? -1 : 1;
            if ((both & LowKnown) && ka.low != kb.low)
                return ka.low < kb.low ? -1 : 1;
            return compareFrom(a, b, m_tieField);
        }
        return compareFrom(a, b, 0);
    }

    // Compares the whole sort texts, no key consulted.
    int compareTexts(int a, int b) const { return compareFrom(a, b, 0); }

private:
    void piecesOf(int row, int fromField, Pieces &p) const
    {
        p.count = 0;
        for (int f = fromField; f < m_layout.fields; ++f) {
            if (f > fromField)
                p.part[p.count++] = tab();
            const QString &cell = m_grid.cell(m_layout.columns[f], row);
            if (f == 0 && cell.size() < m_layout.padWidth)
                p.part[p.count++] = QStringView(blanks()).left(m_layout.padWidth - cell.size());
            p.part[p.count++] = cell;
        }
    }

    // The length of the beginning that every sort text shares, counted from
    // field `fromField` on.
    qsizetype sharedPrefix(int n, int fromField) const
    {
        Pieces p;
        piecesOf(1, fromField, p);
        QString first;
        for (int i = 0; i < p.count; ++i)
            first += p.part[i];
        qsizetype shared = first.size();
        for (int row = 2; row <= n && shared > 0; ++row) {
            piecesOf(row, fromField, p);
            qsizetype k = 0;
            for (int i = 0; i < p.count && k < shared; ++i) {
                const QStringView part = p.part[i];
                qsizetype j = 0;
                while (j < part.size() && k < shared && part.at(j) == first.at(k)) {
                    ++j;
                    ++k;
                }
                if (j < part.size())
                    break;
            }
            shared = k;
        }
        return shared;
    }

    // The keys of a text key: the shared beginning, then eight code units
    // after it. Each row's cells are read once: the beginning of every text
    // is copied while the shared part is measured, and the keys are cut from
    // those copies when they reach far enough.
    void prefixKeys(int n)
    {
        constexpr qsizetype HeadUnits = 24;
        std::vector<char16_t> heads(size_t(n + 1) * HeadUnits, 0);
        Pieces p;
        piecesOf(1, 0, p);
        QString first;
        for (int i = 0; i < p.count; ++i)
            first += p.part[i];
        qsizetype shared = first.size();
        for (int row = 1; row <= n; ++row) {
            prefetchCell(m_grid, m_layout.columns[0], row + 8);
            piecesOf(row, 0, p);
            char16_t *head = heads.data() + size_t(row) * HeadUnits;
            qsizetype k = 0; // units read
            bool same = true; // all of them equal to the first text's
            for (int i = 0; i < p.count && (k < HeadUnits || (same && k < shared)); ++i) {
                const QStringView part = p.part[i];
                for (qsizetype j = 0; j < part.size() && (k < HeadUnits || (same && k < shared)); ++j, ++k) {
                    const char16_t u = part.at(j).unicode();
                    if (k < HeadUnits)
                        head[k] = u;
                    if (same && (k >= shared || u != first.at(k).unicode())) {
                        same = false;
                        shared = std::min(shared, k);
                    }
                }
            }
            if (same)
                shared = std::min(shared, k); // this text ends inside the shared part
        }
        m_shared = shared;
        for (int row = 1; row <= n; ++row) {
            m_hasFast[size_t(row)] = HighKnown | LowKnown;
            if (shared + 8 > HeadUnits) {
                m_fast[size_t(row)] = prefixKey(row);
                continue;
            }
            const char16_t *units = heads.data() + size_t(row) * HeadUnits + shared;
            quint64 words[2] = {0, 0};
            for (int k = 0; k < 8; ++k)
                words[k / 4] |= quint64(units[k]) << (16 * (3 - k % 4));
            m_fast[size_t(row)] = {words[0], words[1]};
        }
    }

    // The first eight code units of the text from field `fromField` on,
    // after its first `skipped` units; zero where the text ends.
    void unitsAfter(int row, int fromField, qsizetype skipped, char16_t (&units)[8]) const
    {
        Pieces p;
        piecesOf(row, fromField, p);
        int taken = 0;
        for (int i = 0; i < p.count && taken < 8; ++i) {
            QStringView part = p.part[i];
            if (skipped >= part.size()) {
                skipped -= part.size();
                continue;
            }
            part = part.mid(skipped);
            skipped = 0;
            for (qsizetype k = 0; k < part.size() && taken < 8; ++k)
                units[taken++] = part.at(k).unicode();
        }
        while (taken < 8)
            units[taken++] = 0;
    }

    // Eight code units of the sort text after the shared beginning,
    // zero-filled: a smaller key means a smaller text, equal keys decide
    // nothing.
    Key prefixKey(int row) const
    {
        char16_t units[8];
        unitsAfter(row, 0, m_shared, units);
        quint64 words[2] = {0, 0};
        for (int k = 0; k < 8; ++k)
            words[k / 4] |= quint64(units[k]) << (16 * (3 - k % 4));
        return {words[0], words[1]};
    }

    // Eight code units of the text from field 1 on, after the part every
    // row shares there, one byte each and zero-filled: a smaller key means a
    // smaller rest of the text. False when a unit does not fit in a byte.
    bool restKey(int row, quint64 &key) const
    {
        char16_t units[8];
        unitsAfter(row, 1, m_restShared, units);
        quint64 bytes = 0;
        for (int k = 0; k < 8; ++k) {
            if (units[k] > 0xFF)
                return false;
            bytes |= quint64(units[k]) << (8 * (7 - k));
        }
        key = bytes;
        return true;
    }

    static void skip(const Pieces &p, int &index, qsizetype &offset, qsizetype units)
    {
        while (index < p.count && units >= p.part[index].size() - offset) {
            units -= p.part[index].size() - offset;
            ++index;
            offset = 0;
        }
        offset += units;
    }

    int compareFrom(int a, int b, int fromField) const
    {
        Pieces pa, pb;
        piecesOf(a, fromField, pa);
        piecesOf(b, fromField, pb);
        int ia = 0, ib = 0;
        qsizetype oa = 0, ob = 0;
        // Every text begins with the shared part: start after it.
        const qsizetype shared = fromField == 0 ? m_shared : m_restShared;
        skip(pa, ia, oa, shared);
        skip(pb, ib, ob, shared);
        for (;;) {
            while (ia < pa.count && oa == pa.part[ia].size()) {
                ++ia;
                oa = 0;
            }
            while (ib < pb.count && ob == pb.part[ib].size()) {
                ++ib;
                ob = 0;
            }
            if (ia == pa.count)
                return ib == pb.count ? 0 : -1;
            if (ib == pb.count)
                return 1;
            const qsizetype len = std::min(pa.part[ia].size() - oa, pb.part[ib].size() - ob);
            const QStringView x = pa.part[ia].mid(oa, len);
            const QStringView y = pb.part[ib].mid(ob, len);
            // Cells often share one text (a directory); then they are equal.
            if (x.data() != y.data()) {
                const int c = x.compare(y, Qt::CaseSensitive);
                if (c != 0)
                    return c;
            }
            oa += len;
            ob += len;
        }
    }

    const GridModel &m_grid;
    KeyLayout m_layout;
    qsizetype m_shared = 0;
    qsizetype m_restShared = 0;
    int m_tieField = 0;
    std::vector<Key> m_fast;
    std::vector<quint8> m_hasFast;
};

// The tables this code last left in order: the table's order stamp right
// after, and the order's key and direction. Stamps are unique, so a table
// that was changed otherwise than by removing rows or appending them, or
// that was replaced, never matches.
struct Ordered
{
    const GridModel *grid;
    quint64 stamp;
    SortState state;
};

std::vector<Ordered> &orderedTables()
{
    static std::vector<Ordered> tables;
    return tables;
}

void rememberOrdered(const GridModel &grid, const SortState &state)
{
    // Rows appended to an empty table replace its blank row instead of
    // following it.
    if (grid.isEmpty())
        return;
    std::vector<Ordered> &tables = orderedTables();
    const Ordered entry{&grid, grid.orderStamp(), state};
    for (Ordered &t : tables) {
        if (t.grid == &grid) {
            t = entry;
            return;
        }
    }
    tables.push_back(entry);
}

// True when this code left the table in this order and since then rows were
// only removed or appended: all but the appended rows still stand in order.
bool orderedSince(const GridModel &grid, const SortState &state)
{
    for (const Ordered &t : orderedTables()) {
        if (t.grid == &grid)
            return t.stamp == grid.orderStamp() && t.state.key == state.key && t.state.reverse == state.reverse;
    }
    return false;
}

// Sorts entries[from..] by `before`. When every entry's high word is known,
// and there are many, the high words are put in order by a radix sort (which
// `before` agrees with: unequal high words decide) and only runs of equal
// high words are left to `before`.
template <class Entry, class Before>
void sortEntries(std::vector<Entry> &entries, size_t from, bool up, const Before &before)
{
    const auto first = entries.begin() + std::ptrdiff_t(from);
    const size_t n = entries.size() - from;
    const bool allHigh = std::all_of(first, entries.end(), [](const Entry &e) { return e.flags & HighKnown; });
    if (!allHigh || n < 4096) {
        std::sort(first, entries.end(), before);
        return;
    }
    quint64 bitsUsed = 0;
    for (auto it = first; it != entries.end(); ++it)
        bitsUsed |= it->key.high;
    constexpr int DigitBits = 11;
    constexpr size_t Digits = size_t(1) << DigitBits;
    std::vector<Entry> spare(n);
    Entry *source = &*first;
    Entry *target = spare.data();
    for (int shift = 0; shift < 64 && (bitsUsed >> shift) != 0; shift += DigitBits) {
        std::vector<size_t> counts(Digits + 1, 0);
        for (size_t i = 0; i < n; ++i)
            ++counts[((source[i].key.high >> shift) & (Digits - 1)) + 1];
        for (size_t d = 1; d <= Digits; ++d)
            counts[d] += counts[d - 1];
        for (size_t i = 0; i < n; ++i)
            target[counts[(source[i].key.high >> shift) & (Digits - 1)]++] = source[i];
        std::swap(source, target);
    }
    if (source != &*first)
        std::copy(source, source + n, first);
    if (!up)
        std::reverse(first, entries.end());
    for (auto run = first; run != entries.end();) {
        auto end = run + 1;
        while (end != entries.end() && end->key.high == run->key.high)
            ++end;
        if (end - run > 1)
            std::sort(run, end, before);
        run = end;
    }
}

} // namespace

QString sortText(const GridModel &grid, int key, int row)
{
    return sortText(grid, layoutOf(grid, key), row);
}

bool ascending(const SortState &state)
{
    return (state.key == 0) != state.reverse;
}

bool reorder(GridModel &grid, const SortState &state)
{
    const int n = grid.RowCount() - 1;
    if (n < 2)
        return false;
    const bool up = ascending(state);
    if (orderedSince(grid, state) && grid.appendedSinceStamp() == 0)
        return false;
    if (orderedSince(grid, state) && grid.appendedSinceStamp() == 1 && !grid.isEmpty()) {
        // Rows 1 to n - 1 stand in order: the new row goes after every row
        // that does not stand below it, where a stable merge would put it,
        // found in a few comparisons of whole texts.
        const RowOrder texts(grid, state.key, false);
        int low = 1;
        int high = n;
        while (low < high) {
            const int mid = low + (high - low) / 2;
            const int c = texts.compareTexts(n, mid);
            if (up ? c < 0 : c > 0)
                high = mid;
            else
                low = mid + 1;
        }
        grid.moveDataRow(n, low);
        rememberOrdered(grid, state);
        return low != n;
    }
    const RowOrder order(grid, state.key, true);
    // Each entry carries its row's key, so most comparisons read only the
    // entries being sorted and touch no cell.
    struct Entry
    {
        Key key;
        int row;
        quint8 flags;
    };
    const auto before = [&](const Entry &x, const Entry &y) {
        const quint8 both = x.flags & y.flags;
        if (both & HighKnown) {
            if (x.key.high != y.key.high)
                return up ? x.key.high < y.key.high : y.key.high < x.key.high;
            if ((both & LowKnown) && x.key.low != y.key.low)
                return up ? x.key.low < y.key.low : y.key.low < x.key.low;
        }
        return up ? order.compare(x.row, y.row) < 0 : order.compare(y.row, x.row) < 0;
    };

    std::vector<Entry> entries(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        entries[size_t(i)] = {order.key(i + 1), i + 1, order.flags(i + 1)};
    // Rows that already stand in order at the top stay; the rest (typically
    // rows just received) is sorted and merged in. Equal sort texts belong to
    // identical rows, so the outcome is the full sort's.
    int sorted = 1;
    while (sorted < n && !before(entries[size_t(sorted)], entries[size_t(sorted) - 1]))
        ++sorted;
    if (sorted == n) {
        rememberOrdered(grid, state);
        return false;
    }
    if (sorted == n - 1) {
        // One row received at the end of an ordered table: it goes after the
        // rows that do not stand above it, as the merge below would put it.
        const auto at = std::upper_bound(entries.begin(), entries.end() - 1, entries.back(), before);
        grid.moveDataRow(n, int(at - entries.begin()) + 1);
        rememberOrdered(grid, state);
        return true;
    }
    sortEntries(entries, size_t(sorted), up, before);
    std::inplace_merge(entries.begin(), entries.begin() + sorted, entries.end(), before);
    std::vector<int> rows(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        rows[size_t(i)] = entries[size_t(i)].row;
    entries = {};
    {
        GridModel::Batch batch(grid);
        grid.permuteDataRows(rows);
    }
    rememberOrdered(grid, state);
    return true;
}

} // namespace Ordering
