// TForm1, the main window: the handlers of the four tables: analysis, ordering, moves,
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

void TForm1::Analyzefilesinfo1Click()
{
    Analysis::analyzeFileList(ws);
    Refresh1Click();
    widenToFit(StringGrid1, ws, ws.StringGrid1, ws.StringGrid2, {1, 2, 3});
}

void TForm1::Cleartables1Click()
{
    Analysis::clearTables(ws);
    Q_EMIT extensionTablesChanged();
}

void TForm1::Showfileswithextension1Click()
{
    Listing::listChosenExtension(ws);
    Refresh3Click();
    widenToFit(StringGrid3, ws, ws.StringGrid3, ws.StringGrid4, {2});
}

void TForm1::Showstatus1Click()
{
    StatusSummary::showStatus(ws);
}

void TForm1::setCountOnDisk(bool on)
{
    ws.CountOnDisk = on;
    m_countOnDiskAction->setChecked(on);
    const QString file = Settings::filePath(ws.ProgramFolder);
    if (!Settings::writeCountOnDisk(file, on))
        ws.dialogs.showError(QStringLiteral("Unable to write to %1").arg(file), QStringLiteral("Quorvex"));
    Analysis::refold(ws);
    Listing::remeasureFiles(ws);
    Refresh2Click();
    Refresh1Click();
    Refresh3Click();
    Refresh4Click();
    Showstatus1Click();
}

namespace {

// The key items and the direction item of table 1 to 4.
struct SortItems
{
    QAction *keys[3];
    QAction *reverse;
};

SortItems sortItems(TForm1 &form, int table)
{
    switch (table) {
    case 1: return {{form.Sortbyextension1, form.Sortbyfiles1, form.Sortbyamount1}, form.Reverseorder1};
    case 2: return {{form.Sortbyextension2, form.Sortbyfiles2, form.Sortbyamount2}, form.Reverseorder2};
    case 3: return {{form.Sortbyfilename1, form.Sortbydirectory1, form.Sortbysize1}, form.Reverseorder3};
    default: return {{form.Sortbyfilename2, form.Sortbydirectory2, form.Sortbysize2}, form.Reverseorder4};
    }
}

// Orders table 1 to 4 by its state in the workspace and shows that state in
// its pop-up menu, which is the user's view of it.
void refreshTable(TForm1 &form, int table)
{
    const SortState &state = form.ws.sort[table - 1];
    const SortItems items = sortItems(form, table);
    items.keys[state.key]->setChecked(true);
    items.reverse->setChecked(state.reverse);
    Ordering::reorder(form.ws.grid(table), state);
}

// A key item was chosen: it is the checked one from now on.
void chooseKey(TForm1 &form, int table, int key)
{
    form.ws.sort[table - 1].key = key;
}

// "Reverse order" has already toggled its check mark.
void takeDirection(TForm1 &form, int table)
{
    form.ws.sort[table - 1].reverse = sortItems(form, table).reverse->isChecked();
}

} // namespace

void TForm1::Refresh1Click()
{
    refreshTable(*this, 1);
    Q_EMIT extensionTablesChanged();
}

void TForm1::Refresh2Click()
{
    refreshTable(*this, 2);
    Showstatus1Click();
    Q_EMIT extensionTablesChanged();
}

void TForm1::Refresh3Click()
{
    refreshTable(*this, 3);
}

void TForm1::Refresh4Click()
{
    refreshTable(*this, 4);
    Showstatus1Click();
}

void TForm1::Sortbyextension1Click()
{
    chooseKey(*this, 1, 0);
    Refresh1Click();
}

void TForm1::Sortbyfiles1Click()
{
    chooseKey(*this, 1, 1);
    Refresh1Click();
}

void TForm1::Sortbyamount1Click()
{
    chooseKey(*this, 1, 2);
    Refresh1Click();
}

void TForm1::Sortbyextension2Click()
{
    chooseKey(*this, 2, 0);
    Refresh2Click();
}

void TForm1::Sortbyfiles2Click()
{
    chooseKey(*this, 2, 1);
    Refresh2Click();
}

void TForm1::Sortbyamount2Click()
{
    chooseKey(*this, 2, 2);
    Refresh2Click();
}

void TForm1::Sortbyfilename1Click()
{
    chooseKey(*this, 3, 0);
    Refresh3Click();
}

void TForm1::Sortbydirectory1Click()
{
    chooseKey(*this, 3, 1);
    Refresh3Click();
}

void TForm1::Sortbysize1Click()
{
    chooseKey(*this, 3, 2);
    Refresh3Click();
}

void TForm1::Sortbyfilename2Click()
{
    chooseKey(*this, 4, 0);
    Refresh4Click();
}

void TForm1::Sortbydirectory2Click()
{
    chooseKey(*this, 4, 1);
    Refresh4Click();
}

void TForm1::Sortbysize2Click()
{
    chooseKey(*this, 4, 2);
    Refresh4Click();
}

void TForm1::Reverseorder1Click()
{
    takeDirection(*this, 1);
    Refresh1Click();
}

void TForm1::Reverseorder2Click()
{
    takeDirection(*this, 2);
    Refresh2Click();
}

