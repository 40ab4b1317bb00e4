/*
 * Decides how each table cell is drawn: its colours, its text with a one-blank margin, and its
 * alignment, based on the row, the column and the highlight.
 */
#include "tables/CellLook.h"
#include "model/CellPalette.h"
#include "model/GridModel.h"

namespace CellLooks {

bool rightAligned(const GridModel &grid, int col)
{
    // A four-column grid is an extension table, so columns 1 to 3 are right-aligned. In any other
    // grid only column 2 is.
    return grid.ColCount() == 4 ? col >= 1 : col == 2;
}

bool isSelected(const GridModel &grid, int /*col*/, int row)
{
    // The blank row of an empty table is no entry: it is never drawn as one
    // chosen.
    return row >= 1 && !grid.isEmpty() && grid.isHighlighted(row);
}

CellLook lookOf(const CellPalette &palette, const GridModel &grid, int col, int row, bool selected)
{
    CellLook look;
    const QString &text = grid.cell(col, row);
    // The header row returns early, so selection never changes its colours.
    if (row == 0) {
        look.backColor = palette.HeaderBackColor;
        look.fontColor = palette.HeaderFontColor;
        look.text = text;
        look.alignment = Qt::AlignCenter;
        return look;
    }
    look.backColor = selected ? palette.SelectedBackColor : palette.CellBackColor;
    look.fontColor = selected ? palette.SelectedFontColor : palette.CellFontColor;
    if (rightAligned(grid, col)) {
        look.text = text + u' ';
        look.alignment = Qt::AlignRight | Qt::AlignVCenter;
    } else {
        look.text = u' ' + text;
        look.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    }
    return look;
}

} // namespace CellLooks
