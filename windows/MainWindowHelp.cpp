// MainWindow, the main window: shell actions, the clipboard and help commands.
#include "windows/MainWindow.h"
#include "model/Workspace.h"
#include "platform/PathClipboard.h"
#include "platform/Shell.h"
#include "shell/ShellActions.h"
#include "shell/WebAddresses.h"

#include <QClipboard>
#include <QGuiApplication>

void MainWindow::openAvailableFile()
{
    ShellActions::openCurrentFile(ws.availableFiles, ws.shell, ws.dialogs, this);
}
void MainWindow::openSelectedFile()
{
    ShellActions::openCurrentFile(ws.selectedFiles, ws.shell, ws.dialogs, this);
}
void MainWindow::showAvailableFileInFolder()
{
    ShellActions::showCurrentFileInFolder(ws.availableFiles, ws.shell, ws.dialogs, this);
}
void MainWindow::showSelectedFileInFolder()
{
    ShellActions::showCurrentFileInFolder(ws.selectedFiles, ws.shell, ws.dialogs, this);
}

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

namespace {

void copyPath(const GridModel &files)
{
    const QString path = ShellActions::currentFilePath(files);
    if (!path.isEmpty())
        QGuiApplication::clipboard()->setMimeData(pathMimeData(path));
}

} // namespace

void MainWindow::copyAvailableFilePath()
{
    copyPath(ws.availableFiles);
}
void MainWindow::copySelectedFilePath()
{
    copyPath(ws.selectedFiles);
}
