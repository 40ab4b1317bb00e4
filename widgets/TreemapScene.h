#pragma once

#include "model/CellPalette.h"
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
    void build(const TreemapInput &input, const TreemapPicture &picture, const CellPalette &palette, const QFont &font);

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
        QRectF textPlate; // behind the label of a marked tile
        int firstLine = 0;
        int lineCount = 0;
    };

    // The colours of the extension drawn `rank`-th, and of its files; kept
    // per palette, since they cost far more than drawing them.
    struct RankColours
    {
        QColor fill, label, fileFill, fileLabel;
    };
    const RankColours &coloursOf(int rank);

    // Room for a label of a few characters at least.
    bool roomForText(const QRectF &room) const;
    // Puts a label on `tile`, the first that fits in `room` of: `oneLine`;
    // the `stacked` lines when given (the first of them is `name`); `name` alone; `name` cut with an
    // ellipsis when four characters of it fit. Else no label.
    void placeLabel(Tile &tile, const QString &name, const QString &oneLine, const QStringList *stacked,
                    const QRectF &room);

    std::vector<Tile> m_tiles;
    std::vector<Line> m_lines;
    QColor m_background;
    CellPalette m_palette;
    std::vector<RankColours> m_rankColours;
    QColor m_otherFill, m_otherLabel;
    QFont m_font;
    double m_minTextWidth = 0.0;
    double m_ascent = 0.0;
    double m_lineHeight = 0.0;
};
