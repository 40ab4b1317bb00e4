#pragma once

#include "platform/Shell.h"

// The desktop's own handlers: default applications, the file manager and the
// browser. On Linux: the desktop's default handler for files and web pages,
// and the freedesktop file-manager service for "Show in folder". On Windows:
// the shell's execute function.
class DesktopShell final : public Shell
{
public:
    void openFile(const QString &path, QObject *owner) override;
    void showInFolder(const QString &path, QObject *owner) override;
    void openUrl(const QString &url, QObject *owner) override;
};
