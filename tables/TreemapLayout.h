#pragma once

#include <QRectF>
#include <vector>

// The squarified treemap layout (Bruls, Huizing and van Wijk) and the rule
// that merges items too small to be seen. Plain numbers in, rectangles out:
// no widget, no text.
namespace TreemapLayout {

// Lays out the items in `bounds`, in the order given: rects[i] belongs to
// weights[i]. The free rectangle is filled row by row; a row runs along the
// free rectangle's shorter side and takes items while the next one does not
// make the row's most elongated rectangle worse. Given in descending order
// of weight, the items thus come out close to squares.
//
// Every item with a positive finite weight gets the area weight / sum of
// those weights * area of `bounds`, the rectangles do not overlap and
// together they cover `bounds`. An item of weight 0, negative or not finite
// gets a null rectangle, and so does every item when `bounds` is empty or no
// weight is positive.
std::vector<QRectF> squarify(const std::vector<double> &weights, const QRectF &bounds);

// The longer side of `rect` divided by its shorter side, at least 1;
// infinity when a side is 0.
double aspectRatio(const QRectF &rect);

// Which items to merge into one "other" item: those whose share of
// `boundsArea` would be below `minArea` (items of weight 0 or less included).
// A single small item is left alone, since an "other" of one item is that
// item. `kept` and `merged` hold indexes into `weights`, each in descending
// order of weight, ties in the order given.
struct Split
{
    std::vector<int> kept;
    std::vector<int> merged;
};
Split splitSmall(const std::vector<double> &weights, double boundsArea, double minArea);

} // namespace TreemapLayout
