/*
 * Keeps a table of text cells. Row 0 holds the headers and rows 1 to m_rowCount - 1 hold the data,
 * stored row by row in m_cells beside a parallel m_numbers array. Views see only the data rows,
 * shifted up by one, and get the headers through headerData(). Count and Percent columns take
 * their text from the number (a percent is kept as the bits of a double), while Text columns keep
 * their text and a zero number. A Batch holds back per-change signals and wraps its edits in one
 * model reset. Most edits call touch() for a fresh order stamp, while appends and removals adjust
 * m_appendedSinceStamp instead; large cell arrays that are let go are freed a slice at a time on
 * later turns of the event loop.
 */
#include "model/GridModel.h"
#include "model/TextHelpers.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <iterator>

namespace {

// One counter for every GridModel, so no two tables or calls get the same stamp; the atomic
// increment keeps two callers from reading the same value.
quint64 nextStamp()
{
    static std::atomic<quint64> last{0};
    return ++last;
}

// Cells this many or more are let go a slice at a time, one slice per turn
// of the event loop: freeing the texts of a table of half a million rows
// takes a good part of a second, and the GUI need not stand still for it.
constexpr size_t DisposeApartFrom = 65536;
// For example, 100000 cells go in four turns: 32768 three times, then the last 1696.
constexpr size_t DisposeSlice = 32768;

} // namespace

// m_cells starts with one blank data row of m_colCount empty strings, so the table always has the
// header and at least one data row.
GridModel::GridModel(const QStringList &headers, const QList<int> &widths, const QList<Format> &formats,
                     QObject *parent)
    : QAbstractTableModel(parent)
    , m_colCount(int(headers.size()))
    , m_headers(headers.begin(), headers.end())
    , m_cells(size_t(headers.size()))
    , m_numbers(size_t(headers.size()), 0)
    , m_formats(formats)
    , m_widths(widths)
{
    // Formats missing from `formats` become Text and missing widths become 0; entries beyond the
    // header count are dropped.
    m_formats.resize(m_colCount, Format::Text);
    m_widths.resize(m_colCount);
    touch();
}

qint64 GridModel::percentBits(double value)
{
    return std::bit_cast<qint64>(value);
}

QString GridModel::displayText(Format format, qint64 number)
{
    switch (format) {
    case Format::Count: return groupedNumber(number);
    case Format::Percent: return QString::asprintf("%6.2f", std::bit_cast<double>(number));
    case Format::Text: break;
    }
    return QString();
}

// m_rowCount counts the header row, so the minimum of 2 keeps one data row. View rows are model
// rows minus one: growing from 3 to 5 inserts view rows 2 to 3, and shrinking from 5 to 3 removes
// view rows 2 to 3.
void GridModel::setRowCount(int rows)
{
    rows = std::max(rows, 2);
    if (rows == m_rowCount)
        return;
    const bool grow = rows > m_rowCount;
    touch();
    const int rowBefore = m_row;
    if (!batching()) {
        if (grow)
            beginInsertRows({}, m_rowCount - 1, rows - 2);
        else
            beginRemoveRows({}, rows - 1, m_rowCount - 2);
    }
    const size_t keep = size_t(rows - 1) * size_t(m_colCount);
    // When shrinking drops 65536 cells or more, the kept prefix is moved into a fresh vector. The
    // old one, holding the dropped tail, goes to disposeSoon, so those texts are freed over later
    // turns rather than here.
    if (!grow && m_cells.size() - keep >= DisposeApartFrom) {
        std::vector<QString> kept(std::make_move_iterator(m_cells.begin()),
                                  std::make_move_iterator(m_cells.begin() + std::ptrdiff_t(keep)));
        kept.swap(m_cells);
        disposeSoon(std::move(kept));
    } else {
        m_cells.resize(keep);
    }
    m_numbers.resize(keep, 0);
    m_rowCount = rows;
    keepRowInside();
    if (!batching()) {
        if (grow)
            endInsertRows();
        else
            endRemoveRows();
    }
    // The current-row signal comes after the insert or remove has ended, so listeners already see
    // the new row count.
    tellRowChange(rowBefore);
}

