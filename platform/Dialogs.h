#pragma once

#include <QString>

class QObject;

// The answers a message box can give, in the program's own terms.
enum class DialogAnswer { Yes, No, Abort, Retry, Ignore, Close };

// Every message box of the program goes through this interface, so that
// tests can answer them by script. Boxes have no icon and show their texts
// as plain text, never as rich text.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // Yes and No, Yes the default button. Closing the box answers No.
    virtual DialogAnswer askYesNo(const QString &text, const QString &caption) = 0;

    // Abort, Retry and Ignore, Abort the default button. `owner` is the window
    // the box is modal to (nullptr: none). Closing the box answers Abort.
    virtual DialogAnswer askAbortRetryIgnore(const QString &text, const QString &caption,
                                             QObject *owner) = 0;

    // An error message with a single Close button.
    virtual void showError(const QString &text, const QString &caption) = 0;
};
