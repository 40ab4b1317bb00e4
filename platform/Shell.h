#pragma once

#include <QString>

class QObject;

// What the program asks of the desktop shell. Each call tells whether the
// desktop took the request: false when nothing could be started for it (no
// handler for the file, no browser, no file manager). What the started
// program then does is its own.
class Shell
{
public:
    virtual ~Shell() = default;

    // Opens a file or document with the desktop's default handler.
    virtual bool openFile(const QString &path, QObject *owner) = 0;

    // Shows the file selected in the desktop's file manager.
    virtual bool showInFolder(const QString &path, QObject *owner) = 0;

    // Opens a web address in the default browser.
    virtual bool openUrl(const QString &url, QObject *owner) = 0;
};
