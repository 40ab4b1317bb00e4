#pragma once

#include <QToolButton>

class Dialogs;
class UnreadableParts;

// A flat button for a status bar that says what a search could not read
// ("3 folders could not be read") and, when pressed, lists which and why,
// one "path: reason" a line. Hidden while there is nothing to say, so that a
// clean search looks as it always did.
class UnreadableButton : public QToolButton
{
    Q_OBJECT

public:
    UnreadableButton(const UnreadableParts &parts, Dialogs &dialogs, QWidget *parent = nullptr);

    // Shows the parts as they are now.
    void refresh();

private:
    void showList();

    const UnreadableParts &m_parts;
    Dialogs &m_dialogs;
};
