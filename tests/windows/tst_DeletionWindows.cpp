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
#include "widgets/MemoView.h"
#include "windows/DeleteExtensionsWindow.h"
#include "windows/DeleteFilesWindow.h"
#include "windows/FileListWindow.h"
#include "windows/MainWindow.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {

// Answers the error box like FakeDialogs, but first lets the window's timer
// fire inside the box, as the box's own event loop would.
class TickingDialogs final : public Dialogs
{
public:
    DeletionWindow *window = nullptr;
    FakeDialogs script;

    DialogAnswer askYesNo(const QString &text, const QString &detail, const QString &caption) override
    {
        return script.askYesNo(text, detail, caption);
    }
    DialogAnswer askAbortRetryIgnore(const QString &text, const QString &detail, const QString &caption,
                                     QObject *owner) override
    {
        if (window)
            window->Timer1Timer();
        return script.askAbortRetryIgnore(text, detail, caption, owner);
    }
    void showError(const QString &text, const QString &caption) override { script.showError(text, caption); }
};

} // namespace

class tst_DeletionWindows : public QObject
{
    Q_OBJECT

private:
    struct Setup
    {
        TickingDialogs dialogs;
        FakeShell shell;
        RefusingFileSystem fs;
        Program program{dialogs, shell, fs};
        Workspace &ws = *program.ws;
        TempTree dir;

        QString listed(const QByteArray &name, int size = 1)
        {
            const QString path = makeRawFile(QFile::encodeName(dir.path()), name, size);
            listAsSearched(ws.fileList, path, size);
            return path;
        }

