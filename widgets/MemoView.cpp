/*
 * Shows a list model's rows as plain text lines in a scroll area, one row per line, and paints
 * only the lines in sight. Model signals feed two paths. noteLongest records the longest candidate
 * line as rows arrive, and scheduleRefresh gathers changes into one refresh(). refresh measures
 * that line, resets the scroll ranges and, when the view sat at the bottom, scrolls to the new
 * end. It then hands painting to repaintSoon, which throttles viewport updates, and both throttles
 * use RepaintIntervalMs. The vertical bar counts lines and the horizontal bar counts pixels.
 */
#include "widgets/MemoView.h"
#include "model/LineListModel.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

MemoView::MemoView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    // With both bars always shown, a change of range never shows or hides a bar, so the viewport's
    // size and its count of visible lines stay put.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
}

void MemoView::setModel(QAbstractItemModel *model)
{
    // Disconnecting this object from the old model drops every lambda connected below, so the old
    // model's signals no longer reach this view.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    // The width and the noted line belonged to the old model's lines, so they start over.
    m_widest = 0;
    m_noted = -1;
    m_notedLength = -1;
    if (model) {
        connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
            const QScrollBar *bar = verticalScrollBar();
            // This is checked before the range grows: a bar at its maximum now means the user was
            // looking at the end, which refresh() then follows.
            if (bar->value() >= bar->maximum())
                m_followEnd = true;
            noteLongest(first, last);
            scheduleRefresh();
        });
        // Rows about to go take the row numbers noted with them.
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &MemoView::measureNoted);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &MemoView::scheduleRefresh);
        connect(model, &QAbstractItemModel::dataChanged, this, &MemoView::scheduleRefresh);
        // A reset may have changed every line, so the width starts from zero, the whole list is
        // noted again, and the view may become narrower.
        connect(model, &QAbstractItemModel::modelReset, this, [this] {
            m_widest = 0;
            m_noted = -1;
            m_notedLength = -1;
            if (m_model)
                noteLongest(0, m_model->rowCount() - 1);
            scheduleRefresh();
        });
        // Rows already in the model are noted here, since no rowsInserted signal will announce
        // them.
        noteLongest(0, model->rowCount() - 1);
    }
    refresh();
}

void MemoView::scheduleRefresh()
{
    // Only one refresh waits at a time, and it covers every change that arrives before it runs.
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    // After a quiet spell, or before the first refresh, the refresh is queued for the next turn of
    // the event loop; otherwise it waits out the rest of the interval. For example, 30 ms after
    // the last refresh the timer is set for 70 ms.
    if (!m_sinceRefresh.isValid() || m_sinceRefresh.elapsed() >= RepaintIntervalMs)
        QMetaObject::invokeMethod(this, &MemoView::refresh, Qt::QueuedConnection);
    else
        QTimer::singleShot(int(RepaintIntervalMs - m_sinceRefresh.elapsed()), this, &MemoView::refresh);
}

void MemoView::refresh()
{
    // The flag is cleared first, so a change that arrives from here on schedules another refresh.
    m_refreshPending = false;
    m_sinceRefresh.start();
    measureNoted();
    // Following the end scrolls on every hand-over; the drawing of it is
    // left to repaintSoon(). A user who scrolled away since the lines came
    // is left where they went.
    const QScrollBar *bar = verticalScrollBar();
    // Both tests are needed: m_followEnd says the bar was at the end when the rows came, and the
    // bar still being at its maximum says the user hasn't scrolled away since.
    const bool followEnd = m_followEnd && bar->value() >= bar->maximum();
    // m_inRefresh makes scrollContentsBy skip its immediate repaint while the range and value
    // change, which leaves one throttled repaint to repaintSoon().
    m_inRefresh = true;
    updateScrollBars();
    if (followEnd)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    m_inRefresh = false;
    m_followEnd = false;
    repaintSoon();
}

void MemoView::repaintSoon()
{
    // Laying out a screenful of long lines costs several milliseconds; a
    // search that hands lines over on every turn would spend most of the
    // GUI thread on drawing them.
    if (!m_sincePaint.isValid() || m_sincePaint.elapsed() >= RepaintIntervalMs) {
        viewport()->update();
        return;
    }
    // A repaint that is already waiting covers this request.
    if (m_repaintPending)
        return;
    m_repaintPending = true;
    // The delay is what remains of the interval since the last paint.
    QTimer::singleShot(int(RepaintIntervalMs - m_sincePaint.elapsed()), this, [this] {
        m_repaintPending = false;
        viewport()->update();
    });
}

void MemoView::scrollContentsBy(int, int)
{
    if (m_inRefresh)
        return; // refresh() repaints when it is done
    // Scrolling outside a refresh, such as by the user, repaints at once without the throttle.
    viewport()->update();
}

