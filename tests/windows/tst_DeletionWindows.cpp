// The two deletion windows on the real timer path, started from the main
// window's buttons, with scripted answers.
#include "app/Program.h"
#include "scan/ScanController.h"
#include "support/DeleteFixture.h"
#include "support/FakeDialogs.h"
#include "support/FakeShell.h"
#include "support/LogLines.h"
#include "support/TableFixture.h"
#include "support/TempTree.h"
#include "support/WindowParts.h"
#include "widgets/GridView.h"
#include "widgets/MemoView.h"
#include "windows/DeleteExtensionsWindow.h"
#include "windows/DeleteFilesWindow.h"
#include "windows/FileListWindow.h"
#include "windows/MainWindow.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace WindowParts;

namespace {

// Answers the error box like FakeDialogs, but first lets the window's timer
// fire inside the box, as the box's own event loop would.
class TickingDialogs final : public Dialogs
{
public:
    // When set, the error box makes this window's tick run while the box is still open; when left
    // null, the box answers straight from the script, as FakeDialogs would.
    DeletionWindow *window = nullptr;
    // Every override forwards to this script, so tests queue answers here and read back what was
    // shown and what is still pending.
    FakeDialogs script;

    // The confirmation question is answered from the script alone; only the error box re-enters
    // the timer.
    DialogAnswer askYesNo(const QString &text, const QString &detail, const QString &caption) override
    {
        return script.askYesNo(text, detail, caption);
    }
    DialogAnswer askAbortRetryIgnore(const QString &text, const QString &detail, const QString &caption,
                                     QObject *owner) override
    {
        // invokeMethod on the signal name emits timeout on this thread before the answer is
        // returned, so the window's tick slot runs nested inside the box, as a real modal box's
        // event loop would allow.
        if (window)
            QMetaObject::invokeMethod(part<QTimer>(*window, QStringLiteral("tickTimer")), "timeout");
        return script.askAbortRetryIgnore(text, detail, caption, owner);
    }
    // Errors are recorded by the script, the same as any other box.
    void showError(const QString &text, const QString &caption) override { script.showError(text, caption); }
};

} // namespace

class tst_DeletionWindows : public QObject
{
    Q_OBJECT

private:
    // A fresh program per test: dialogs, shell and fs are declared before program, so they exist
    // when program takes them, and ws is bound only once program has been built.
    struct Setup
    {
        TickingDialogs dialogs;
        FakeShell shell;
        // A file system that can be told with refuse() to fail on a path; its removed list holds
        // every path a removal was tried on, refused ones included, as the tests that refuse a
        // file count them.
        RefusingFileSystem fs;
        Program program{dialogs, shell, fs};
        Workspace &ws = *program.ws;
        // A temporary folder for the test's files.
        TempTree dir;

        // Creates a file of size bytes in the temporary folder and lists it as a search would
        // have, so the file is on disk and also in the file list; returns its path.
        QString listed(const QByteArray &name, int size = 1)
        {
            const QString path = makeRawFile(QFile::encodeName(dir.path()), name, size);
            listAsSearched(ws.fileList, path, size);
            return path;
        }

        // a.txt, b.txt and c.txt, listed and in "Selected files".
        QStringList selectThree(int size = 1)
        {
            // Each file is also added to "Selected files" with the same size, so with size 2 the
            // confirmation reads "3 files, 6 bytes".
            QStringList paths;
            for (const char *name : {"a.txt", "b.txt", "c.txt"}) {
                paths << listed(name, size);
                addSelectedFile(ws, paths.last(), size);
            }
            return paths;
        }
    };

    // Closes a window that fails to close itself, so a fault ends the test
    // instead of hanging it.
    static void guard(QWidget *window)
    {
        // The window is the timer's context object, so the hide never runs if the window is
        // destroyed first; 20 s is far beyond a normal run.
        QTimer::singleShot(20000, window, [window] { window->hide(); });
    }

private Q_SLOTS:
    void layout();
    void selectedFilesFromTheButton();
    void selectedExtensionsFromTheButton();
    void nothingWithoutYes_data();
    void nothingWithoutYes();
    void nothingWhileASearchRuns_data();
    void nothingWhileASearchRuns();
    void skippedFileKeepsTheWindowOpen_data();
    void skippedFileKeepsTheWindowOpen();
    void abortClosesTheWindow();
    void noSecondTickWhileTheBoxWaits();
    void extensionTablesAfterARun_data();
    void extensionTablesAfterARun();
};