// Out of range, this returns a reference to a static empty string, so a caller may hold the
// reference whatever it asked.
const QString &GridModel::cell(int col, int row) const
{
    static const QString none;
    if (col < 0 || col >= m_colCount || row < 0 || row >= m_rowCount)
        return none;
    if (row == 0)
        return m_headers[size_t(col)];
    return m_cells[size_t(row - 1) * size_t(m_colCount) + size_t(col)];
}

void GridModel::setCell(int col, int row, const QString &text)
{
    if (col < 0 || col >= m_colCount || row < 0 || row >= m_rowCount)
        return;
    // Numeric data cells may only be blanked here, because their text comes from their number.
    Q_ASSERT(row == 0 || format(col) == Format::Text || text.isEmpty());
    if (row == 0) {
        m_headers[size_t(col)] = text;
    } else {
        // Setting text zeroes the number, so a blanked Count cell reads 0 from number().
        m_cells[at(col, row)] = text;
        m_numbers[at(col, row)] = 0;
    }
    touch();
    if (batching())
        return;
    if (row == 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, col, col);
    else
        Q_EMIT dataChanged(index(row - 1, col), index(row - 1, col), {Qt::DisplayRole, RawValueRole});
}

qint64 GridModel::number(int col, int row) const
{
    // The header row and any out-of-range cell give 0.
    if (col < 0 || col >= m_colCount || row < 1 || row >= m_rowCount)
        return 0;
    return m_numbers[at(col, row)];
}

double GridModel::percent(int col, int row) const
{
    // On a Count or Text column this reinterprets the stored integer; 0 gives 0.0.
    return std::bit_cast<double>(number(col, row));
}

void GridModel::setNumber(int col, int row, qint64 value)
{
    // Text columns are left alone, so their numbers stay 0.
    if (col < 0 || col >= m_colCount || row < 1 || row >= m_rowCount || format(col) == Format::Text)
        return;
    m_numbers[at(col, row)] = value;
    setDisplay(col, row, value);
}

void GridModel::setPercent(int col, int row, double value)
{
    setNumber(col, row, percentBits(value));
}

// Callers have already checked the bounds; this rewrites the cell's text from the number.
void GridModel::setDisplay(int col, int row, qint64 number)
{
    m_cells[at(col, row)] = displayText(format(col), number);
    touch();
    if (!batching())
        Q_EMIT dataChanged(index(row - 1, col), index(row - 1, col), {Qt::DisplayRole, RawValueRole});
}

void GridModel::copyRow(int from, int to)
{
    if (from < 1 || from >= m_rowCount || to < 1 || to >= m_rowCount || from == to)
        return;
    // rowPtr(from + 1) is the end of row `from`, so the whole row is copied; row `from` stays as
    // it was.
    std::copy(rowPtr(from), rowPtr(from + 1), rowPtr(to));
    std::copy(numbersPtr(from), numbersPtr(from + 1), numbersPtr(to));
    touch();
    if (!batching())
        Q_EMIT dataChanged(index(to - 1, 0), index(to - 1, m_colCount - 1), {Qt::DisplayRole, RawValueRole});
}

// first and last track the span of the valid rows given, and the signal covers that whole span.
// For example, rows {2, 9} signal view rows 1 to 8. A last of 0 means no valid row was given.
void GridModel::clearCells(int col, const std::vector<int> &rows)
{
    if (col < 0 || col >= m_colCount)
        return;
    int first = m_rowCount;
    int last = 0;
    for (int row : rows) {
        if (row < 1 || row >= m_rowCount)
            continue;
        m_cells[at(col, row)] = QString();
        m_numbers[at(col, row)] = 0;
        first = std::min(first, row);
        last = std::max(last, row);
    }
    if (last == 0)
        return;
    touch();
    if (!batching())
        Q_EMIT dataChanged(index(first - 1, col), index(last - 1, col), {Qt::DisplayRole, RawValueRole});
}

// setRowCount(2) leaves the cells of a table that already has two rows untouched, so the one data
// row is blanked explicitly; the Batch turns both steps into one reset.
void GridModel::clear()
{
    Batch batch(*this);
    setRowCount(2);
    for (int c = 0; c < m_colCount; ++c)
        setCell(c, 1, QString());
}

