/*
 * Turns a laid-out TreemapPicture into drawable tiles and label lines. build() gives each tile a
 * fill and a label colour and, where text fits, appends its label lines to one shared list that
 * the tile indexes by firstLine and lineCount. Extension tiles take colours by the order they come
 * in, rank 0 first, and file tiles reuse the file colours of their extension's rank; rank colours
 * stay cached while the palette stays equal. paint() only snaps each tile to device pixels, fills
 * it, hatches marked tiles and draws the prepared lines.
 */
#include "widgets/TreemapScene.h"
#include "tables/TreemapTexts.h"
#include "widgets/TreemapColours.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Blank between the edge of a tile and its label.
constexpr double LabelInset = 3.0;
// Distance along the top edge between the hatch lines of a marked tile.
constexpr double HatchSpacing = 7.0;

} // namespace

// Grows the cache in order, each entry computed from its own index, so asking for rank 5 of an
// empty cache computes ranks 0 to 5; the returned reference is only good until the next call grows
// the vector.
const TreemapScene::RankColours &TreemapScene::coloursOf(int rank)
{
    while (int(m_rankColours.size()) <= rank) {
        RankColours c;
        c.fill = TreemapColours::fill(m_palette, int(m_rankColours.size()));
        c.label = TreemapColours::labelOn(m_palette, c.fill);
        c.fileFill = TreemapColours::fileFill(m_palette, c.fill);
        c.fileLabel = TreemapColours::labelOn(m_palette, c.fileFill);
        m_rankColours.push_back(c);
    }
    return m_rankColours[size_t(rank)];
}

void TreemapScene::build(const TreemapInput &input, const TreemapPicture &picture, const CellPalette &palette,
                         const QFont &font)
{
    m_tiles.clear();
    m_lines.clear();
    // A null m_otherFill marks a scene never built, so the first build computes the colours even
    // when the palette equals the default one held in m_palette.
    if (!(palette == m_palette) || m_otherFill == QColor()) {
        m_palette = palette;
        m_rankColours.clear();
        m_otherFill = TreemapColours::otherFill(palette);
        m_otherLabel = TreemapColours::labelOn(palette, m_otherFill);
    }
    m_background = QColor::fromRgb(QRgb(palette.CellBackColor));
    m_font = font;
    // Metrics are measured once here for roomForText and placeLabel; the minimum text width is two
    // average characters.
    const QFontMetricsF metrics(font);
    m_ascent = metrics.ascent();
    m_lineHeight = metrics.height();
    m_minTextWidth = 2 * metrics.averageCharWidth();

    const std::vector<TreemapTile> &tiles = picture.tiles();
    m_tiles.resize(tiles.size());
    // The rank of each extension tile, -1 for the rest; a file tile reads its extension's rank
    // here, so that extension's tile must come earlier in the picture's tiles.
    std::vector<int> rankOfTile(tiles.size(), -1);
    // Only extension tiles take a rank, so "other" and file tiles use up no hue.
    int rank = 0;
    for (size_t t = 0; t < tiles.size(); ++t) {
        const TreemapTile &from = tiles[t];
        Tile &tile = m_tiles[t];
        tile.rect = from.rect;
        // The label area is inset 3 at the sides and 1.5 at top and bottom: a 100 by 20 tile
        // leaves 94 by 17.
        const QRectF room = from.rect.adjusted(LabelInset, LabelInset / 2, -LabelInset, -LabelInset / 2);
        if (from.extension < 0) {
            tile.fill = m_otherFill;
            tile.label = m_otherLabel;
            if (roomForText(room)) {
                const auto parts = TreemapTexts::labelOfOther(input, picture.merged(), picture.otherBytes());
                const QStringList stacked{parts.name, parts.size, parts.share};
                placeLabel(tile, parts.name, parts.oneLine(), &stacked, room);
            }
            continue;
        }
        const TreemapExtension &e = input.extensions[size_t(from.extension)];
        if (from.file < 0) {
            rankOfTile[t] = rank;
            const RankColours &colours = coloursOf(rank++);
            tile.fill = colours.fill;
            tile.label = colours.label;
            tile.marked = e.selected;
            if (!roomForText(room))
                continue;
            const auto parts = TreemapTexts::labelOf(e, input.totalBytes);
            // Setting the bottom to top plus one line height cuts the room to a single line, and
            // no stacked form is offered.
            if (from.childCount > 0) { // the label keeps to the line above the files
                placeLabel(tile, parts.name, parts.oneLine(), nullptr,
                           room.adjusted(0, 0, 0, m_lineHeight - room.height()));
            } else {
                const QStringList stacked{parts.name, parts.size, parts.share};
                placeLabel(tile, parts.name, parts.oneLine(), &stacked, room);
            }
            continue;
        }
        // A file tile: the fill and label kept with its extension's rank.
        const RankColours &colours = coloursOf(rankOfTile[size_t(picture.tileOfExtension(from.extension))]);
        tile.fill = colours.fileFill;
        tile.label = colours.fileLabel;
        if (roomForText(room)) {
            const QString &name = e.biggest[size_t(from.file)].name;
            placeLabel(tile, name, name, nullptr, room);
        }
    }
}

