/*
 * Draws the progress bar as a block sliding along a framed base instead of the style's own bar.
 * blockRect() turns the value's place in the range into a left edge, and paintEvent() draws the
 * base and then the block there.
 */
#include "widgets/ActivityBar.h"

#include <QPainter>

ActivityBar::ActivityBar(QWidget *parent)
    : QProgressBar(parent)
{
    setTextVisible(false);
}

QRect ActivityBar::blockRect() const
{
    const QRect inside = rect().adjusted(2, 2, -2, -2);
    // The block is a sixth of the inner width, but at least 24 pixels, or the whole width when
    // that is narrower.
    const int width = std::max(inside.width() / 6, std::min(24, inside.width()));
    const int span = std::max(1, maximum() - minimum());
    const int travel = inside.width() - width;
    // The width is 64-bit so the product cannot overflow. For example, a 110-pixel bar is 106
    // inside with a 24-pixel block, and a value of 50 in 0 to 100 gives left = 2 + 82 * 50 / 100 =
    // 43.
    const int left = inside.left() + int(qint64(travel) * (value() - minimum()) / span);
    return {left, inside.top(), width, inside.height()};
}

void ActivityBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette &colours = palette();
    p.setPen(colours.color(QPalette::Mid));
    p.setBrush(colours.color(QPalette::Base));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(Qt::NoPen);
    p.setBrush(colours.color(QPalette::Highlight));
    p.drawRect(blockRect());
}
