// The main window's tables behave as a file manager's, driven as a user
// drives them: clicks with Ctrl and Shift, a right click before the pop-up
// menu, and the keys. What the commands then move is exactly what was
// highlighted.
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
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

using namespace TableFixture;
using namespace WindowParts;

namespace {

// One click of a gesture: its modifiers and the table row it lands on.
struct Click
{
    // An empty set is a plain click. The data tables below expect Ctrl to toggle a row and Shift
    // to extend from the anchor.
    Qt::KeyboardModifiers modifiers;
    // Counted as the model counts rows, where row 0 holds no file; the checks compare it with view
    // row row - 1.
    int row;
};

// Clicks go to the viewport, which receives a table's mouse events. They are sent in list order
// because Ctrl and Shift act relative to the click before them.
void clickAll(GridView *view, const QList<Click> &clicks)
{
    for (const Click &c : clicks)
        QTest::mouseClick(view->viewport(), Qt::LeftButton, c.modifiers, cellCenter(view, c.row));
}

// The names in column 0 of `rows` of `grid`.
QStringList namesOf(const GridModel &grid, const QList<int> &rows)
{
    QStringList names;
    for (int row : rows)
        names << grid.cell(0, row);
    return names;
}

// Skips row 0 and empty names, then sorts, so two tables compare equal whatever their sort order;
// for example, l3.log and l1.log give {l1.log, l3.log}.
QStringList namesIn(const GridModel &grid)
{
    QStringList names;
    for (int row = 1; row < grid.RowCount(); ++row) {
        if (!grid.cell(0, row).isEmpty())
            names << grid.cell(0, row);
    }
    names.sort();
    return names;
}

// Runs `inMenu` on the pop-up menu once it is open, then chooses the item
// named `itemName` (or closes the menu when it is empty). `open` opens it.
// False when no menu opened.
bool withPopup(GridView *view, const std::function<void()> &open, const std::function<void(QMenu *)> &inMenu,
               const QString &itemName)
{
    // Held on the heap because the queued lambda can run after this function has returned, when a
    // reference to a local would dangle.
    auto opened = std::make_shared<bool>(false);
    // A zero timer fires only when an event loop runs. A menu opened with exec() runs one inside
    // open(), so the check happens while the menu is up; if nothing opens, open() returns first
    // and false is read.
    QTimer::singleShot(0, view, [opened, inMenu, itemName] {
        // Only a pop-up that is active at that moment counts.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        *opened = true;
        if (inMenu)
            inMenu(menu);
        QAction *item = nullptr;
        // The last action with that name wins. An empty itemName matches nothing, which leads to
        // the close branch.
        for (QAction *a : menu->actions()) {
            if (!itemName.isEmpty() && a->objectName() == itemName)
                item = a;
        }
        if (item) {
            // Choosing by active action and Return goes through the menu's own key handling, as a
            // user's choice would.
            menu->setActiveAction(item);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            // Closing ends the menu's loop so that open() can return.
            menu->close();
        }
    });
    open();
    return *opened;
}

} // namespace

class TestTableConventions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void clicksHighlightAsInAFileManager_data();
    void clicksHighlightAsInAFileManager();
    void rightClickHighlightsTheRowUnderThePointer_data();
    void rightClickHighlightsTheRowUnderThePointer();
    void shellItemsSkipARowTakenOutOfTheHighlight();
    void headingClicksOrderTheTable_data();
    void headingClicksOrderTheTable();
    void enterAndSpaceMoveTheHighlightedRows_data();
    void enterAndSpaceMoveTheHighlightedRows();
    void keysOpenThePopup_data();
    void keysOpenThePopup();
    void deleteRemovesTheSelectedPlace();
    void everyPopupItemHasItsOwnMnemonic_data();
    void everyPopupItemHasItsOwnMnemonic();

