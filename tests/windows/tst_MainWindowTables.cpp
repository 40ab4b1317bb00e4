/*
 * Drives the main window's handlers for its four tables (available and selected extensions,
 * available and selected files) the way menus, keys, clicks and other windows drive them, then
 * checks model rows, the status text, the drawn pixels and saved CSV files. Before each test, init
 * builds a fresh Program over the fake dialogs and shell and the native file system, loads four
 * files under /p and analyses them. After each test, cleanup destroys the Program and fails if any
 * dialog was shown, so a test that expects a dialog must clear the record itself. Tables are
 * compared through `rows`, which joins each data row's cells with `|`.
 */
#include "app/Program.h"
#include "model/Workspace.h"
#include "platform/FileSystem.h"
#include "support/FakeDialogs.h"
#include "support/FakeShell.h"
#include "support/TableFixture.h"
#include "support/TempTree.h"
#include "support/WindowParts.h"
#include "tables/CellLook.h"
#include "widgets/GridView.h"
#include "windows/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace TableFixture;
using namespace WindowParts;

namespace {

// Waits for the next tick of the timer that links the paired tables' widths.
void waitForWidthLink(MainWindow &form)
{
    // The spy connects to the timer found by its object name, so renaming that child breaks every
    // caller; a failed wait returns from this helper only, after QtTest has recorded the failure.
    QSignalSpy ticks(part<QTimer>(form, QStringLiteral("widthLinkTimer")), &QTimer::timeout);
    QVERIFY(ticks.wait(5000));
}

} // namespace

// The table handlers of the main window, driven as the user and the other
// windows drive them.
class tst_MainWindowTables : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs init before each test function and cleanup after it, so no test sees another's
    // workspace.
    void init();
    void cleanup();
    void menusChooseKeyAndDirection();
    void refreshShowsTheStateInTheMenu();
    void selectedTablesRewriteTheStatus();
    void choosingAnExtensionListsItsFiles();
    void doubleClickMovesTheCurrentRow();
    void movesAllAndBack();
    void emptyTablesDoNothing();
    void numbersAreNeverCut();
    void theFocusedTableShowsItsCurrentCell();
    void savesTheTableThatHadTheKeyboard();
    void timerLinksWidthsFromTheFocusedTable();
    void drawsTheCurrentCellSelected();

private:
    // Declared before m_program, so these fakes are built before the Program that is given them
    // and destroyed after it.
    FakeDialogs m_dialogs;
    FakeShell m_shell;
    std::unique_ptr<Program> m_program;
    // Non-owning pointers into m_program, valid from init until cleanup resets it.
    MainWindow *form = nullptr;
    Workspace *ws = nullptr;
};

void tst_MainWindowTables::init()
{
    m_program = std::make_unique<Program>(m_dialogs, m_shell, FileSystem::native());
    form = m_program->mainWindow.get();
    ws = m_program->ws.get();
    // Makefile has no extension, so the analysis gives it a row with an empty extension cell; the
    // sizes sum to 10 + 2000 + 3000000000 + 7 = 3000002017.
    ws->fileList.appendFolder(QStringLiteral("/p"),
                              {{QStringLiteral("a.txt"), 10},
                               {QStringLiteral("b.doc"), 2000},
                               {QStringLiteral("c.txt"), 3000000000},
                               {QStringLiteral("Makefile"), 7}});
    // Set by hand to that sum because the share column divides by it: TXT holds 3000000010 /
    // 3000002017 ≈ 99.99993 %, shown as 100.00, and DOC's 2000 bytes round to 0.00.
    ws->totalSize = 3000002017;
    form->analyzeFileList();
}

void tst_MainWindowTables::cleanup()
{
    m_program.reset();
    QVERIFY(m_dialogs.shown().isEmpty());
}