void TForm1::Reverseorder3Click()
{
    takeDirection(*this, 3);
    Refresh3Click();
}

void TForm1::Reverseorder4Click()
{
    takeDirection(*this, 4);
    Refresh4Click();
}

void TForm1::StringGrid1Click()
{
    ws.ChosenExtension = ws.StringGrid1.cell(0, ws.StringGrid1.Row());
    Showfileswithextension1Click();
}

void TForm1::StringGrid2Click()
{
    ws.ChosenExtension = ws.StringGrid2.cell(0, ws.StringGrid2.Row());
    Showfileswithextension1Click();
}

void TForm1::StringGrid1DblClick()
{
    if (Moves::moveHighlightedRows(ws.StringGrid1, ws.StringGrid2))
        Refresh2Click();
}

void TForm1::StringGrid2DblClick()
{
    if (Moves::moveHighlightedRows(ws.StringGrid2, ws.StringGrid1))
        Refresh1Click();
}

void TForm1::StringGrid3DblClick()
{
    if (Moves::moveHighlightedRows(ws.StringGrid3, ws.StringGrid4))
        Refresh4Click();
}

void TForm1::StringGrid4DblClick()
{
    if (Moves::moveHighlightedRows(ws.StringGrid4, ws.StringGrid3))
        Refresh3Click();
}

void TForm1::Addtoselectedall1Click()
{
    if (Moves::moveAllRows(ws.StringGrid1, ws.StringGrid2))
        Refresh2Click();
}

void TForm1::Removefromselectedall1Click()
{
    if (Moves::moveAllRows(ws.StringGrid2, ws.StringGrid1))
        Refresh1Click();
}

void TForm1::Addtoselectedall2Click()
{
    if (Moves::moveAllRows(ws.StringGrid3, ws.StringGrid4))
        Refresh4Click();
}

void TForm1::Removeallfromselected1Click()
{
    if (Moves::moveAllRows(ws.StringGrid4, ws.StringGrid3))
        Refresh3Click();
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

void TForm1::StringGrid1DrawCell(QPainter &painter, int col, int row, const QRect &rect, bool)
{
    drawCell(ws, ws.StringGrid1, painter, col, row, rect);
}

void TForm1::StringGrid2DrawCell(QPainter &painter, int col, int row, const QRect &rect, bool)
{
    drawCell(ws, ws.StringGrid2, painter, col, row, rect);
}

void TForm1::StringGrid3DrawCell(QPainter &painter, int col, int row, const QRect &rect, bool)
{
    drawCell(ws, ws.StringGrid3, painter, col, row, rect);
}

void TForm1::StringGrid4DrawCell(QPainter &painter, int col, int row, const QRect &rect, bool)
{
    drawCell(ws, ws.StringGrid4, painter, col, row, rect);
}

void TForm1::Timer2Timer()
{
    WidthLink::linkWidths(ws.StringGrid1, ws.StringGrid2, [this] { return StringGrid1->Focused(); });
    WidthLink::linkWidths(ws.StringGrid3, ws.StringGrid4, [this] { return StringGrid3->Focused(); });
}

void TForm1::Extensionmap1Click()
{
    Q_EMIT extensionMapWanted();
}

void TForm1::chooseExtension(const QString &extension)
{
    if (const int row = TreemapBuilder::rowOfExtension(ws.StringGrid1, extension)) {
        ws.StringGrid1.setRow(row);
        StringGrid1Click();
    } else if (const int selected = TreemapBuilder::rowOfExtension(ws.StringGrid2, extension)) {
        ws.StringGrid2.setRow(selected);
        StringGrid2Click();
    }
}

void TForm1::moveExtension(const QString &extension)
{
    // As a double click on its row: an available extension is selected, a
    // selected one goes back.
    if (const int row = TreemapBuilder::rowOfExtension(ws.StringGrid1, extension)) {
        ws.StringGrid1.setRow(row);
        StringGrid1DblClick();
    } else if (const int selected = TreemapBuilder::rowOfExtension(ws.StringGrid2, extension)) {
        ws.StringGrid2.setRow(selected);
        StringGrid2DblClick();
    }
}

void TForm1::chooseFile(const QString &extension, const QString &path)
{
    chooseExtension(extension);
    if (const int row = TreemapBuilder::rowOfFile(ws.StringGrid3, path))
        ws.StringGrid3.setRow(row);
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

void TForm1::Saveextensiontable1Click()
{
    const GridModel &table = m_extensionTable == 2 ? ws.StringGrid2 : ws.StringGrid1;
    saveTable(ws, QStringLiteral("Save extension table"),
              m_extensionTable == 2 ? QStringLiteral("selected-extensions.csv") : QStringLiteral("extensions.csv"),
              Export::writeExtensions(Export::extensionRows(table), Export::Format::Csv));
}

void TForm1::Savefilelist1Click()
{
    const GridModel &table = m_fileTable == 4 ? ws.StringGrid4 : ws.StringGrid3;
    saveTable(ws, QStringLiteral("Save file list"),
              m_fileTable == 4 ? QStringLiteral("selected-files.csv") : QStringLiteral("files.csv"),
              Export::writeFiles(Export::fileRows(table), Export::Format::Csv, true));
}