private:
    // Found by object name in the form that init() created.
    GridView *availableFiles() const { return part<GridView>(*form, QStringLiteral("availableFilesView")); }

    // Handed to Program by reference. Declared before m_program, so they outlive it, and cleanup()
    // also resets the program first.
    FakeDialogs m_dialogs;
    FakeShell m_shell;
    std::unique_ptr<Program> m_program;
    // Non-owning pointers into m_program, valid from init() until cleanup().
    MainWindow *form = nullptr;
    Workspace *ws = nullptr;
};

void TestTableConventions::init()
{
    m_program = std::make_unique<Program>(m_dialogs, m_shell, FileSystem::native());
    form = m_program->mainWindow.get();
    ws = m_program->ws.get();
    // Seven LOG files of different sizes and one TXT file.
    std::vector<FileList::Entry> files;
    // Sizes run from 11 to 17 bytes, so the size order is the reverse of the name order.
    for (int i = 1; i <= 7; ++i)
        files.push_back({QStringLiteral("l%1.log").arg(i), 10 + i});
    // Choosing LOG below leaves this 5-byte file out, giving seven rows.
    files.push_back({QStringLiteral("t.txt"), 5});
    ws->fileList.appendFolder(QStringLiteral("/p"), files);
    // Adds the eight sizes, 98 + 5 = 103 bytes, to totalSize.
    for (const FileList::Entry &file : files)
        ws->totalSize += file.size;
    form->analyzeFileList();
    form->chooseExtension(QStringLiteral("LOG"));
    // RowCount() includes row 0, hence the minus one.
    QCOMPARE(ws->availableFiles.RowCount() - 1, 7);
    // Shown and exposed so that clicks land on laid-out cells and pop-ups can open.
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
}

void TestTableConventions::cleanup()
{
    m_program.reset();
    // Destroying the program first means dialogs raised during teardown are caught too; any dialog
    // at all fails the case.
    QVERIFY(m_dialogs.shown().isEmpty());
}

void TestTableConventions::clicksHighlightAsInAFileManager_data()
{
    QTest::addColumn<QList<Click>>("clicks");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<QList<int>>("highlighted");

    const Qt::KeyboardModifiers none;
    QTest::newRow("a click highlights one row") << QList<Click>{{none, 2}, {none, 5}} << false << QList<int>{5};
    QTest::newRow("ctrl-click adds one row, none between")
        << QList<Click>{{none, 2}, {Qt::ControlModifier, 5}} << false << QList<int>{2, 5};
    // Shift highlights rows 2 to 5, then Ctrl on row 3 takes it out, leaving {2, 4, 5}.
    QTest::newRow("ctrl-click takes a highlighted row out")
        << QList<Click>{{none, 2}, {Qt::ShiftModifier, 5}, {Qt::ControlModifier, 3}} << false << QList<int>{2, 4, 5};
    QTest::newRow("shift-click extends upwards from the anchor")
        << QList<Click>{{none, 6}, {Qt::ShiftModifier, 3}} << false << QList<int>{3, 4, 5, 6};
    // Shift extends from row 4, the last Ctrl-click, not from row 1: rows 4 to 6 plus the kept row
    // 1.
    QTest::newRow("shift-click after ctrl-clicks extends from the last one")
        << QList<Click>{{none, 1}, {Qt::ControlModifier, 4}, {Qt::ShiftModifier, 6}} << false << QList<int>{1, 4, 5, 6};
    // The earlier click on row 2 does not matter: all seven rows are highlighted.
    QTest::newRow("ctrl+a highlights all") << QList<Click>{{none, 2}} << true << QList<int>{1, 2, 3, 4, 5, 6, 7};
}

