#pragma once

#include <QProgressBar>

// A bar that shows activity, not an amount: its value moves a block along
// the bar, so that every style draws it as something busy rather than as an
// empty box with a sliver at its end. Value and range keep their meaning for
// whoever sets them.
class ActivityBar : public QProgressBar
{
    Q_OBJECT

public:
    explicit ActivityBar(QWidget *parent = nullptr);

    // Where the block stands, in the bar's own coordinates.
    QRect blockRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