void tst_MainWindowTables::menusChooseKeyAndDirection()
{
    // After the analysis the rows run by bytes, largest first; bytes are grouped by spaces and the
    // share is padded to six characters.
    QCOMPARE(rows(ws->availableExtensions), (QStringList{"TXT|2|3 000 000 010|100.00", "DOC|1|2 000|  0.00", "|1|7|  0.00"}));
    form->findChild<QAction *>(QStringLiteral("availableExtensionsSortByExtensionAction"))->trigger();
    // Slot 0 of ws->sort holds this table's sort state, and key 0 is the extension column.
    QCOMPARE(ws->sort[0].key, 0);
    QVERIFY(form->findChild<QAction *>(QStringLiteral("availableExtensionsSortByExtensionAction"))->isChecked() && !form->findChild<QAction *>(QStringLiteral("availableExtensionsSortByAmountAction"))->isChecked());
    // The empty extension of Makefile sorts before DOC and TXT.
    QCOMPARE(rows(ws->availableExtensions).first(), QStringLiteral("|1|7|  0.00"));
    // Reverse is a toggle: the first trigger flips the order, the second restores it.
    form->findChild<QAction *>(QStringLiteral("availableExtensionsReverseAction"))->trigger();
    QVERIFY(ws->sort[0].reverse);
    QCOMPARE(rows(ws->availableExtensions).first(), QStringLiteral("TXT|2|3 000 000 010|100.00"));
    form->findChild<QAction *>(QStringLiteral("availableExtensionsReverseAction"))->trigger();
    QVERIFY(!ws->sort[0].reverse);
    QCOMPARE(rows(ws->availableExtensions).first(), QStringLiteral("|1|7|  0.00"));
    // Files: equal counts stand with the later extension first.
    form->findChild<QAction *>(QStringLiteral("availableExtensionsSortByFilesAction"))->trigger();
    QCOMPARE(rows(ws->availableExtensions), (QStringList{"TXT|2|3 000 000 010|100.00", "DOC|1|2 000|  0.00", "|1|7|  0.00"}));
}

void tst_MainWindowTables::refreshShowsTheStateInTheMenu()
{
    // Slot 2 is set behind the window's back; refresh must carry key 1 (directory) and the reverse
    // flag into the menu's check marks.
    ws->sort[2] = SortState{1, true};
    form->findChild<QAction *>(QStringLiteral("availableFilesRefreshAction"))->trigger();
    QVERIFY(form->findChild<QAction *>(QStringLiteral("availableFilesSortByDirectoryAction"))->isChecked());
    QVERIFY(!form->findChild<QAction *>(QStringLiteral("availableFilesSortBySizeAction"))->isChecked());
    QVERIFY(form->findChild<QAction *>(QStringLiteral("availableFilesReverseAction"))->isChecked());
}

void tst_MainWindowTables::selectedTablesRewriteTheStatus()
{
    // Status field 1 is the whole-list summary; "old" shows which refreshes rewrite it.
    ws->status.setText(1, QStringLiteral("old"));
    form->findChild<QAction *>(QStringLiteral("availableExtensionsRefreshAction"))->trigger();
    form->findChild<QAction *>(QStringLiteral("availableFilesRefreshAction"))->trigger();
    // Refreshing either available table leaves the summary untouched.
    QCOMPARE(ws->status.text(1), QStringLiteral("old"));
    form->findChild<QAction *>(QStringLiteral("selectedExtensionsRefreshAction"))->trigger();
    // Refreshing a selected table rewrites it as count and total bytes: 4 files, 3 000 002 017
    // bytes.
    QCOMPARE(ws->status.text(1), QStringLiteral("All: 4 / 3 000 002 017"));
    ws->status.setText(1, QStringLiteral("old"));
    form->findChild<QAction *>(QStringLiteral("selectedFilesRefreshAction"))->trigger();
    QCOMPARE(ws->status.text(1), QStringLiteral("All: 4 / 3 000 002 017"));
}

