/*
 * Sizes a plain-text status label from a preferred width and a sample of the widest text it should
 * fit.
 */
#include "widgets/StatusPanel.h"

#include <QFontMetrics>

StatusPanel::StatusPanel(int preferredWidth, const QString &sample, QWidget *parent)
    : QLabel(parent)
    , m_preferredWidth(preferredWidth)
    , m_sample(sample)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize StatusPanel::sizeHint() const
{
    // The preferred width is used, raised to the minimum when the sample or the current text needs
    // more.
    return {std::max(m_preferredWidth, minimumSizeHint().width()), QLabel::sizeHint().height()};
}

QSize StatusPanel::minimumSizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // The room around the text is the contents margins on both sides, twice the label's margin,
    // and 6 pixels more.
    const int margins = contentsMargins().left() + contentsMargins().right() + 2 * margin() + 6;
    const int needed = std::max(metrics.horizontalAdvance(m_sample), metrics.horizontalAdvance(text()));
    // A panel with neither a sample nor a text may shrink to no width at all.
    return {m_sample.isEmpty() && text().isEmpty() ? 0 : needed + margins, QLabel::minimumSizeHint().height()};
}
