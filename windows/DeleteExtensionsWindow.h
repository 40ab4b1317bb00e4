#pragma once

#include "windows/DeletionWindow.h"

// DeleteExtensionsWindow, "Deleting selected extensions": deletes every listed file of the extensions
// in "Selected extensions", logs each file, and drops the extensions that
// have no file left at the end. The work list is the run's own list of
// paths and sizes.
class DeleteExtensionsWindow : public DeletionWindow
{
    Q_OBJECT

public:
    explicit DeleteExtensionsWindow(Workspace &ws, QWidget *parent = nullptr);
};
