#pragma once

#include "tables/TreemapInput.h"

#include <QPointF>
#include <QRectF>
#include <vector>

// Sizes, in the view's logical pixels, that decide what a treemap shows.
struct TreemapMetrics
{
    // An extension that would be drawn smaller than this goes into "other"
    // (when at least two do): a few pixels a side can neither be seen nor
    // pointed at.
    double minArea = 36.0;
    // The room an extension's own label takes at the top of its rectangle
    // when its files are drawn below it: a line of the view's font.
    double labelHeight = 16.0;
    // Blank kept between an extension's edge and its files.
    double padding = 2.0;
    // The second level needs at least this much room below the label.
    double minInnerWidth = 64.0;
    double minInnerHeight = 40.0;
    // A file that would be drawn smaller than this stays in the unlabelled
    // rest of its extension's rectangle.
    double minFileArea = 64.0;
};

// One rectangle of the picture.
struct TreemapTile
{
    QRectF rect;
    int extension = -1; // index into TreemapInput::extensions; -1 for "other"
    int file = -1; // index into that extension's `biggest`; -1 for the extension itself
    // The extension's files, as tiles firstChild .. firstChild + childCount - 1.
    int firstChild = 0;
    int childCount = 0;
};

// The laid-out treemap of a TreemapInput in a rectangle: first the
// extensions (and "other"), then, inside the big ones, their biggest files.
// Computing it is the costly part; drawing and pointing only read it.
class TreemapPicture
{
public:
    // Extensions are laid out biggest first with the squarified layout, their
    // areas in proportion to their bytes. Those that would fall below
    // metrics.minArea become one "other" tile (TreemapLayout::splitSmall);
    // extensions of 0 bytes are never drawn. An extension gets a second level
    // when its rectangle, less the padding and a label line, is at least
    // minInnerWidth x minInnerHeight: its biggest files that would cover at
    // least minFileArea there are laid out in that inner rectangle together
    // with the rest of the extension's bytes, each in proportion to its size.
    static TreemapPicture compute(const TreemapInput &input, const QRectF &bounds, const TreemapMetrics &metrics);

    // Extension and "other" tiles first (topCount() of them, biggest first),
    // then the file tiles.
    const std::vector<TreemapTile> &tiles() const { return m_tiles; }
    int topCount() const { return m_topCount; }

    // The extensions in "other", biggest first; empty when there is none.
    const std::vector<int> &merged() const { return m_merged; }
    qint64 otherBytes() const { return m_otherBytes; }
    // The tile of "other", or -1.
    int otherTile() const { return m_otherTile; }

    // The tile of the extension with index `extension`, or -1 when it is not
    // drawn on its own (merged, or of 0 bytes).
    int tileOfExtension(int extension) const;

    // What lies under `point`: the file tile when there is one there, else
    // the extension or "other" tile; -1 outside every tile. Points on an
    // edge shared by two tiles belong to the one laid out first.
    int tileAt(const QPointF &point) const;

private:
    void addFiles(const TreemapInput &input, int top, const TreemapMetrics &metrics);

    std::vector<TreemapTile> m_tiles;
    int m_topCount = 0;
    std::vector<int> m_merged;
    qint64 m_otherBytes = 0;
    int m_otherTile = -1;
    std::vector<int> m_tileOfExtension;
};
