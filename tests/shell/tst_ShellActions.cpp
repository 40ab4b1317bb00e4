/*
 * Tests the main window's shell commands (open, show in folder, reference pages, help and about)
 * against a recording shell and scripted dialogs. Each test builds a fresh Fixture, fills the
 * workspace tables through fillFiles, triggers actions found by object name, then checks the
 * recorded shell calls and dialogs. A snapshot of all four tables, taken before and after, shows
 * that no command alters any cell or current row. Failing starts are simulated by setting the
 * shell's starts flag to false, which must bring up one error box naming the target.
 */
#include "app/Program.h"
#include "model/Workspace.h"
#include "platform/FileSystem.h"
#include "support/FakeDialogs.h"
#include "support/FakeShell.h"
#include "support/WindowParts.h"
#include "support/TableFixture.h"
#include "windows/AboutWindow.h"
#include "windows/MainWindow.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace WindowParts;

using Call = FakeShell::Call;

namespace {

// Flattens the rows into one cell list in row order and appends them in one call, so the columns
// of each row must match the grid's column count.
void fillFiles(GridModel &grid, const QList<QStringList> &rows)
{
    std::vector<QString> cells;
    for (const QStringList &row : rows)
        cells.insert(cells.end(), row.begin(), row.end());
    TableFixture::append(grid, std::move(cells));
}

// Every cell of the four tables and the current rows: nothing a shell
// action does may change them.
QStringList snapshot(Workspace &ws)
{
    QStringList all;
    // The tables are numbered 1 to 4; count and current row come first, so a moved current row
    // changes the snapshot even when every cell is the same.
    for (int t = 1; t <= 4; ++t) {
        GridModel &grid = ws.grid(t);
        all << QString::number(grid.RowCount()) << QString::number(grid.Row());
        for (int r = 0; r < grid.RowCount(); ++r)
            for (int c = 0; c < grid.ColCount(); ++c)
                all << grid.cell(c, r);
    }
    return all;
}

} // namespace

// Each test constructs its own Fixture, so no shell calls, dialogs or rows carry over from one
// test to the next.
class TestShellActions : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        // The dialogs and the shell are declared before the program because members are built in
        // declaration order and the program is handed references to both.
        FakeDialogs dialogs;
        FakeShell shell;
        Program program{dialogs, shell, FileSystem::native()};
        // These references are bound after the program is built, so they read its workspace and
        // main window.
        Workspace &ws = *program.ws;
        MainWindow &form = *program.mainWindow;
    };

