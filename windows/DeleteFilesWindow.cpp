// TForm4, the window that deletes the selected files.
#include "windows/DeleteFilesWindow.h"

TForm4::TForm4(Workspace &ws, QWidget *parent)
    : DeletionWindow(ws, DeletionRun::Source::SelectedFiles, parent)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Deleting selected files"));
}
