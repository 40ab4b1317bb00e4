#pragma once

#include <QLabel>

// One panel of a status bar: as wide as its window asks when there is room,
// and never narrower than the widest text it is made for (`sample`), so that
// a smaller window squeezes the panels' spare room, not their texts. A text
// is shown as plain text.
class StatusPanel : public QLabel
{
    Q_OBJECT

public:
    StatusPanel(int preferredWidth, const QString &sample, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int m_preferredWidth;
    QString m_sample;
};