void tst_MainWindowTables::choosingAnExtensionListsItsFiles()
{
    // A leftover selected file from another folder shows that choosing an extension empties
    // "Selected files".
    fill(ws->selectedFiles, {"x|/q|1"});
    ws->status.setText(3, QStringLiteral("Sel.files: 1 / 1"));
    // The user walks down the table with the keyboard: row 2 is DOC.
    form->show();
    part<GridView>(*form, QStringLiteral("availableExtensionsView"))->setFocus();
    part<GridView>(*form, QStringLiteral("availableExtensionsView"))
        ->setCurrentIndex(ws->availableExtensions.index(0, 0));
    // The view counts rows from 0 and the model from 1: view row 0 is Row 1 (TXT), so one Down key
    // lands on Row 2, DOC.
    QTest::keyClick(part<GridView>(*form, QStringLiteral("availableExtensionsView")), Qt::Key_Down);
    QCOMPARE(ws->availableExtensions.Row(), 2);
    QCOMPARE(ws->chosenExtension, QStringLiteral("DOC"));
    QCOMPARE(rows(ws->availableFiles), QStringList{"b.doc|/p|2 000"});
    QVERIFY(ws->selectedFiles.isEmpty());
    // The listing leaves the status as it was.
    QCOMPARE(ws->status.text(3), QStringLiteral("Sel.files: 1 / 1"));

    // In the selected table alike; the row without extension lists Makefile.
    ws->availableExtensions.setRow(3);
    // Row 3 in the default order is the extension-less row; moving it makes it the only row of
    // "Selected extensions", which the click then picks.
    form->findChild<QAction *>(QStringLiteral("availableExtensionsMoveAction"))->trigger();
    clickRow(part<GridView>(*form, QStringLiteral("selectedExtensionsView")), 1);
    // That row's extension is the empty string, and choosing it lists only Makefile.
    QCOMPARE(ws->chosenExtension, QString());
    QCOMPARE(rows(ws->availableFiles), QStringList{"Makefile|/p|7"});
}

void tst_MainWindowTables::doubleClickMovesTheCurrentRow()
{
    // A chosen extension's files are listed largest first, so a.txt is Row 2.
    form->chooseExtension(QStringLiteral("TXT"));
    QCOMPARE(rows(ws->availableFiles), (QStringList{"c.txt|/p|3 000 000 000", "a.txt|/p|10"}));
    ws->availableFiles.setRow(2);
    // Emitting the view's signal directly tests the handler without mouse events: it moves the
    // model's current row.
    Q_EMIT part<GridView>(*form, QStringLiteral("availableFilesView"))->gridDoubleClicked();
    QCOMPARE(rows(ws->availableFiles), QStringList{"c.txt|/p|3 000 000 000"});
    QCOMPARE(rows(ws->selectedFiles), QStringList{"a.txt|/p|10"});
    // Status field 3 sums the selected files: one file of 10 bytes.
    QCOMPARE(ws->status.text(3), QStringLiteral("Sel.files: 1 / 10"));
    // c.txt, now the only available row, is current; in "Selected files" it lands above a.txt
    // because that table is ordered by size too.
    form->findChild<QAction *>(QStringLiteral("availableFilesMoveAction"))->trigger();
    QCOMPARE(rows(ws->selectedFiles), (QStringList{"c.txt|/p|3 000 000 000", "a.txt|/p|10"}));
    QCOMPARE(ws->status.text(3), QStringLiteral("Sel.files: 2 / 3 000 000 010"));
    QVERIFY(ws->availableFiles.isEmpty());
    // Back: the available table is re-ordered, the status keeps its text.
    ws->selectedFiles.setRow(2);
    form->findChild<QAction *>(QStringLiteral("selectedFilesMoveAction"))->trigger();
    QCOMPARE(rows(ws->availableFiles), QStringList{"a.txt|/p|10"});
    QCOMPARE(ws->status.text(3), QStringLiteral("Sel.files: 2 / 3 000 000 010"));
}

void tst_MainWindowTables::movesAllAndBack()
{
    // Move-all empties the sender and writes status field 2: four rows of rows-plus-one, all 3 000
    // 002 017 bytes.
    form->findChild<QAction *>(QStringLiteral("availableExtensionsMoveAllAction"))->trigger();
    QVERIFY(ws->availableExtensions.isEmpty());
    // RowCount is one more than the number of data rows: three extensions give 4.
    QCOMPARE(ws->selectedExtensions.RowCount(), 4);
    QCOMPARE(ws->status.text(2), QStringLiteral("Sel.ext.: 4 / 3 000 002 017"));
    ws->selectedExtensions.setRow(1);
    form->findChild<QAction *>(QStringLiteral("selectedExtensionsMoveAction"))->trigger();
    // The sort chosen between the two moves back fixes the final order: empty extension, DOC, TXT.
    form->findChild<QAction *>(QStringLiteral("availableExtensionsSortByExtensionAction"))->trigger();
    form->findChild<QAction *>(QStringLiteral("selectedExtensionsMoveAllAction"))->trigger();
    QCOMPARE(rows(ws->availableExtensions), (QStringList{"|1|7|  0.00", "DOC|1|2 000|  0.00", "TXT|2|3 000 000 010|100.00"}));
    QVERIFY(ws->selectedExtensions.isEmpty());
    // Moving back does not rewrite the status.
    QCOMPARE(ws->status.text(2), QStringLiteral("Sel.ext.: 4 / 3 000 002 017"));
}

