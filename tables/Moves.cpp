#include "tables/Moves.h"
#include "model/GridModel.h"

#include <algorithm>
#include <vector>

namespace Moves {

bool moveCurrentRow(GridModel &from, GridModel &to)
{
    const int row = from.Row();
    if (from.cell(1, row).isEmpty())
        return false;
    std::vector<QString> cells;
    std::vector<qint64> numbers;
    cells.reserve(size_t(from.ColCount()));
    numbers.reserve(size_t(from.ColCount()));
    for (int c = 0; c < from.ColCount(); ++c) {
        cells.push_back(from.cell(c, row));
        numbers.push_back(from.number(c, row));
    }
    to.appendRows(std::move(cells), std::move(numbers));
    // One ranged removal: the views drop one row instead of resetting.
    from.removeDataRow(row);
    return true;
}

bool moveHighlightedRows(GridModel &from, GridModel &to)
{
    std::vector<int> rows;
    for (int r : from.highlightedRows()) {
        if (!from.cell(1, r).isEmpty())
            rows.push_back(r);
    }
    if (rows.empty())
        return false;
    if (rows.size() == 1) {
        from.setRow(rows.front());
        return moveCurrentRow(from, to);
    }
    std::vector<QString> cells;
    std::vector<qint64> numbers;
    cells.reserve(rows.size() * size_t(from.ColCount()));
    numbers.reserve(cells.capacity());
    for (int r : rows) {
        for (int c = 0; c < from.ColCount(); ++c) {
            cells.push_back(from.cell(c, r));
            numbers.push_back(from.number(c, r));
        }
    }
    to.appendRows(std::move(cells), std::move(numbers));
    // Each run of neighbouring rows in one ranged removal, the last run
    // first so the numbers of the runs above stay true.
    for (size_t end = rows.size(); end > 0;) {
        size_t begin = end - 1;
        while (begin > 0 && rows[begin - 1] == rows[begin] - 1)
            --begin;
        from.removeDataRows(rows[begin], int(end - begin));
        end = begin;
    }
    from.setRow(rows.front());
    return true;
}

bool moveAllRows(GridModel &from, GridModel &to)
{
    if (from.isEmpty())
        return false;
    const int rows = from.RowCount() - 1;
    const int cols = from.ColCount();
    std::vector<QString> cells;
    std::vector<qint64> numbers;
    cells.reserve(size_t(rows) * size_t(cols));
    numbers.reserve(size_t(rows) * size_t(cols));
    for (int r = 1; r <= rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            cells.push_back(from.cell(c, r));
            numbers.push_back(from.number(c, r));
        }
    }
    // Clear first so the texts are held once, by the receiving table.
    from.clear();
    to.appendRows(std::move(cells), std::move(numbers));
    return true;
}

} // namespace Moves
