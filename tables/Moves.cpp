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
    const GridModel::Selection range = from.selection();
    int top = from.Row();
    int bottom = from.Row();
    if (range.top <= top && top <= range.bottom) {
        top = std::max(range.top, 1);
        bottom = std::min(range.bottom, from.RowCount() - 1);
    }
    if (top == bottom)
        return moveCurrentRow(from, to);
    std::vector<QString> cells;
    std::vector<qint64> numbers;
    cells.reserve(size_t(bottom - top + 1) * size_t(from.ColCount()));
    numbers.reserve(cells.capacity());
    for (int r = top; r <= bottom; ++r) {
        if (from.cell(1, r).isEmpty())
            continue;
        for (int c = 0; c < from.ColCount(); ++c) {
            cells.push_back(from.cell(c, r));
            numbers.push_back(from.number(c, r));
        }
    }
    if (cells.empty())
        return false;
    to.appendRows(std::move(cells), std::move(numbers));
    from.removeDataRows(top, bottom - top + 1);
    from.setRow(top);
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
