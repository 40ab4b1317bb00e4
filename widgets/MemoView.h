#pragma once

#include <QAbstractScrollArea>
#include <QPointer>

class QAbstractItemModel;

// A read-only, memo-like view of a list model's lines: one line per row, no
// wrapping, both scroll bars. It paints only the lines in sight, so a list of
// millions of lines costs nothing to show, and it follows the end of the list
// while the user keeps it scrolled to the bottom.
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

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void measure(int first, int last);
    void updateScrollBars();
    // Changes to the list are gathered and shown once per event-loop turn,
    // however many lines a turn adds or removes.
    void scheduleRefresh();
    void refresh();

    QPointer<QAbstractItemModel> m_model;
    int m_widest = 0;
    bool m_refreshPending = false;
    bool m_followEnd = false;
};