void tst_DeletionWindows::layout()
{
    // Both deletion windows share one layout, so the same checks loop over the pair with only the
    // caption differing.
    Setup s;
    const QList<std::pair<DeletionWindow *, QString>> windows
        = {{s.program.deleteFilesWindow.get(), QStringLiteral("Deleting selected files")},
           {s.program.deleteExtensionsWindow.get(), QStringLiteral("Deleting selected extensions")}};
    for (const auto &[window, caption] : windows) {
        QCOMPARE(window->windowTitle(), caption);
        QCOMPARE(window->size(), QSize(580, 308));
        QCOMPARE(numberedParts<QLabel>(*window, QStringLiteral("statusPanel%1")).size(), 4);
        // The first panel is wider than the other three: 250 then 150, 150, 150.
        const int widths[4] = {250, 150, 150, 150};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(part<QLabel>(*window, QStringLiteral("statusPanel%1").arg(i))->width(), widths[i]);
        QCOMPARE(part<QPushButton>(*window, QStringLiteral("stopButton"))->text(), QStringLiteral("Stop"));
        QVERIFY(!part<QPushButton>(*window, QStringLiteral("stopButton"))->icon().isNull());
        // The log view shows the run's own log object, compared by address, so lines the run
        // appends appear in the view.
        QCOMPARE(part<MemoView>(*window, QStringLiteral("log"))->model(), &window->run().log());
        // The tick timer stays idle until a run is started.
        QVERIFY(!part<QTimer>(*window, QStringLiteral("tickTimer"))->isActive());
    }
}

void tst_DeletionWindows::selectedFilesFromTheButton()
{
    // Three selected files of 2 bytes and one listed file, d.txt, that is not selected and must
    // survive.
    Setup s;
    const QStringList paths = s.selectThree(2);
    const QString other = s.listed("d.txt");
    // Only one answer is queued: the Yes to the confirmation; any further box would find the
    // script empty.
    s.dialogs.script.script(DialogAnswer::Yes);
    guard(s.program.deleteFilesWindow.get());
    s.program.mainWindow->findChild<QPushButton *>(QStringLiteral("deleteFilesButton"))->click(); // returns when the window has closed itself

    QCOMPARE(s.dialogs.script.shown().size(), 1);
    QCOMPARE(s.dialogs.script.shown()[0].text, QStringLiteral("Delete selected files?"));
    // 3 files of 2 bytes each give the 6 bytes in the detail.
    QCOMPARE(s.dialogs.script.shown()[0].detail, QStringLiteral("3 files, 6 bytes, deleted permanently."));
    QCOMPARE(s.dialogs.script.shown()[0].caption, QStringLiteral("Confirmation"));
    DeleteFilesWindow &form = *s.program.deleteFilesWindow;
    QVERIFY(!form.isVisible());
    QVERIFY(!part<QTimer>(form, QStringLiteral("tickTimer"))->isActive());
    for (const QString &p : paths)
        QVERIFY(!existsRaw(p));
    QVERIFY(existsRaw(other));
    // One log line for each file deleted.
    QCOMPARE(form.run().log().count(), 3);
    QCOMPARE(part<QLabel>(form, QStringLiteral("statusPanel%1").arg(0))->text(),
             QStringLiteral("Deleted files: 3 from 3"));
    QCOMPARE(part<QLabel>(form, QStringLiteral("statusPanel%1").arg(1))->text(), QStringLiteral("Left: 0"));
    // A full bar: the value has reached the maximum.
    QCOMPARE(part<QProgressBar>(form, QStringLiteral("progressBar"))->value(),
             part<QProgressBar>(form, QStringLiteral("progressBar"))->maximum());
    QVERIFY(s.ws.selectedFiles.isEmpty());
    // The three deleted rows leave the file list; only d.txt remains.
    QCOMPARE(s.ws.fileList.count(), 1);
    // The workspace totals take the run's count and bytes: 3 files, 3 × 2 = 6 bytes.
    QCOMPARE(s.ws.deletedFileCount, 3);
    QCOMPARE(s.ws.deletedSize, 6);
}