void TestTableConventions::clicksHighlightAsInAFileManager()
{
    QFETCH(QList<Click>, clicks);
    QFETCH(bool, selectAll);
    QFETCH(QList<int>, highlighted);
    GridView *view = availableFiles();
    clickAll(view, clicks);
    if (selectAll)
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    // The data lists rows in ascending order, so highlightedRows() must report them that way to
    // match.
    QCOMPARE(ws->availableFiles.highlightedRows(), std::vector<int>(highlighted.begin(), highlighted.end()));
    // Drawn as highlighted: whole rows, the others not.
    for (int row = 1; row < ws->availableFiles.RowCount(); ++row)
        QCOMPARE(view->selectionModel()->isRowSelected(row - 1), highlighted.contains(row));

    // The menu's move takes exactly those rows, nothing between them.
    const QStringList expected = [&] {
        QStringList names = namesOf(ws->availableFiles, highlighted);
        names.sort();
        return names;
    }();
    QVERIFY(withPopup(
        view,
        [&] {
            // A keyboard event at the viewport's corner, so that no row under a pointer changes
            // the highlight.
            QContextMenuEvent event(QContextMenuEvent::Keyboard, {}, view->viewport()->mapToGlobal(QPoint()));
            QApplication::sendEvent(view->viewport(), &event);
        },
        {}, QStringLiteral("availableFilesMoveAction")));
    // Names are compared, not rows, because the selected table keeps its own order.
    QCOMPARE(namesIn(ws->selectedFiles), expected);
    // For example, three highlighted rows leave four.
    QCOMPARE(namesIn(ws->availableFiles).size(), 7 - highlighted.size());
}

void TestTableConventions::rightClickHighlightsTheRowUnderThePointer_data()
{
    QTest::addColumn<int>("pointerRow");
    QTest::addColumn<QList<int>>("moved");
    // Rows 2 to 4 are highlighted, 4 is current.
    QTest::newRow("outside the highlight: that row alone") << 6 << QList<int>{6};
    QTest::newRow("above the highlight: that row alone") << 1 << QList<int>{1};
    // Row 3 is already highlighted, so rows 2 to 4 stay and only the current row moves to 3.
    QTest::newRow("inside the highlight: the highlight stays") << 3 << QList<int>{2, 3, 4};
}

void TestTableConventions::rightClickHighlightsTheRowUnderThePointer()
{
    QFETCH(int, pointerRow);
    QFETCH(QList<int>, moved);
    GridView *view = availableFiles();
    // A click on row 2 and a Shift-click on row 4 highlight rows 2 to 4, with 4 current.
    clickAll(view, {{{}, 2}, {Qt::ShiftModifier, 4}});
    QStringList expected = namesOf(ws->availableFiles, moved);
    expected.sort();
    // Kept to show that a right click in the file table leaves the chosen extension alone.
    const QString chosen = ws->chosenExtension;

    std::vector<int> highlightedInMenu;
    int currentInMenu = 0;
    const QPoint at = cellCenter(view, pointerRow);
    QVERIFY(withPopup(
        view,
        [&] {
            // A test click sends press and release but no context-menu event, so one is sent by
            // hand at the same point.
            QTest::mouseClick(view->viewport(), Qt::RightButton, {}, at);
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
            QApplication::sendEvent(view->viewport(), &event);
        },
        [&](QMenu *) {
            // Read while the menu is open: after the right click took effect and before Move runs.
            highlightedInMenu = ws->availableFiles.highlightedRows();
            currentInMenu = ws->availableFiles.Row();
        },
        QStringLiteral("availableFilesMoveAction")));
    // Before the menu opened, the highlight was what the menu acts on, and
    // the row under the pointer was current.
    QCOMPARE(highlightedInMenu, std::vector<int>(moved.begin(), moved.end()));
    QCOMPARE(currentInMenu, pointerRow);
    QCOMPARE(namesIn(ws->selectedFiles), expected);
    QCOMPARE(ws->chosenExtension, chosen);
}