int MemoView::lineHeight() const
{
    // Line spacing includes the leading between lines, and both the vertical range and paintEvent
    // step by it.
    return fontMetrics().lineSpacing();
}

int MemoView::topLine() const
{
    // The value counts lines, not pixels, because updateScrollBars sets the range in rows.
    return verticalScrollBar()->value();
}

void MemoView::noteLongest(int first, int last)
{
    // Measuring every line would cost as much as drawing it; the line with
    // the most characters of what came since the last showing stands for
    // all of it, and is measured when it is shown.
    if (!m_model || last < first)
        return;
    int longest = -1;
    qsizetype longestLength = -1;
    // Whether the model offers LineLengthRole is decided from the first row of the range and then
    // used for every row in it.
    const bool lengthRole = m_model->data(m_model->index(first, 0), LineLengthRole).isValid();
    const auto lengthOf = [this, lengthRole](int row) -> qsizetype {
        const QModelIndex index = m_model->index(row, 0);
        return lengthRole ? m_model->data(index, LineLengthRole).toLongLong()
                          : m_model->data(index, Qt::DisplayRole).toString().size();
    };
    // A model that implements LongestLineSource picks the row itself; otherwise every row of the
    // range is scanned.
    if (const auto *source = dynamic_cast<const LongestLineSource *>(m_model.data())) {
        longest = source->longestLine(first, last);
        if (longest >= 0)
            longestLength = lengthOf(longest);
    } else {
        for (int i = first; i <= last; ++i) {
            const qsizetype length = lengthOf(i);
            if (length > longestLength) {
                longestLength = length;
                longest = i;
            }
        }
    }
    // A line no longer than the one already noted is ignored, so the noted line is the longest by
    // characters since the last measurement.
    if (longest >= 0 && longestLength > m_notedLength) {
        m_noted = longest;
        m_notedLength = longestLength;
    }
}

void MemoView::measureNoted()
{
    const int row = m_noted;
    // The noted line is forgotten even when it can't be measured, so the next batch starts afresh.
    m_noted = -1;
    m_notedLength = -1;
    // A noted row past the end of the model is skipped without measuring.
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return;
    const QString text = m_model->data(m_model->index(row, 0), Qt::DisplayRole).toString();
    // The 2^24-pixel-wide box keeps the single line from being clipped, so the bounding width is
    // the text's own; tabs are expanded just as paintEvent draws them.
    const QRect box = fontMetrics().boundingRect(QRect(0, 0, 1 << 24, lineHeight()),
                                                 Qt::TextSingleLine | Qt::TextExpandTabs, text);
    // m_widest only grows, by the text width plus two average characters, until setModel or a
    // reset clears it.
    m_widest = std::max(m_widest, box.width() + fontMetrics().averageCharWidth() * 2);
}

void MemoView::updateScrollBars()
{
    const int rows = m_model ? m_model->rowCount() : 0;
    const int visible = std::max(1, viewport()->height() / std::max(1, lineHeight()));
    verticalScrollBar()->setRange(0, std::max(0, rows - visible));
    verticalScrollBar()->setPageStep(visible);
    verticalScrollBar()->setSingleStep(1);
    // The horizontal range is in pixels: the widest line minus what the viewport shows.
    horizontalScrollBar()->setRange(0, std::max(0, m_widest - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(fontMetrics().averageCharWidth() * 2);
}

void MemoView::paintEvent(QPaintEvent *)
{
    // The timestamp is taken at every paint, even with no model, so repaintSoon throttles from the
    // real last paint.
    m_sincePaint.start();
    QPainter painter(viewport());
    if (!m_model)
        return;
    const int height = lineHeight();
    const int rows = m_model->rowCount();
    const int first = topLine();
    // Text starts 3 pixels from the left and moves left by the horizontal scroll in pixels.
    const int x = 3 - horizontalScrollBar()->value();
    painter.setPen(palette().color(QPalette::Text));
    // Drawing stops at the last row or once a line would start below the viewport; the first line
    // sits 1 pixel down.
    for (int i = first, y = 1; i < rows && y < viewport()->height(); ++i, y += height) {
        const QString text = m_model->data(m_model->index(i, 0), Qt::DisplayRole).toString();
        // The rectangle is at least as wide as the widest measured line, plus 10, so the text
        // isn't clipped before the viewport edge.
        painter.drawText(QRect(x, y, std::max(m_widest, viewport()->width()) + 10, height),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextExpandTabs, text);
    }
}

void MemoView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new height changes how many lines fit, which changes the vertical range and page step.
    updateScrollBars();
}

void MemoView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    // A new font or style changes lineHeight and the character width that both ranges depend on.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateScrollBars();
}