void tst_DeletionWindows::selectedExtensionsFromTheButton()
{
    Setup s;
    // Each extension added below has one file, and c.txt matches neither, so it is kept.
    const QString a = s.listed("a.tmp");
    const QString b = s.listed("b.bak");
    const QString keep = s.listed("c.txt");
    addSelectedExtension(s.ws, QStringLiteral("TMP"), 1);
    addSelectedExtension(s.ws, QStringLiteral("BAK"), 1);
    s.dialogs.script.script(DialogAnswer::Yes);
    guard(s.program.deleteExtensionsWindow.get());
    s.program.mainWindow->findChild<QPushButton *>(QStringLiteral("deleteExtensionsButton"))->click();

    QCOMPARE(s.dialogs.script.shown().size(), 1);
    QCOMPARE(s.dialogs.script.shown()[0].text, QStringLiteral("Delete selected extensions?"));
    QCOMPARE(s.dialogs.script.shown()[0].detail, QStringLiteral("2 files, 2 bytes, deleted permanently."));
    DeleteExtensionsWindow &form = *s.program.deleteExtensionsWindow;
    QVERIFY(!form.isVisible());
    // The log keeps the order of the list: a.tmp before b.bak.
    QCOMPARE(logLines(form.run().log()),
             (QStringList{QStringLiteral("File deleted: ") + a, QStringLiteral("File deleted: ") + b}));
    QVERIFY(existsRaw(keep));
    // A finished run empties "Selected extensions".
    QVERIFY(s.ws.selectedExtensions.isEmpty());
    QCOMPARE(s.ws.fileList.count(), 1);
}

void tst_DeletionWindows::nothingWithoutYes_data()
{
    // extensions picks which button is pressed; toTrash sets the workspace's trash mode, which
    // changes the words of the question.
    QTest::addColumn<bool>("extensions");
    QTest::addColumn<bool>("selected"); // false: the table is empty and no box may appear
    QTest::addColumn<bool>("toTrash");
    QTest::addColumn<QString>("question");
    QTest::newRow("files, No") << false << true << false << QStringLiteral("Delete selected files?");
    QTest::newRow("files, empty table") << false << false << false << QString();
    QTest::newRow("extensions, No") << true << true << false << QStringLiteral("Delete selected extensions?");
    QTest::newRow("extensions, empty table") << true << false << false << QString();
    // Trash mode asks in its own words.
    QTest::newRow("files, trash mode") << false << true << true << QStringLiteral("Move selected files to the trash?");
    QTest::newRow("extensions, trash mode")
        << true << true << true << QStringLiteral("Move the files of the selected extensions to the trash?");
}

// Neither a No nor an empty table may open a deletion window or touch the disk.
void tst_DeletionWindows::nothingWithoutYes()
{
    QFETCH(bool, extensions);
    QFETCH(bool, selected);
    QFETCH(bool, toTrash);
    QFETCH(QString, question);
    Setup s;
    s.ws.moveToTrash = toTrash;
    const QString path = s.listed("a.txt");
    if (selected) {
        if (extensions)
            addSelectedExtension(s.ws, QStringLiteral("TXT"), 1);
        else
            addSelectedFile(s.ws, path, 1);
        // The No is queued only when a box is expected; with an empty table no answer is queued
        // and none may be asked for.
        s.dialogs.script.script(DialogAnswer::No);
    }
    if (extensions)
        s.program.mainWindow->findChild<QPushButton *>(QStringLiteral("deleteExtensionsButton"))->click();
    else
        s.program.mainWindow->findChild<QPushButton *>(QStringLiteral("deleteFilesButton"))->click();
    QCOMPARE(s.dialogs.script.shown().size(), selected ? 1 : 0);
    if (selected) {
        QCOMPARE(s.dialogs.script.shown()[0].text, question);
        QVERIFY(
            s.dialogs.script.shown()[0].detail.endsWith(toTrash ? u"moved to the trash." : u"deleted permanently."));
    }
    QVERIFY(existsRaw(path));
    // Not one removal was even tried.
    QVERIFY(s.fs.removed.isEmpty());
    QVERIFY(!s.program.deleteFilesWindow->isVisible() && !s.program.deleteExtensionsWindow->isVisible());
}

void tst_DeletionWindows::nothingWhileASearchRuns_data()
{
    QTest::addColumn<bool>("extensions");
    QTest::newRow("selected extensions") << true;
    QTest::newRow("selected files") << false;
}

