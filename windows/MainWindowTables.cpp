// MainWindow, the main window: what the four tables do together: analysis,
// listing, status, width linking, the extension map's requests and saving.
// Each reads the widget state it needs and calls one rule in core; each
// table orders and moves its own rows (TablePane).
#include "windows/MainWindow.h"
#include "model/CellPalette.h"
#include "model/Workspace.h"
#include "platform/Dialogs.h"
#include "settings/Settings.h"
#include "tables/Analysis.h"
#include "tables/CellLook.h"
#include "tables/Export.h"
#include "tables/Listing.h"
#include "tables/StatusSummary.h"
#include "tables/TreemapBuilder.h"
#include "tables/WidthLink.h"
#include "widgets/GridView.h"
#include "windows/TablePane.h"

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
    refoldUnderFilter();
    Analysis::analyzeFileList(ws);
    m_availableExtensionsPane->reorder();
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
    m_availableFilesPane->reorder();
    widenToFit(m_availableFilesView, ws, ws.availableFiles, ws.selectedFiles, {2});
}

void MainWindow::updateStatusSummary()
{
    StatusSummary::showStatus(ws);
}

void MainWindow::setCountOnDisk(bool on)
{
    ws.countOnDisk = on;
    m_countOnDiskAction->setChecked(on);
    const QString file = Settings::filePath(ws.programFolder);
    if (!Settings::writeCountOnDisk(file, on))
        ws.dialogs.showError(tr("Unable to write to %1").arg(file), QStringLiteral("Quorvex"));
    refoldUnderFilter();
    Analysis::refold(ws);
    Listing::remeasureFiles(ws);
    m_selectedExtensionsPane->reorder();
    m_availableExtensionsPane->reorder();
    m_availableFilesPane->reorder();
    m_selectedFilesPane->reorder();
    updateStatusSummary();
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
        m_availableExtensionsPane->moveHighlightedRows();
    } else if (const int selected = TreemapBuilder::rowOfExtension(ws.selectedExtensions, extension)) {
        ws.selectedExtensions.setRow(selected);
        m_selectedExtensionsPane->moveHighlightedRows();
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
        ws.dialogs.showError(MainWindow::tr("Unable to write to %1: not a regular file").arg(path),
                             QStringLiteral("Quorvex"));
        break;
    case Export::Saved::Failed:
        ws.dialogs.showError(MainWindow::tr("Unable to write to %1").arg(path), QStringLiteral("Quorvex"));
        break;
    }
}

} // namespace

void MainWindow::saveExtensionTable()
{
    const GridModel &table = m_extensionTable == 2 ? ws.selectedExtensions : ws.availableExtensions;
    saveTable(ws, tr("Save extension table"),
              m_extensionTable == 2 ? QStringLiteral("selected-extensions.csv") : QStringLiteral("extensions.csv"),
              Export::writeExtensions(Export::extensionRows(table), Export::Format::Csv));
}

void MainWindow::saveFileList()
{
    const GridModel &table = m_fileTable == 4 ? ws.selectedFiles : ws.availableFiles;
    saveTable(ws, tr("Save file list"),
              m_fileTable == 4 ? QStringLiteral("selected-files.csv") : QStringLiteral("files.csv"),
              Export::writeFiles(Export::fileRows(table), Export::Format::Csv, true));
}
