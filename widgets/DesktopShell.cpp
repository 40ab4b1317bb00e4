#include "widgets/DesktopShell.h"

#include <QUrl>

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

void execute(QObject *owner, const wchar_t *verb, const QString &file, const QString &parameters = {})
{
    ShellExecuteW(ownerWindow(owner), verb, reinterpret_cast<LPCWSTR>(file.utf16()),
                  parameters.isEmpty() ? nullptr : reinterpret_cast<LPCWSTR>(parameters.utf16()), nullptr,
                  SW_SHOWNORMAL);
}

} // namespace

void DesktopShell::openFile(const QString &path, QObject *owner) { execute(owner, L"open", path); }

void DesktopShell::showInFolder(const QString &path, QObject *owner)
{
    // Quoted: the explorer splits its arguments at commas and blanks, both of
    // which a file name may hold. A name can never hold a quote.
    execute(owner, nullptr, QStringLiteral("explorer.exe"), QStringLiteral("/select,\"%1\"").arg(path));
}

void DesktopShell::openUrl(const QString &url, QObject *owner) { execute(owner, L"open", url); }

#else

#include "platform/LocalFileUrl.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>

void DesktopShell::openFile(const QString &path, QObject *)
{
    QDesktopServices::openUrl(localFileUrl(path));
}

void DesktopShell::showInFolder(const QString &path, QObject *owner)
{
    const QUrl folder = localFolderUrl(path);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        QDesktopServices::openUrl(folder);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QString::fromLatin1(localFileUrl(path).toEncoded())} << QString();
    // Asynchronous, so a slow or absent file manager never blocks the window;
    // without one (no service, no activation) the folder opens instead.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), owner);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [folder](QDBusPendingCallWatcher *finished) {
                         if (finished->isError())
                             QDesktopServices::openUrl(folder);
                         finished->deleteLater();
                     });
}

void DesktopShell::openUrl(const QString &url, QObject *)
{
    // The program's addresses are already percent-encoded.
    const QUrl address(url, QUrl::StrictMode);
    if (address.isValid())
        QDesktopServices::openUrl(address);
}

#endif
