// Row moves and the current row, driven through the main window's real grid
// views with real mouse events and the real pop-up menus: a move takes only
// the row it names, leaves the sending table's current row number as it was,
// and is no click (the chosen extension and both file tables stay). Model
// changes that move Qt's current index on their own are no clicks either.
#include "app/Program.h"
#include "model/Workspace.h"
#include "platform/FileSystem.h"
#include "support/FakeDialogs.h"
#include "support/FakeShell.h"
#include "support/TableFixture.h"
#include "support/WindowParts.h"
#include "widgets/GridView.h"
#include "windows/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace TableFixture;
using namespace WindowParts;

namespace {

enum class Way { DoubleClick, Menu };

// A change of a table that the program makes, not the user.
enum class Change {
    RemoveAbove,
    RemoveCurrent,
    RemoveLast,
    Shrink,
    Append,
    AppendToEmpty,
    Order,
    Clear,
    SetRow,
    Listing,
};

// Each table's view, its single-row menu item, and its partner.
struct Side
{
    GridView *view;
    GridModel *grid;
    QString moveCaption;
    int partner;
};

Side sideOf(MainWindow &form, Workspace &ws, int table)
{
    switch (table) {
    case 1:
        return {part<GridView>(form, QStringLiteral("availableExtensionsView")), &ws.availableExtensions,
                QStringLiteral("Add to selected"), 2};
    case 2:
        return {part<GridView>(form, QStringLiteral("selectedExtensionsView")), &ws.selectedExtensions,
                QStringLiteral("Remove from selected"), 1};
    case 3:
        return {part<GridView>(form, QStringLiteral("availableFilesView")), &ws.availableFiles,
                QStringLiteral("Add to selected"), 4};
    default:
        return {part<GridView>(form, QStringLiteral("selectedFilesView")), &ws.selectedFiles,
                QStringLiteral("Remove from selected"), 3};
    }
}

QPoint cellCenter(GridView *view, int row)
{
    const QModelIndex index = view->model()->index(row - 1, 0);
    view->scrollTo(index);
    return view->visualRect(index).center();
}

void click(GridView *view, int row)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellCenter(view, row));
}

// The second click of a double click, as the system delivers it: a press,
// the double-click event, a release. The first click is an ordinary click.
void secondClick(GridView *view, int row)
{
    const QPoint at = cellCenter(view, row);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
}

void doubleClick(GridView *view, int row)
{
    click(view, row);
    secondClick(view, row);
}

// Right-clicks the cell of `pointerRow`, opens the table's pop-up menu there
// and chooses `caption` with the keyboard. False when the menu did not open
// or has no such item.
bool chooseFromPopup(GridView *view, int pointerRow, const QString &caption)
{
    const QPoint at = cellCenter(view, pointerRow);
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, at);
    auto chosen = std::make_shared<bool>(false);
    QTimer::singleShot(0, view, [chosen, caption] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *item : menu->actions()) {
            if (item->text().remove(u'&') == caption) {
                menu->setActiveAction(item);
                *chosen = true;
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);
    return *chosen;
}

// Counts every change a table model reports to its views.
class ChangeCounter
{
public:
    explicit ChangeCounter(GridModel &grid)
        : m_reset(&grid, &QAbstractItemModel::modelReset)
        , m_inserted(&grid, &QAbstractItemModel::rowsInserted)
        , m_removed(&grid, &QAbstractItemModel::rowsRemoved)
        , m_changed(&grid, &QAbstractItemModel::dataChanged)
    {
    }
    qsizetype count() const { return m_reset.size() + m_inserted.size() + m_removed.size() + m_changed.size(); }

private:
    QSignalSpy m_reset, m_inserted, m_removed, m_changed;
};

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class TestRowMovesInTheWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void aMoveTakesOneRowAndIsNoClick_data();
    void aMoveTakesOneRowAndIsNoClick();
    void modelChangesAreNoClicks_data();
    void modelChangesAreNoClicks();
    void userSelectionsAreClicks_data();
    void userSelectionsAreClicks();
    void highlightedRowsMoveTogether_data();
    void highlightedRowsMoveTogether();

private:
    // Five rows in `sender`, two in its partner whose current row is 2.
    void fillPair(int sender);
    // The view's current cell is on the model's current row, drawn selected.
    void viewShowsRow(const Side &side);

    FakeDialogs m_dialogs;
    FakeShell m_shell;
    std::unique_ptr<Program> m_program;
    MainWindow *form = nullptr;
    Workspace *ws = nullptr;
};

