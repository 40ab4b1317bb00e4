/*
 * Builds the whole program against fake dialogs and a fake shell inside a fresh temporary folder,
 * then checks the main window's layout, captions, menus, status panels, drag and drop, clipboard
 * contents, and how styles and options are read from and written to the settings file. Qt Test
 * calls init before each test function and cleanup after it. init creates the folder and points
 * Settings at it. Each test calls start, which may first write a settings file and then constructs
 * Program. cleanup destroys the Program before unsetting the folder, and requires that no scripted
 * dialog answer is left over. Widgets and actions are reached through the WindowParts lookups and
 * the local helpers itemsOf and captioned.
 */
#include "app/Program.h"
#include "model/Workspace.h"
#include "platform/FileSystem.h"
#include "platform/PathCodec.h"
#include "scan/ScanController.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "settings/StyleTable.h"
#include "support/FakeDialogs.h"
#include "support/FakeShell.h"
#include "support/TableFixture.h"
#include "support/TempTree.h"
#include "support/WindowParts.h"
#include "widgets/GridView.h"
#include "widgets/Places.h"
#include "widgets/Styles.h"
#include "windows/AboutWindow.h"
#include "windows/DeleteExtensionsWindow.h"
#include "windows/DeleteFilesWindow.h"
#include "windows/FileListWindow.h"
#include "windows/MainWindow.h"
#include "windows/TablePane.h"

#include <QActionGroup>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <type_traits>

#include <sys/stat.h>

using namespace WindowParts;

