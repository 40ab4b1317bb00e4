// TForm1, the main window: shell actions, the clipboard and help commands.
#include "windows/MainWindow.h"
#include "model/Workspace.h"
#include "platform/PathClipboard.h"
#include "platform/Shell.h"
#include "shell/ShellActions.h"
#include "shell/WebAddresses.h"

#include <QClipboard>
#include <QGuiApplication>

void TForm1::Open1Click()
{
    ShellActions::openCurrentFile(ws.StringGrid3, ws.shell, ws.dialogs, this);
}
void TForm1::Open2Click()
{
    ShellActions::openCurrentFile(ws.StringGrid4, ws.shell, ws.dialogs, this);
}
void TForm1::Showinfolder1Click()
{
    ShellActions::showCurrentFileInFolder(ws.StringGrid3, ws.shell, ws.dialogs, this);
}
void TForm1::Showinfolder2Click()
{
    ShellActions::showCurrentFileInFolder(ws.StringGrid4, ws.shell, ws.dialogs, this);
}

// "Selected extensions" has no reference-page items: both read table 1.
void TForm1::Viewatreferencesite1Click()
{
    ShellActions::openReferencePage(ws.StringGrid1, 1, ws.shell, ws.dialogs, this);
}
void TForm1::Viewatreferencesite2Click()
{
    ShellActions::openReferencePage(ws.StringGrid1, 2, ws.shell, ws.dialogs, this);
}

void TForm1::Manual1Click()
{
    ShellActions::openManual(ws.ProgramFolder, ws.shell, ws.dialogs, this);
}
void TForm1::Onlinehelp1Click()
{
    ShellActions::openWebPage(WebAddresses::OnlineHelp, ws.shell, ws.dialogs, this);
}

void TForm1::Aboutprogram1Click()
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

void TForm1::Copypath1Click()
{
    copyPath(ws.StringGrid3);
}
void TForm1::Copypath2Click()
{
    copyPath(ws.StringGrid4);
}