void tst_MainWindowTables::emptyTablesDoNothing()
{
    // Field 2 is set so that a move from an empty table can be seen not to rewrite it.
    ws->status.setText(2, QStringLiteral("kept"));
    const QStringList before = rows(ws->availableExtensions);
    // Each trigger here finds nothing to move; rows and status must stay as they were.
    form->findChild<QAction *>(QStringLiteral("selectedExtensionsMoveAction"))->trigger();
    form->findChild<QAction *>(QStringLiteral("selectedExtensionsMoveAllAction"))->trigger();
    form->findChild<QAction *>(QStringLiteral("availableFilesMoveAction"))->trigger();
    form->findChild<QAction *>(QStringLiteral("availableFilesMoveAllAction"))->trigger();
    QCOMPARE(rows(ws->availableExtensions), before);
    QCOMPARE(ws->status.text(2), QStringLiteral("kept"));
    QCOMPARE(ws->selectedFiles.RowCount(), 2);
}

void tst_MainWindowTables::numbersAreNeverCut()
{
    // An 11-digit amount, a 12-digit size: after the analysis and after the
    // listing every number cell shows whole, in both tables of each pair,
    // and the width linking keeps it so.
    ws->fileList.appendFolder(
        QStringLiteral("/q"),
        {{QStringLiteral("huge.img"), Q_INT64_C(17151291345)}, {QStringLiteral("huger.img"), Q_INT64_C(171512913450)}});
    // The 11-digit and 12-digit sizes add 17151291345 + 171512913450 = 188664204795 bytes to the
    // total.
    ws->totalSize += Q_INT64_C(188664204795);
    form->analyzeFileList();
    const QFontMetrics metrics = part<GridView>(*form, QStringLiteral("availableExtensionsView"))->fontMetrics();
    // A cell is whole when its text as drawn, in the view's font, needs no elision at the column's
    // width, and when the partner table's column is at least as wide.
    const auto whole = [&](const GridModel &grid, int col, int row, const GridModel &paired) {
        const QString text = CellLooks::lookOf(ws->palette, grid, col, row, false).text;
        return metrics.elidedText(text, Qt::ElideRight, grid.colWidth(col)) == text
            && paired.colWidth(col) >= grid.colWidth(col);
    };
    // Row 0 and column 0 are skipped; columns 1 to 3 are files, bytes and share.
    for (int row = 1; row < ws->availableExtensions.RowCount(); ++row) {
        for (int col = 1; col < 4; ++col)
            QVERIFY2(whole(ws->availableExtensions, col, row, ws->selectedExtensions), qPrintable(ws->availableExtensions.cell(col, row)));
    }
    // The width-link tick must not narrow the bytes column again.
    waitForWidthLink(*form);
    for (int row = 1; row < ws->availableExtensions.RowCount(); ++row)
        QVERIFY(whole(ws->availableExtensions, 2, row, ws->selectedExtensions));

    form->chooseExtension(QStringLiteral("IMG"));
    // Two IMG files plus the extra row give 3.
    QCOMPARE(ws->availableFiles.RowCount(), 3);
    for (int row = 1; row < 3; ++row)
        QVERIFY2(whole(ws->availableFiles, 2, row, ws->selectedFiles), qPrintable(ws->availableFiles.cell(2, row)));
    // A column is never narrowed by a shorter listing.
    const int wide = ws->availableFiles.colWidth(2);
    form->chooseExtension(QStringLiteral("TXT"));
    QCOMPARE(ws->availableFiles.colWidth(2), wide);
}