void GridModel::removeDataRow(int row)
{
    if (row < 1 || row >= m_rowCount)
        return;
    // The only data row is blanked rather than removed, which keeps m_rowCount at least 2.
    if (m_rowCount == 2) {
        Batch batch(*this);
        for (int c = 0; c < m_colCount; ++c)
            setCell(c, 1, QString());
        return;
    }
    // The rows that stay keep their order.
    if (row > m_rowCount - 1 - m_appendedSinceStamp)
        --m_appendedSinceStamp;
    // The test above: with m_rowCount 10 and 3 rows appended (rows 7 to 9), removing row 8 leaves
    // 2 appended.
    const int rowBefore = m_row;
    if (!batching())
        beginRemoveRows({}, row - 1, row - 1);
    auto first = m_cells.begin() + ptrdiff_t(row - 1) * m_colCount;
    m_cells.erase(first, first + m_colCount);
    auto firstNumber = m_numbers.begin() + ptrdiff_t(row - 1) * m_colCount;
    m_numbers.erase(firstNumber, firstNumber + m_colCount);
    --m_rowCount;
    keepRowInside();
    if (!batching())
        endRemoveRows();
    tellRowChange(rowBefore);
}

void GridModel::removeDataRows(int first, int count)
{
    first = std::max(first, 1);
    count = std::min(count, m_rowCount - first);
    if (count <= 0)
        return;
    // Removing every data row goes through clear(), which keeps the blank row.
    if (count == m_rowCount - 1) {
        clear();
        return;
    }
    const int rowBefore = m_row;
    // Rows appended since the stamp and still there are the last rows; the
    // ones taken out of them no longer count.
    const int firstAppended = m_rowCount - m_appendedSinceStamp;
    // Example: m_rowCount 10 and 3 rows appended gives firstAppended 7. Removing 4 rows from row 5
    // makes last 8, so rows 7 and 8 leave the appended count, which drops to 1.
    const int last = first + count - 1;
    if (last >= firstAppended)
        m_appendedSinceStamp -= last - std::max(first, firstAppended) + 1;
    if (!batching())
        beginRemoveRows({}, first - 1, last - 1);
    auto begin = m_cells.begin() + ptrdiff_t(first - 1) * m_colCount; // data rows only; the header stands apart
    m_cells.erase(begin, begin + ptrdiff_t(count) * m_colCount);
    auto beginNumbers = m_numbers.begin() + ptrdiff_t(first - 1) * m_colCount;
    m_numbers.erase(beginNumbers, beginNumbers + ptrdiff_t(count) * m_colCount);
    m_rowCount -= count;
    keepRowInside();
    if (!batching())
        endRemoveRows();
    tellRowChange(rowBefore);
}

// `cells` holds whole rows, row-major, and a trailing partial row is ignored. Numbers are padded
// with 0 to match and forced to 0 in Text columns. A numeric cell passed as a null QString gets
// its text from its number, so callers may send numbers alone.
void GridModel::appendRows(std::vector<QString> &&cells, std::vector<qint64> &&numbers)
{
    const int added = int(cells.size() / size_t(m_colCount));
    if (added == 0)
        return;
    const size_t given = size_t(added) * size_t(m_colCount);
    numbers.resize(given, 0);
    for (int c = 0; c < m_colCount; ++c) {
        if (format(c) == Format::Text) {
            for (size_t i = size_t(c); i < given; i += size_t(m_colCount))
                numbers[i] = 0;
            continue;
        }
        for (size_t i = size_t(c); i < given; i += size_t(m_colCount)) {
            if (cells[i].isNull())
                cells[i] = displayText(format(c), numbers[i]);
        }
    }
    const bool wasEmpty = isEmpty();
    // Rows after the last keep the order of those before them; rows that
    // replace the blank row of an empty table do not.
    if (wasEmpty)
        touch();
    else
        m_appendedSinceStamp += added;
    // When the table was empty, the new rows replace the blank row from row 1 on. Otherwise they
    // follow the last row: with m_rowCount 4, adding 3 gives newCount 7 and inserts view rows 3 to
    // 5.
    const int firstNew = wasEmpty ? 1 : m_rowCount;
    const int newCount = firstNew + added;
    if (!batching()) {
        if (wasEmpty)
            beginResetModel();
        else
            beginInsertRows({}, m_rowCount - 1, newCount - 2);
    }
    if (wasEmpty) {
        // The blank row goes; the rows received become the table as they are.
        cells.resize(given);
        // After the swap, `cells` holds the old blank row, which goes to disposeSoon.
        m_cells.swap(cells);
        disposeSoon(std::move(cells));
        m_numbers = std::move(numbers);
    } else {
        m_cells.reserve(size_t(newCount - 1) * size_t(m_colCount));
        std::move(cells.begin(), cells.begin() + ptrdiff_t(given), std::back_inserter(m_cells));
        m_numbers.insert(m_numbers.end(), numbers.begin(), numbers.end());
    }
    m_rowCount = newCount;
    if (!batching()) {
        if (wasEmpty)
            endResetModel();
        else
            endInsertRows();
    }
}