bool TreemapScene::roomForText(const QRectF &room) const
{
    return room.height() >= m_lineHeight && room.width() >= m_minTextWidth;
}

// The texts chosen are appended to m_lines; textPlate spans the widest of them plus two pixels on
// each side, one line height per line.
void TreemapScene::placeLabel(Tile &tile, const QString &name, const QString &oneLine, const QStringList *stacked,
                              const QRectF &room)
{
    const QFontMetricsF metrics(m_font);
    const auto width = [&metrics](const QString &text) { return metrics.horizontalAdvance(text); };
    QStringList texts;
    const double nameWidth = width(name);
    double widest = nameWidth;
    // Every choice holds the name: when it does not fit, nothing else does.
    if (nameWidth > room.width()) {
        const QString cut = metrics.elidedText(name, Qt::ElideRight, room.width());
        // A name cut to a few characters tells little and clutters the
        // picture; the tooltip names the tile anyway.
        if (cut.size() < 5)
            return;
        texts << cut;
        widest = room.width();
    } else if (const double one = oneLine.size() == name.size() ? nameWidth : width(oneLine); one <= room.width()) {
        texts << oneLine;
        widest = one;
    } else if (stacked && double(stacked->size()) * m_lineHeight <= room.height()
               && std::all_of(stacked->begin() + 1, stacked->end(), [&](const QString &line) {
                      const double w = width(line);
                      widest = std::max(widest, w);
                      return w <= room.width();
                  })) {
        texts = *stacked; // the first stacked line is the name
    } else {
        texts << name;
        // widest is reset because a failed stacked check may already have raised it.
        widest = nameWidth;
    }
    tile.firstLine = int(m_lines.size());
    for (int k = 0; k < texts.size(); ++k)
        m_lines.push_back({QPointF(room.left(), room.top() + m_ascent + k * m_lineHeight), texts[k]});
    tile.lineCount = int(texts.size());
    tile.textPlate = QRectF(room.left() - 2, room.top(), widest + 4, double(texts.size()) * m_lineHeight);
}

QString TreemapScene::labelOf(int tile) const
{
    // A tile without a label has lineCount 0 and yields an empty string.
    const Tile &t = m_tiles[size_t(tile)];
    QStringList texts;
    for (int k = t.firstLine; k < t.firstLine + t.lineCount; ++k)
        texts << m_lines[size_t(k)].text;
    return texts.join(u'\n');
}

void TreemapScene::paint(QPainter &painter, const QRectF &bounds) const
{
    painter.fillRect(bounds, m_background);
    // The scale to device pixels as the painter applies it: when a widget is
    // rendered into an image, painter.device() is the widget, whose own
    // pixel ratio may not be the image's.
    const double ratio = std::max(1e-3, std::abs(painter.deviceTransform().m11()));
    // Rounds a coordinate to whole device pixels: at ratio 1.5, 10.4 becomes 15.6, rounds to 16,
    // and gives back 10.667.
    const auto snap = [ratio](double v) { return std::round(v * ratio) / ratio; };
    // One device pixel or more between neighbours: the background shows as
    // a thin line.
    const double gap = std::max(1.0, std::round(ratio)) / ratio;
    painter.setFont(m_font);

    for (const Tile &tile : m_tiles) {
        const double left = snap(tile.rect.left()), top = snap(tile.rect.top());
        QRectF r(left, top, snap(tile.rect.right()) - left, snap(tile.rect.bottom()) - top);
        // Only tiles wider and taller than two gaps lose the gap, so tiny tiles are not wiped out.
        if (r.width() > 2 * gap && r.height() > 2 * gap)
            r.adjust(0, 0, -gap, -gap);
        if (r.isEmpty())
            continue;
        painter.fillRect(r, tile.fill);
        if (tile.marked && r.width() >= 6 && r.height() >= 6) {
            QColor ink = tile.label;
            ink.setAlpha(110);
            std::vector<QLineF> hatch;
            // Each line runs down and left at 45 degrees from the top edge; running d to width
            // plus height sweeps the whole rectangle, and the clip below cuts what lies outside
            // it.
            for (double d = HatchSpacing; d < r.width() + r.height(); d += HatchSpacing)
                hatch.emplace_back(r.left() + d, r.top(), r.left() + d - r.height(), r.bottom());
            painter.save();
            painter.setClipRect(r);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(ink, 1.0));
            painter.drawLines(hatch.data(), int(hatch.size()));
            // A 2-pixel pen without antialiasing on a rectangle inset by 1 keeps the outline
            // inside r and on whole pixels.
            painter.setPen(QPen(tile.label, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.drawRect(r.adjusted(1, 1, -1, -1));
            painter.restore();
            // The plate is filled again with the tile's own fill so that hatching does not run
            // through the label.
            if (tile.lineCount > 0)
                painter.fillRect(tile.textPlate, tile.fill);
        }
        if (tile.lineCount == 0)
            continue;
        painter.setPen(tile.label);
        for (int k = tile.firstLine; k < tile.firstLine + tile.lineCount; ++k)
            painter.drawText(m_lines[size_t(k)].baseline, m_lines[size_t(k)].text);
    }
}
