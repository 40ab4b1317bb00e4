// MainWindow, the main window: the reference pages and the help commands.
#include "windows/MainWindow.h"
#include "model/Workspace.h"
#include "platform/PathClipboard.h"
#include "platform/Shell.h"
#include "shell/ShellActions.h"
#include "shell/WebAddresses.h"

// "Selected extensions" has no reference-page items: both read table 1.
void MainWindow::viewAtFirstReferenceSite()
{
    ShellActions::openReferencePage(ws.availableExtensions, 1, ws.shell, ws.dialogs, this);
}

void MainWindow::viewAtSecondReferenceSite()
{
    ShellActions::openReferencePage(ws.availableExtensions, 2, ws.shell, ws.dialogs, this);
}

void MainWindow::openManual()
{
    ShellActions::openManual(ws.programFolder, ws.shell, ws.dialogs, this);
}

void MainWindow::openOnlineHelp()
{
    ShellActions::openWebPage(WebAddresses::OnlineHelp, ws.shell, ws.dialogs, this);
}

void MainWindow::showAbout()
{
    Q_EMIT aboutWanted();
}