namespace {

// The captions of a menu's items in order, "-" for a separator, with "*" after
// a checked item and "()" after a checkable one.
QStringList itemsOf(const QMenu *menu)
{
    QStringList items;
    for (const QAction *a : menu->actions()) {
        // A separator has no caption of its own, so "-" stands in for it and keeps the separator's
        // position visible in the compared list.
        QString text = a->isSeparator() ? QStringLiteral("-") : a->text();
        // Checkable items get a mark whether checked or not, so "Luna*" (checked), "Luna()"
        // (checkable, unchecked) and "Luna" (a plain command) all compare as different strings.
        if (a->isCheckable())
            text += a->isChecked() ? QStringLiteral("*") : QStringLiteral("()");
        items << text;
    }
    return items;
}

// The one widget of type T in `window` whose caption is `caption`; null when
// there is none or more than one.
template <typename T>
T *captioned(QWidget &window, const QString &caption)
{
    T *found = nullptr;
    for (T *widget : window.findChildren<T *>()) {
        QString text;
        // QGroupBox exposes its caption as title() rather than text(); the other widget types used
        // with this helper have text(), and if constexpr keeps the unused branch from being
        // compiled for them.
        if constexpr (std::is_same_v<T, QGroupBox>)
            text = widget->title();
        else
            text = widget->text();
        if (text != caption)
            continue;
        // A second match returns null at once, so a caption shared by two widgets fails the
        // caller's QVERIFY just as a missing one does.
        if (found)
            return nullptr;
        found = widget;
    }
    return found;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened yields an empty array, so comparing it against expected content
    // fails cleanly instead of aborting the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The private slots run in their declared order, and process-wide state such as the current style
// carries over from one test to the next. The *_data slots feed rows to the test of the same name,
// which then runs once per row.
class tst_MainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void buildsFiveWindowsAndTheMainLayout();
    void tablesStartEmptyWithHeadersAndWidths();
    void captionsNameWhatIsBelowThemAndWhatTheyDo();
    void menusHaveTheirItemsAndGroups();
    void statusBarHasSixEmptyPanels();
    void smallestWindowStaysReadable();
    void doubleClickInThePlacesListRemovesTheSelectedPlace();
    void droppedFoldersBecomePlaces();
    void copyPathPutsTheFullPathOnTheClipboard();
    void firstStartUsesIcebergClassico();
    void storedStyleIsRestored();
    void unknownOrCaseDifferentStoredStyleKeepsIceberg_data();
    void unknownOrCaseDifferentStoredStyleKeepsIceberg();
    void closingWritesTheCheckedStyle();
    void exitWritesNothing();
    void optionsAreStoredTheMomentTheyAreToggled_data();
    void optionsAreStoredTheMomentTheyAreToggled();
    void spaceOnDiskRewritesEveryFigure();
    void unwritableFileKeepsTheWindowOpen();
    void styleMenuSwitchesPaletteAndLook();

private:
    // With the default argument the byte array is null and no file is written, so the program
    // starts with no settings file at all. An empty literal is not null and would still create an
    // empty file.
    void start(const QByteArray &settings = {});

    // Recreated by init for every test, so each test starts with its own empty folder and settings
    // path.
    std::unique_ptr<TempTree> m_dir;
    QString m_file;
    // Lives across all tests; init clears its record of shown dialogs, and cleanup checks that it
    // holds no unused scripted answers.
    FakeDialogs m_dialogs;
    FakeShell m_shell;
    // Tests that restart the program reset this pointer before calling start again, so only one
    // Program exists at a time.
    std::unique_ptr<Program> m_program;
};

void tst_MainWindow::initTestCase()
{
    // Redirects QStandardPaths locations to test-only folders, so nothing the program looks up
    // there touches the user's real configuration.
    QStandardPaths::setTestModeEnabled(true);
}

void tst_MainWindow::init()
{
    m_dir = std::make_unique<TempTree>();
    QVERIFY(m_dir->isValid());
    // Must happen before start. The tests then expect the program's settings file to be m_file
    // inside the temporary folder.
    Settings::setProgramFolder(m_dir->path());
    m_file = m_dir->filePath(QStringLiteral("Quorvex.ini"));
    // Without this, dialogs recorded by an earlier test would be counted by the next test's
    // shown() checks.
    m_dialogs.clearShown();
}

void tst_MainWindow::cleanup()
{
    // The program is destroyed while its folder is still set and present, and before the dialog
    // check, so anything shown during teardown is also covered.
    m_program.reset();
    Settings::setProgramFolder(QString());
    // Every answer queued with script() must have been used by a dialog; an extra answer means a
    // confirmation the test expected never appeared.
    QCOMPARE(m_dialogs.pending(), 0);
}

void tst_MainWindow::start(const QByteArray &settings)
{
    // Only a non-null argument writes the file. This lets a test choose between "no settings file"
    // and "a file with this exact content".
    if (!settings.isNull()) {
        QFile file(m_file);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(settings);
    }
    // Built on the real file system, so settings writes, scans and the folders the tests create
    // all happen on disk in the temporary tree.
    m_program = std::make_unique<Program>(m_dialogs, m_shell, FileSystem::native());
}

void tst_MainWindow::buildsFiveWindowsAndTheMainLayout()
{
    start();
    MainWindow &form = *m_program->mainWindow;
    QVERIFY(m_program->fileListWindow && m_program->aboutWindow && m_program->deleteExtensionsWindow && m_program->deleteFilesWindow);
    // The main window reaches the windows made after it through the
    // program's wiring: "About program" opens the About box.
    bool aboutShown = false;
    // The About box blocks inside trigger(), so this zero-delay timer runs inside that loop. It
    // records that the box was visible and closes it, which lets trigger() return.
    QTimer::singleShot(0, m_program->aboutWindow.get(), [&] {
        aboutShown = m_program->aboutWindow->isVisible();
        m_program->aboutWindow->close();
    });
    part<QAction>(form, QStringLiteral("aboutAction"))->trigger();
    QVERIFY(aboutShown);
    QCOMPARE(form.windowTitle(), QStringLiteral("Quorvex"));
    QVERIFY(!form.windowIcon().isNull());
    // The window icon must include a 48×48 image among its sizes, not just be non-null.
    QVERIFY(form.windowIcon().availableSizes().contains(QSize(48, 48)));

    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Only the main window shows at start.
    QVERIFY(!m_program->fileListWindow->isVisible() && !m_program->aboutWindow->isVisible());
    QVERIFY(!m_program->deleteExtensionsWindow->isVisible() && !m_program->deleteFilesWindow->isVisible());
    // The client area, status bar included: everything between the menu bar
    // and the window's bottom.
    QCOMPARE(form.width(), 966);
    QCOMPARE(form.height() - form.menuBar()->height(), 552);
    // Every widget of these windows writes in their font, Tahoma 8 point,
    // whatever style is in force when they are made, and after a switch.
    std::vector<QPointer<QWidget>> widgets;
    for (QWidget *window : std::initializer_list<QWidget *>{&form, m_program->fileListWindow.get(), m_program->deleteFilesWindow.get(),
                                                          m_program->deleteExtensionsWindow.get()}) {
        for (QWidget *w : window->findChildren<QWidget *>()) {
            // Only widgets whose top-level window is this window are kept, so each widget is
            // collected once, under its own window.
            if (w->window() == window)
                widgets.emplace_back(w);
        }
    }
    const auto checkFonts = [&] {
        for (const QPointer<QWidget> &w : widgets) {
            if (w) {
                QVERIFY2(
                    w->font().family() == QStringLiteral("Tahoma") && w->font().pointSize() == 8,
                    qPrintable(w->window()->objectName() + u' ' + QString::fromLatin1(w->metaObject()->className())));
            }
        }
    };
    checkFonts();
    // Switching style must not resize the main window; the size taken before the trigger is
    // compared right after it.
    const QSize before = form.size();
    part<QAction>(form, QStringLiteral("aquaGraphiteAction"))->trigger();
    QCOMPARE(form.size(), before);
    // The other windows take their font in again when they next show.
    for (QDialog *window : std::initializer_list<QDialog *>{m_program->fileListWindow.get(), m_program->deleteFilesWindow.get(),
                                                          m_program->deleteExtensionsWindow.get()}) {
        // Showing and hiding each dialog makes it take its font in again, which is what the second
        // font check expects.
        window->show();
        window->hide();
    }
    checkFonts();

    // Every button shows its glyph and its caption whole.
    for (QPushButton *button : {part<QPushButton>(form, QStringLiteral("searchButton")),
                                part<QPushButton>(form, QStringLiteral("deleteExtensionsButton")),
                                part<QPushButton>(form, QStringLiteral("addPlaceButton")),
                                part<QPushButton>(form, QStringLiteral("deleteFilesButton"))}) {
        // A button at least as tall as its size hint shows its caption uncut; the name goes into
        // the message to tell which button failed.
        QVERIFY2(button->height() >= button->sizeHint().height(), qPrintable(button->text()));
        QVERIFY(!button->icon().isNull());
    }
    // The form keeps five glyphs, one more than the four buttons checked in the loop above.
    QCOMPARE(form.glyphs().size(), 5);
    // Columns left to right: places, extension tables, file tables.
    QVERIFY(part<QWidget>(form, QStringLiteral("placesColumn"))->mapTo(&form, QPoint()).x()
            < part<QWidget>(form, QStringLiteral("extensionsColumn"))->mapTo(&form, QPoint()).x());
    QVERIFY(part<QWidget>(form, QStringLiteral("extensionsColumn"))->mapTo(&form, QPoint()).x()
            < part<QWidget>(form, QStringLiteral("filesColumn"))->mapTo(&form, QPoint()).x());
}

void tst_MainWindow::tablesStartEmptyWithHeadersAndWidths()
{
    // What the user sees at first start: four tables with their headers,
    // each header whole in its column, the paired tables alike, and one
    // blank row in each.
    start();
    MainWindow &form = *m_program->mainWindow;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QStringList extensionHeaders
        = {QStringLiteral("Extension"), QStringLiteral("Files"), QStringLiteral("Amount"), QStringLiteral("%")};
    const QStringList fileHeaders = {QStringLiteral("Filename"), QStringLiteral("Directory"), QStringLiteral("Size")};
    const GridView *views[4] = {part<GridView>(form, QStringLiteral("availableExtensionsView")),
                                part<GridView>(form, QStringLiteral("selectedExtensionsView")),
                                part<GridView>(form, QStringLiteral("availableFilesView")),
                                part<GridView>(form, QStringLiteral("selectedFilesView"))};
    // Tables 0 and 1 are the extension tables and 2 and 3 the file tables, as the headers chosen
    // on the next line but one assume.
    for (int table = 0; table < 4; ++table) {
        const GridView *view = views[table];
        const QHeaderView *header = view->horizontalHeader();
        const QStringList &headers = table < 2 ? extensionHeaders : fileHeaders;
        // Workspace grids are numbered from 1, so view index 0 shows grid 1, and index 3 shows
        // grid 4.
        QCOMPARE(view->model(), &m_program->ws->grid(table + 1));
        QCOMPARE(view->model()->columnCount(), int(headers.size()));
        // A fresh table has exactly one row, and every cell of it is empty, as checked for each
        // column below.
        QCOMPARE(view->model()->rowCount(), 1);
        for (int c = 0; c < headers.size(); ++c) {
            const QString text = view->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            QCOMPARE(text, headers[c]);
            QVERIFY(view->model()->index(0, c).data().toString().isEmpty());
            // The section must be strictly wider than the header text's advance in the header's
            // own font, so no header is cut off.
            QVERIFY2(header->sectionSize(c) > header->fontMetrics().horizontalAdvance(text), qPrintable(text));
            // The table below shows its columns at the same widths.
            const GridView *pair = views[table ^ 1];
            QCOMPARE(pair->horizontalHeader()->sectionSize(c), header->sectionSize(c));
        }
    }
}

void tst_MainWindow::captionsNameWhatIsBelowThemAndWhatTheyDo()
{
    // The user goes by the captions: each box shows what its title names,
    // and each button does what its caption says.
    start();
    MainWindow &form = *m_program->mainWindow;
    Workspace &ws = *m_program->ws;
    const std::pair<QString, const GridModel *> tables[] = {
        {QStringLiteral("Available extensions"), &ws.availableExtensions},
        {QStringLiteral("Selected extensions"), &ws.selectedExtensions},
        {QStringLiteral("Available files"), &ws.availableFiles},
        {QStringLiteral("Selected files"), &ws.selectedFiles},
    };
    // Each caption must belong to exactly one group box, and that box must hold exactly one grid
    // view, showing the workspace model the caption names.
    for (const auto &[title, grid] : tables) {
        const QGroupBox *box = captioned<QGroupBox>(form, title);
        QVERIFY2(box, qPrintable(title));
        const QList<GridView *> views = box->findChildren<GridView *>();
        QCOMPARE(views.size(), 1);
        QCOMPARE(views[0]->model(), grid);
    }
    const QGroupBox *places = captioned<QGroupBox>(form, QStringLiteral("Selected places"));
    QVERIFY(places && places->isAncestorOf(part<QListWidget>(form, QStringLiteral("placesList"))));

    QPushButton *add = captioned<QPushButton>(form, QStringLiteral("Add to selected places"));
    QPushButton *search = captioned<QPushButton>(form, QStringLiteral("Search"));
    QPushButton *deleteExtensions
        = captioned<QPushButton>(form, QStringLiteral("Delete garbage files with selected extensions"));
    QPushButton *deleteFiles = captioned<QPushButton>(form, QStringLiteral("Delete selected files"));
    QVERIFY(add && search && deleteExtensions && deleteFiles);

    // Points the folder list at the temporary folder, so "Add to selected places" adds that path
    // as the only place.
    part<FolderListBox>(form, QStringLiteral("folderList"))->setDirectory(m_dir->path());
    add->click();
    QCOMPARE(part<QListWidget>(form, QStringLiteral("placesList"))->count(), 1);
    QCOMPARE(part<QListWidget>(form, QStringLiteral("placesList"))->item(0)->text(), m_dir->path());

    // Counts searchStarted emissions, so the test can prove the Search button actually began a
    // scan.
    QSignalSpy searches(m_program->scanner.get(), &ScanController::searchStarted);
    // Closes the file list window after 60 seconds if the search has not already done so, so that
    // search->click() cannot block forever.
    QTimer::singleShot(60000, m_program->fileListWindow.get(), &QWidget::close); // never hang the suite
    search->click(); // returns when its window closes
    QCOMPARE(searches.size(), 1);

    // Each delete button needs a selected row to act on, so one extension row and one file row are
    // added first.
    TableFixture::append(ws.selectedExtensions,
                         {QStringLiteral("TMP"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("100.00")});
    TableFixture::append(ws.selectedFiles, {QStringLiteral("a.tmp"), m_dir->path(), QStringLiteral("1")});
    // Both confirmations are answered No, so nothing is deleted. cleanup's pending() check then
    // requires that both questions were actually asked.
    m_dialogs.script({DialogAnswer::No, DialogAnswer::No});
    deleteExtensions->click();
    deleteFiles->click();
    // The two recorded dialogs show that each button asked its own question, in the order the
    // buttons were clicked.
    QCOMPARE(m_dialogs.shown().size(), 2);
    QCOMPARE(m_dialogs.shown()[0].text, QStringLiteral("Delete selected extensions?"));
    QCOMPARE(m_dialogs.shown()[1].text, QStringLiteral("Delete selected files?"));
}

void tst_MainWindow::menusHaveTheirItemsAndGroups()
{
    start();
    MainWindow &form = *m_program->mainWindow;
    QStringList bar;
    // Menu bar captions keep their & markers, which give the Alt shortcuts named below.
    for (const QAction *a : form.menuBar()->actions())
        bar << a->text();
    // Alt+F, Alt+S and Alt+H open them.
    QCOMPARE(bar,
             (QStringList{QStringLiteral("&File"), QStringLiteral("&View"), QStringLiteral("&Style"),
                          QStringLiteral("&Help")}));
    // In View, only "Count space on disk" and "&Filter" are checkable; "Extension map" and
    // "&Years" are plain commands.
    QCOMPARE(itemsOf(part<QMenu>(form, QStringLiteral("viewMenu"))),
             (QStringList{QStringLiteral("Extension map"), QStringLiteral("Count space on disk()"),
                          QStringLiteral("-"), QStringLiteral("&Filter()"), QStringLiteral("&Years")}));
    QCOMPARE(itemsOf(part<QMenu>(form, QStringLiteral("fileMenu"))),
             (QStringList{QStringLiteral("Move to trash instead of deleting()"), QStringLiteral("-"),
                          QStringLiteral("Save extension table..."), QStringLiteral("Save file list..."),
                          QStringLiteral("-"), QStringLiteral("Exit")}));
    // Manual uses the platform's standard help key sequence rather than a fixed key.
    QCOMPARE(part<QAction>(form, QStringLiteral("manualAction"))->shortcut(), QKeySequence(QKeySequence::HelpContents));
    QStringList styles;
    // Nine style items, all checkable, with only the one at DefaultStyleIndex checked at first
    // start.
    for (int i = 0; i < 9; ++i)
        styles << styleName(i) + (i == DefaultStyleIndex ? QStringLiteral("*") : QStringLiteral("()"));
    QCOMPARE(itemsOf(part<QMenu>(form, QStringLiteral("styleMenu"))), styles);
    // An exclusive group lets only one style be checked at a time; the size check below proves
    // that every one of the nine belongs to it.
    QVERIFY(part<QActionGroup>(form, QStringLiteral("styleGroup"))->isExclusive());
    QCOMPARE(part<QActionGroup>(form, QStringLiteral("styleGroup"))->actions().size(), 9);
    QCOMPARE(itemsOf(part<QMenu>(form, QStringLiteral("helpMenu"))),
             (QStringList{QStringLiteral("Manual"), QStringLiteral("-"), QStringLiteral("On-line help"),
                          QStringLiteral("-"), QStringLiteral("About program")}));
    QCOMPARE(itemsOf(part<QMenu>(form, QStringLiteral("placesMenu"))),
             (QStringList{QStringLiteral("&Delete from list"), QStringLiteral("-"), QStringLiteral("&Clear list")}));

    // Sorting by amount is checked by default. "Reverse order" is checkable but starts unchecked,
    // and Refresh is a plain command.
    const QStringList extensionSort = {QStringLiteral("Sort by &extension()"),
                                       QStringLiteral("Sort by &files()"),
                                       QStringLiteral("Sort by amou&nt*"),
                                       QStringLiteral("-"),
                                       QStringLiteral("&Reverse order()"),
                                       QStringLiteral("-"),
                                       QStringLiteral("Refre&sh")};
    // For file tables, sorting by size is the default key; the rest of the list mirrors the
    // extension sort items.
    const QStringList fileSort = {QStringLiteral("Sort by &filename()"),
                                  QStringLiteral("Sort by &directory()"),
                                  QStringLiteral("Sort by si&ze*"),
                                  QStringLiteral("-"),
                                  QStringLiteral("&Reverse order()"),
                                  QStringLiteral("-"),
                                  QStringLiteral("Refre&sh")};
    QCOMPARE(
        itemsOf(form.findChild<QMenu *>(QStringLiteral("availableExtensionsMenu"))),
        QStringList({QStringLiteral("&Add to selected"), QStringLiteral("-"), QStringLiteral("Add a&ll to selected"),
                     QStringLiteral("-"), QStringLiteral("&Information about this extension"), QStringLiteral("-")})
            + extensionSort);
    // The information submenu holds two actions.
    QCOMPARE(part<QMenu>(form, QStringLiteral("extensionInfoMenu"))->actions().size(), 2);
    QCOMPARE(itemsOf(form.findChild<QMenu *>(QStringLiteral("selectedExtensionsMenu"))),
             QStringList({QStringLiteral("Re&move from selected"), QStringLiteral("-"),
                          QStringLiteral("Remove a&ll from selected"), QStringLiteral("-")})
                 + extensionSort);
    // The open, show in folder and copy path items, between separators, are shared by both file
    // menus.
    const QStringList openItems = {QStringLiteral("-"), QStringLiteral("&Open"), QStringLiteral("S&how in folder"),
                                   QStringLiteral("&Copy path"), QStringLiteral("-")};
    QCOMPARE(
        itemsOf(form.findChild<QMenu *>(QStringLiteral("availableFilesMenu"))),
        QStringList({QStringLiteral("&Add to selected"), QStringLiteral("-"), QStringLiteral("Add a&ll to selected")})
            + openItems + fileSort);
    QCOMPARE(itemsOf(form.findChild<QMenu *>(QStringLiteral("selectedFilesMenu"))),
             QStringList({QStringLiteral("Re&move from selected"), QStringLiteral("-"),
                          QStringLiteral("Remove a&ll from selected")})
                 + openItems + fileSort);

    // The sort keys of each menu form their own radio group.
    for (QAction *key : {form.findChild<QAction *>(QStringLiteral("availableExtensionsSortByExtensionAction")), form.findChild<QAction *>(QStringLiteral("selectedExtensionsSortByFilesAction")), form.findChild<QAction *>(QStringLiteral("availableFilesSortByFilenameAction")), form.findChild<QAction *>(QStringLiteral("selectedFilesSortByDirectoryAction"))}) {
        QVERIFY(key->actionGroup() && key->actionGroup()->isExclusive());
        QCOMPARE(key->actionGroup()->actions().size(), 3);
    }
    // The same key in the two extension menus sits in different groups, so sorting one table does
    // not uncheck the other's key.
    QVERIFY(form.findChild<QAction *>(QStringLiteral("availableExtensionsSortByAmountAction"))->actionGroup() != form.findChild<QAction *>(QStringLiteral("selectedExtensionsSortByAmountAction"))->actionGroup());
    // Objects are named by their role.
    QCOMPARE(part<QAction>(form, QStringLiteral("lunaAction"))->objectName(), QStringLiteral("lunaAction"));
    QCOMPARE(part<QAction>(form, QStringLiteral("metropolisUIBlackAction"))->objectName(),
             QStringLiteral("metropolisUIBlackAction"));
    QVERIFY(form.findChild<QPushButton *>(QStringLiteral("deleteFilesButton")));
}

void tst_MainWindow::smallestWindowStaysReadable()
{
    // Made as small as it allows, the window still shows every button's
    // caption whole and long status texts whole (in whatever style the
    // earlier tests left).
    start();
    MainWindow &form = *m_program->mainWindow;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // A long figure string, so the four filled panels hold texts well beyond their usual width.
    const QString figures = QStringLiteral("123 456 / 1 234 567 890 123");
    m_program->ws->status.setText(1, QStringLiteral("All: ") + figures);
    m_program->ws->status.setText(2, QStringLiteral("Sel.ext.: ") + figures);
    m_program->ws->status.setText(3, QStringLiteral("Sel.files: ") + figures);
    m_program->ws->status.setText(4, QStringLiteral("Deleted files: ") + figures);

    // Taller than its first size, the upper tables get the height; the lower ones
    // keep theirs.
    const int lower = part<TablePane>(form, QStringLiteral("selectedExtensionsBox"))->height();
    const int upper = part<TablePane>(form, QStringLiteral("availableExtensionsBox"))->height();
    form.resize(form.width(), form.height() + 200);
    // QTRY_ waits because the layout applies the new size through the event loop, not at once
    // inside resize().
    QTRY_VERIFY(part<TablePane>(form, QStringLiteral("availableExtensionsBox"))->height() > upper);
    QCOMPARE(part<TablePane>(form, QStringLiteral("selectedExtensionsBox"))->height(), lower);

    // A 1×1 request is clamped by the window, so it ends at its minimum size, where the
    // readability checks below apply.
    form.resize(1, 1);
    QTRY_COMPARE(form.size(), form.minimumSize());
    for (QPushButton *button : {part<QPushButton>(form, QStringLiteral("searchButton")),
                                part<QPushButton>(form, QStringLiteral("deleteExtensionsButton")),
                                part<QPushButton>(form, QStringLiteral("addPlaceButton")),
                                part<QPushButton>(form, QStringLiteral("deleteFilesButton"))})
        QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
    // Panels 1 to 4 are the ones filled above. Each must be wide enough for its text and must end
    // inside the status bar.
    for (int i = 1; i < 5; ++i) {
        QLabel *panel = part<QLabel>(form, QStringLiteral("statusPanel%1").arg(i));
        const int textWidth = panel->fontMetrics().horizontalAdvance(panel->text());
        QVERIFY2(panel->width() >= textWidth, qPrintable(panel->text()));
        QVERIFY2(panel->geometry().right() <= form.statusBar()->width(), qPrintable(panel->text()));
    }
}

void tst_MainWindow::doubleClickInThePlacesListRemovesTheSelectedPlace()
{
    // As the list's double click is wired: on an item, and on the empty part
    // of the list below the items, the selected place goes.
    start();
    MainWindow &form = *m_program->mainWindow;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (const char *place : {"/a", "/b", "/c"})
        part<QListWidget>(form, QStringLiteral("placesList"))->addItem(QString::fromLatin1(place));
    QWidget *list = part<QListWidget>(form, QStringLiteral("placesList"))->viewport();
    // A single click on the middle item selects "/b" without removing it.
    QTest::mouseClick(list, Qt::LeftButton, {},
                      part<QListWidget>(form, QStringLiteral("placesList"))
                          ->visualItemRect(part<QListWidget>(form, QStringLiteral("placesList"))->item(1))
                          .center());
    // Five pixels above the viewport's bottom, below the three short items; the next check
    // confirms that no item lies at that point.
    const QPoint empty(10, list->height() - 5);
    QVERIFY(!part<QListWidget>(form, QStringLiteral("placesList"))->itemAt(empty));
    // Double-clicking empty space still removes the selected place, leaving "/a" and "/c" in
    // order.
    QTest::mouseDClick(list, Qt::LeftButton, {}, empty);
    QCOMPARE(part<QListWidget>(form, QStringLiteral("placesList"))->count(), 2);
    QCOMPARE(part<QListWidget>(form, QStringLiteral("placesList"))->item(0)->text(), QStringLiteral("/a"));
    QCOMPARE(part<QListWidget>(form, QStringLiteral("placesList"))->item(1)->text(), QStringLiteral("/c"));
    // With nothing selected, nothing goes.
    part<QListWidget>(form, QStringLiteral("placesList"))->clearSelection();
    QTest::mouseDClick(list, Qt::LeftButton, {}, empty);
    QCOMPARE(part<QListWidget>(form, QStringLiteral("placesList"))->count(), 2);
}

void tst_MainWindow::droppedFoldersBecomePlaces()
{
    // From a file manager: two folders, a file and something gone, in that
    // order; a name that is not UTF-8 keeps its bytes.
    start();
    MainWindow &form = *m_program->mainWindow;
    // The folder path as bytes in the local file name encoding, so raw bytes can be appended to
    // it.
    const QByteArray root = QFile::encodeName(m_dir->path());
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("b folder"))));
    // A POSIX mkdir taking raw bytes creates a folder whose name is not valid UTF-8; mkdir returns
    // 0 on success.
    QCOMPARE(::mkdir((root + "/odd\xff").constData(), 0755), 0);
    QFile file(m_dir->filePath(QStringLiteral("b folder/note.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Percent-encodes every byte except "/", so the non-UTF-8 byte and the space travel as %XX
    // escapes in a strict file URL.
    const auto urlOf = [](const QByteArray &path) {
        return QUrl::fromEncoded("file://" + path.toPercentEncoding("/"), QUrl::StrictMode);
    };
    QMimeData data;
    // Refused: another machine's folder, and a zero byte after which the
    // system would read the path as "b folder" while the list showed more.
    const QUrl otherHost = QUrl::fromEncoded("file://otherhost" + (root + "/b folder").toPercentEncoding("/"));
    // The escaped zero byte is added after the encoded folder path, so the URL carries extra path
    // text behind a zero.
    const QUrl zeroByte = QUrl::fromEncoded(urlOf(root + "/b folder").toEncoded() + "%00/../odd");
    // Seven URLs in all. Only three entries are expected: the odd-named folder, "b folder" (its
    // trailing slash dropped), and the folder holding note.txt, which is "b folder" again. The
    // missing path, the https address, the other host and the zero-byte URL add nothing.
    // Duplicates are not merged.
    data.setUrls({urlOf(root + "/odd\xff"), urlOf(root + "/b folder/"), urlOf(root + "/b folder/note.txt"),
                  urlOf(root + "/gone"), QUrl(QStringLiteral("https://example.invalid/x")), otherHost, zeroByte});
    QWidget *list = part<QListWidget>(form, QStringLiteral("placesList"))->viewport();
    // The drop is only delivered after the list accepts the drag entering it, so the enter event
    // is sent and checked first.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list, &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(part<QListWidget>(form, QStringLiteral("placesList"))->count(), 3);
    // Encoding the shown text back must give the original bytes, proving the non-UTF-8 name
    // round-trips.
    QCOMPARE(PathCodec::encode(part<QListWidget>(form, QStringLiteral("placesList"))->item(0)->text()),
             root + "/odd\xff");
    QCOMPARE(part<QListWidget>(form, QStringLiteral("placesList"))->item(1)->text(),
             m_dir->filePath(QStringLiteral("b folder")));
    QCOMPARE(part<QListWidget>(form, QStringLiteral("placesList"))->item(2)->text(),
             m_dir->filePath(QStringLiteral("b folder")));
}

void tst_MainWindow::copyPathPutsTheFullPathOnTheClipboard()
{
    start();
    MainWindow &form = *m_program->mainWindow;
    TableFixture::append(m_program->ws->availableFiles,
                         {QStringLiteral("a b.txt"), QStringLiteral("/home/u/x"), QStringLiteral("1")});
    TableFixture::append(m_program->ws->selectedFiles,
                         {QStringLiteral("c.log"), QStringLiteral("/var/log"), QStringLiteral("2")});
    form.findChild<QAction *>(QStringLiteral("availableFilesCopyPathAction"))->trigger();
    // The copied text is directory, "/", then file name, taken from the table's own columns.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("/home/u/x/a b.txt"));
    // The uri-list format ends each entry with CRLF; the space in the name is escaped as %20.
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/uri-list")),
             QByteArray("file:///home/u/x/a%20b.txt\r\n"));
    form.findChild<QAction *>(QStringLiteral("selectedFilesCopyPathAction"))->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("/var/log/c.log"));

    // A name that is not UTF-8 goes as its bytes, in the address alone: no
    // text with "?" or another look-alike for it.
    TableFixture::append(m_program->ws->availableFiles,
                         {PathCodec::decode("a\xff.bin"), QStringLiteral("/home/u/x"), QStringLiteral("1")});
    // Makes the appended row the one the copy action uses, as the expected address shows.
    m_program->ws->availableFiles.setRow(2);
    form.findChild<QAction *>(QStringLiteral("availableFilesCopyPathAction"))->trigger();
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    // The name's byte goes only in the address, escaped as %FF.
    QCOMPARE(copied->data(QStringLiteral("text/uri-list")), QByteArray("file:///home/u/x/a%FF.bin\r\n"));
    // No text/plain is offered for such a name, so a paste into a text field cannot produce a
    // look-alike path.
    QVERIFY(!copied->hasFormat(QStringLiteral("text/plain")));
}

