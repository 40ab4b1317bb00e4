#pragma once

#include <QString>

class GridModel;
struct SortState;

// The order of a table's rows: each row has a sort text built from its cells
// under the table's key, and the rows stand in ordinal order of those texts,
// ascending or descending by key and "Reverse order". A reorder moves whole
// rows and never changes the text of a cell, RowCount, the headers or the
// current row.
//
// A table with four columns is an extension table (Extension, Files, Amount,
// %); one with three is a file table (Filename, Directory, Size).
namespace Ordering {

// The sort text of data row `row` under key 0, 1 or 2: the fields joined by
// TAB, a numeric key padded on the left with blanks (Files to 9, Amount and
// Size to 18 characters).
QString sortText(const GridModel &grid, int key, int row);

// True when rows stand ascending (first row smallest sort text) under this
// key and direction. Extension and filename start ascending; directory and
// the numeric keys start descending.
bool ascending(const SortState &state);

// Puts the data rows in order. The result equals sorting the sort texts and
// writing row j of the sorted list back to row j + 1 (ascending) or n - j
// (descending). Rows already in order at the top of the table are kept and
// only the rest is sorted and merged in, so a table that received a few rows
// costs little more than those rows. Returns false when nothing moved.
bool reorder(GridModel &grid, const SortState &state);

} // namespace Ordering