void tst_DeletionWindows::nothingWhileASearchRuns()
{
    // At the first hand-over of a search the user closes its window (the
    // search goes on), the tables are filled from what is listed so far,
    // old.tmp is chosen and the delete button pressed, Yes ready: nothing
    // may be asked or deleted while the list is still growing.
    QFETCH(bool, extensions);
    // 200 folders holding one file each make the search long enough to hand over more than once,
    // so it is still running at the first hand-over.
    Setup s;
    const QByteArray root = QFile::encodeName(s.dir.path());
    const QString old = makeRawFile(root, "old.tmp", 3);
    for (int d = 0; d < 200; ++d) {
        const QByteArray folder = root + "/d" + QByteArray::number(d);
        QVERIFY(QDir().mkdir(QFile::decodeName(folder)));
        QVERIFY(!makeRawFile(folder, "f.dat").isEmpty());
    }
    MainWindow &form = *s.program.mainWindow;
    // The temporary folder becomes the only place to search.
    part<QListWidget>(form, QStringLiteral("placesList"))->addItem(s.dir.path());
    guard(s.program.fileListWindow.get());
    guard(s.program.deleteFilesWindow.get());
    guard(s.program.deleteExtensionsWindow.get());

    ScanController *scanner = s.program.scanner.get();
    bool acted = false;
    bool chosen = false;
    // Stays -1 if the handler never gets as far as the click; 1 after it means the queued Yes was
    // never used, so no question was asked.
    int answersLeft = -1;
    // The handler acts once, at the first hand-over seen while the search is still running; the
    // flags let the checks after the search show how far it got.
    auto user = connect(scanner, &ScanController::handedOver, s.program.fileListWindow.get(), [&] {
        if (acted || !scanner->isSearching())
            return;
        acted = true;
        s.program.fileListWindow->close();
        form.analyzeFileList();
        // Rows are read from 1 on, as in every table walk in these tests.
        for (int row = 1; row < s.ws.availableExtensions.RowCount(); ++row) {
            if (s.ws.availableExtensions.cell(0, row) == u"TMP")
                clickRow(part<GridView>(form, QStringLiteral("availableExtensionsView")), row);
        }
        QCOMPARE(s.ws.chosenExtension, QStringLiteral("TMP")); // lists old.tmp in "Available files"
        if (extensions)
            form.findChild<QAction *>(QStringLiteral("availableExtensionsMoveAction"))->trigger();
        else
            form.findChild<QAction *>(QStringLiteral("availableFilesMoveAction"))->trigger();
        // Recorded rather than checked here, so the result is tested after the search has ended.
        chosen = extensions ? s.ws.selectedExtensions.cell(0, 1) == u"TMP" : s.ws.selectedFiles.cell(0, 1) == u"old.tmp";
        s.dialogs.script.script(DialogAnswer::Yes);
        (extensions ? part<QPushButton>(form, QStringLiteral("deleteExtensionsButton"))
                    : part<QPushButton>(form, QStringLiteral("deleteFilesButton")))
            ->click();
        // Whatever is still queued is counted and then dropped, so a leftover Yes cannot answer a
        // later box.
        answersLeft = s.dialogs.script.pending();
        s.dialogs.script.clearScript();
    });
    // The handler closes the search window at the first hand-over, so this click returns while the
    // search goes on.
    part<QPushButton>(form, QStringLiteral("searchButton"))->click(); // Search; returns when its window is closed
    // Waits up to 30 s for the search to end.
    QTRY_VERIFY_WITH_TIMEOUT(!scanner->isSearching(), 30000);
    // The handler holds references to this function's locals, so the connection is cut before they
    // go out of scope.
    disconnect(user);

    QVERIFY(acted);
    QVERIFY(chosen);
    // The queued Yes was still unused: no confirmation was asked for.
    QCOMPARE(answersLeft, 1);
    QVERIFY(s.dialogs.script.shown().isEmpty());
    QVERIFY(s.fs.removed.isEmpty());
    QVERIFY(existsRaw(old));
    QCOMPARE(s.ws.deletedFileCount, 0);
}

void tst_DeletionWindows::skippedFileKeepsTheWindowOpen_data()
{
    // Three ways the user can close a window whose run has ended.
    QTest::addColumn<QString>("closeBy");
    QTest::newRow("close box") << QStringLiteral("close");
    QTest::newRow("Escape") << QStringLiteral("escape");
    QTest::newRow("Stop") << QStringLiteral("stop");
}

