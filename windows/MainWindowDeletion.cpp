// TForm1, the main window: the deletion buttons and the end of a run in the
// tables. The deletion windows themselves are the program's to show.
#include "windows/MainWindow.h"
#include "delete/DeletionRun.h"
#include "model/Workspace.h"
#include "platform/Dialogs.h"
#include "scan/ScanController.h"
#include "tables/Analysis.h"

void TForm1::BitBtn2Click()
{
    // While a search runs (its window closed by the user) the tables are
    // about to be replaced: nothing is deleted.
    if (Scanner->isSearching())
        return;
    if (ws.StringGrid2.cell(1, 1).isEmpty())
        return; // no extension selected
    const QString detail
        = DeletionRun::previewText(DeletionRun::preview(ws, DeletionRun::Source::SelectedExtensions), ws.MoveToTrash);
    const QString question = ws.MoveToTrash ? QStringLiteral("Move the files of the selected extensions to the trash?")
                                            : QStringLiteral("Delete selected extensions?");
    if (ws.dialogs.askYesNo(question, detail, QStringLiteral("Confirmation")) != DialogAnswer::Yes)
        return;
    Q_EMIT extensionDeletionWanted();
}

void TForm1::BitBtn4Click()
{
    if (Scanner->isSearching())
        return;
    if (ws.StringGrid4.cell(0, 1).isEmpty())
        return; // no file selected
    const QString detail
        = DeletionRun::previewText(DeletionRun::preview(ws, DeletionRun::Source::SelectedFiles), ws.MoveToTrash);
    const QString question = ws.MoveToTrash ? QStringLiteral("Move selected files to the trash?")
                                            : QStringLiteral("Delete selected files?");
    if (ws.dialogs.askYesNo(question, detail, QStringLiteral("Confirmation")) != DialogAnswer::Yes)
        return;
    Q_EMIT fileDeletionWanted();
}

void TForm1::refoldExtensions()
{
    // The extension tables show what is still listed: figures of what is
    // left, no row without files.
    Analysis::refold(ws);
    Refresh2Click();
    Refresh1Click();
}

void TForm1::fileDeletionEnded(bool rowsKept)
{
    if (rowsKept)
        Refresh4Click();
    refoldExtensions();
    Showstatus1Click();
    Q_EMIT extensionTablesChanged();
}

void TForm1::extensionDeletionEnded(bool rowsKept)
{
    if (rowsKept)
        Refresh2Click();
    refoldExtensions();
    // "Available files" is listed again from the file list, which no longer
    // holds the deleted files.
    StringGrid1Click();
    Showstatus1Click();
    Q_EMIT extensionTablesChanged();
}
