#pragma once

#include "delete/DeletionWindow.h"

// "Deleting selected files": deletes the rows of "Selected files", logs each
// file, and drops the deleted rows at the end.
class TForm4 : public DeletionWindow
{
    Q_OBJECT

public:
    explicit TForm4(TForm1 &form1, QWidget *parent = nullptr);

protected:
    void finishTables(bool rowsKept) override;
};