void tst_MainWindowTables::theFocusedTableShowsItsCurrentCell()
{
    // The table that has the keyboard draws a frame in its current cell, in
    // the cell's text colour; the others do not.
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    GridView *view = part<GridView>(*form, QStringLiteral("availableExtensionsView"));
    const auto framePixels = [&] {
        const QRect cell = view->visualRect(view->currentIndex());
        const QImage image = view->viewport()->grab().toImage();
        // Alpha is forced to opaque on both sides so that only the RGB of the palette colour
        // counts.
        const QRgb text = ws->palette.SelectedFontColor | 0xFF000000u;
        int count = 0;
        // Walks one pixel row just inside the top edge of the current cell, one pixel in from each
        // side, scaled by the image's device pixel ratio on high-density screens.
        for (int x = cell.left() + 1; x < cell.right() - 1; ++x) {
            const qreal ratio = image.devicePixelRatio();
            if ((image.pixel(int(x * ratio), int((cell.top() + 1) * ratio)) | 0xFF000000u) == text)
                ++count;
        }
        return count;
    };
    view->setFocus();
    QTRY_VERIFY(view->hasFocus());
    // More than four matching pixels means a frame line is drawn, not a stray pixel of text.
    QVERIFY(framePixels() > 4);
    part<GridView>(*form, QStringLiteral("availableFilesView"))->setFocus();
    QTRY_VERIFY(!view->hasFocus());
    // Once the focus leaves, the same scan finds no pixel of that colour.
    QCOMPARE(framePixels(), 0);
}

void tst_MainWindowTables::savesTheTableThatHadTheKeyboard()
{
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    TempTree dir;
    const QString available = dir.filePath(QStringLiteral("available.csv"));
    const QString selected = dir.filePath(QStringLiteral("selected.csv"));
    const QString files = dir.filePath(QStringLiteral("files.csv"));
    const auto read = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // TXT to "Selected extensions"; the keyboard on "Available extensions".
    ws->availableExtensions.setRow(1);
    form->findChild<QAction *>(QStringLiteral("availableExtensionsMoveAction"))->trigger();
    part<GridView>(*form, QStringLiteral("availableExtensionsView"))->setFocus();
    QTRY_VERIFY(part<GridView>(*form, QStringLiteral("availableExtensionsView"))->hasFocus());
    m_dialogs.fileNames = {available};
    // The same save action writes whichever extension table has the keyboard focus.
    part<QAction>(*form, QStringLiteral("saveExtensionTableAction"))->trigger();
    // The CSV has a header line, CRLF line ends, plain digits without grouping and the share
    // without padding.
    QCOMPARE(read(available), QByteArray("Extension,Files,Bytes,Share\r\nDOC,1,2000,0.00\r\n,1,7,0.00\r\n"));

    part<GridView>(*form, QStringLiteral("selectedExtensionsView"))->setFocus();
    QTRY_VERIFY(part<GridView>(*form, QStringLiteral("selectedExtensionsView"))->hasFocus());
    m_dialogs.fileNames = {selected};
    part<QAction>(*form, QStringLiteral("saveExtensionTableAction"))->trigger();
    QCOMPARE(read(selected), QByteArray("Extension,Files,Bytes,Share\r\nTXT,2,3000000010,100.00\r\n"));

    // The files of the chosen extension, as the file table shows them.
    form->chooseExtension(QStringLiteral("TXT"));
    m_dialogs.fileNames = {files};
    part<QAction>(*form, QStringLiteral("saveFileListAction"))->trigger();
    QCOMPARE(read(files), QByteArray("Filename,Directory,Size\r\nc.txt,/p,3000000000\r\na.txt,/p,10\r\n"));

    // Cancelled: nothing written. Unwritable: said, nothing written.
    m_dialogs.fileNames = {QString()};
    part<QAction>(*form, QStringLiteral("saveFileListAction"))->trigger();
    // A path in a missing folder must fail with an error dialog.
    m_dialogs.fileNames = {dir.filePath(QStringLiteral("no/such/folder/x.csv"))};
    part<QAction>(*form, QStringLiteral("saveFileListAction"))->trigger();
    QCOMPARE(m_dialogs.shown().last().kind, QStringLiteral("error"));
    QVERIFY(m_dialogs.shown().last().text.startsWith(QStringLiteral("Unable to write to ")));
    // A FIFO (as a device node) is no file to replace: said, and left alone.
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    // mkfifo returns 0 on success; the FIFO is an existing path that is no regular file.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    m_dialogs.fileNames = {fifo};
    part<QAction>(*form, QStringLiteral("saveExtensionTableAction"))->trigger();
    QCOMPARE(m_dialogs.shown().last().text, QStringLiteral("Unable to write to %1: not a regular file").arg(fifo));
    struct stat entry;
    // lstat shows the path is still a FIFO, so the save did not replace it.
    QVERIFY(::lstat(QFile::encodeName(fifo).constData(), &entry) == 0 && S_ISFIFO(entry.st_mode));
    // Cleared because cleanup fails on any shown dialog.
    m_dialogs.clearShown();
}

