/*
 * A widget that owns its input, the picture laid out from it and the scene drawn from both.
 * relayout() recomputes the picture from the input, the bounds and the font's line height,
 * rebuilds the scene, and drops press and tooltip state; it runs on construction, new data, resize
 * and font change, while a palette change only rebuilds the scene. Mouse events find tiles through
 * the picture and turn a press and a release on one tile into a click signal. Tooltips are shown
 * in a label window of the view's own, placed near the cursor, kept on screen, and hidden on
 * press, leave, hide and relayout.
 */
#include "widgets/TreemapView.h"
#include "tables/TreemapTexts.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <cmath>

TreemapView::TreemapView(QWidget *parent)
    : QWidget(parent)
{
    // Mouse tracking lets mouseMoveEvent follow the pointer without a button held, to move a tip
    // that is showing.
    setMouseTracking(true);
    // The scene fills the whole rectangle with the background first, so Qt need not clear it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_tip = new QLabel(this, Qt::ToolTip);
    m_tip->setObjectName(QStringLiteral("treemapTip"));
    m_tip->setTextFormat(Qt::PlainText);
    m_tip->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_tip->setMargin(4);
    m_tip->setAutoFillBackground(true);
    m_tip->hide();
    // Lays out the empty input, so that paint has a scene from the start.
    relayout();
}

void TreemapView::setData(TreemapInput input)
{
    m_input = std::move(input);
    relayout();
}

void TreemapView::setCellPalette(const CellPalette &palette)
{
    // An unchanged palette costs nothing; a changed one rebuilds colours on the current picture
    // without a new layout.
    if (palette == m_palette)
        return;
    m_palette = palette;
    m_scene.build(m_input, m_picture, m_palette, font());
    update();
}

// A 480 by 320 view lays out in (1, 1, 479, 319).
QRectF TreemapView::layoutBounds() const
{
    // One pixel of frame at the top and left; tiles leave theirs at the
    // bottom and right.
    return QRectF(1, 1, std::max(0, width() - 1), std::max(0, height() - 1));
}

void TreemapView::relayout()
{
    TreemapMetrics metrics;
    // Rounded up to whole pixels for the layout.
    metrics.labelHeight = std::ceil(QFontMetricsF(font()).height());
    m_picture = TreemapPicture::compute(m_input, layoutBounds(), metrics);
    m_scene.build(m_input, m_picture, m_palette, font());
    ++m_layoutCount;
    // Tile indices of the old picture mean nothing in the new one.
    m_pressedTile = -1;
    hideTip();
    update();
}

// The first extension whose name matches exactly; a null rectangle also when that extension has no
// tile of its own.
QRectF TreemapView::extensionRect(const QString &extension) const
{
    for (size_t i = 0; i < m_input.extensions.size(); ++i) {
        if (m_input.extensions[i].extension == extension) {
            const int tile = m_picture.tileOfExtension(int(i));
            return tile < 0 ? QRectF() : m_picture.tiles()[size_t(tile)].rect;
        }
    }
    return {};
}

QString TreemapView::toolTipAt(const QPointF &point) const
{
    const int t = m_picture.tileAt(point);
    if (t < 0)
        return {};
    const TreemapTile &tile = m_picture.tiles()[size_t(t)];
    if (tile.extension < 0)
        return TreemapTexts::toolTipOfOther(m_input, m_picture.merged(), m_picture.otherBytes());
    const TreemapExtension &e = m_input.extensions[size_t(tile.extension)];
    if (tile.file >= 0)
        return TreemapTexts::toolTipOfFile(e.biggest[size_t(tile.file)], e);
    return TreemapTexts::toolTipOfExtension(e, m_input.totalBytes);
}

QSize TreemapView::sizeHint() const
{
    return {480, 320};
}

QSize TreemapView::minimumSizeHint() const
{
    return {120, 80};
}