void tst_MainWindow::statusBarHasSixEmptyPanels()
{
    start();
    MainWindow &form = *m_program->mainWindow;
    // Six panels numbered from 0 to 5.
    QCOMPARE(numberedParts<QLabel>(form, QStringLiteral("statusPanel%1")).size(), 6);
    for (int i = 0; i < 6; ++i) {
        QLabel *panel = part<QLabel>(form, QStringLiteral("statusPanel%1").arg(i));
        QVERIFY(panel->text().isEmpty());
        // Panels 0 to 4 are centred; only the last, panel 5, is not.
        QCOMPARE(bool(panel->alignment() & Qt::AlignHCenter), i < 5);
    }
    // The panels show the workspace's texts as they are: markup in a name
    // shows as its characters.
    m_program->ws->status.setText(1, QStringLiteral("<b>Files: 3</b>"));
    QLabel *panel = part<QLabel>(form, QStringLiteral("statusPanel%1").arg(1));
    QCOMPARE(panel->text(), QStringLiteral("<b>Files: 3</b>"));
    // Plain text format keeps QLabel from reading the tags as rich text, so the characters show as
    // they are.
    QCOMPARE(panel->textFormat(), Qt::PlainText);
}

void tst_MainWindow::firstStartUsesIcebergClassico()
{
    start();
    MainWindow &form = *m_program->mainWindow;
    QVERIFY(part<QAction>(form, QStringLiteral("icebergClassicoAction"))->isChecked());
    // With no settings file the start style name is the default style's name.
    QCOMPARE(form.styleAtStart(), QStringLiteral("Iceberg Classico"));
    QCOMPARE(m_program->ws->palette, StyleTable[DefaultStyleIndex].palette);
    QCOMPARE(Styles::current(), QStringLiteral("Iceberg Classico"));
    QVERIFY(m_dialogs.shown().isEmpty());
    // Starting alone must not create the settings file; it is written only on close.
    QVERIFY(!QFile::exists(m_file));
}

