// TForm5, the window that deletes the files of the selected extensions.
#include "windows/DeleteExtensionsWindow.h"

TForm5::TForm5(Workspace &ws, QWidget *parent)
    : DeletionWindow(ws, DeletionRun::Source::SelectedExtensions, parent)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Deleting selected extensions"));
}