bool TreemapView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        // Handled here with the view's own label instead of QToolTip; returning true stops the
        // default tooltip.
        showTip(static_cast<QHelpEvent *>(event)->pos());
        return true;
    }
    return QWidget::event(event);
}

void TreemapView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_scene.paint(painter, rect());
}

void TreemapView::resizeEvent(QResizeEvent *)
{
    relayout();
}

void TreemapView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        relayout();
    QWidget::changeEvent(event);
}

void TreemapView::mousePressEvent(QMouseEvent *event)
{
    hideTip();
    // Only a left press records a tile; any other press clears it.
    m_pressedTile = event->button() == Qt::LeftButton ? m_picture.tileAt(event->position()) : -1;
}

void TreemapView::mouseReleaseEvent(QMouseEvent *event)
{
    // Cleared before any return, so one press never makes two clicks.
    const int pressed = m_pressedTile;
    m_pressedTile = -1;
    // A click is a press and a release on one tile; the release that ends a
    // double click has no press of its own and clicks nothing.
    if (event->button() != Qt::LeftButton || pressed < 0 || m_picture.tileAt(event->position()) != pressed)
        return;
    const TreemapTile &tile = m_picture.tiles()[size_t(pressed)];
    if (tile.extension < 0)
        return; // "other" stands for many rows
    const TreemapExtension &e = m_input.extensions[size_t(tile.extension)];
    if (tile.file >= 0)
        Q_EMIT fileClicked(e.extension, e.biggest[size_t(tile.file)].path());
    else
        Q_EMIT extensionClicked(e.extension);
}

void TreemapView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The double click takes the place of a second press, so clearing here leaves the release
    // after it nothing to click.
    m_pressedTile = -1;
    if (event->button() != Qt::LeftButton)
        return;
    const int t = m_picture.tileAt(event->position());
    // A double click on "other" emits nothing; file tiles emit their extension.
    if (t < 0 || m_picture.tiles()[size_t(t)].extension < 0)
        return;
    Q_EMIT extensionDoubleClicked(m_input.extensions[size_t(m_picture.tiles()[size_t(t)].extension)].extension);
}

void TreemapView::mouseMoveEvent(QMouseEvent *event)
{
    // Moves matter only while a tip shows; the tip first appears on a ToolTip event.
    if (!m_tip->isVisible())
        return;
    const QPoint pos = event->position().toPoint();
    // The tip is moved only when the pointer reaches another tile, so it stays put over one tile.
    if (m_picture.tileAt(pos) != m_tipTile)
        showTip(pos);
}

void TreemapView::leaveEvent(QEvent *)
{
    hideTip();
}

void TreemapView::hideEvent(QHideEvent *)
{
    hideTip(); // the tip is a window of its own and would stay behind
}

void TreemapView::showTip(const QPoint &pos)
{
    const QString text = toolTipAt(pos);
    if (text.isEmpty()) {
        hideTip();
        return;
    }
    m_tipTile = m_picture.tileAt(pos);
    // The label fills its background with Window, so the tooltip colours of the application
    // palette are copied into Window and WindowText.
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::ToolTipBase));
    palette.setColor(QPalette::WindowText, palette.color(QPalette::ToolTipText));
    m_tip->setPalette(palette);
    m_tip->setText(text);
    m_tip->adjustSize();
    // The tip sits 12 right and 18 below the pointer, then is clamped inside the screen's
    // available area so it is never cut off at an edge.
    QPoint at = mapToGlobal(pos) + QPoint(12, 18);
    if (const QScreen *s = screen()) {
        const QRect area = s->availableGeometry();
        at.setX(std::max(area.left(), std::min(at.x(), area.right() - m_tip->width())));
        at.setY(std::max(area.top(), std::min(at.y(), area.bottom() - m_tip->height())));
    }
    m_tip->move(at);
    m_tip->show();
}

void TreemapView::hideTip()
{
    m_tipTile = -1;
    if (m_tip)
        m_tip->hide();
}