// rows[j] is the current data row (counted from 1) that becomes row j + 1, and a list of the wrong
// length is ignored. first and last trim the rows already in place, so with rows {1,2,5,4,3} the
// signal covers view rows 2 to 4 only.
void GridModel::permuteDataRows(const std::vector<int> &rows)
{
    const int n = m_rowCount - 1;
    if (int(rows.size()) != n)
        return;
    int first = 0;
    while (first < n && rows[size_t(first)] == first + 1)
        ++first;
    if (first == n)
        return;
    int last = n - 1;
    while (rows[size_t(last)] == last + 1)
        --last;
    touch();
    // Gathered into a new array: each row is read once from wherever it
    // stands and written in order, which costs far fewer cache misses than
    // following the cycles in place.
    const size_t cols = size_t(m_colCount);
    std::vector<QString> ordered(m_cells.size());
    std::vector<qint64> orderedNumbers(m_numbers.size());
    for (int j = 0; j < n; ++j) {
        if (j + 8 < n)
            __builtin_prefetch(rowPtr(rows[size_t(j) + 8]));
        QString *source = rowPtr(rows[size_t(j)]);
        QString *target = ordered.data() + size_t(j) * cols;
        for (size_t c = 0; c < cols; ++c)
            target[c].swap(source[c]);
        std::copy_n(numbersPtr(rows[size_t(j)]), cols, orderedNumbers.data() + size_t(j) * cols);
    }
    m_cells.swap(ordered);
    m_numbers.swap(orderedNumbers);
    if (!batching())
        Q_EMIT dataChanged(index(first, 0), index(last, m_colCount - 1), {Qt::DisplayRole, RawValueRole});
}

// Rotation shifts the rows in between by one: moving row 2 to row 5 turns rows 2..5 into 3, 4, 5,
// 2, and the signal covers view rows 1 to 4.
void GridModel::moveDataRow(int from, int to)
{
    if (from < 1 || from >= m_rowCount || to < 1 || to >= m_rowCount || from == to)
        return;
    touch();
    if (from < to) {
        std::rotate(rowPtr(from), rowPtr(from + 1), rowPtr(to + 1));
        std::rotate(numbersPtr(from), numbersPtr(from + 1), numbersPtr(to + 1));
    } else {
        std::rotate(rowPtr(to), rowPtr(from), rowPtr(from + 1));
        std::rotate(numbersPtr(to), numbersPtr(from), numbersPtr(from + 1));
    }
    if (!batching())
        Q_EMIT dataChanged(index(std::min(from, to) - 1, 0), index(std::max(from, to) - 1, m_colCount - 1),
                           {Qt::DisplayRole, RawValueRole});
}

// Small vectors are freed now. Only the first pending vector queues disposeSlice, because
// disposeSlice queues itself again for as long as m_doomed holds any.
void GridModel::disposeSoon(std::vector<QString> &&cells)
{
    if (cells.size() < DisposeApartFrom) {
        cells.clear();
        return;
    }
    m_doomed.push_back(std::move(cells));
    if (m_doomed.size() == 1)
        QMetaObject::invokeMethod(this, &GridModel::disposeSlice, Qt::QueuedConnection);
}

