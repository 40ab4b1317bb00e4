#include "widgets/ImageList.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

QIcon draw(const std::function<void(QPainter &)> &paint)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    p.end();
    return QIcon(pixmap);
}

void folder(QPainter &p)
{
    p.setPen(QPen(QColor(0x9A6B12), 1));
    p.setBrush(QColor(0xF2C14E));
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

QList<QIcon> makeImageList1()
{
    QList<QIcon> images;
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
    images << draw([](QPainter &p) { bin(p, QColor(0xE8A33D)); });
    images << draw([](QPainter &p) { bin(p, QColor(0xD9534F)); });
    images << draw([](QPainter &p) {
        QPainterPath octagon;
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