void TestRowMovesInTheWindow::init()
{
    m_program = std::make_unique<Program>(m_dialogs, m_shell, FileSystem::native());
    form = m_program->mainWindow.get();
    ws = m_program->ws.get();
    // Six extensions of two files each and LOG with seven; every total and
    // every size differs, so each order is fixed.
    std::vector<FileList::Entry> files;
    const QStringList extensions = {"aaa", "bbb", "ccc", "ddd", "eee", "fff"};
    for (int i = 0; i < extensions.size(); ++i) {
        files.push_back({QStringLiteral("x%1.%2").arg(i).arg(extensions[i]), (i + 1) * 1000});
        files.push_back({QStringLiteral("y%1.%2").arg(i).arg(extensions[i]), (i + 1) * 1000 + 1});
    }
    for (int i = 1; i <= 7; ++i)
        files.push_back({QStringLiteral("l%1.log").arg(i), 10 + i});
    ws->fileList.appendFolder(QStringLiteral("/p"), files);
    for (const FileList::Entry &file : files)
        ws->totalSize += file.size;
    form->analyzeFileList();
    QCOMPARE(ws->availableExtensions.RowCount() - 1, 7);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
}

void TestRowMovesInTheWindow::highlightedRowsMoveTogether_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("shift-click downwards") << 2 << 4;
    QTest::newRow("shift-click upwards") << 5 << 3;
}

void TestRowMovesInTheWindow::highlightedRowsMoveTogether()
{
    // What is highlighted is what the menu moves: rows highlighted with a
    // click and a shift-click all go, in the table's order.
    QFETCH(int, from);
    QFETCH(int, to);
    form->chooseExtension(QStringLiteral("LOG"));
    GridView *view = part<GridView>(*form, QStringLiteral("availableFilesView"));
    QStringList expected;
    for (int row = std::min(from, to); row <= std::max(from, to); ++row)
        expected << ws->availableFiles.cell(0, row);
    click(view, from);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, cellCenter(view, to));
    QVERIFY(chooseFromPopup(view, to, QStringLiteral("Add to selected")));
    QStringList moved;
    for (int row = 1; row < ws->selectedFiles.RowCount(); ++row)
        moved << ws->selectedFiles.cell(0, row);
    QCOMPARE(sorted(moved), sorted(expected));
    QCOMPARE(ws->availableFiles.RowCount() - 1, 7 - int(expected.size()));
    // The current row is where the range began, now the row after it.
    QCOMPARE(ws->availableFiles.Row(), std::min(from, to));
}

void TestRowMovesInTheWindow::cleanup()
{
    m_program.reset();
    QVERIFY(m_dialogs.shown().isEmpty());
}

void TestRowMovesInTheWindow::fillPair(int sender)
{
    const Side s = sideOf(*form, *ws, sender);
    const Side r = sideOf(*form, *ws, s.partner);
    if (sender >= 3) {
        form->chooseExtension(QStringLiteral("LOG"));
    }
    if (sender == 2)
        form->findChild<QAction *>(QStringLiteral("availableExtensionsMoveAllAction"))->trigger();
    if (sender == 4)
        form->findChild<QAction *>(QStringLiteral("availableFilesMoveAllAction"))->trigger();
    QCOMPARE(s.grid->RowCount() - 1, 7);
    for (int i = 0; i < 2; ++i) {
        s.grid->setRow(s.grid->RowCount() - 1);
        Q_EMIT s.view->gridDoubleClicked();
    }
    QCOMPARE(s.grid->RowCount() - 1, 5);
    QCOMPARE(r.grid->RowCount() - 1, 2);
    r.grid->setRow(2);
}

void TestRowMovesInTheWindow::viewShowsRow(const Side &side)
{
    const QModelIndex current = side.view->currentIndex();
    QVERIFY(current.isValid());
    QCOMPARE(current.row() + 1, side.grid->Row());
    // Drawn highlighted.
    QVERIFY(side.grid->isHighlighted(side.grid->Row()));
}

void TestRowMovesInTheWindow::aMoveTakesOneRowAndIsNoClick_data()
{
    QTest::addColumn<int>("sender");
    QTest::addColumn<Way>("way");
    QTest::addColumn<int>("row");

    const char *tables[] = {"", "Available extensions", "Selected extensions", "Available files", "Selected files"};
    for (int sender = 1; sender <= 4; ++sender) {
        for (Way way : {Way::DoubleClick, Way::Menu}) {
            for (int row : {1, 3, 5}) {
                const char *where = row == 1 ? "first" : row == 3 ? "middle" : "last";
                QTest::addRow("%s, %s, %s row", tables[sender], way == Way::Menu ? "menu" : "double-click", where)
                    << sender << way << row;
            }
        }
    }
}

