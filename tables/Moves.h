#pragma once

class GridModel;

// Moving rows between the two tables of a pair. A row moves whole and leaves
// the table it came from; a table is empty when its cell in column 1 of row 1
// is empty, and an empty receiving table has its blank row 1 reused. Neither
// table is ordered here: the caller refreshes the receiving table.
namespace Moves {

// Moves the current row of `from` (its Row, never a range selection) to the
// end of `to`, closing the gap in `from`. Returns false and changes nothing
// when that row's column-1 cell is empty. Row of `from` keeps its number (the
// new last row when the last one moved), so moving again takes the row that
// followed; Row of `to` stays as it was.
bool moveCurrentRow(GridModel &from, GridModel &to);

// Moves exactly the highlighted rows of `from`, wherever they stand, to the
// end of `to` in `from`'s order; rows whose column-1 cell is empty are left.
// The current row of `from` becomes the row that now stands where the first
// moved row stood, clamped to the last row. Returns false and changes
// nothing when no row with a column-1 cell is highlighted.
bool moveHighlightedRows(GridModel &from, GridModel &to);

// Appends every data row of `from`, in its order, to `to` and leaves `from`
// empty. Returns false and changes nothing when `from` is empty.
bool moveAllRows(GridModel &from, GridModel &to);

} // namespace Moves