        // a.txt, b.txt and c.txt, listed and in "Selected files".
        QStringList selectThree(int size = 1)
        {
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
    Setup s;
    const QList<std::pair<DeletionWindow *, QString>> windows
        = {{s.program.Form4.get(), QStringLiteral("Deleting selected files")},
           {s.program.Form5.get(), QStringLiteral("Deleting selected extensions")}};
    for (const auto &[window, caption] : windows) {
        QCOMPARE(window->windowTitle(), caption);
        QCOMPARE(window->size(), QSize(580, 308));
        QCOMPARE(window->StatusBar1Panels.size(), 4);
        const int widths[4] = {250, 150, 150, 150};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(window->StatusBar1Panels[i]->width(), widths[i]);
        QCOMPARE(window->BitBtn1->text(), QStringLiteral("Stop"));
        QVERIFY(!window->BitBtn1->icon().isNull());
        QCOMPARE(window->Memo1->model(), &window->run().log());
        QVERIFY(!window->Timer1->isActive());
    }
}

void tst_DeletionWindows::selectedFilesFromTheButton()
{
    Setup s;
    const QStringList paths = s.selectThree(2);
    const QString other = s.listed("d.txt");
    s.dialogs.script.script(DialogAnswer::Yes);
    guard(s.program.Form4.get());
    s.program.Form1->BitBtn4Click(); // returns when the window has closed itself

    QCOMPARE(s.dialogs.script.shown().size(), 1);
    QCOMPARE(s.dialogs.script.shown()[0].text, QStringLiteral("Delete selected files?"));
    QCOMPARE(s.dialogs.script.shown()[0].detail, QStringLiteral("3 files, 6 bytes, deleted permanently."));
    QCOMPARE(s.dialogs.script.shown()[0].caption, QStringLiteral("Confirmation"));
    TForm4 &form = *s.program.Form4;
    QVERIFY(!form.isVisible());
    QVERIFY(!form.Timer1->isActive());
    for (const QString &p : paths)
        QVERIFY(!existsRaw(p));
    QVERIFY(existsRaw(other));
    QCOMPARE(form.run().log().count(), 3);
    QCOMPARE(form.StatusBar1Panels[0]->text(), QStringLiteral("Deleted files: 3 from 3"));
    QCOMPARE(form.StatusBar1Panels[1]->text(), QStringLiteral("Left: 0"));
    QCOMPARE(form.ProgressBar1->value(), form.ProgressBar1->maximum());
    QVERIFY(s.ws.StringGrid4.isEmpty());
    QCOMPARE(s.ws.fileList.count(), 1);
    QCOMPARE(s.ws.DeletedFileCount, 3);
    QCOMPARE(s.ws.DeletedSize, 6);
}

void tst_DeletionWindows::selectedExtensionsFromTheButton()
{
    Setup s;
    const QString a = s.listed("a.tmp");
    const QString b = s.listed("b.bak");
    const QString keep = s.listed("c.txt");
    addSelectedExtension(s.ws, QStringLiteral("TMP"), 1);
    addSelectedExtension(s.ws, QStringLiteral("BAK"), 1);
    s.dialogs.script.script(DialogAnswer::Yes);
    guard(s.program.Form5.get());
    s.program.Form1->BitBtn2Click();

    QCOMPARE(s.dialogs.script.shown().size(), 1);
    QCOMPARE(s.dialogs.script.shown()[0].text, QStringLiteral("Delete selected extensions?"));
    QCOMPARE(s.dialogs.script.shown()[0].detail, QStringLiteral("2 files, 2 bytes, deleted permanently."));
    TForm5 &form = *s.program.Form5;
    QVERIFY(!form.isVisible());
    QCOMPARE(logLines(form.run().log()),
             (QStringList{QStringLiteral("File deleted: ") + a, QStringLiteral("File deleted: ") + b}));
    QVERIFY(existsRaw(keep));
    QVERIFY(s.ws.StringGrid2.isEmpty());
    QCOMPARE(s.ws.fileList.count(), 1);
}

void tst_DeletionWindows::nothingWithoutYes_data()
{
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

void tst_DeletionWindows::nothingWithoutYes()
{
    QFETCH(bool, extensions);
    QFETCH(bool, selected);
    QFETCH(bool, toTrash);
    QFETCH(QString, question);
    Setup s;
    s.ws.MoveToTrash = toTrash;
    const QString path = s.listed("a.txt");
    if (selected) {
        if (extensions)
            addSelectedExtension(s.ws, QStringLiteral("TXT"), 1);
        else
            addSelectedFile(s.ws, path, 1);
        s.dialogs.script.script(DialogAnswer::No);
    }
    if (extensions)
        s.program.Form1->BitBtn2Click();
    else
        s.program.Form1->BitBtn4Click();
    QCOMPARE(s.dialogs.script.shown().size(), selected ? 1 : 0);
    if (selected) {
        QCOMPARE(s.dialogs.script.shown()[0].text, question);
        QVERIFY(
            s.dialogs.script.shown()[0].detail.endsWith(toTrash ? u"moved to the trash." : u"deleted permanently."));
    }
    QVERIFY(existsRaw(path));
    QVERIFY(s.fs.removed.isEmpty());
    QVERIFY(!s.program.Form4->isVisible() && !s.program.Form5->isVisible());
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
    Setup s;
    const QByteArray root = QFile::encodeName(s.dir.path());
    const QString old = makeRawFile(root, "old.tmp", 3);
    for (int d = 0; d < 200; ++d) {
        const QByteArray folder = root + "/d" + QByteArray::number(d);
        QVERIFY(QDir().mkdir(QFile::decodeName(folder)));
        QVERIFY(!makeRawFile(folder, "f.dat").isEmpty());
    }
    TForm1 &form = *s.program.Form1;
    form.ListBox1->addItem(s.dir.path());
    guard(s.program.Form2.get());
    guard(s.program.Form4.get());
    guard(s.program.Form5.get());

    ScanController *scanner = form.Scanner;
    bool acted = false;
    bool chosen = false;
    int answersLeft = -1;
    auto user = connect(scanner, &ScanController::handedOver, s.program.Form2.get(), [&] {
        if (acted || !scanner->isSearching())
            return;
        acted = true;
        s.program.Form2->close();
        form.Analyzefilesinfo1Click();
        for (int row = 1; row < s.ws.StringGrid1.RowCount(); ++row) {
            if (s.ws.StringGrid1.cell(0, row) == u"TMP")
                s.ws.StringGrid1.setRow(row);
        }
        form.StringGrid1Click(); // lists old.tmp in "Available files"
        if (extensions)
            form.StringGrid1DblClick();
        else
            form.StringGrid3DblClick();
        chosen = extensions ? s.ws.StringGrid2.cell(0, 1) == u"TMP" : s.ws.StringGrid4.cell(0, 1) == u"old.tmp";
        s.dialogs.script.script(DialogAnswer::Yes);
        (extensions ? form.BitBtn2 : form.BitBtn4)->click();
        answersLeft = s.dialogs.script.pending();
        s.dialogs.script.clearScript();
    });
    form.BitBtn1->click(); // Search; returns when its window is closed
    QTRY_VERIFY_WITH_TIMEOUT(!scanner->isSearching(), 30000);
    disconnect(user);

    QVERIFY(acted);
    QVERIFY(chosen);
    QCOMPARE(answersLeft, 1);
    QVERIFY(s.dialogs.script.shown().isEmpty());
    QVERIFY(s.fs.removed.isEmpty());
    QVERIFY(existsRaw(old));
    QCOMPARE(s.ws.DeletedFileCount, 0);
}

void tst_DeletionWindows::skippedFileKeepsTheWindowOpen_data()
{
    QTest::addColumn<QString>("closeBy");
    QTest::newRow("close box") << QStringLiteral("close");
    QTest::newRow("Escape") << QStringLiteral("escape");
    QTest::newRow("Stop") << QStringLiteral("stop");
}

void tst_DeletionWindows::skippedFileKeepsTheWindowOpen()
{
    QFETCH(QString, closeBy);
    Setup s;
    const QStringList paths = s.selectThree();
    s.fs.refuse(paths[1]);
    s.dialogs.script.script(DialogAnswer::Ignore);
    TForm4 &form = *s.program.Form4;
    form.Dowork1Click();
    form.show();
    QTRY_VERIFY(!form.run().isActive());

    QVERIFY(form.isVisible());
    QCOMPARE(s.dialogs.script.shown().size(), 1);
    QCOMPARE(s.dialogs.script.shown()[0].owner, &form);
    QCOMPARE(form.StatusBar1Panels[0]->text(), QStringLiteral("Deleted files: 2 from 3"));
    QCOMPARE(form.StatusBar1Panels[1]->text(), QStringLiteral("Left: 1"));
    QCOMPARE(form.StatusBar1Panels[2]->text(), QStringLiteral("Skipped: 1"));
    QCOMPARE(s.ws.StringGrid4.RowCount(), 2); // Finish already dropped the deleted rows
    QCOMPARE(s.ws.StringGrid4.cell(0, 1), QStringLiteral("b.txt"));
    // The window says the run is over; its button closes it.
    QCOMPARE(form.StatusBar1Panels[3]->text(), QStringLiteral("Done"));
    QCOMPARE(form.BitBtn1->text(), QStringLiteral("Close"));

    if (closeBy == u"close")
        form.close();
    else if (closeBy == u"escape")
        QTest::keyClick(&form, Qt::Key_Escape);
    else
        form.BitBtn1->click();
    QVERIFY(!form.isVisible());
    QCOMPARE(s.ws.StringGrid4.cell(0, 1), QStringLiteral("b.txt"));
    QVERIFY(existsRaw(paths[1]));
    QCOMPARE(s.fs.removed.size(), 3); // nothing was tried again

    // The next run starts as a run: "Stop" again, no "Done".
    form.Dowork1Click();
    QCOMPARE(form.BitBtn1->text(), QStringLiteral("Stop"));
    QVERIFY(form.StatusBar1Panels[3]->text().isEmpty());
    form.N1Click();
}

void tst_DeletionWindows::abortClosesTheWindow()
{
    Setup s;
    const QStringList paths = s.selectThree();
    s.fs.refuse(paths[1]);
    s.dialogs.script.script({DialogAnswer::Yes, DialogAnswer::Abort});
    guard(s.program.Form4.get());
    s.program.Form1->BitBtn4Click();
    QVERIFY(!s.program.Form4->isVisible());
    QVERIFY(existsRaw(paths[2]));
    // The rows left are ordered again by the table's own ordering.
    QCOMPARE(s.ws.StringGrid4.RowCount(), 3);
    QStringList left{s.ws.StringGrid4.cell(0, 1), s.ws.StringGrid4.cell(0, 2)};
    left.sort();
    QCOMPARE(left, (QStringList{QStringLiteral("b.txt"), QStringLiteral("c.txt")}));
}

void tst_DeletionWindows::noSecondTickWhileTheBoxWaits()
{
    Setup s;
    const QString stuck = s.listed("a.txt");
    const QString next = s.listed("b.txt");
    addSelectedExtension(s.ws, QStringLiteral("TXT"), 2);
    s.fs.refuse(stuck);
    s.dialogs.window = s.program.Form5.get();
    s.dialogs.script.script(DialogAnswer::Ignore);
    TForm5 &form = *s.program.Form5;
    form.Dowork1Click();
    // The window's own timer brings the worker's reports in until the end.
    QTRY_VERIFY(form.run().atEnd());
    // The tick fired inside the box returned at once: the stuck file was
    // asked about once and the second file was handled once, after the answer.
    QCOMPARE(s.fs.removed, (QStringList{stuck, next}));
    QCOMPARE(s.dialogs.script.shown().size(), 1);
    QCOMPARE(form.run().log().count(), 2);
    form.close();
}

void tst_DeletionWindows::extensionTablesAfterARun_data()
{
    QTest::addColumn<bool>("byExtension");
    QTest::addColumn<QStringList>("available");
    QTest::addColumn<QString>("all");
    // The ISO row must leave with its only file; the others show what is
    // left and their share of it.
    QTest::newRow("selected files") << false
                                    << QStringList{QStringLiteral("JPG|1|1 000| 71.43"),
                                                   QStringLiteral("TXT|1|400| 28.57")}
                                    << QStringLiteral("All: 2 / 1 400");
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
    TForm1 &form1 = *s.program.Form1;
    form1.Analyzefilesinfo1Click();
    if (byExtension) {
        GridModel &extensions = s.ws.StringGrid1;
        for (int row = 1; row < extensions.RowCount(); ++row) {
            if (extensions.cell(0, row) == QStringLiteral("ISO")) {
                extensions.setRow(row);
                extensions.setSelection({0, row, 3, row});
            }
        }
        form1.StringGrid1DblClick();
        QCOMPARE(s.ws.StringGrid2.cell(0, 1), QStringLiteral("ISO"));
    } else {
        addSelectedFile(s.ws, iso, 3000);
        addSelectedFile(s.ws, txt, 600);
    }
    s.dialogs.script.script(DialogAnswer::Yes);
    guard(byExtension ? static_cast<QWidget *>(s.program.Form5.get()) : s.program.Form4.get());
    if (byExtension)
        form1.BitBtn2Click();
    else
        form1.BitBtn4Click();
    QVERIFY(!existsRaw(iso));

    QStringList rows = TableFixture::rows(s.ws.StringGrid1);
    std::sort(rows.begin(), rows.end());
    QCOMPARE(rows, available);
    QVERIFY(s.ws.StringGrid2.isEmpty());
    QCOMPARE(s.ws.status.text(1), all);
}

QTEST_MAIN(tst_DeletionWindows)
#include "tst_DeletionWindows.moc"