void TestRowMovesInTheWindow::aMoveTakesOneRowAndIsNoClick()
{
    QFETCH(int, sender);
    QFETCH(Way, way);
    QFETCH(int, row);
    fillPair(sender);
    const Side s = sideOf(*form, *ws, sender);
    const Side r = sideOf(*form, *ws, s.partner);
    const bool extensions = sender <= 2;

    // The user selects the row; in an extension table that chooses its
    // extension, and the user then picks one of its files.
    click(s.view, row);
    QCOMPARE(s.grid->Row(), row);
    if (extensions) {
        QCOMPARE(ws->chosenExtension, s.grid->cell(0, row));
        QVERIFY(!ws->availableFiles.isEmpty());
        doubleClick(part<GridView>(*form, QStringLiteral("availableFilesView")), 1);
        QCOMPARE(ws->selectedFiles.RowCount() - 1, 1);
    }

    // The first click of a double click selects the row again: in an
    // extension table that lists its files again and so empties "Selected
    // files", as every choice of an extension does. What follows it is the
    // move, which must leave both file tables alone.
    if (way == Way::DoubleClick)
        click(s.view, row);
    const QStringList sendingBefore = rows(*s.grid);
    const QStringList receivingBefore = rows(*r.grid);
    const QString chosen = ws->chosenExtension;
    const QStringList available = rows(ws->availableFiles);
    const QStringList selected = rows(ws->selectedFiles);
    if (extensions && way == Way::Menu)
        QVERIFY(!ws->selectedFiles.isEmpty()); // the picks that must survive
    const ChangeCounter availableChanges(ws->availableFiles);
    const ChangeCounter selectedChanges(ws->selectedFiles);

    if (way == Way::Menu)
        QVERIFY(chooseFromPopup(s.view, row, s.moveCaption));
    else
        secondClick(s.view, row);

    // Exactly the row that was current moved.
    const QString moved = sendingBefore.at(row - 1);
    QStringList sendingAfter = sendingBefore;
    sendingAfter.removeAt(row - 1);
    QCOMPARE(rows(*s.grid), sendingAfter);
    QCOMPARE(sorted(rows(*r.grid)), sorted(receivingBefore + QStringList{moved}));
    if (extensions) {
        // The file tables are not listed again: the user's picks stay.
        QCOMPARE(rows(ws->selectedFiles), selected);
        QCOMPARE(rows(ws->availableFiles), available);
        QCOMPARE(availableChanges.count(), 0);
        QCOMPARE(selectedChanges.count(), 0);
    }
    QCOMPARE(ws->chosenExtension, chosen);
    // The current row keeps its number; after the last row, the new last.
    const int rowAfter = std::min(row, 4);
    QCOMPARE(s.grid->Row(), rowAfter);
    viewShowsRow(s);
    QCOMPARE(r.grid->Row(), 2);
    viewShowsRow(r);

    // The same command again takes the row that now has that number.
    QVERIFY(chooseFromPopup(s.view, rowAfter, s.moveCaption));
    const QString movedNext = sendingAfter.at(rowAfter - 1);
    sendingAfter.removeAt(rowAfter - 1);
    QCOMPARE(rows(*s.grid), sendingAfter);
    QVERIFY(rows(*r.grid).contains(movedNext));
    QCOMPARE(s.grid->Row(), std::min(rowAfter, 3));
    viewShowsRow(s);
    QCOMPARE(ws->chosenExtension, chosen);
    if (extensions)
        QCOMPARE(rows(ws->selectedFiles), selected);
}

void TestRowMovesInTheWindow::modelChangesAreNoClicks_data()
{
    QTest::addColumn<int>("table");
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("rowAfter");

    // "Available extensions" holds 7 rows and its current row is 4.
    QTest::newRow("a row above the current one removed") << 1 << Change::RemoveAbove << 4;
    QTest::newRow("the current row removed") << 1 << Change::RemoveCurrent << 4;
    QTest::newRow("the last row removed while current") << 1 << Change::RemoveLast << 6;
    QTest::newRow("rows dropped below the current one") << 1 << Change::Shrink << 3;
    QTest::newRow("rows appended") << 1 << Change::Append << 4;
    QTest::newRow("rows appended to an empty table") << 2 << Change::AppendToEmpty << 1;
    QTest::newRow("ordered by another key") << 1 << Change::Order << 4;
    QTest::newRow("tables cleared") << 1 << Change::Clear << 1;
    // "Selected files" holds the 7 LOG files, as a deletion run walks them.
    QTest::newRow("the deletion run sets the row") << 4 << Change::SetRow << 6;
    QTest::newRow("files listed again") << 3 << Change::Listing << 1;
}

