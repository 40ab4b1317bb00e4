/*
 * Paints the program's small glyphs and its icon in code with QPainter instead of loading image
 * files. makeGlyphs builds each 16 x 16 glyph through draw(), which gives a painting function a
 * transparent, antialiased pixmap and wraps the result in an icon. folder() and bin() are shapes
 * that more than one glyph shares. programIcon draws one picture, laid out on a 128-unit square,
 * once for each size and adds each pixmap to the same icon.
 */
#include "widgets/ImageList.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

QIcon draw(const std::function<void(QPainter &)> &paint)
{
    QPixmap pixmap(16, 16);
    // The fill comes first because a new QPixmap's contents are undefined, and only the painted
    // shapes should show.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    // The painter is ended before the pixmap goes into the icon, so every stroke is in it.
    p.end();
    return QIcon(pixmap);
}

void folder(QPainter &p)
{
    p.setPen(QPen(QColor(0x9A6B12), 1));
    p.setBrush(QColor(0xF2C14E));
    // Coordinates ending in .5 put one-pixel outlines on pixel centres, so antialiasing doesn't
    // smear them over two pixels.
    p.drawRoundedRect(QRectF(1.5, 4.5, 11, 9), 1, 1);
    p.drawRect(QRectF(1.5, 3.0, 4.5, 2));
}

void bin(QPainter &p, const QColor &body)
{
    p.setPen(QPen(QColor(0x404040), 1));
    p.setBrush(body);
    p.drawRect(QRectF(3.5, 4.5, 9, 10));
    p.drawRect(QRectF(2.5, 2.5, 11, 2));
    p.drawLine(QPointF(6.5, 6.5), QPointF(6.5, 12.5));
    p.drawLine(QPointF(9.5, 6.5), QPointF(9.5, 12.5));
}

} // namespace

QList<QIcon> makeGlyphs()
{
    QList<QIcon> images;
    // The order of the appends is the index order of the image list, so a new glyph belongs at the
    // end, where no existing index moves.
    images << draw([](QPainter &p) {
        folder(p);
        p.setPen(QPen(QColor(0x1E8A32), 2.2));
        p.drawLine(QPointF(12, 8), QPointF(12, 15));
        p.drawLine(QPointF(8.5, 11.5), QPointF(15.5, 11.5));
    });
    images << draw([](QPainter &p) {
        p.setPen(QPen(QColor(0x2A5DB0), 2));
        p.setBrush(QColor(0xDDEBFF));
        p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
        p.setPen(QPen(QColor(0x303030), 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9.5, 9.5), QPointF(14.5, 14.5));
    });
    // The two bins share one shape and differ only in the colour of the body.
    images << draw([](QPainter &p) { bin(p, QColor(0xE8A33D)); });
    images << draw([](QPainter &p) { bin(p, QColor(0xD9534F)); });
    images << draw([](QPainter &p) {
        QPainterPath octagon;
        // a and b are where each side of the 1..15 square is cut to make the octagon's corners.
        const double a = 4.7, b = 11.3;
        octagon.moveTo(a, 1);
        octagon.lineTo(b, 1);
        octagon.lineTo(15, a);
        octagon.lineTo(15, b);
        octagon.lineTo(b, 15);
        octagon.lineTo(a, 15);
        octagon.lineTo(1, b);
        octagon.lineTo(1, a);
        octagon.closeSubpath();
        p.setPen(QPen(QColor(0x8B1A1A), 1));
        p.setBrush(QColor(0xD43F3A));
        p.drawPath(octagon);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 7, 8, 2));
    });
    return images;
}

QIcon programIcon()
{
    // The picture of packaging/io.github.quorvex.Quorvex.svg, drawn on a
    // 128-unit square: a disk of bars growing shorter, and a mark that
    // takes them away.
    QIcon icon;
    // Each size is drawn afresh at its own pixel size instead of being scaled from one bitmap.
    for (const int size : {16, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // The scale maps the 128-unit layout onto the pixmap. At 32 pixels the factor is 0.25, so
        // the disk rectangle (10, 18, 108, 92) lands at (2.5, 4.5, 27, 23).
        p.scale(size / 128.0, size / 128.0);
        QLinearGradient disk(0, 18, 0, 110);
        disk.setColorAt(0, QColor(0x2f, 0x8f, 0xd0));
        disk.setColorAt(1, QColor(0x07, 0x64, 0x8f));
        p.setPen(Qt::NoPen);
        p.setBrush(disk);
        p.drawRoundedRect(QRectF(10, 18, 108, 92), 14, 14);
        const struct
        {
            qreal y, width, opacity;
        } bars[] = {{34, 56, 1}, {52, 40, 0.85}, {70, 24, 0.7}, {88, 12, 0.55}};
        for (const auto &bar : bars) {
            p.setOpacity(bar.opacity);
            p.setBrush(QColor(0xea, 0xea, 0xea));
            p.drawRoundedRect(QRectF(22, bar.y, bar.width, 10), 4, 4);
        }
        // Opacity goes back to 1, or the mark would be drawn as faint as the last bar.
        p.setOpacity(1);
        p.setBrush(QColor(0xf4, 0xdc, 0x77));
        p.setPen(QPen(QColor(0x81, 0x56, 0x00), 4));
        p.drawEllipse(QPointF(90, 78), 20, 20);
        p.setPen(QPen(QColor(0x81, 0x56, 0x00), 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(81, 69), QPointF(99, 87));
        p.drawLine(QPointF(99, 69), QPointF(81, 87));
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
