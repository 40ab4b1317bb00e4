#pragma once

#include "platform/Shell.h"

#include <functional>

// The desktop's own handlers: default applications, the file manager and the
// browser. On Linux: the desktop's default handler for files and web pages,
// and the freedesktop file-manager service for "Show in folder". On Windows:
// the shell's execute function.
class DesktopShell final : public Shell
{
public:
    // "Show in folder" asks the file manager without waiting for it; when
    // neither it nor the folder's default handler could be started, the
    // answer comes later, to `lateFailure` with the path.
    explicit DesktopShell(std::function<void(const QString &path)> lateFailure = {});

    bool openFile(const QString &path, QObject *owner) override;
    bool showInFolder(const QString &path, QObject *owner) override;
    bool openUrl(const QString &url, QObject *owner) override;

private:
    std::function<void(const QString &path)> m_lateFailure;
};
