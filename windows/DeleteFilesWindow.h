#pragma once

#include "windows/DeletionWindow.h"

// DeleteFilesWindow, "Deleting selected files": deletes the rows of "Selected files", logs each
// file, and drops the deleted rows at the end.
class DeleteFilesWindow : public DeletionWindow
{
    Q_OBJECT

public:
    explicit DeleteFilesWindow(Workspace &ws, QWidget *parent = nullptr);
};
