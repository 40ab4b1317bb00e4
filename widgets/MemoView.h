#pragma once

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QPointer>

class QAbstractItemModel;

// A read-only, memo-like view of a list model's lines: one line per row, no
// wrapping, both scroll bars. It paints only the lines in sight, so a list of
// millions of lines costs nothing to show, and it follows the end of the list
// while the user keeps it scrolled to the bottom. While lines stream in, it
// brings its scroll bars and position up to date and repaints at most every
// RepaintIntervalMs; a change after a quiet spell shows at the next turn of
// the event loop.
class MemoView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit MemoView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model);
    QAbstractItemModel *model() const { return m_model; }

    int lineHeight() const;
    // Index of the first line in sight.
    int topLine() const;

    static constexpr int RepaintIntervalMs = 100;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // Notes the line of first..last with the most characters, when it has
    // more than the line noted so far; measureNoted() widens the view to it
    // and forgets it.
    void noteLongest(int first, int last);
    void measureNoted();
    void updateScrollBars();
    // Changes to the list are gathered and shown at the next event-loop turn,
    // or, while they keep coming, once the interval since the last showing
    // has passed: a search hands lines over hundreds of times a second, and
    // every new scroll range costs a redraw of the scroll bars.
    void scheduleRefresh();
    void refresh();
    // Repaints now, or once the interval since the last paint has passed.
    void repaintSoon();

    QPointer<QAbstractItemModel> m_model;
    int m_widest = 0;
    int m_noted = -1;
    qsizetype m_notedLength = -1;
    bool m_refreshPending = false;
    bool m_followEnd = false;
    bool m_inRefresh = false;
    bool m_repaintPending = false;
    QElapsedTimer m_sincePaint;
    QElapsedTimer m_sinceRefresh;
};
