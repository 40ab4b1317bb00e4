#pragma once

#include <QString>

class QObject;

// The answers a message box can give, in the program's own terms.
enum class DialogAnswer { Yes, No, Abort, Retry, Ignore, IgnoreAll, Close };

// Every message box of the program goes through this interface, so that
// tests can answer them by script. Boxes have no icon and show their texts
// as plain text, never as rich text. `detail`, when not empty, stands under
// the box's own words and says what the box is about (a path, a reason, a
// count).
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // Yes and No, No the default button, so that Enter or a stray key never
    // starts what the box asks about. Closing the box answers No.
    virtual DialogAnswer askYesNo(const QString &text, const QString &detail, const QString &caption) = 0;

    // Abort, Retry, Ignore and "Ignore all", Abort the default button.
    // `owner` is the window the box is modal to (nullptr: none). Closing the
    // box answers Abort.
    virtual DialogAnswer askAbortRetryIgnore(const QString &text, const QString &detail, const QString &caption,
                                             QObject *owner)
        = 0;

    // An error message with a single Close button.
    virtual void showError(const QString &text, const QString &caption) = 0;

    // A list to read, with a single Close button: `text` above it and
    // `list`, one item a line, in a box of its own that scrolls and lets
    // the lines be copied. This base version shows both as an error message.
    virtual void showList(const QString &text, const QString &list, const QString &caption)
    {
        showError(text + QStringLiteral("\n\n") + list, caption);
    }

    // Where to save a file: the path the user chose, or the empty text when
    // the user cancelled. `suggested` is the name offered first. This base
    // version answers as a user who cancels.
    virtual QString askSaveFileName(const QString &caption, const QString &suggested)
    {
        Q_UNUSED(caption);
        Q_UNUSED(suggested);
        return {};
    }
};
