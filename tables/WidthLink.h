#pragma once

#include <functional>

class GridModel;

// Keeps the column widths of the two tables of a pair equal.
namespace WidthLink {

// For each column of `first` whose width differs from the same column of
// `second`: when `firstFocused()` says the first table has the keyboard focus
// its width goes to the second, otherwise the second's goes to the first. The
// focus is asked afresh for each differing column; equal columns are left
// alone.
void linkWidths(GridModel &first, GridModel &second, const std::function<bool()> &firstFocused);

} // namespace WidthLink
