#pragma once

#include <QString>

class QObject;

// What the program asks of the desktop shell. The program checks nothing
// before or after these calls; what the desktop does with them is its own.
class Shell
{
public:
    virtual ~Shell() = default;

    // Opens a file or document with the desktop's default handler.
    virtual void openFile(const QString &path, QObject *owner) = 0;

    // Shows the file selected in the desktop's file manager.
    virtual void showInFolder(const QString &path, QObject *owner) = 0;

    // Opens a web address in the default browser.
    virtual void openUrl(const QString &url, QObject *owner) = 0;
};