void tst_MainWindow::storedStyleIsRestored()
{
    // Section and key in upper case, as the program writes them.
    start("[FORM]\nSTYLE=Luna\n");
    MainWindow &form = *m_program->mainWindow;
    QVERIFY(part<QAction>(form, QStringLiteral("lunaAction"))->isChecked());
    QVERIFY(!part<QAction>(form, QStringLiteral("icebergClassicoAction"))->isChecked());
    QCOMPARE(form.styleAtStart(), QStringLiteral("Luna"));
    // Two palette fields are compared with the values expected for the restored style.
    QCOMPARE(m_program->ws->palette.HeaderBackColor, 0xFAFCFCu);
    QCOMPARE(m_program->ws->palette.SelectedBackColor, 0xFFD850u);
    QCOMPARE(Styles::current(), QStringLiteral("Luna"));
    QVERIFY(m_dialogs.shown().isEmpty());
}

void tst_MainWindow::unknownOrCaseDifferentStoredStyleKeepsIceberg_data()
{
    // stored is the file content, name the style the form reports as read, lookAfter the look in
    // force afterwards, and error whether a "not found" dialog appears.
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("lookAfter"); // the style in force after start
    QTest::addColumn<bool>("error");
    QTest::newRow("unknown") << QByteArray("[FORM]\nSTYLE=Windows\n") << QStringLiteral("Windows")
                             << QStringLiteral("Aqua Graphite") << true;
    QTest::newRow("empty value") << QByteArray("[FORM]\nSTYLE=\n") << QString() << QStringLiteral("Aqua Graphite")
                                 << true;
    // Lower-case section and key with an odd-cased value are still read. The look becomes Luna and
    // no error is shown, yet the menu keeps the default checked and the palette stays the default
    // one.
    QTest::newRow("other case") << QByteArray("[form]\nstyle=lUNA\n") << QStringLiteral("lUNA")
                                << QStringLiteral("Luna") << false;
}

