#include "widgets/FacePictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace {

const QColor Skin(0xf6, 0xc9, 0x9f);
const QColor SkinShade(0xe0, 0xa8, 0x7c);
const QColor Hair(0x5a, 0x3a, 0x22);
const QColor Iris(0x2f, 0x6f, 0xb5);
const QColor Outline(0x6b, 0x45, 0x2c);

void drawEye(QPainter &p, QPointF centre, double width, QPointF look)
{
    p.setPen(QPen(Outline, 1.0));
    p.setBrush(Qt::white);
    p.drawEllipse(centre, width, 7.0);
    // The pupil keeps inside the white whatever the eye's width.
    const QPointF pupil = centre + QPointF(look.x() * (width - 3.5), look.y() * 3.2);
    p.setPen(Qt::NoPen);
    p.setBrush(Iris);
    p.drawEllipse(pupil, 4.0, 4.0);
    p.setBrush(QColor(0x15, 0x15, 0x20));
    p.drawEllipse(pupil, 2.2, 2.2);
    p.setBrush(Qt::white);
    p.drawEllipse(pupil + QPointF(-1.2, -1.3), 1.0, 1.0);
}

} // namespace

QImage facePicture(int number)
{
    const int index = qBound(1, number, 9) - 1;
    // Direction as seen by the viewer; diagonals a little shorter, so the
    // head turns about as far in every direction.
    double dx = index % 3 - 1;
    double dy = index / 3 - 1;
    if (dx != 0 && dy != 0) {
        dx *= 0.8;
        dy *= 0.8;
    }

    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, 100);
    sky.setColorAt(0, QColor(0xd8, 0xec, 0xfb));
    sky.setColorAt(1, QColor(0xa9, 0xd0, 0xef));
    p.fillRect(image.rect(), sky);

    // The body stays put; the head turns on it.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3f, 0x9d, 0x6a));
    p.drawEllipse(QPointF(50, 108), 42, 24);
    p.setBrush(SkinShade);
    p.drawRoundedRect(QRectF(42, 66, 16, 22), 5, 5);

    // The head moves a little toward the gaze, the face on it further: on a
    // turning ball the front travels more than the outline.
    const QPointF head(50 + 7 * dx, 45 + 5 * dy);
    const QPointF face = head + QPointF(9 * dx, 8 * dy);
    const double rx = 29, ry = 32;

    // Ears sit at the sides of the head and slide back as the face turns.
    p.setBrush(Skin);
    p.setPen(QPen(Outline, 1.0));
    for (int side : {-1, 1}) {
        const QPointF ear(head.x() + side * (rx - 1) - 6 * dx, head.y() + 3 - 4 * dy);
        p.drawEllipse(ear, 6, 8.5);
    }

    QPainterPath skull;
    skull.addEllipse(head, rx, ry);
    QRadialGradient shade(face + QPointF(-4, -6), 40);
    shade.setColorAt(0, Skin.lighter(106));
    shade.setColorAt(0.75, Skin);
    shade.setColorAt(1, SkinShade);
    p.setBrush(shade);
    p.drawPath(skull);

    // Hair: a cap on the head that follows the face, so it narrows when the
    // face lifts and widens when it bows.
    p.save();
    p.setClipPath(skull);
    p.setPen(Qt::NoPen);
    p.setBrush(Hair);
    p.drawEllipse(QPointF(face.x() - 2 * dx, face.y() - 30), 37, 20);
    p.drawEllipse(QPointF(face.x() + 9 - 2 * dx, face.y() - 17), 13, 6); // fringe
    p.restore();

    // The face is drawn on the head only: nothing of it sticks out past the
    // outline when it turns far.
    p.save();
    p.setClipPath(skull);

    // Eyes: the one on the far side of the turn looks narrower.
    const QPointF look(dx == 0 ? 0 : (dx > 0 ? 1 : -1), dy == 0 ? 0 : (dy > 0 ? 1 : -1));
    for (int side : {-1, 1}) {
        const double width = 6.6 - (side * dx > 0 ? 1.6 : 0) + (side * dx < 0 ? 0.5 : 0);
        const QPointF eye(face.x() + side * 11.5, face.y() - 3);
        drawEye(p, eye, width, look);
        // Brows lift when looking up.
        p.setPen(QPen(Hair, 2.0, Qt::SolidLine, Qt::RoundCap));
        const double lift = -3.0 * std::min(dy, 0.0);
        p.drawArc(QRectF(eye.x() - 7, eye.y() - 14 - lift, 14, 8), 30 * 16, 120 * 16);
    }

    // Cheeks, nose and smile sit on the front of the face and travel furthest.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf2, 0x8f, 0x8f, 110));
    for (int side : {-1, 1})
        p.drawEllipse(face + QPointF(side * 16 + 2 * dx, 9), 5, 3.5);
    const QPointF nose = face + QPointF(3 * dx, 6 + 2 * dy);
    p.setBrush(SkinShade);
    p.drawEllipse(nose, 3.2, 2.6);
    p.setPen(QPen(QColor(0xa0, 0x40, 0x3a), 2.0, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QPointF mouth = face + QPointF(3 * dx, 15 + 2 * dy);
    p.drawArc(QRectF(mouth.x() - 9, mouth.y() - 6, 18, 10), 200 * 16, 140 * 16);
    p.restore();

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Outline, 1.2));
    p.drawPath(skull);
    p.end();

    return image.convertToFormat(QImage::Format_RGB888);
}
