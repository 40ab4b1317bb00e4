#pragma once

#include <QString>
#include <QtGlobal>

struct CellPalette;
class GridModel;

// What one cell of a table is painted with: the colours, the text with its
// margin blank, and where the text stands.
struct CellLook
{
    quint32 backColor = 0;
    quint32 fontColor = 0;
    QString text;
    Qt::Alignment alignment;

    friend bool operator==(const CellLook &, const CellLook &) = default;
};

namespace CellLooks {

// True for the columns whose data is right-aligned: the figures of an
// extension table (1 to 3) and the size of a file table (2).
bool rightAligned(const GridModel &grid, int col);

// True when the cell's row is highlighted: every cell of a highlighted row
// is drawn selected. The blank row of an empty table is never selected: it
// must not look like an entry.
bool isSelected(const GridModel &grid, int col, int row);

// The header row (row 0) is centred in the header colours whatever the
// selection; a data cell takes the selected or the plain colours and gets one
// blank of margin on its aligned side (an empty cell thus draws a blank). All
// texts are centred vertically.
CellLook lookOf(const CellPalette &palette, const GridModel &grid, int col, int row, bool selected);

} // namespace CellLooks
