#include "widgets/TreemapScene.h"
#include "tables/TreemapTexts.h"
#include "widgets/TreemapColours.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <cmath>

namespace {

// Blank between the edge of a tile and its label.
constexpr double LabelInset = 3.0;
constexpr double HatchSpacing = 7.0;

QStringList lines(const TreemapTexts::LabelParts &parts)
{
    return {parts.name, parts.size, parts.share};
}

} // namespace

void TreemapScene::build(const TreemapInput &input, const TreemapPicture &picture, const CellPalette &palette,
                         const QFont &font)
{
    m_tiles.clear();
    m_lines.clear();
    m_background = QColor::fromRgb(QRgb(palette.CellBackColor));
    m_font = font;
    const QFontMetricsF metrics(font);
    m_ascent = metrics.ascent();
    m_lineHeight = metrics.height();

    const std::vector<TreemapTile> &tiles = picture.tiles();
    m_tiles.resize(tiles.size());
    int rank = 0;
    for (size_t t = 0; t < tiles.size(); ++t) {
        const TreemapTile &from = tiles[t];
        Tile &tile = m_tiles[t];
        tile.rect = from.rect;
        const QRectF room = from.rect.adjusted(LabelInset, LabelInset / 2, -LabelInset, -LabelInset / 2);
        if (from.extension < 0) {
            tile.fill = TreemapColours::otherFill(palette);
            tile.label = TreemapColours::labelOn(palette, tile.fill);
            const auto parts = TreemapTexts::labelOfOther(input, picture.merged(), picture.otherBytes());
            addLabel(tile, {{parts.oneLine()}, lines(parts), {parts.name}}, room);
            continue;
        }
        const TreemapExtension &e = input.extensions[size_t(from.extension)];
        if (from.file < 0) {
            tile.fill = TreemapColours::fill(palette, rank++);
            tile.label = TreemapColours::labelOn(palette, tile.fill);
            tile.marked = e.selected;
            const auto parts = TreemapTexts::labelOf(e, input.totalBytes);
            if (from.childCount > 0) // the label keeps to the line above the files
                addLabel(tile, {{parts.oneLine()}, {parts.name}}, room.adjusted(0, 0, 0, m_lineHeight - room.height()));
            else
                addLabel(tile, {{parts.oneLine()}, lines(parts), {parts.name}}, room);
            continue;
        }
        const Tile &parent = m_tiles[size_t(picture.tileOfExtension(from.extension))];
        tile.fill = TreemapColours::fileFill(palette, parent.fill);
        tile.label = TreemapColours::labelOn(palette, tile.fill);
        addLabel(tile, {{e.biggest[size_t(from.file)].name}}, room);
    }
}

void TreemapScene::addLabel(Tile &tile, const std::vector<QStringList> &choices, const QRectF &room)
{
    if (room.height() < m_lineHeight || room.width() < m_lineHeight)
        return;
    const QFontMetricsF metrics(m_font);
    const QStringList *chosen = nullptr;
    QString cut;
    for (const QStringList &choice : choices) {
        if (double(choice.size()) * m_lineHeight > room.height())
            continue;
        bool fits = true;
        for (const QString &line : choice)
            fits = fits && metrics.horizontalAdvance(line) <= room.width();
        if (fits) {
            chosen = &choice;
            break;
        }
    }
    if (!chosen) {
        // An ellipsis after fewer than two characters tells nothing.
        cut = metrics.elidedText(choices.back().front(), Qt::ElideRight, room.width());
        if (cut.size() < 3)
            return;
    }
    tile.firstLine = int(m_lines.size());
    const QStringList texts = chosen ? *chosen : QStringList{cut};
    double widest = 0.0;
    for (int k = 0; k < texts.size(); ++k) {
        m_lines.push_back({QPointF(room.left(), room.top() + m_ascent + k * m_lineHeight), texts[k]});
        widest = std::max(widest, metrics.horizontalAdvance(texts[k]));
    }
    tile.lineCount = int(texts.size());
    tile.textPlate = QRectF(room.left() - 2, room.top(), widest + 4, texts.size() * m_lineHeight);
}

QString TreemapScene::labelOf(int tile) const
{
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
    const auto snap = [ratio](double v) { return std::round(v * ratio) / ratio; };
    // One device pixel or more between neighbours: the background shows as
    // a thin line.
    const double gap = std::max(1.0, std::round(ratio)) / ratio;
    painter.setFont(m_font);

    for (const Tile &tile : m_tiles) {
        const double left = snap(tile.rect.left()), top = snap(tile.rect.top());
        QRectF r(left, top, snap(tile.rect.right()) - left, snap(tile.rect.bottom()) - top);
        if (r.width() > 2 * gap && r.height() > 2 * gap)
            r.adjust(0, 0, -gap, -gap);
        if (r.isEmpty())
            continue;
        painter.fillRect(r, tile.fill);
        if (tile.marked && r.width() >= 6 && r.height() >= 6) {
            QColor ink = tile.label;
            ink.setAlpha(110);
            std::vector<QLineF> hatch;
            for (double d = HatchSpacing; d < r.width() + r.height(); d += HatchSpacing)
                hatch.emplace_back(r.left() + d, r.top(), r.left() + d - r.height(), r.bottom());
            painter.save();
            painter.setClipRect(r);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(ink, 1.0));
            painter.drawLines(hatch.data(), int(hatch.size()));
            painter.setPen(QPen(tile.label, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.drawRect(r.adjusted(1, 1, -1, -1));
            painter.restore();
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