void tst_DeletionWindows::skippedFileKeepsTheWindowOpen()
{
    QFETCH(QString, closeBy);
    Setup s;
    // The middle file, b.txt, is refused; the Ignore answers its error box.
    const QStringList paths = s.selectThree();
    s.fs.refuse(paths[1]);
    s.dialogs.script.script(DialogAnswer::Ignore);
    DeleteFilesWindow &form = *s.program.deleteFilesWindow;
    // Started directly, not from the button, so no confirmation is asked and the only box shown is
    // the error box.
    form.startRun();
    form.show();
    // QTRY_VERIFY spins the event loop, so the window's timer drives the run until it is no longer
    // active.
    QTRY_VERIFY(!form.run().isActive());

    QVERIFY(form.isVisible());
    QCOMPARE(s.dialogs.script.shown().size(), 1);
    // The error box is owned by the deletion window.
    QCOMPARE(s.dialogs.script.shown()[0].owner, &form);
    QCOMPARE(part<QLabel>(form, QStringLiteral("statusPanel%1").arg(0))->text(),
             QStringLiteral("Deleted files: 2 from 3"));
    QCOMPARE(part<QLabel>(form, QStringLiteral("statusPanel%1").arg(1))->text(), QStringLiteral("Left: 1"));
    QCOMPARE(part<QLabel>(form, QStringLiteral("statusPanel%1").arg(2))->text(), QStringLiteral("Skipped: 1"));
    QCOMPARE(s.ws.selectedFiles.RowCount(), 2); // Finish already dropped the deleted rows
    QCOMPARE(s.ws.selectedFiles.cell(0, 1), QStringLiteral("b.txt"));
    // The window says the run is over; its button closes it.
    QCOMPARE(part<QLabel>(form, QStringLiteral("statusPanel%1").arg(3))->text(), QStringLiteral("Done"));
    QCOMPARE(part<QPushButton>(form, QStringLiteral("stopButton"))->text(), QStringLiteral("Close"));

    if (closeBy == u"close")
        form.close();
    else if (closeBy == u"escape")
        QTest::keyClick(&form, Qt::Key_Escape);
    else
        part<QPushButton>(form, QStringLiteral("stopButton"))->click();
    QVERIFY(!form.isVisible());
    QCOMPARE(s.ws.selectedFiles.cell(0, 1), QStringLiteral("b.txt"));
    QVERIFY(existsRaw(paths[1]));
    // Each of the three files was tried once; closing the window tries none of them again.
    QCOMPARE(s.fs.removed.size(), 3); // nothing was tried again

    // The next run starts as a run: "Stop" again, no "Done".
    form.startRun();
    QCOMPARE(part<QPushButton>(form, QStringLiteral("stopButton"))->text(), QStringLiteral("Stop"));
    QVERIFY(part<QLabel>(form, QStringLiteral("statusPanel%1").arg(3))->text().isEmpty());
    // Stop ends the second run before the test returns.
    part<QPushButton>(form, QStringLiteral("stopButton"))->click();
}

void tst_DeletionWindows::abortClosesTheWindow()
{
    Setup s;
    const QStringList paths = s.selectThree();
    s.fs.refuse(paths[1]);
    // The Yes starts the run; the Abort answers the error box for b.txt.
    s.dialogs.script.script({DialogAnswer::Yes, DialogAnswer::Abort});
    guard(s.program.deleteFilesWindow.get());
    s.program.mainWindow->findChild<QPushButton *>(QStringLiteral("deleteFilesButton"))->click();
    QVERIFY(!s.program.deleteFilesWindow->isVisible());
    // The abort ends the run before c.txt is reached.
    QVERIFY(existsRaw(paths[2]));
    // The rows left are ordered again by the table's own ordering.
    QCOMPARE(s.ws.selectedFiles.RowCount(), 3);
    QStringList left{s.ws.selectedFiles.cell(0, 1), s.ws.selectedFiles.cell(0, 2)};
    // Sorted, so the check does not depend on which of the two rows comes first.
    left.sort();
    QCOMPARE(left, (QStringList{QStringLiteral("b.txt"), QStringLiteral("c.txt")}));
}