void TestTableConventions::shellItemsSkipARowTakenOutOfTheHighlight()
{
    // Ctrl+click on the only highlighted row leaves it current but not
    // highlighted: "Open" then opens nothing.
    m_shell.calls.clear();
    GridView *view = availableFiles();
    // Ctrl on the row just clicked toggles it off but keeps it current.
    clickAll(view, {{{}, 3}, {Qt::ControlModifier, 3}});
    QCOMPARE(ws->availableFiles.Row(), 3);
    QVERIFY(ws->availableFiles.highlightedRows().empty());
    part<QAction>(*form, QStringLiteral("availableFilesOpenAction"))->trigger();
    // No highlighted row means no shell call, even with row 3 current.
    QVERIFY(m_shell.calls.isEmpty());
    // Highlighted again, it is opened.
    clickAll(view, {{Qt::ControlModifier, 3}});
    part<QAction>(*form, QStringLiteral("availableFilesOpenAction"))->trigger();
    QCOMPARE(m_shell.calls.size(), 1);
    // The shell gets the folder /p joined to the row's file name.
    QCOMPARE(m_shell.calls.first().argument, QStringLiteral("/p/") + ws->availableFiles.cell(0, 3));
}

void TestTableConventions::headingClicksOrderTheTable_data()
{
    QTest::addColumn<QList<int>>("headings"); // columns clicked, in turn
    QTest::addColumn<QString>("keyItem");
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<QString>("first"); // the file then in the first row
    QTest::addColumn<bool>("ascending");
    // The table starts by size, largest first (l7.log, 17 bytes).
    QTest::newRow("filename") << QList<int>{0} << "SortByFilename" << false << "l1.log" << true;
    // A second click on the same heading flips it, so the name order descends and l7.log comes
    // first.
    QTest::newRow("filename twice reverses") << QList<int>{0, 0} << "SortByFilename" << true << "l7.log" << false;
    // Size is already the key, so one click reverses it to smallest first, l1.log at 11 bytes. The
    // arrow shows ascending while the menu's Reverse item is checked.
    QTest::newRow("size, the current key, reverses") << QList<int>{2} << "SortBySize" << true << "l1.log" << true;
    // After name twice, size starts largest first again, so Reverse is unchecked and the arrow
    // descends.
    QTest::newRow("another column starts in its own direction")
        << QList<int>{0, 0, 2} << "SortBySize" << false << "l7.log" << false;
}

