// DeleteExtensionsWindow, the window that deletes the files of the selected extensions.
#include "windows/DeleteExtensionsWindow.h"

DeleteExtensionsWindow::DeleteExtensionsWindow(Workspace &ws, QWidget *parent)
    : DeletionWindow(ws, DeletionRun::Source::SelectedExtensions, parent)
{
    setObjectName(QStringLiteral("deleteExtensionsWindow"));
    setWindowTitle(tr("Deleting selected extensions"));
}