void TestRowMovesInTheWindow::modelChangesAreNoClicks()
{
    QFETCH(int, table);
    QFETCH(Change, change);
    QFETCH(int, rowAfter);
    form->chooseExtension(QStringLiteral("LOG"));
    if (change == Change::SetRow)
        form->findChild<QAction *>(QStringLiteral("availableFilesMoveAllAction"))->trigger();
    ws->availableFiles.setRow(5);
    ws->availableExtensions.setRow(change == Change::RemoveLast ? 7 : 4);
    const Side side = sideOf(*form, *ws, table);
    GridModel &grid = *side.grid;
    QSignalSpy clicks1(part<GridView>(*form, QStringLiteral("availableExtensionsView")), &GridView::cellSelected);
    QSignalSpy clicks2(part<GridView>(*form, QStringLiteral("selectedExtensionsView")), &GridView::cellSelected);
    QSignalSpy clicks3(part<GridView>(*form, QStringLiteral("availableFilesView")), &GridView::cellSelected);
    QSignalSpy clicks4(part<GridView>(*form, QStringLiteral("selectedFilesView")), &GridView::cellSelected);
    const std::vector<QString> twoRows = {"X", "1", "1", "0.00", "Y", "1", "1", "0.00"};
    switch (change) {
    case Change::RemoveAbove: grid.removeDataRow(2); break;
    case Change::RemoveCurrent: grid.removeDataRow(4); break;
    case Change::RemoveLast: grid.removeDataRow(7); break;
    case Change::Shrink: grid.setRowCount(4); break;
    case Change::Append:
    case Change::AppendToEmpty: TableFixture::append(grid, twoRows); break;
    case Change::Order: form->findChild<QAction *>(QStringLiteral("availableExtensionsSortByExtensionAction"))->trigger(); break;
    case Change::Clear: form->searchStopped(); break;
    case Change::SetRow: grid.setRow(6); break;
    case Change::Listing: form->chooseExtension(ws->chosenExtension); break;
    }
    QCOMPARE(grid.Row(), rowAfter);
    viewShowsRow(side);
    QCOMPARE(clicks1.size() + clicks2.size() + clicks3.size() + clicks4.size(), 0);
}

void TestRowMovesInTheWindow::userSelectionsAreClicks_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("rowAfter");
    QTest::addColumn<QString>("chosen");

    // Available extensions, ordered by amount: LOG (98) is the last row.
    QTest::newRow("click on another row") << "click 3" << 1 << 3 << "DDD";
    QTest::newRow("click on the current row") << "click 1" << 1 << 1 << "FFF";
    QTest::newRow("arrow key") << "down" << 1 << 2 << "EEE";
    QTest::newRow("double click: its first click only") << "double 2" << 1 << 2 << "EEE";
    // The right click highlights the row for the pop-up menu, and is no click.
    QTest::newRow("right click") << "right 3" << 0 << 3 << "";
}

void TestRowMovesInTheWindow::userSelectionsAreClicks()
{
    QFETCH(QString, action);
    QFETCH(int, clicks);
    QFETCH(int, rowAfter);
    QFETCH(QString, chosen);
    GridView *view = part<GridView>(*form, QStringLiteral("availableExtensionsView"));
    QCOMPARE(ws->availableExtensions.cell(0, 1), QStringLiteral("FFF"));
    QSignalSpy spy(view, &GridView::cellSelected);
    const int row = action.section(u' ', 1).toInt();
    if (action.startsWith(QStringLiteral("click"))) {
        click(view, row);
    } else if (action == QStringLiteral("down")) {
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Down);
    } else if (action.startsWith(QStringLiteral("double"))) {
        doubleClick(view, row);
        // The double click moved EEE; the release over DDD is no click.
        QVERIFY(rows(ws->selectedExtensions).first().startsWith(QStringLiteral("EEE|")));
    } else {
        QTest::mouseClick(view->viewport(), Qt::RightButton, {}, cellCenter(view, row));
    }
    QCOMPARE(spy.size(), clicks);
    QCOMPARE(ws->availableExtensions.Row(), rowAfter);
    QCOMPARE(ws->chosenExtension, chosen);
    viewShowsRow(sideOf(*form, *ws, 1));
}

QTEST_MAIN(TestRowMovesInTheWindow)
#include "tst_RowMovesInTheWindow.moc"
