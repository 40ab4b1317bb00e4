// MainWindow, the main window: the deletion buttons and the end of a run in the
// tables. The deletion windows themselves are the program's to show.
#include "windows/MainWindow.h"
#include "delete/DeletionRun.h"
#include "model/Workspace.h"
#include "platform/Dialogs.h"
#include "scan/ScanController.h"
#include "tables/Analysis.h"

void MainWindow::confirmExtensionDeletion()
{
    // While a search runs (its window closed by the user) the tables are
    // about to be replaced: nothing is deleted.
    if (m_scanner->isSearching())
        return;
    if (ws.selectedExtensions.cell(1, 1).isEmpty())
        return; // no extension selected
    const QString detail
        = DeletionRun::previewText(DeletionRun::preview(ws, DeletionRun::Source::SelectedExtensions), ws.moveToTrash);
    const QString question = ws.moveToTrash ? QStringLiteral("Move the files of the selected extensions to the trash?")
                                            : QStringLiteral("Delete selected extensions?");
    if (ws.dialogs.askYesNo(question, detail, QStringLiteral("Confirmation")) != DialogAnswer::Yes)
        return;
    Q_EMIT extensionDeletionWanted();
}

void MainWindow::confirmFileDeletion()
{
    if (m_scanner->isSearching())
        return;
    if (ws.selectedFiles.cell(0, 1).isEmpty())
        return; // no file selected
    const QString detail
        = DeletionRun::previewText(DeletionRun::preview(ws, DeletionRun::Source::SelectedFiles), ws.moveToTrash);
    const QString question = ws.moveToTrash ? QStringLiteral("Move selected files to the trash?")
                                            : QStringLiteral("Delete selected files?");
    if (ws.dialogs.askYesNo(question, detail, QStringLiteral("Confirmation")) != DialogAnswer::Yes)
        return;
    Q_EMIT fileDeletionWanted();
}

void MainWindow::refoldExtensions()
{
    // The extension tables show what is still listed: figures of what is
    // left, no row without files.
    Analysis::refold(ws);
    reorderSelectedExtensions();
    reorderAvailableExtensions();
}

void MainWindow::fileDeletionEnded(bool rowsKept)
{
    if (rowsKept)
        reorderSelectedFiles();
    refoldExtensions();
    updateStatusSummary();
    Q_EMIT extensionTablesChanged();
}

void MainWindow::extensionDeletionEnded(bool rowsKept)
{
    if (rowsKept)
        reorderSelectedExtensions();
    refoldExtensions();
    // "Available files" is listed again from the file list, which no longer
    // holds the deleted files.
    listFilesOfAvailableExtension();
    updateStatusSummary();
    Q_EMIT extensionTablesChanged();
}
