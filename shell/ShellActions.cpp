/*
 * Turns the current row of a file or extension table, or the program folder, into one path or
 * address and hands it to the shell. The helpers currentFilePath, referencePage and manualPath
 * compute that text and keep no state. Each action makes no call when the text is empty. tell
 * shows an error box only when the shell reports that it started nothing.
 */
#include "shell/ShellActions.h"
#include "model/GridModel.h"
#include "model/TextHelpers.h"
#include "platform/Dialogs.h"
#include "platform/PathCodec.h"
#include "platform/Shell.h"
#include "shell/WebAddresses.h"

#include <QCoreApplication>

namespace ShellActions {

QString currentFilePath(const GridModel &files)
{
    const int row = files.Row();
    // Column 1 holds the folder; column 0, read below, holds the name.
    const QString &directory = files.cell(1, row);
    // A current row the user took out of the highlight is not acted on.
    if (directory.isEmpty() || !files.isHighlighted(row))
        return {};
    // Joined with NativeSeparator whether or not the directory already ends in one.
    return directory + NativeSeparator + files.cell(0, row);
}

QString referencePage(int site, const QString &extension)
{
    if (extension.isEmpty())
        return {};
    // Names may hold bytes that are not text; the address carries the
    // original bytes, each one percent-encoded unless it is unreserved.
    const QString segment = QString::fromLatin1(PathCodec::encode(extension.toLower()).toPercentEncoding());
    // Any site other than 1, such as 0 or 3, gives the site 2 address.
    if (site == 1)
        return WebAddresses::ReferenceSite1Root + QStringLiteral("extension/") + segment;
    return WebAddresses::ReferenceSite2Root + segment + QStringLiteral("-file-extension");
}

QString manualPath(const QString &programFolder)
{
#ifdef Q_OS_WIN
    // On Windows the manual is a compiled help file joined with a backslash; elsewhere it is an
    // HTML page joined with a slash.
    return programFolder + QStringLiteral("\\Quorvex.chm");
#else
    return programFolder + QStringLiteral("/Quorvex.html");
#endif
}

QString failureText(const QString &what, const QString &target)
{
    // Any text other than these two names, "openFile" included, gives the general message, with
    // the target after the line break.
    if (what == u"showInFolder")
        return QCoreApplication::translate("ShellActions", "No file manager could be started to show\n") + target;
    if (what == u"openUrl")
        return QCoreApplication::translate("ShellActions", "No web browser could be started to open\n") + target;
    return QCoreApplication::translate("ShellActions", "Nothing could be started to open\n") + target;
}

namespace {

// started is the shell's own report; when it is true, nothing is shown.
void tell(bool started, Dialogs &dialogs, const QString &what, const QString &target)
{
    if (!started)
        dialogs.showError(failureText(what, target), QStringLiteral("Quorvex"));
}

} // namespace

void openCurrentFile(const GridModel &files, Shell &shell, Dialogs &dialogs, QObject *owner)
{
    const QString path = currentFilePath(files);
    if (!path.isEmpty())
        tell(shell.openFile(path, owner), dialogs, QStringLiteral("openFile"), path);
}

void showCurrentFileInFolder(const GridModel &files, Shell &shell, Dialogs &dialogs, QObject *owner)
{
    const QString path = currentFilePath(files);
    if (!path.isEmpty())
        tell(shell.showInFolder(path, owner), dialogs, QStringLiteral("showInFolder"), path);
}

void openReferencePage(const GridModel &extensions, int site, Shell &shell, Dialogs &dialogs, QObject *owner)
{
    const int row = extensions.Row();
    // An unhighlighted row yields an empty address, so no request is made.
    const QString address = extensions.isHighlighted(row) ? referencePage(site, extensions.cell(0, row)) : QString();
    if (!address.isEmpty())
        tell(shell.openUrl(address, owner), dialogs, QStringLiteral("openUrl"), address);
}

void openManual(const QString &programFolder, Shell &shell, Dialogs &dialogs, QObject *owner)
{
    // No test that the manual exists: a missing file is the desktop's to
    // report; that nothing at all could be started is ours.
    const QString path = manualPath(programFolder);
    // The path is never empty here, so unlike the table actions the shell is always called.
    tell(shell.openFile(path, owner), dialogs, QStringLiteral("openFile"), path);
}

void openWebPage(const QString &url, Shell &shell, Dialogs &dialogs, QObject *owner)
{
    tell(shell.openUrl(url, owner), dialogs, QStringLiteral("openUrl"), url);
}

} // namespace ShellActions