void tst_MainWindow::unknownOrCaseDifferentStoredStyleKeepsIceberg()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, name);
    QFETCH(QString, lookAfter);
    QFETCH(bool, error);
    // The program entry puts "Aqua Graphite" in force before any window.
    QVERIFY(Styles::trySetStyle(QStringLiteral("Aqua Graphite"), m_dialogs));
    start(stored);
    MainWindow &form = *m_program->mainWindow;
    QCOMPARE(form.styleAtStart(), name);
    QVERIFY(part<QAction>(form, QStringLiteral("icebergClassicoAction"))->isChecked());
    // In every row the palette is the default style's, even when the look itself was switched.
    QCOMPARE(m_program->ws->palette, StyleTable[DefaultStyleIndex].palette);
    QCOMPARE(Styles::current(), lookAfter);
    if (error) {
        QCOMPARE(m_dialogs.shown().size(), 1);
        QCOMPARE(m_dialogs.shown()[0].kind, QStringLiteral("error"));
        QCOMPARE(m_dialogs.shown()[0].text, QStringLiteral("Style '%1' not found").arg(name));
    } else {
        QVERIFY(m_dialogs.shown().isEmpty());
    }
    // The next close replaces the stored value with the checked item.
    QVERIFY(form.close());
    // Compared in upper case, because the section, key and value spelling may differ; the stored
    // value must now name the default style in every row.
    QCOMPARE(QString::fromUtf8(readAll(m_file)).toUpper(), QStringLiteral("[FORM]\nSTYLE=ICEBERG CLASSICO\n"));
}

