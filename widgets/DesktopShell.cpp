#include "widgets/DesktopShell.h"

#include <QUrl>

DesktopShell::DesktopShell(std::function<void(const QString &path)> lateFailure)
    : m_lateFailure(std::move(lateFailure))
{
}

#ifdef Q_OS_WIN

#include <QWidget>
#include <qt_windows.h>
#include <shellapi.h>

namespace {

HWND ownerWindow(QObject *owner)
{
    auto *widget = qobject_cast<QWidget *>(owner);
    return widget ? reinterpret_cast<HWND>(widget->window()->winId()) : nullptr;
}

bool execute(QObject *owner, const wchar_t *verb, const QString &file, const QString &parameters = {})
{
    // Values above 32 mean the shell started something.
    const auto result = ShellExecuteW(ownerWindow(owner), verb, reinterpret_cast<LPCWSTR>(file.utf16()),
                                      parameters.isEmpty() ? nullptr : reinterpret_cast<LPCWSTR>(parameters.utf16()),
                                      nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

} // namespace

bool DesktopShell::openFile(const QString &path, QObject *owner)
{
    return execute(owner, L"open", path);
}

bool DesktopShell::showInFolder(const QString &path, QObject *owner)
{
    // Quoted: the explorer splits its arguments at commas and blanks, both of
    // which a file name may hold. A name can never hold a quote.
    return execute(owner, nullptr, QStringLiteral("explorer.exe"), QStringLiteral("/select,\"%1\"").arg(path));
}

bool DesktopShell::openUrl(const QString &url, QObject *owner)
{
    return execute(owner, L"open", url);
}

#else

#include "platform/LocalFileUrl.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>

bool DesktopShell::openFile(const QString &path, QObject *)
{
    return QDesktopServices::openUrl(localFileUrl(path));
}

bool DesktopShell::showInFolder(const QString &path, QObject *owner)
{
    const QUrl folder = localFolderUrl(path);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return QDesktopServices::openUrl(folder);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QString::fromLatin1(localFileUrl(path).toEncoded())} << QString();
    // Asynchronous, so a slow or absent file manager never blocks the window;
    // without one (no service, no activation) the folder opens instead.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), owner);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [folder, path, late = m_lateFailure](QDBusPendingCallWatcher *finished) {
                         if (finished->isError() && !QDesktopServices::openUrl(folder) && late)
                             late(path);
                         finished->deleteLater();
                     });
    return true;
}

bool DesktopShell::openUrl(const QString &url, QObject *)
{
    // The program's addresses are already percent-encoded.
    const QUrl address(url, QUrl::StrictMode);
    return address.isValid() && QDesktopServices::openUrl(address);
}

#endif
