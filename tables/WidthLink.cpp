/*
 * Copies each differing column width from one grid model to the other, asking the focus callback
 * which way each time.
 */
#include "tables/WidthLink.h"
#include "model/GridModel.h"

namespace WidthLink {

void linkWidths(GridModel &first, GridModel &second, const std::function<bool()> &firstFocused)
{
    // Only first's columns are visited.
    for (int col = 0; col < first.ColCount(); ++col) {
        if (first.colWidth(col) == second.colWidth(col))
            continue;
        if (firstFocused())
            second.setColWidth(col, first.colWidth(col));
        else
            first.setColWidth(col, second.colWidth(col));
    }
}

} // namespace WidthLink
