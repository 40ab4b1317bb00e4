#pragma once

#include "app/CellPalette.h"
#include "tables/TreemapPicture.h"

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>
#include <vector>

class QPainter;

// Everything needed to draw a TreemapPicture: the colour of each tile and
// the labels that fit, with their positions. Built once per layout, palette
// or font; paint() then only fills rectangles and draws the prepared texts.
class TreemapScene
{
public:
    // Colours come from `palette`, label sizes from `font`. `picture` and
    // `input` must be the ones the picture was computed from; the scene keeps
    // neither.
    void build(const TreemapInput &input, const TreemapPicture &picture, const CellPalette &palette,
               const QFont &font);

    // Draws the scene into `bounds` (the rectangle the picture was laid out
    // in, plus its frame). Edges are put on whole device pixels of the
    // painter's device, so the picture stays sharp at any pixel ratio.
    void paint(QPainter &painter, const QRectF &bounds) const;

    // The colours of tile `tile`, for the tests of contrast.
    QColor fillOf(int tile) const { return m_tiles[size_t(tile)].fill; }
    QColor labelColourOf(int tile) const { return m_tiles[size_t(tile)].label; }
    // The label lines drawn on the tile, joined by '\n'; empty when none fits.
    QString labelOf(int tile) const;

private:
    struct Line
    {
        QPointF baseline;
        QString text;
    };
    struct Tile
    {
        QRectF rect;
        QColor fill;
        QColor label;
        bool marked = false; // a selected extension: hatched and outlined
        QRectF textPlate;    // behind the label of a marked tile
        int firstLine = 0;
        int lineCount = 0;
    };

    // Puts on `tile` the first of `choices` whose lines all fit in `room`,
    // else the first line of the last choice cut with an ellipsis when a few
    // characters of it fit, else nothing.
    void addLabel(Tile &tile, const std::vector<QStringList> &choices, const QRectF &room);

    std::vector<Tile> m_tiles;
    std::vector<Line> m_lines;
    QColor m_background;
    QFont m_font;
    double m_ascent = 0.0;
    double m_lineHeight = 0.0;
};