void GridModel::disposeSlice()
{
    if (m_doomed.empty())
        return;
    // Each turn cuts at most 32768 cells from the end of the last pending vector, so nothing left
    // behind has to shift; an emptied vector is dropped.
    std::vector<QString> &cells = m_doomed.back();
    const size_t keep = cells.size() > DisposeSlice ? cells.size() - DisposeSlice : 0;
    cells.erase(cells.begin() + std::ptrdiff_t(keep), cells.end());
    if (cells.empty())
        m_doomed.pop_back();
    if (!m_doomed.empty())
        QMetaObject::invokeMethod(this, &GridModel::disposeSlice, Qt::QueuedConnection);
}

// Each call takes a stamp that no earlier call has had. It also zeroes the appended count, because
// rows appended before now belong to the stamped order.
void GridModel::touch()
{
    m_orderStamp = nextStamp();
    m_appendedSinceStamp = 0;
}

void GridModel::keepRowInside()
{
    m_row = std::min(m_row, m_rowCount - 1);
    // Rows went or the table was rebuilt: a number highlighted before may
    // now name another row, so only the current row stays highlighted.
    m_highlighted.assign(1, m_row);
}

void GridModel::tellRowChange(int rowBefore)
{
    // Inside a batch the views hear of it when the batch ends.
    if (!batching() && m_row != rowBefore)
        Q_EMIT currentRowChanged(m_row);
}

// The row is clamped to the data rows, so 0 becomes 1; afterwards it is the only highlighted row.
void GridModel::setRow(int row)
{
    row = std::clamp(row, 1, m_rowCount - 1);
    const int rowBefore = m_row;
    m_row = row;
    tellRowChange(rowBefore);
    setHighlightedRows({m_row});
}

void GridModel::setColWidth(int col, int width)
{
    if (col < 0 || col >= m_colCount || m_widths[col] == width)
        return;
    m_widths[col] = width;
    Q_EMIT columnWidthChanged(col, width);
}

bool GridModel::isHighlighted(int row) const
{
    // The binary search relies on m_highlighted being sorted and free of duplicates, which
    // setHighlightedRows and keepRowInside keep true.
    return std::binary_search(m_highlighted.begin(), m_highlighted.end(), row);
}

// Drops the header and any row out of range, then sorts and removes duplicates; highlightChanged
// is emitted only when the set really changes.
void GridModel::setHighlightedRows(std::vector<int> rows)
{
    std::erase_if(rows, [this](int row) { return row < 1 || row >= m_rowCount; });
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows == m_highlighted)
        return;
    m_highlighted = std::move(rows);
    Q_EMIT highlightChanged();
}

// Only the outermost Batch starts a reset and remembers the current row; nested ones just count
// the depth.
GridModel::Batch::Batch(GridModel &model)
    : m_model(model)
{
    if (m_model.m_batchDepth++ == 0) {
        m_model.m_rowBeforeBatch = m_model.m_row;
        m_model.beginResetModel();
    }
}

// The outermost Batch clamps the current row before ending the reset. It then compares against the
// row from before the batch, so a whole batch sends at most one current-row signal.
GridModel::Batch::~Batch()
{
    if (--m_model.m_batchDepth == 0) {
        m_model.keepRowInside();
        m_model.endResetModel();
        m_model.tellRowChange(m_model.m_rowBeforeBatch);
    }
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    // The header row is not a view row.
    return parent.isValid() ? 0 : m_rowCount - 1;
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_colCount;
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int col = index.column();
    // View row r is model row r + 1. RawValueRole gives the number for Count, the double for
    // Percent and the text for Text, while tooltips show the display text.
    const int row = index.row() + 1;
    if (role == RawValueRole) {
        switch (format(col)) {
        case Format::Count: return number(col, row);
        case Format::Percent: return percent(col, row);
        case Format::Text: return cell(col, row);
        }
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    return cell(col, row);
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Horizontal headers come from row 0; vertical headers number the data rows from 1.
    if (orientation == Qt::Horizontal)
        return cell(section, 0);
    return section + 1;
}