void tst_MainWindowTables::timerLinksWidthsFromTheFocusedTable()
{
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    part<GridView>(*form, QStringLiteral("selectedExtensionsView"))->setFocus();
    QTRY_VERIFY(part<GridView>(*form, QStringLiteral("selectedExtensionsView"))->hasFocus());
    // The focused table's column 2 is widened; the unfocused "Available files" is widened too, to
    // see which width wins.
    part<GridView>(*form, QStringLiteral("selectedExtensionsView"))->horizontalHeader()->resizeSection(2, 150);
    part<GridView>(*form, QStringLiteral("availableFilesView"))->horizontalHeader()->resizeSection(1, 250);
    waitForWidthLink(*form);
    // After the tick the focused table's width is copied into the partner's model and its header.
    QCOMPARE(ws->availableExtensions.colWidth(2), 150);
    QCOMPARE(part<GridView>(*form, QStringLiteral("availableExtensionsView"))->horizontalHeader()->sectionSize(2), 150);
    // Neither file table has the focus: "Selected files" gives its width.
    QCOMPARE(ws->availableFiles.colWidth(1), 400);
    QCOMPARE(part<GridView>(*form, QStringLiteral("availableFilesView"))->horizontalHeader()->sectionSize(1), 400);

    part<GridView>(*form, QStringLiteral("availableExtensionsView"))->setFocus();
    QTRY_VERIFY(part<GridView>(*form, QStringLiteral("availableExtensionsView"))->hasFocus());
    // This time no helper waits on the timer; the check polls for up to 3000 ms until the tick
    // copies 33.
    part<GridView>(*form, QStringLiteral("availableExtensionsView"))->horizontalHeader()->resizeSection(0, 33);
    // The real timer path.
    QTRY_COMPARE_WITH_TIMEOUT(ws->selectedExtensions.colWidth(0), 33, 3000);
}

void tst_MainWindowTables::drawsTheCurrentCellSelected()
{
    form->show();
    // Row 2 of the model is view row 1, the index checked below.
    ws->availableExtensions.setRow(2);
    const CellPalette &palette = ws->palette;
    // Without two different colours the pixel checks could not tell current from other cells.
    QVERIFY(palette.SelectedBackColor != palette.CellBackColor);
    GridView *view = part<GridView>(*form, QStringLiteral("availableExtensionsView"));
    const QImage image = view->viewport()->grab().toImage();
    const QRect current = view->visualRect(ws->availableExtensions.index(1, 0));
    const QRect other = view->visualRect(ws->availableExtensions.index(0, 1));
    // Points are inset from the cell corners so that grid lines and the focus frame are not
    // sampled.
    const QPoint inCurrent = current.topLeft() + QPoint(1, 2);
    const QPoint inOther = other.bottomRight() - QPoint(1, 2);
    const qreal ratio = image.devicePixelRatio();
    // The mask drops the alpha byte, comparing only the RGB against the palette value.
    QCOMPARE(image.pixel(inCurrent * ratio) & 0xFFFFFF, palette.SelectedBackColor);
    QCOMPARE(image.pixel(inOther * ratio) & 0xFFFFFF, palette.CellBackColor);
    const QImage header = view->horizontalHeader()->viewport()->grab().toImage();
    // The header viewport is grabbed separately; its inset pixel must be in the header colour.
    QCOMPARE(header.pixel(QPoint(2, 2) * header.devicePixelRatio()) & 0xFFFFFF, palette.HeaderBackColor);
}

// QTEST_MAIN provides main with a QApplication; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(tst_MainWindowTables)
#include "tst_MainWindowTables.moc"