void tst_MainWindow::closingWritesTheCheckedStyle()
{
    // An existing comment line and another section must be kept; the [FORM] section is added after
    // them.
    start("; kept\n[Window]\nLeft=10\n");
    MainWindow &form = *m_program->mainWindow;
    form.show();
    part<QAction>(form, QStringLiteral("metropolisUIBlackAction"))->trigger();
    QVERIFY(form.close());
    QVERIFY(!form.isVisible());
    // The whole file is compared byte for byte, proving nothing else was changed and the new
    // section went at the end.
    QCOMPARE(readAll(m_file), QByteArray("; kept\n[Window]\nLeft=10\n[FORM]\nSTYLE=Metropolis UI Black\n"));
    QVERIFY(m_dialogs.shown().isEmpty());

    // The next start restores it.
    m_program.reset();
    start();
    QVERIFY(part<QAction>(*m_program->mainWindow, QStringLiteral("metropolisUIBlackAction"))->isChecked());
}

void tst_MainWindow::optionsAreStoredTheMomentTheyAreToggled_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("key");
    // Each row pairs an action's object name with the key it is stored under in the OPTIONS
    // section.
    QTest::newRow("move to trash") << QStringLiteral("moveToTrashAction") << QStringLiteral("MoveToTrash");
    QTest::newRow("count space on disk") << QStringLiteral("countOnDiskAction") << QStringLiteral("CountOnDisk");
}

