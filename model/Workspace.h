#pragma once

#include "model/CellPalette.h"
#include "model/FileList.h"
#include "model/GridModel.h"
#include "model/StatusPanels.h"
#include "platform/FilterBounds.h"

#include <QObject>
#include <QString>

#include <functional>

class Dialogs;
class FileSystem;
class Shell;

// Which key a table is ordered by and in which direction. The pop-up menus
// show it; the ordering rules read it from here.
struct SortState
{
    int key = 2; // 0, 1 or 2: the key items in menu order
    bool reverse = false; // "Reverse order" checked
};

// The program's working data and process-wide state: the four tables, the
// file list, the figures and texts every rule reads and writes. Everything
// here lives on the GUI thread. The windows show it; the rules in core change
// it, so tests drive them without a window.
class Workspace : public QObject
{
    Q_OBJECT

public:
    Workspace(Dialogs &dialogs, Shell &shell, FileSystem &fileSystem, QObject *parent = nullptr);

    // "Available extensions", "Selected extensions", "Available files",
    // "Selected files".
    GridModel availableExtensions;
    GridModel selectedExtensions;
    GridModel availableFiles;
    GridModel selectedFiles;

    // Table 1 to 4.
    GridModel &grid(int table);

    // Forgets the last search: the file list is emptied, its total is 0 and
    // no extension is chosen. The tables, the deletion figures of the session
    // and the options stay.
    void clearSearch();
    SortState sort[4];

    // The file list (the lines of the file-list window).
    FileList fileList;

    // The main window's status bar: six panels.
    StatusPanels status{6};

    QString programFolder;
    // "Move to trash instead of deleting" (File menu): deletion runs move
    // each file to the desktop trash instead of deleting it.
    bool moveToTrash = false;
    // "Count space on disk" (View menu): the figures count the blocks files
    // take on their volume, each file once, instead of their sizes.
    bool countOnDisk = false;
    QString chosenExtension;
    qint64 totalSize = 0;
    qint64 deletedFileCount = 0;
    qint64 deletedSize = 0;
    // The part of the deleted files that went to the trash.
    qint64 trashedFileCount = 0;
    qint64 trashedSize = 0;
    // Files the deletion runs did not find where they were listed (moved
    // away, or removed by another program); never among the deleted.
    qint64 notFoundFileCount = 0;
    CellPalette palette;
    // The filter the tables are shown under: which lines of the file list
    // it keeps (unset: every line), and the bounds a file must still be
    // within when a deletion reaches it.
    std::function<bool(const FileList &, int)> filterKeeps;
    FilterBounds filterBounds;

    Dialogs &dialogs;
    Shell &shell;
    FileSystem &fileSystem;

Q_SIGNALS:
    void paletteChanged();
};
