#pragma once

#include <QColor>

struct CellPalette;

// The colours of the treemap, taken from a style's cell palette: fills of
// distinct hues around the style's selection colour, light on a light cell
// background and dark on a dark one, and for each fill a label colour that
// reads on it.
namespace TreemapColours {

// Contrast of two colours as WCAG 2 defines it, from 1 to 21.
double contrast(const QColor &a, const QColor &b);

// True when the style's cells are dark.
bool darkCells(const CellPalette &palette);

// The fill of the extension drawn `rank`-th (0 = biggest). Neighbouring
// ranks are far apart in hue; every fill stands apart from the cell
// background and has a label colour with a contrast of at least 4.5.
QColor fill(const CellPalette &palette, int rank);

// A fill for the files drawn inside an extension of fill `parent`: the same
// hue, nearer the cell background, still readable.
QColor fileFill(const CellPalette &palette, const QColor &parent);

// A hueless fill for "other".
QColor otherFill(const CellPalette &palette);

// The cell text colour or the cell background colour, whichever contrasts
// more with `back`.
QColor labelOn(const CellPalette &palette, const QColor &back);

} // namespace TreemapColours