private Q_SLOTS:
    // Table 3 holds the available files and table 4 the selected ones; open chooses between
    // opening the file and showing it in its folder.
    void fileCommandsUseTheCurrentRow_data()
    {
        QTest::addColumn<int>("table");
        QTest::addColumn<bool>("open");
        QTest::newRow("Open, available files") << 3 << true;
        QTest::newRow("Open, selected files") << 4 << true;
        QTest::newRow("Show in folder, available files") << 3 << false;
        QTest::newRow("Show in folder, selected files") << 4 << false;
    }

    void fileCommandsUseTheCurrentRow()
    {
        QFETCH(int, table);
        QFETCH(bool, open);
        Fixture f;
        GridModel &grid = f.ws.grid(table);
        fillFiles(grid,
                  {{"a.jpg", "/home/u/one", "10"}, {"b c.jpg", "/home/u/two dirs", "20"}, {"setup.exe", "/tmp", "30"}});
        // The current row, not the first one, and not whatever the other
        // file table points at.
        grid.setRow(2);
        // The other file table points at its first row, so a command that read the wrong table
        // would also send the wrong path.
        f.ws.grid(table == 3 ? 4 : 3).setRow(1);
        const QStringList before = snapshot(f.ws);

        if (table == 3)
            open ? f.form.findChild<QAction *>(QStringLiteral("availableFilesOpenAction"))->trigger() : f.form.findChild<QAction *>(QStringLiteral("availableFilesShowInFolderAction"))->trigger();
        else
            open ? f.form.findChild<QAction *>(QStringLiteral("selectedFilesOpenAction"))->trigger() : f.form.findChild<QAction *>(QStringLiteral("selectedFilesShowInFolderAction"))->trigger();

        // Exactly one call: no second command and no retry.
        QCOMPARE(f.shell.calls.size(), 1);
        // The path joins folder and name with a slash and keeps the blanks as they are: row 2
        // gives "/home/u/two dirs" plus "b c.jpg".
        const Call expected{open ? QStringLiteral("openFile") : QStringLiteral("showInFolder"),
                            QStringLiteral("/home/u/two dirs/b c.jpg")};
        QCOMPARE(f.shell.calls[0], expected);
        // Call's equality ignores the owner, so the owner is checked separately against the main
        // window.
        QCOMPARE(f.shell.calls[0].owner, &f.form);

        // Executables are handed over like any other file.
        grid.setRow(3);
        open ? (table == 3 ? f.form.findChild<QAction *>(QStringLiteral("availableFilesOpenAction"))->trigger() : f.form.findChild<QAction *>(QStringLiteral("selectedFilesOpenAction"))->trigger())
             : (table == 3 ? f.form.findChild<QAction *>(QStringLiteral("availableFilesShowInFolderAction"))->trigger() : f.form.findChild<QAction *>(QStringLiteral("selectedFilesShowInFolderAction"))->trigger());
        // value(1) yields an empty Call when only one call was made, so the test fails at this
        // check instead of reading past the end.
        QCOMPARE(f.shell.calls.value(1).argument, QStringLiteral("/tmp/setup.exe"));

        // Row 3 was chosen only for the executable case; going back to row 2 lets the snapshot
        // match the one taken before.
        grid.setRow(2);
        QCOMPARE(snapshot(f.ws), before);
        // FakeDialogs records every box, so an empty list means no confirmation or warning
        // appeared.
        QVERIFY(f.dialogs.shown().isEmpty());
    }

    void nothingStartedIsSaid_data()
    {
        QTest::addColumn<QString>("command");
        // The target column holds a piece of text the error box must contain; the names with angle
        // brackets check that the name appears there as typed.
        QTest::addColumn<QString>("says"); // the start of the error box's text
        QTest::addColumn<QString>("target");
        QTest::newRow("Open") << QStringLiteral("availableFilesOpenAction") << QStringLiteral("Nothing could be started to open")
                              << QStringLiteral("/home/u/a <b>.jpg");
        QTest::newRow("Show in folder") << QStringLiteral("selectedFilesShowInFolderAction")
                                        << QStringLiteral("No file manager could be started to show")
                                        << QStringLiteral("/home/u/a <b>.jpg");
        QTest::newRow("Manual") << QStringLiteral("manualAction") << QStringLiteral("Nothing could be started to open")
                                << QStringLiteral("Quorvex.html");
        // The "Comments" row is not an action; the test clicks the about window's comments label
        // instead.
        QTest::newRow("On-line help") << QStringLiteral("onlineHelpAction")
                                      << QStringLiteral("No web browser could be started to open")
                                      << QStringLiteral("http");
        QTest::newRow("Reference page") << QStringLiteral("firstReferenceSiteAction")
                                        << QStringLiteral("No web browser could be started to open")
                                        << QStringLiteral("jpeg");
        QTest::newRow("The maker's page")
            << QStringLiteral("Comments") << QStringLiteral("No web browser could be started to open")
            << QStringLiteral("http");
    }

    void nothingStartedIsSaid()
    {
        // A desktop that can start nothing: each command says so in an error
        // box that names the file or address, instead of doing nothing.
        QFETCH(QString, command);
        QFETCH(QString, says);
        QFETCH(QString, target);
        Fixture f;
        // Every call on the fake shell now returns false.
        f.shell.starts = false;
        fillFiles(f.ws.availableFiles, {{"a <b>.jpg", "/home/u", "10"}});
        fillFiles(f.ws.selectedFiles, {{"a <b>.jpg", "/home/u", "10"}});
        // This extension row gives the reference page command an address to try, so its failure
        // can be checked too.
        fillFiles(f.ws.availableExtensions, {{"JPEG", "1", "10", "100.00"}});
        if (command == u"Comments")
            QTest::mouseClick(part<QLabel>(*f.program.aboutWindow, QStringLiteral("comments")), Qt::LeftButton);
        else
            f.form.findChild<QAction *>(command)->trigger();
        // The shell is still called once; the failure is reported afterwards, not instead of the
        // call.
        QCOMPARE(f.shell.calls.size(), 1);
        QCOMPARE(f.dialogs.shown().size(), 1);
        const QString text = f.dialogs.shown()[0].text;
        QVERIFY2(text.startsWith(says), qPrintable(text));
        QVERIFY2(text.contains(target), qPrintable(text));

        // A desktop that starts it says nothing.
        f.shell.starts = true;
        // The list is cleared so the second run is judged only by its own boxes.
        f.dialogs.clearShown();
        if (command == u"Comments")
            QTest::mouseClick(part<QLabel>(*f.program.aboutWindow, QStringLiteral("comments")), Qt::LeftButton);
        else
            f.form.findChild<QAction *>(command)->trigger();
        QVERIFY(f.dialogs.shown().isEmpty());
    }

    void emptyRowsDoNothing()
    {
        // A fresh fixture has no rows in the file or extension tables.
        Fixture f;
        // Both file tables and the extension table start empty.
        f.form.findChild<QAction *>(QStringLiteral("availableFilesOpenAction"))->trigger();
        f.form.findChild<QAction *>(QStringLiteral("selectedFilesOpenAction"))->trigger();
        f.form.findChild<QAction *>(QStringLiteral("availableFilesShowInFolderAction"))->trigger();
        f.form.findChild<QAction *>(QStringLiteral("selectedFilesShowInFolderAction"))->trigger();
        part<QAction>(f.form, QStringLiteral("firstReferenceSiteAction"))->trigger();
        part<QAction>(f.form, QStringLiteral("secondReferenceSiteAction"))->trigger();
        // With no current row, no command reaches the shell.
        QVERIFY(f.shell.calls.isEmpty());

        // The row of files without an extension has an empty "Extension" cell.
        fillFiles(f.ws.availableExtensions, {{"JPEG", "3", "300", "100.00"}, {"", "2", "20", "  6.25"}});
        f.ws.availableExtensions.setRow(2);
        part<QAction>(f.form, QStringLiteral("firstReferenceSiteAction"))->trigger();
        part<QAction>(f.form, QStringLiteral("secondReferenceSiteAction"))->trigger();
        // An empty extension yields no address, and no error box about it either.
        QVERIFY(f.shell.calls.isEmpty());
        QVERIFY(f.dialogs.shown().isEmpty());
    }

    void referencePages_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // The extension is lower-cased and percent-encoded as one path segment: "C#" becomes
        // "c%23" and a leading blank becomes "%20".
        QTest::newRow("JPEG") << "JPEG"
                              << "https://fileinfo.com/extension/jpeg"
                              << "https://www.file-extensions.org/jpeg-file-extension";
        QTest::newRow("digits and dash") << "TAR-GZ2"
                                         << "https://fileinfo.com/extension/tar-gz2"
                                         << "https://www.file-extensions.org/tar-gz2-file-extension";
        QTest::newRow("slash") << "A/B"
                               << "https://fileinfo.com/extension/a%2Fb"
                               << "https://www.file-extensions.org/a%2Fb-file-extension";
        QTest::newRow("hash") << "C#"
                              << "https://fileinfo.com/extension/c%23"
                              << "https://www.file-extensions.org/c%23-file-extension";
        QTest::newRow("percent") << "50%"
                                 << "https://fileinfo.com/extension/50%25"
                                 << "https://www.file-extensions.org/50%25-file-extension";
        QTest::newRow("question mark") << "X?Y"
                                       << "https://fileinfo.com/extension/x%3Fy"
                                       << "https://www.file-extensions.org/x%3Fy-file-extension";
        QTest::newRow("leading blank") << " SP"
                                       << "https://fileinfo.com/extension/%20sp"
                                       << "https://www.file-extensions.org/%20sp-file-extension";
        QTest::newRow("non-ASCII, lower-cased") << QStringLiteral("ÄÖ") << "https://fileinfo.com/extension/%C3%A4%C3%B6"
                                                << "https://www.file-extensions.org/%C3%A4%C3%B6-file-extension";
    }

    void referencePages()
    {
        QFETCH(QString, extension);
        QFETCH(QString, first);
        QFETCH(QString, second);
        Fixture f;
        // The extension under test sits in row 2 behind another row, so the command must use the
        // current row and not the first.
        fillFiles(f.ws.availableExtensions, {{"TXT", "1", "1", "  0.01"}, {extension, "9", "999", " 99.99"}});
        // The selected extensions table must not be read.
        fillFiles(f.ws.selectedExtensions, {{"PNG", "1", "1", "  0.01"}});
        f.ws.availableExtensions.setRow(2);
        const QStringList before = snapshot(f.ws);

        part<QAction>(f.form, QStringLiteral("firstReferenceSiteAction"))->trigger();
        part<QAction>(f.form, QStringLiteral("secondReferenceSiteAction"))->trigger();

        // The first menu item must call the shell first, and each call must be an address, not a
        // file.
        const QList<Call> expected{{QStringLiteral("openUrl"), first}, {QStringLiteral("openUrl"), second}};
        QCOMPARE(f.shell.calls, expected);
        QCOMPARE(snapshot(f.ws), before);
        // A well-formed address whose path ends in exactly the page's segment:
        // nothing of the name leaks into a query, fragment or other folder.
        const QUrl url(first, QUrl::StrictMode);
        QVERIFY(url.isValid());
        QVERIFY(!url.hasQuery());
        QVERIFY(!url.hasFragment());
        QCOMPARE(url.host(), QStringLiteral("fileinfo.com"));
        // The path is "/extension/" plus one segment, so exactly two slashes show that no slash
        // from the name stays unencoded.
        QCOMPARE(url.path(QUrl::FullyEncoded).count(u'/'), 2);
    }

    void referenceItemsNameTheSites()
    {
        Fixture f;
        // The ampersand sets the menu mnemonic, so the items are reached with the keys 1 and 2.
        QCOMPARE(part<QAction>(f.form, QStringLiteral("firstReferenceSiteAction"))->text(),
                 QStringLiteral("&1 View at FileInfo.com"));
        QCOMPARE(part<QAction>(f.form, QStringLiteral("secondReferenceSiteAction"))->text(),
                 QStringLiteral("&2 View at File-Extensions.org"));
    }

    void helpCommands()
    {
        Fixture f;
        // The manual's path is built from this folder plus the manual's file name.
        f.ws.programFolder = QStringLiteral("/opt/quorvex");
        const QStringList before = snapshot(f.ws);
        part<QAction>(f.form, QStringLiteral("manualAction"))->trigger();
        part<QAction>(f.form, QStringLiteral("onlineHelpAction"))->trigger();
        const QList<Call> expected{{QStringLiteral("openFile"), QStringLiteral("/opt/quorvex/Quorvex.html")},
                                   {QStringLiteral("openUrl"), QStringLiteral("https://quorvex.github.io/help/")}};
        QCOMPARE(f.shell.calls, expected);
        // The file open is tied to the main window, like the file commands.
        QCOMPARE(f.shell.calls[0].owner, &f.form);
        QCOMPARE(snapshot(f.ws), before);
    }

    void aboutProgramShowsTheAboutWindowModally()
    {
        Fixture f;
        AboutWindow &about = *f.program.aboutWindow;
        bool wasModal = false;
        // A zero timer fires from the event loop that runs while the window is shown, so it sees
        // the window open and then closes it with its OK button, which lets trigger return.
        QTimer::singleShot(0, &about, [&] {
            wasModal = about.isVisible() && about.isModal();
            part<QPushButton>(about, QStringLiteral("okButton"))->click();
        });
        part<QAction>(f.form, QStringLiteral("aboutAction"))->trigger();
        QVERIFY(wasModal);
        // After OK the window is hidden again, and showing it made no shell call.
        QVERIFY(!about.isVisible());
        QVERIFY(f.shell.calls.isEmpty());
    }
};

// QTEST_MAIN builds the application object and runs every private slot; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestShellActions)
#include "tst_ShellActions.moc"
