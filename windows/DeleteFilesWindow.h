#pragma once

#include "windows/DeletionWindow.h"

// TForm4, "Deleting selected files": deletes the rows of "Selected files", logs each
// file, and drops the deleted rows at the end.
class TForm4 : public DeletionWindow
{
    Q_OBJECT

public:
    explicit TForm4(Workspace &ws, QWidget *parent = nullptr);
};
