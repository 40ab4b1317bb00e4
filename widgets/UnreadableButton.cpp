#include "widgets/UnreadableButton.h"
#include "model/UnreadableParts.h"
#include "platform/Dialogs.h"

UnreadableButton::UnreadableButton(const UnreadableParts &parts, Dialogs &dialogs, QWidget *parent)
    : QToolButton(parent)
    , m_parts(parts)
    , m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("unreadableButton"));
    // Flat, with a hand for a pointer, as a link is: it opens the list and
    // changes nothing. Its font is the window's, as every widget's is.
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setToolTip(tr("Show which and why"));
    connect(this, &QToolButton::clicked, this, &UnreadableButton::showList);
    refresh();
}

void UnreadableButton::refresh()
{
    setText(m_parts.summary());
    setVisible(!m_parts.isEmpty());
}

void UnreadableButton::showList()
{
    if (!m_parts.isEmpty())
        m_dialogs.showList(m_parts.summary(), m_parts.listing(), tr("Could not be read"));
}