void tst_DeletionWindows::noSecondTickWhileTheBoxWaits()
{
    Setup s;
    const QString stuck = s.listed("a.txt");
    const QString next = s.listed("b.txt");
    // TXT takes both files, so one run meets the stuck file and then the next.
    addSelectedExtension(s.ws, QStringLiteral("TXT"), 2);
    s.fs.refuse(stuck);
    // With the window set, the error box for the stuck file fires a tick while it is still open.
    s.dialogs.window = s.program.deleteExtensionsWindow.get();
    s.dialogs.script.script(DialogAnswer::Ignore);
    DeleteExtensionsWindow &form = *s.program.deleteExtensionsWindow;
    form.startRun();
    // The window's own timer brings the worker's reports in until the end.
    QTRY_VERIFY(form.run().atEnd());
    // The tick fired inside the box returned at once: the stuck file was
    // asked about once and the second file was handled once, after the answer.
    QCOMPARE(s.fs.removed, (QStringList{stuck, next}));
    QCOMPARE(s.dialogs.script.shown().size(), 1);
    // Two log lines for two files, the refused one included.
    QCOMPARE(form.run().log().count(), 2);
    // The run has ended, so closing the window only hides it.
    form.close();
}

void tst_DeletionWindows::extensionTablesAfterARun_data()
{
    // Each row of available is extension|count|bytes|share of what is left, and all is the status
    // text for the files left.
    QTest::addColumn<bool>("byExtension");
    QTest::addColumn<QStringList>("available");
    QTest::addColumn<QString>("all");
    // The ISO row must leave with its only file; the others show what is
    // left and their share of it.
    QTest::newRow("selected files") << false
                                    << QStringList{QStringLiteral("JPG|1|1 000| 71.43"),
                                                   QStringLiteral("TXT|1|400| 28.57")}
                                    << QStringLiteral("All: 2 / 1 400");
    // Deleting only ISO leaves 2000 bytes: JPG 1000 and TXT 600 + 400 = 1000, 50 % each.
    QTest::newRow("selected extensions") << true
                                         << QStringList{QStringLiteral("JPG|1|1 000| 50.00"),
                                                        QStringLiteral("TXT|2|1 000| 50.00")}
                                         << QStringLiteral("All: 3 / 2 000");
}

void tst_DeletionWindows::extensionTablesAfterARun()
{
    QFETCH(bool, byExtension);
    QFETCH(QStringList, available);
    QFETCH(QString, all);
    Setup s;
    const QString iso = s.listed("disk.iso", 3000);
    const QString txt = s.listed("a.txt", 600);
    s.listed("b.txt", 400);
    s.listed("c.jpg", 1000);
    MainWindow &mainWindow = *s.program.mainWindow;
    mainWindow.analyzeFileList();
    if (byExtension) {
        // Makes ISO the current row of "Available extensions", so the move action below takes that
        // row.
        GridModel &extensions = s.ws.availableExtensions;
        for (int row = 1; row < extensions.RowCount(); ++row) {
            if (extensions.cell(0, row) == QStringLiteral("ISO")) {
                extensions.setRow(row);
            }
        }
        mainWindow.findChild<QAction *>(QStringLiteral("availableExtensionsMoveAction"))->trigger();
        QCOMPARE(s.ws.selectedExtensions.cell(0, 1), QStringLiteral("ISO"));
    } else {
        addSelectedFile(s.ws, iso, 3000);
        addSelectedFile(s.ws, txt, 600);
    }
    s.dialogs.script.script(DialogAnswer::Yes);
    // The two windows differ in type, so one pointer is cast to QWidget * to give the conditional
    // a common type.
    guard(byExtension ? static_cast<QWidget *>(s.program.deleteExtensionsWindow.get()) : s.program.deleteFilesWindow.get());
    mainWindow
        .findChild<QPushButton *>(byExtension ? QStringLiteral("deleteExtensionsButton")
                                              : QStringLiteral("deleteFilesButton"))
        ->click();
    QVERIFY(!existsRaw(iso));

    // Sorted, so the check does not depend on the table's order.
    QStringList rows = TableFixture::rows(s.ws.availableExtensions);
    std::sort(rows.begin(), rows.end());
    QCOMPARE(rows, available);
    QVERIFY(s.ws.selectedExtensions.isEmpty());
    // Status panel 1 shows the files and bytes left after the run.
    QCOMPARE(s.ws.status.text(1), all);
}

QTEST_MAIN(tst_DeletionWindows)
#include "tst_DeletionWindows.moc"
