// MainWindow, the main window: the handlers of the four tables: analysis, ordering, moves,
// listing, status, drawing and width linking. Each reads the widget state it
// needs and calls one rule in core.
#include "windows/MainWindow.h"
#include "model/CellPalette.h"
#include "model/Workspace.h"
#include "platform/Dialogs.h"
#include "settings/Settings.h"
#include "tables/Analysis.h"
#include "tables/CellLook.h"
#include "tables/Export.h"
#include "tables/Listing.h"
#include "tables/Moves.h"
#include "tables/Ordering.h"
#include "tables/StatusSummary.h"
#include "tables/TreemapBuilder.h"
#include "tables/WidthLink.h"
#include "widgets/CellPainter.h"
#include "widgets/GridView.h"

#include <QAction>

namespace {

// Widens each of `cols` of `grid` so that its widest cell shows whole:
// numbers are never cut to "17 151 291 3...". A column is never narrowed. The
// paired table gets the same width at once, so that the width linking, which
// follows the focused table, keeps it instead of undoing it.
void widenToFit(const GridView *view, const Workspace &ws, GridModel &grid, GridModel &paired,
                std::initializer_list<int> cols)
{
    const QFontMetrics metrics = view->fontMetrics();
    for (const int col : cols) {
        // The longest text of a number column is its widest; one measure.
        int longest = -1;
        qsizetype length = -1;
        for (int row = 1; row < grid.RowCount(); ++row) {
            if (grid.cell(col, row).size() > length) {
                length = grid.cell(col, row).size();
                longest = row;
            }
        }
        if (longest < 0)
            continue;
        const QString shown = CellLooks::lookOf(ws.palette, grid, col, longest, false).text;
        const int needed = metrics.horizontalAdvance(shown) + 4; // the grid line and a pixel either side
        if (needed > grid.colWidth(col))
            grid.setColWidth(col, needed);
        if (needed > paired.colWidth(col))
            paired.setColWidth(col, needed);
    }
}

} // namespace

void MainWindow::analyzeFileList()
{
    Analysis::analyzeFileList(ws);
    reorderAvailableExtensions();
    widenToFit(m_availableExtensionsView, ws, ws.availableExtensions, ws.selectedExtensions, {1, 2, 3});
}

void MainWindow::clearTables()
{
    Analysis::clearTables(ws);
    Q_EMIT extensionTablesChanged();
}

void MainWindow::listFilesOfCurrentExtension()
{
    Listing::listChosenExtension(ws);
    reorderAvailableFiles();
    widenToFit(m_availableFilesView, ws, ws.availableFiles, ws.selectedFiles, {2});
}

void MainWindow::updateStatusSummary()
{
    StatusSummary::showStatus(ws);
}

void MainWindow::setCountOnDisk(bool on)
{
    ws.CountOnDisk = on;
    m_countOnDiskAction->setChecked(on);
    const QString file = Settings::filePath(ws.programFolder);
    if (!Settings::writeCountOnDisk(file, on))
        ws.dialogs.showError(QStringLiteral("Unable to write to %1").arg(file), QStringLiteral("Quorvex"));
    Analysis::refold(ws);
    Listing::remeasureFiles(ws);
    reorderSelectedExtensions();
    reorderAvailableExtensions();
    reorderAvailableFiles();
    reorderSelectedFiles();
    updateStatusSummary();
}

namespace {

// The key items and the direction item of table 1 to 4.
struct SortItems
{
    QAction *keys[3];
    QAction *reverse;
};

SortItems sortItems(MainWindow &form, int table)
{
    switch (table) {
    case 1: return {{form.m_sortAvailableExtensionsByNameAction, form.m_sortAvailableExtensionsByFilesAction, form.m_sortAvailableExtensionsByAmountAction}, form.m_reverseAvailableExtensionsAction};
    case 2: return {{form.m_sortSelectedExtensionsByNameAction, form.m_sortSelectedExtensionsByFilesAction, form.m_sortSelectedExtensionsByAmountAction}, form.m_reverseSelectedExtensionsAction};
    case 3: return {{form.m_sortAvailableFilesByNameAction, form.m_sortAvailableFilesByFolderAction, form.m_sortAvailableFilesBySizeAction}, form.m_reverseAvailableFilesAction};
    default: return {{form.m_sortSelectedFilesByNameAction, form.m_sortSelectedFilesByFolderAction, form.m_sortSelectedFilesBySizeAction}, form.m_reverseSelectedFilesAction};
    }
}

// Orders table 1 to 4 by its state in the workspace and shows that state in
// its pop-up menu, which is the user's view of it.
void refreshTable(MainWindow &form, int table)
{
    const SortState &state = form.ws.sort[table - 1];
    const SortItems items = sortItems(form, table);
    items.keys[state.key]->setChecked(true);
    items.reverse->setChecked(state.reverse);
    Ordering::reorder(form.ws.grid(table), state);
}

// A key item was chosen: it is the checked one from now on.
void chooseKey(MainWindow &form, int table, int key)
{
    form.ws.sort[table - 1].key = key;
}

// "Reverse order" has already toggled its check mark.
void takeDirection(MainWindow &form, int table)
{
    form.ws.sort[table - 1].reverse = sortItems(form, table).reverse->isChecked();
}

} // namespace