// No close is needed: File > Exit, or a crash, keeps what was chosen, and
// the next start shows it ticked.
void tst_MainWindow::optionsAreStoredTheMomentTheyAreToggled()
{
    QFETCH(QString, action);
    QFETCH(QString, key);
    start();
    auto *item = m_program->mainWindow->findChild<QAction *>(action);
    QVERIFY(item);
    QVERIFY(item->isCheckable());
    QVERIFY(!item->isChecked());
    item->trigger();
    // Read straight after the toggle, with no close, so the value must already be on disk.
    QCOMPARE(IniFile::read(m_file, QStringLiteral("OPTIONS"), key), std::optional<QString>(QStringLiteral("1")));
    // Reset without closing, as after an exit or a crash; the next start must still find the
    // option on.
    m_program.reset();
    start();
    item = m_program->mainWindow->findChild<QAction *>(action);
    QVERIFY(item->isChecked());
    // Toggling it off again must store "0" at once.
    item->trigger();
    QCOMPARE(IniFile::read(m_file, QStringLiteral("OPTIONS"), key), std::optional<QString>(QStringLiteral("0")));
}

// A sparse image of 4 GiB that takes no block, a photo under two names.
void tst_MainWindow::spaceOnDiskRewritesEveryFigure()
{
    start();
    MainWindow &form = *m_program->mainWindow;
    Workspace &ws = *m_program->ws;
    // 4 << 30 is 4 294 967 296 bytes.
    ws.fileList.appendLine(QStringLiteral("IMG"), QStringLiteral("/h/disk.img"), qint64(4) << 30, {0, 0, true});
    ws.fileList.appendLine(QStringLiteral("JPG"), QStringLiteral("/h/a.jpg"), 10000000, {0, 19536, true});
    ws.fileList.appendLine(QStringLiteral("JPG"), QStringLiteral("/h/b.jpg"), 10000000, {0, 19536, false});
    form.analyzeFileList();
    form.chooseExtension(QStringLiteral("JPG"));
    // The image's share of the apparent total: 4 294 967 296 / (4 294 967 296 + 2 × 10 000 000) =
    // 4 294 967 296 / 4 314 967 296 ≈ 99.54 %.
    QCOMPARE(TableFixture::rows(ws.availableExtensions).first(), QStringLiteral("IMG|1|4 294 967 296| 99.54"));

    form.findChild<QAction *>(QStringLiteral("countOnDiskAction"))->trigger();
    // Counting on disk, the image counts 0 and the photo counts only a.jpg's figure. So JPG gets
    // 100.00 and comes first, ahead of IMG at 0.00.
    QCOMPARE(TableFixture::rows(ws.availableExtensions),
             (QStringList{QStringLiteral("JPG|2|10 002 432|100.00"), QStringLiteral("IMG|1|0|  0.00")}));
    // The second name of the photo takes no space of its own.
    QStringList files = TableFixture::rows(ws.availableFiles);
    // Sorted here so the check does not depend on the table's own row order.
    files.sort();
    QCOMPARE(files, (QStringList{QStringLiteral("a.jpg|/h|10 002 432"), QStringLiteral("b.jpg|/h|0")}));
    // QTRY_ waits because the status text is updated after the table, not inside trigger(). The
    // figure is 3 files and 10 002 432 + 0 + 0 bytes.
    QTRY_COMPARE(ws.status.text(1), QStringLiteral("All: 3 / 10 002 432"));

    form.findChild<QAction *>(QStringLiteral("countOnDiskAction"))->trigger();
    // Turned off again, b.jpg shows its full apparent size.
    QVERIFY(TableFixture::rows(ws.availableFiles).contains(QStringLiteral("b.jpg|/h|10 000 000")));
    // Back to apparent sizes: 4 294 967 296 + 10 000 000 + 10 000 000 = 4 314 967 296.
    QTRY_COMPARE(ws.status.text(1), QStringLiteral("All: 3 / 4 314 967 296"));
}

