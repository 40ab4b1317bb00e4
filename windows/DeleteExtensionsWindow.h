#pragma once

#include "windows/DeletionWindow.h"

// TForm5, "Deleting selected extensions": deletes every listed file of the extensions
// in "Selected extensions", logs each file, and drops the extensions that
// have no file left at the end. The work list (the hidden Memo2 of the
// design) is the run's own list of paths and sizes.
class TForm5 : public DeletionWindow
{
    Q_OBJECT

public:
    explicit TForm5(Workspace &ws, QWidget *parent = nullptr);
};