void TestTableConventions::headingClicksOrderTheTable()
{
    QFETCH(QList<int>, headings);
    QFETCH(QString, keyItem);
    QFETCH(bool, reverse);
    QFETCH(QString, first);
    QFETCH(bool, ascending);
    GridView *view = availableFiles();
    QHeaderView *header = view->horizontalHeader();
    for (int col : headings) {
        // Middle of the section in the header's viewport coordinates.
        const QPoint at(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
    // Only two keys occur in the data: size is column 2 and name is column 0.
    const int keyColumn = keyItem == u"SortBySize" ? 2 : 0;
    QCOMPARE(ws->availableFiles.cell(0, 1), first);
    QCOMPARE(header->sortIndicatorSection(), keyColumn);
    QCOMPARE(header->sortIndicatorOrder(), ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    // The pop-up menu shows the same key and direction.
    QVERIFY(part<QAction>(*form, QStringLiteral("availableFiles") + keyItem + QStringLiteral("Action"))->isChecked());
    auto *reverseItem = part<QAction>(*form, QStringLiteral("availableFilesReverseAction"));
    QCOMPARE(reverseItem->isChecked(), reverse);

    // "Reverse order" from the menu turns the rows and the arrow round.
    const QString last = ws->availableFiles.cell(0, ws->availableFiles.RowCount() - 1);
    reverseItem->trigger();
    QCOMPARE(ws->availableFiles.cell(0, 1), last);
    QCOMPARE(header->sortIndicatorSection(), keyColumn);
    QCOMPARE(header->sortIndicatorOrder(), ascending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TestTableConventions::enterAndSpaceMoveTheHighlightedRows_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    // A separate key code, the one sent by the keypad's Enter.
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

void TestTableConventions::enterAndSpaceMoveTheHighlightedRows()
{
    QFETCH(int, key);
    GridView *view = availableFiles();
    // Rows 2 and 5, leaving 3 and 4 between them, to show that only highlighted rows move.
    clickAll(view, {{{}, 2}, {Qt::ControlModifier, 5}});
    QStringList expected = namesOf(ws->availableFiles, {2, 5});
    expected.sort();
    QTest::keyClick(view, Qt::Key(key));
    QCOMPARE(namesIn(ws->selectedFiles), expected);
    // 7 - 2 = 5 files remain.
    QCOMPARE(namesIn(ws->availableFiles).size(), 5);

    // And back from the selected table with the same key.
    GridView *selected = part<GridView>(*form, QStringLiteral("selectedFilesView"));
    // Row 1 of the selected table holds one of the two moved files.
    clickAll(selected, {{{}, 1}});
    QTest::keyClick(selected, Qt::Key(key));
    // One file goes back: one stays selected and 5 + 1 = 6 are available.
    QCOMPARE(namesIn(ws->selectedFiles).size(), 1);
    QCOMPARE(namesIn(ws->availableFiles).size(), 6);
}

void TestTableConventions::keysOpenThePopup_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ShiftModifier);
    QTest::newRow("Menu") << int(Qt::Key_Menu) << Qt::KeyboardModifiers();
}

void TestTableConventions::keysOpenThePopup()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    GridView *view = availableFiles();
    // Row 3 alone is highlighted, so Move carries exactly one file.
    clickAll(view, {{{}, 3}});
    QString opened;
    QVERIFY(withPopup(
        view, [&] { QTest::keyClick(view, Qt::Key(key), modifiers); },
        [&](QMenu *menu) { opened = menu->objectName(); }, QStringLiteral("availableFilesMoveAction")));
    // The object name shows it is the file table's menu and not another pop-up.
    QCOMPARE(opened, QStringLiteral("availableFilesMenu"));
    // Its command acts on the highlighted row.
    QCOMPARE(namesIn(ws->selectedFiles).size(), 1);
}

void TestTableConventions::deleteRemovesTheSelectedPlace()
{
    auto *places = part<QListWidget>(*form, QStringLiteral("placesList"));
    places->addItems({QStringLiteral("/p"), QStringLiteral("/q"), QStringLiteral("/r")});
    // Focus is needed for Delete to reach the list.
    places->setFocus();
    // Clicks /q, the middle item.
    QTest::mouseClick(places->viewport(), Qt::LeftButton, {}, places->visualItemRect(places->item(1)).center());
    QTest::keyClick(places, Qt::Key_Delete);
    QCOMPARE(places->count(), 2);
    QCOMPARE(places->item(0)->text(), QStringLiteral("/p"));
    QCOMPARE(places->item(1)->text(), QStringLiteral("/r"));
    // With no place selected, Delete removes nothing.
    places->clearSelection();
    // clearSelection() leaves the current item in place, so this shows that Delete goes by the
    // selection.
    QTest::keyClick(places, Qt::Key_Delete);
    QCOMPARE(places->count(), 2);
}

void TestTableConventions::everyPopupItemHasItsOwnMnemonic_data()
{
    QTest::addColumn<QString>("menu");
    for (const char *name : {"availableExtensionsMenu", "selectedExtensionsMenu", "availableFilesMenu",
                             "selectedFilesMenu", "placesMenu", "extensionInfoMenu"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestTableConventions::everyPopupItemHasItsOwnMnemonic()
{
    QFETCH(QString, menu);
    QSet<QChar> keys;
    // Separators have no text and are skipped.
    for (QAction *item : part<QMenu>(*form, menu)->actions()) {
        if (item->isSeparator())
            continue;
        const QString text = item->text();
        // Only the first ampersand counts. An escaped && fails, because the character after it is
        // not a letter or number.
        const qsizetype amp = text.indexOf(u'&');
        QVERIFY2(amp >= 0 && amp + 1 < text.size() && text.at(amp + 1).isLetterOrNumber(), qPrintable(text));
        // Lower-cased so that O and o count as one key.
        const QChar key = text.at(amp + 1).toLower();
        // A repeated key fails the case and reports the second item's text.
        QVERIFY2(!keys.contains(key), qPrintable(text));
        keys.insert(key);
    }
}

// Creates the QApplication the widgets need and runs each slot once for each of its data rows.
QTEST_MAIN(TestTableConventions)
#include "tst_TableConventions.moc"
