// MainWindow, the main window: the deletion buttons and the end of a run in the
// tables. The deletion windows themselves are the program's to show.
#include "windows/MainWindow.h"
#include "delete/DeletionRun.h"
#include "model/Workspace.h"
#include "platform/Dialogs.h"
#include "scan/ScanController.h"
#include "tables/Analysis.h"
#include "tables/FilterState.h"
#include "windows/TablePane.h"

void MainWindow::confirmDeletion(DeletionRun::Source source)
{
    const bool extensions = source == DeletionRun::Source::SelectedExtensions;
    // While a search runs (its window closed by the user) the tables are
    // about to be replaced: nothing is deleted.
    if (m_scanner->isSearching())
        return;
    // Nothing selected: column 1 of "Selected extensions" (its file count),
    // column 0 of "Selected files" (its name).
    if (extensions ? ws.selectedExtensions.cell(1, 1).isEmpty() : ws.selectedFiles.cell(0, 1).isEmpty())
        return;
    // A refold under way ends first: the files asked about are the ones
    // the tables show.
    m_filterState->finish();
    const DeletionRun::Preview preview = DeletionRun::preview(ws, source);
    const QString detail = extensions && m_filterState->isSet()
        ? m_filterState->previewText(preview.files, selectedExtensionNames(), preview.bytes, ws.moveToTrash)
        : DeletionRun::previewText(preview, ws.moveToTrash);
    const QString question = ws.moveToTrash
        ? (extensions ? tr("Move the files of the selected extensions to the trash?")
                      : tr("Move selected files to the trash?"))
        : (extensions ? tr("Delete selected extensions?") : tr("Delete selected files?"));
    if (ws.dialogs.askYesNo(question, detail, tr("Confirmation")) != DialogAnswer::Yes)
        return;
    if (extensions)
        Q_EMIT extensionDeletionWanted();
    else
        Q_EMIT fileDeletionWanted();
}

void MainWindow::refoldExtensions()
{
    // The extension tables show what is still listed: figures of what is
    // left, no row without files.
    refoldUnderFilter();
    Analysis::refold(ws);
    m_selectedExtensionsPane->reorder();
    m_availableExtensionsPane->reorder();
}

void MainWindow::fileDeletionEnded(bool rowsKept)
{
    if (rowsKept)
        m_selectedFilesPane->reorder();
    refoldExtensions();
    updateStatusSummary();
    Q_EMIT extensionTablesChanged();
}

void MainWindow::extensionDeletionEnded(bool rowsKept)
{
    if (rowsKept)
        m_selectedExtensionsPane->reorder();
    refoldExtensions();
    // "Available files" is listed again from the file list, which no longer
    // holds the deleted files.
    listFilesOfAvailableExtension();
    updateStatusSummary();
    Q_EMIT extensionTablesChanged();
}
