// DeleteFilesWindow, the window that deletes the selected files.
#include "windows/DeleteFilesWindow.h"

DeleteFilesWindow::DeleteFilesWindow(Workspace &ws, QWidget *parent)
    : DeletionWindow(ws, DeletionRun::Source::SelectedFiles, parent)
{
    setObjectName(QStringLiteral("deleteFilesWindow"));
    setWindowTitle(tr("Deleting selected files"));
}