void MainWindow::reorderAvailableExtensions()
{
    refreshTable(*this, 1);
    Q_EMIT extensionTablesChanged();
}

void MainWindow::reorderSelectedExtensions()
{
    refreshTable(*this, 2);
    updateStatusSummary();
    Q_EMIT extensionTablesChanged();
}

void MainWindow::reorderAvailableFiles()
{
    refreshTable(*this, 3);
}

void MainWindow::reorderSelectedFiles()
{
    refreshTable(*this, 4);
    updateStatusSummary();
}

void MainWindow::sortAvailableExtensionsByName()
{
    chooseKey(*this, 1, 0);
    reorderAvailableExtensions();
}

void MainWindow::sortAvailableExtensionsByFiles()
{
    chooseKey(*this, 1, 1);
    reorderAvailableExtensions();
}

void MainWindow::sortAvailableExtensionsByAmount()
{
    chooseKey(*this, 1, 2);
    reorderAvailableExtensions();
}

void MainWindow::sortSelectedExtensionsByName()
{
    chooseKey(*this, 2, 0);
    reorderSelectedExtensions();
}

void MainWindow::sortSelectedExtensionsByFiles()
{
    chooseKey(*this, 2, 1);
    reorderSelectedExtensions();
}

void MainWindow::sortSelectedExtensionsByAmount()
{
    chooseKey(*this, 2, 2);
    reorderSelectedExtensions();
}

void MainWindow::sortAvailableFilesByName()
{
    chooseKey(*this, 3, 0);
    reorderAvailableFiles();
}

void MainWindow::sortAvailableFilesByFolder()
{
    chooseKey(*this, 3, 1);
    reorderAvailableFiles();
}

void MainWindow::sortAvailableFilesBySize()
{
    chooseKey(*this, 3, 2);
    reorderAvailableFiles();
}

void MainWindow::sortSelectedFilesByName()
{
    chooseKey(*this, 4, 0);
    reorderSelectedFiles();
}

void MainWindow::sortSelectedFilesByFolder()
{
    chooseKey(*this, 4, 1);
    reorderSelectedFiles();
}

void MainWindow::sortSelectedFilesBySize()
{
    chooseKey(*this, 4, 2);
    reorderSelectedFiles();
}

void MainWindow::reverseAvailableExtensions()
{
    takeDirection(*this, 1);
    reorderAvailableExtensions();
}

void MainWindow::reverseSelectedExtensions()
{
    takeDirection(*this, 2);
    reorderSelectedExtensions();
}

void MainWindow::reverseAvailableFiles()
{
    takeDirection(*this, 3);
    reorderAvailableFiles();
}

void MainWindow::reverseSelectedFiles()
{
    takeDirection(*this, 4);
    reorderSelectedFiles();
}

void MainWindow::listFilesOfAvailableExtension()
{
    ws.chosenExtension = ws.availableExtensions.cell(0, ws.availableExtensions.Row());
    listFilesOfCurrentExtension();
}

void MainWindow::listFilesOfSelectedExtension()
{
    ws.chosenExtension = ws.selectedExtensions.cell(0, ws.selectedExtensions.Row());
    listFilesOfCurrentExtension();
}

void MainWindow::addHighlightedExtensions()
{
    if (Moves::moveHighlightedRows(ws.availableExtensions, ws.selectedExtensions))
        reorderSelectedExtensions();
}

void MainWindow::removeHighlightedExtensions()
{
    if (Moves::moveHighlightedRows(ws.selectedExtensions, ws.availableExtensions))
        reorderAvailableExtensions();
}

void MainWindow::addHighlightedFiles()
{
    if (Moves::moveHighlightedRows(ws.availableFiles, ws.selectedFiles))
        reorderSelectedFiles();
}

void MainWindow::removeHighlightedFiles()
{
    if (Moves::moveHighlightedRows(ws.selectedFiles, ws.availableFiles))
        reorderAvailableFiles();
}

void MainWindow::addAllExtensions()
{
    if (Moves::moveAllRows(ws.availableExtensions, ws.selectedExtensions))
        reorderSelectedExtensions();
}

void MainWindow::removeAllExtensions()
{
    if (Moves::moveAllRows(ws.selectedExtensions, ws.availableExtensions))
        reorderAvailableExtensions();
}