void tst_MainWindow::exitWritesNothing()
{
    start("[FORM]\nSTYLE=Light\n");
    MainWindow &form = *m_program->mainWindow;
    // Luna is checked from the menu, but Exit must leave the stored Light untouched.
    part<QAction>(form, QStringLiteral("lunaAction"))->trigger();
    part<QAction>(form, QStringLiteral("exitAction"))->trigger();
    QCOMPARE(readAll(m_file), QByteArray("[FORM]\nSTYLE=Light\n"));
    m_program.reset();
    start();
    // Since nothing was written, the restart checks Light again, not Luna.
    QVERIFY(part<QAction>(*m_program->mainWindow, QStringLiteral("lightAction"))->isChecked());
}

void tst_MainWindow::unwritableFileKeepsTheWindowOpen()
{
    start();
    MainWindow &form = *m_program->mainWindow;
    form.show();
    // A folder with the settings file's name makes the file unwritable.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Quorvex.ini")));
    // close() returning false means the close was refused, so the window stays up with one error
    // naming the file.
    QVERIFY(!form.close());
    QVERIFY(form.isVisible());
    QCOMPARE(m_dialogs.shown().size(), 1);
    QCOMPARE(m_dialogs.shown()[0].kind, QStringLiteral("error"));
    QCOMPARE(m_dialogs.shown()[0].text, QStringLiteral("Unable to write to ") + m_file);
    // Once the file can be written the window closes.
    QVERIFY(QDir(m_dir->path()).rmdir(QStringLiteral("Quorvex.ini")));
    QVERIFY(form.close());
    QVERIFY(QFile::exists(m_file));
}

void tst_MainWindow::styleMenuSwitchesPaletteAndLook()
{
    start();
    MainWindow &form = *m_program->mainWindow;
    // Listed in the same order as styleName(i) and StyleTable, so index i names the same style in
    // all three.
    QAction *items[9] = {part<QAction>(form, QStringLiteral("aquaGraphiteAction")),
                         part<QAction>(form, QStringLiteral("cyanNightAction")),
                         part<QAction>(form, QStringLiteral("emeraldLightSlateAction")),
                         part<QAction>(form, QStringLiteral("goldenGraphiteAction")),
                         part<QAction>(form, QStringLiteral("icebergClassicoAction")),
                         part<QAction>(form, QStringLiteral("lavenderClassicoAction")),
                         part<QAction>(form, QStringLiteral("lightAction")),
                         part<QAction>(form, QStringLiteral("lunaAction")),
                         part<QAction>(form, QStringLiteral("metropolisUIBlackAction"))};
    for (int i = 0; i < 9; ++i) {
        int changes = 0;
        // Counts paletteChanged for this one trigger only; the connection is cut right after it.
        const auto counter = connect(m_program->ws.get(), &Workspace::paletteChanged, this, [&changes] { ++changes; });
        items[i]->trigger();
        disconnect(counter);
        QVERIFY(items[i]->isChecked());
        QCOMPARE(form.checkedStyleName(), styleName(i));
        QCOMPARE(m_program->ws->palette, StyleTable[size_t(i)].palette);
        QCOMPARE(Styles::current(), styleName(i));
        // Each menu choice emits paletteChanged exactly once.
        QCOMPARE(changes, 1);
    }
    // The menu does not write the file.
    QVERIFY(!QFile::exists(m_file));
    QVERIFY(m_dialogs.shown().isEmpty());
}

// Creates the application object that the widgets need and runs every private slot of the test
// class.
QTEST_MAIN(tst_MainWindow)
#include "tst_MainWindow.moc"
