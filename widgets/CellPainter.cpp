/*
 * Paints one table cell from a CellLook: it fills the background, sets the text colour, then draws
 * the text clipped to the cell's width in the painter's current font.
 */
#include "widgets/CellPainter.h"
#include "tables/CellLook.h"

#include <QFontMetrics>
#include <QPainter>

namespace CellPainter {

void paint(QPainter &painter, const QRect &rect, const CellLook &look)
{
    painter.fillRect(rect, QColor::fromRgb(look.backColor));
    painter.setPen(QColor::fromRgb(look.fontColor));
    // The width is measured with the painter's font, so that the ellipsis lands where the drawn
    // text would overflow.
    const QString shown = painter.fontMetrics().elidedText(look.text, Qt::ElideRight, rect.width());
    painter.drawText(rect, int(look.alignment) | Qt::TextSingleLine, shown);
}

} // namespace CellPainter