void MainWindow::addAllFiles()
{
    if (Moves::moveAllRows(ws.availableFiles, ws.selectedFiles))
        reorderSelectedFiles();
}

void MainWindow::removeAllFiles()
{
    if (Moves::moveAllRows(ws.selectedFiles, ws.availableFiles))
        reorderAvailableFiles();
}

namespace {

// "Selected" is the table's selected range, which always holds the current
// cell; the view keeps that range in step with what the user does.
void drawCell(const Workspace &ws, const GridModel &grid, QPainter &painter, int col, int row, const QRect &rect)
{
    const bool selected = CellLooks::isSelected(grid, col, row);
    CellPainter::paint(painter, rect, CellLooks::lookOf(ws.palette, grid, col, row, selected));
}

} // namespace

void MainWindow::drawAvailableExtensionCell(QPainter &painter, int col, int row, const QRect &rect, bool)
{
    drawCell(ws, ws.availableExtensions, painter, col, row, rect);
}

void MainWindow::drawSelectedExtensionCell(QPainter &painter, int col, int row, const QRect &rect, bool)
{
    drawCell(ws, ws.selectedExtensions, painter, col, row, rect);
}

void MainWindow::drawAvailableFileCell(QPainter &painter, int col, int row, const QRect &rect, bool)
{
    drawCell(ws, ws.availableFiles, painter, col, row, rect);
}

void MainWindow::drawSelectedFileCell(QPainter &painter, int col, int row, const QRect &rect, bool)
{
    drawCell(ws, ws.selectedFiles, painter, col, row, rect);
}

void MainWindow::linkColumnWidths()
{
    WidthLink::linkWidths(ws.availableExtensions, ws.selectedExtensions, [this] { return m_availableExtensionsView->Focused(); });
    WidthLink::linkWidths(ws.availableFiles, ws.selectedFiles, [this] { return m_availableFilesView->Focused(); });
}

void MainWindow::showExtensionMap()
{
    Q_EMIT extensionMapWanted();
}

void MainWindow::chooseExtension(const QString &extension)
{
    if (const int row = TreemapBuilder::rowOfExtension(ws.availableExtensions, extension)) {
        ws.availableExtensions.setRow(row);
        listFilesOfAvailableExtension();
    } else if (const int selected = TreemapBuilder::rowOfExtension(ws.selectedExtensions, extension)) {
        ws.selectedExtensions.setRow(selected);
        listFilesOfSelectedExtension();
    }
}

void MainWindow::moveExtension(const QString &extension)
{
    // As a double click on its row: an available extension is selected, a
    // selected one goes back.
    if (const int row = TreemapBuilder::rowOfExtension(ws.availableExtensions, extension)) {
        ws.availableExtensions.setRow(row);
        addHighlightedExtensions();
    } else if (const int selected = TreemapBuilder::rowOfExtension(ws.selectedExtensions, extension)) {
        ws.selectedExtensions.setRow(selected);
        removeHighlightedExtensions();
    }
}

void MainWindow::chooseFile(const QString &extension, const QString &path)
{
    chooseExtension(extension);
    if (const int row = TreemapBuilder::rowOfFile(ws.availableFiles, path))
        ws.availableFiles.setRow(row);
}

namespace {

void saveTable(Workspace &ws, const QString &caption, const QString &suggested, const QByteArray &csv)
{
    const QString path = ws.dialogs.askSaveFileName(caption, suggested);
    if (path.isEmpty())
        return;
    switch (Export::save(path, csv)) {
    case Export::Saved::Yes: break;
    case Export::Saved::NotRegular:
        ws.dialogs.showError(QStringLiteral("Unable to write to %1: not a regular file").arg(path),
                             QStringLiteral("Quorvex"));
        break;
    case Export::Saved::Failed:
        ws.dialogs.showError(QStringLiteral("Unable to write to %1").arg(path), QStringLiteral("Quorvex"));
        break;
    }
}

} // namespace

void MainWindow::saveExtensionTable()
{
    const GridModel &table = m_extensionTable == 2 ? ws.selectedExtensions : ws.availableExtensions;
    saveTable(ws, QStringLiteral("Save extension table"),
              m_extensionTable == 2 ? QStringLiteral("selected-extensions.csv") : QStringLiteral("extensions.csv"),
              Export::writeExtensions(Export::extensionRows(table), Export::Format::Csv));
}

void MainWindow::saveFileList()
{
    const GridModel &table = m_fileTable == 4 ? ws.selectedFiles : ws.availableFiles;
    saveTable(ws, QStringLiteral("Save file list"),
              m_fileTable == 4 ? QStringLiteral("selected-files.csv") : QStringLiteral("files.csv"),
              Export::writeFiles(Export::fileRows(table), Export::Format::Csv, true));
}
