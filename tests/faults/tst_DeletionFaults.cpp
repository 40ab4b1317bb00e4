// Deletions that fail: what the system answers, real refusals, many Retries,
// the window closed in the middle of a run or while the error box waits.
#include "app/Program.h"
#include "delete/DeletionRun.h"
#include "support/FakeDialogs.h"
#include "support/FakeShell.h"
#include "support/FaultFixture.h"
#include "support/LogLines.h"
#include "support/TempTree.h"
#include "support/WindowParts.h"
#include "windows/DeleteExtensionsWindow.h"
#include "windows/DeleteFilesWindow.h"
#include "windows/MainWindow.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <QLabel>
#include <QPushButton>
#include <QThread>

#include <atomic>
#include <functional>

using namespace FaultFixture;
using namespace WindowParts;
using Step = DeletionRun::Step;

namespace {

// A file system that answers as told, touching no disk: every outcome the
// system can give a deletion, whatever the cause behind it.
class ScriptedFileSystem final : public FileSystem
{
public:
    bool removeResult = false;
    bool existsAfter = true;
    QStringList removed;

    bool removeFile(const QString &path) override
    {
        removed << path;
        return removeResult;
    }
    bool pathExists(const QString &) override { return existsAfter; }
};

// Scripted answers, with a hook that runs inside the error box, as the user
// acting on the deletion window while the box waits would.
class HookedDialogs final : public Dialogs
{
public:
    FakeDialogs script;
    std::function<void()> whileAsking;

    DialogAnswer askYesNo(const QString &text, const QString &detail, const QString &caption) override
    {
        return script.askYesNo(text, detail, caption);
    }
    DialogAnswer askAbortRetryIgnore(const QString &text, const QString &detail, const QString &caption,
                                     QObject *owner) override
    {
        if (whileAsking)
            whileAsking();
        return script.askAbortRetryIgnore(text, detail, caption, owner);
    }
    void showError(const QString &text, const QString &caption) override { script.showError(text, caption); }
};

// The real file system, which at its `at`-th deletion hands `action` to the
// window's thread and waits until it has started there (or, with
// `untilDone`, ended) before it deletes: the user's act lands while the run's
// worker is in the middle of the run, ahead of what the window has shown.
class InterruptingFileSystem final : public FileSystem
{
public:
    int at = 0;
    QObject *receiver = nullptr;
    std::function<void()> action;
    bool untilDone = false;

    bool removeFile(const QString &path) override { return FileSystem::native().removeFile(path); }
    bool pathExists(const QString &path) override { return FileSystem::native().pathExists(path); }
    DeleteOutcome deleteListedFile(const QString &path, const ListedFile &listed) override
    {
        if (++m_calls == at) {
            QMetaObject::invokeMethod(
                receiver,
                [this] {
                    if (!untilDone)
                        m_acted.store(true);
                    action();
                    m_acted.store(true);
                },
                Qt::QueuedConnection);
            QDeadlineTimer deadline(20000);
            while (!m_acted.load() && !deadline.hasExpired())
                QThread::yieldCurrentThread();
        }
        return FileSystem::native().deleteListedFile(path, listed);
    }

private:
    std::atomic<int> m_calls = 0;
    std::atomic<bool> m_acted = false;
};

} // namespace

class tst_DeletionFaults : public QObject
{
    Q_OBJECT

private:
    // The program with scripted boxes over a file system of the test's
    // choosing.
    template <typename FS>
    struct WindowSetupOver
    {
        HookedDialogs dialogs;
        FakeShell shell;
        FS fs;
        Program program{dialogs, shell, fs};
        Workspace &ws = *program.ws;
        TempTree dir;

        QStringList selectFiles(std::initializer_list<const char *> names)
        {
            QStringList paths;
            for (const char *name : names) {
                paths << makeRawFile(QFile::encodeName(dir.path()), name);
                listAsSearched(ws.fileList, paths.last(), 1);
                addSelectedFile(ws, paths.last(), 1);
            }
            return paths;
        }
    };
    using WindowSetup = WindowSetupOver<RefusingFileSystem>;

    static void guard(QWidget *window)
    {
        QTimer::singleShot(20000, window, [window] { window->hide(); });
    }

private Q_SLOTS:
    void whatTheSystemAnswers_data();
    void whatTheSystemAnswers();
    void realRefusals_data();
    void realRefusals();
    void retryManyTimesThenAbort();
    void closeBoxInTheMiddleOfARun();
    void closeBoxWhileTheErrorBoxWaits();
    void fileGoneBeforeItsTurn();
    void cutShortWhileTheWorkerIsAhead_data();
    void cutShortWhileTheWorkerIsAhead();
};

void tst_DeletionFaults::whatTheSystemAnswers_data()
{
    QTest::addColumn<bool>("byExtension");
    QTest::addColumn<bool>("removeResult");
    QTest::addColumn<bool>("existsAfter");
    QTest::addColumn<bool>("deleted");

    for (const bool byExtension : {false, true}) {
        const char *source = byExtension ? "extensions: " : "files: ";
        // Access denied, read-only file system, immutable, busy, a path too
        // long or an I/O error: refused, and the file is (or may be) there.
        QTest::addRow("%srefused, still there", source) << byExtension << false << true << false;
        // A file system that reports success but keeps the file.
        QTest::addRow("%ssuccess claimed, still there", source) << byExtension << true << true << false;
        // Another program deleted it first: refused, but gone.
        QTest::addRow("%srefused, already gone", source) << byExtension << false << false << true;
        QTest::addRow("%sremoved", source) << byExtension << true << false << true;
    }
}

void tst_DeletionFaults::whatTheSystemAnswers()
{
    QFETCH(bool, byExtension);
    QFETCH(bool, removeResult);
    QFETCH(bool, existsAfter);
    QFETCH(bool, deleted);

    FakeDialogs dialogs;
    FakeShell shell;
    ScriptedFileSystem fs;
    fs.removeResult = removeResult;
    fs.existsAfter = existsAfter;
    Workspace ws(dialogs, shell, fs);
    const QString path = QStringLiteral("/nowhere/real/file.txt");
    ws.fileList.appendLine(QStringLiteral("TXT"), path, 42);
    if (byExtension)
        addSelectedExtension(ws, QStringLiteral("TXT"), 1);
    else
        addSelectedFile(ws, path, 42);
    if (!deleted)
        dialogs.script(DialogAnswer::Ignore);

    DeletionRun run(ws, byExtension ? DeletionRun::Source::SelectedExtensions : DeletionRun::Source::SelectedFiles);
    run.start();
    QCOMPARE(run.step(nullptr), deleted ? Step::Deleted : Step::Skipped);
    QCOMPARE(fs.removed, QStringList{path});
    QCOMPARE(logLines(run.log()),
             QStringList((deleted ? QStringLiteral("File deleted: ") : QStringLiteral("File skipped: ")) + path));
    QCOMPARE(dialogs.shown().size(), deleted ? 0 : 1);
    QCOMPARE(ws.fileList.count(), deleted ? 0 : 1);
    QCOMPARE(ws.deletedFileCount, deleted ? 1 : 0);
    QCOMPARE(ws.deletedSize, deleted ? 42 : 0);
    QCOMPARE(run.panels().text(1), deleted ? QStringLiteral("Left: 0") : QStringLiteral("Left: 1"));
    // The skipped file keeps its place in the tables.
    QCOMPARE(run.finish(), !deleted);
}

void tst_DeletionFaults::realRefusals_data()
{
    QTest::addColumn<int>("folderMode");
    // The folder may be read and searched but not written: access denied.
    QTest::newRow("folder not writable") << 0755;
    // The folder may not even be searched: the system cannot tell whether the
    // file is still there, so it must not be reported as deleted.
    QTest::newRow("folder not searchable") << 0700;
}

void tst_DeletionFaults::realRefusals()
{
    QFETCH(int, folderMode);
    FakeDialogs dialogs;
    FakeShell shell;
    Workspace ws(dialogs, shell, FileSystem::native());
    TempTree dir;
    const QByteArray root = QFile::encodeName(dir.path());
    QVERIFY(setMode(root, 0755));
    QVERIFY(::mkdir((root + "/locked").constData(), 0755) == 0);
    const QString path = makeRawFile(root + "/locked", "kept.txt", 3);
    listAsSearched(ws.fileList, path, 3);
    addSelectedFile(ws, path, 3);
    QVERIFY(setMode(root + "/locked", mode_t(folderMode)));
    dialogs.script(DialogAnswer::Ignore);

    DeletionRun run(ws, DeletionRun::Source::SelectedFiles);
    run.start();
    Step result;
    {
        AsOrdinaryUser user;
        if (!user.active())
            QSKIP("this process cannot take an ordinary user's identity, so root deletes anything");
        result = run.step(nullptr);
    }
    QCOMPARE(result, Step::Skipped);
    QVERIFY(existsRaw(path));
    QCOMPARE(logLines(run.log()), QStringList(QStringLiteral("File skipped: ") + path));
    QCOMPARE(ws.deletedFileCount, 0);
    QCOMPARE(ws.fileList.count(), 1);
}

void tst_DeletionFaults::retryManyTimesThenAbort()
{
    WindowSetup s;
    const QStringList paths = s.selectFiles({"a.txt", "b.txt", "c.txt"});
    s.fs.refuse(paths[1]);
    constexpr int retries = 60;
    s.dialogs.script.script(DialogAnswer::Yes);
    for (int i = 0; i < retries; ++i)
        s.dialogs.script.script(DialogAnswer::Retry);
    s.dialogs.script.script(DialogAnswer::Abort);
    guard(s.program.deleteFilesWindow.get());
    s.program.mainWindow->findChild<QPushButton *>(QStringLiteral("deleteFilesButton"))->click(); // on the real timer, until Abort closes the window

    QVERIFY(!s.program.deleteFilesWindow->isVisible());
    QCOMPARE(s.dialogs.script.pending(), 0);
    QCOMPARE(s.dialogs.script.shown().size(), 1 + retries + 1);
    // Every Retry tried b again and nothing else; c was never reached.
    QCOMPARE(s.fs.removed.size(), 1 + retries + 1);
    QCOMPARE(s.fs.removed.count(paths[1]), retries + 1);
    QVERIFY(!s.fs.removed.contains(paths[2]));
    DeleteFilesWindow &form = *s.program.deleteFilesWindow;
    QCOMPARE(form.run().log().count(), 1); // only a's line: Retries log nothing
    QCOMPARE(s.ws.deletedFileCount, 1);
    QVERIFY(!existsRaw(paths[0]) && existsRaw(paths[1]) && existsRaw(paths[2]));
    QCOMPARE(s.ws.selectedFiles.RowCount(), 3);
}

void tst_DeletionFaults::closeBoxInTheMiddleOfARun()
{
    WindowSetup s;
    const QStringList paths = s.selectFiles({"a.txt", "b.txt", "c.txt"});
    s.fs.refuse(paths[1], 1); // once: the run pauses at b's Retry
    DeleteFilesWindow &form = *s.program.deleteFilesWindow;
    // The user answers Retry, then closes the window by its close box before
    // the next tick comes.
    s.dialogs.whileAsking = [&form] {
        QMetaObject::invokeMethod(
            &form, [&form] { form.close(); }, Qt::QueuedConnection);
    };
    s.dialogs.script.script({DialogAnswer::Yes, DialogAnswer::Retry});
    guard(&form);
    s.program.mainWindow->findChild<QPushButton *>(QStringLiteral("deleteFilesButton"))->click();

    QVERIFY(!form.isVisible());
    QVERIFY(!part<QTimer>(form, QStringLiteral("tickTimer"))->isActive());
    QCOMPARE(s.fs.removed, (QStringList{paths[0], paths[1]}));
    QVERIFY(!existsRaw(paths[0]) && existsRaw(paths[1]) && existsRaw(paths[2]));
    // The deleted row is dropped, the others stay; the file list agrees.
    QCOMPARE(s.ws.selectedFiles.RowCount(), 3);
    QStringList left{s.ws.selectedFiles.cell(0, 1), s.ws.selectedFiles.cell(0, 2)};
    left.sort();
    QCOMPARE(left, (QStringList{QStringLiteral("b.txt"), QStringLiteral("c.txt")}));
    QCOMPARE(s.ws.fileList.count(), 2);
    QCOMPARE(s.ws.deletedFileCount, 1);
}

void tst_DeletionFaults::closeBoxWhileTheErrorBoxWaits()
{
    WindowSetup s;
    const QStringList paths = s.selectFiles({"a.txt", "b.txt", "c.txt"});
    s.fs.refuse(paths[0]);
    DeleteFilesWindow &form = *s.program.deleteFilesWindow;
    // The box has no owner, so the window stays usable: the user closes it
    // and only then answers Ignore. The answer comes too late to act on.
    s.dialogs.whileAsking = [&form] { form.close(); };
    s.dialogs.script.script({DialogAnswer::Yes, DialogAnswer::Ignore});
    guard(&form);
    s.program.mainWindow->findChild<QPushButton *>(QStringLiteral("deleteFilesButton"))->click();

    QVERIFY(!form.isVisible());
    QCOMPARE(s.fs.removed, QStringList{paths[0]});
    for (const QString &p : paths)
        QVERIFY(existsRaw(p));
    QCOMPARE(form.run().log().count(), 0);
    QCOMPARE(form.run().skippedCount(), 0);
    QCOMPARE(s.ws.selectedFiles.RowCount(), 4);
    QCOMPARE(s.ws.fileList.count(), 3);
    QCOMPARE(s.ws.deletedFileCount, 0);
}

void tst_DeletionFaults::fileGoneBeforeItsTurn()
{
    // Another program deletes the second file while the run is under way:
    // the run did not delete it, so it is logged and counted as not found,
    // and the run goes on to the third. The window stays for the user to
    // read that.
    WindowSetup s;
    const QString a = makeRawFile(QFile::encodeName(s.dir.path()), "a.log", 2);
    const QString b = makeRawFile(QFile::encodeName(s.dir.path()), "b.log", 3);
    const QString c = makeRawFile(QFile::encodeName(s.dir.path()), "c.log", 4);
    for (const QString &p : {a, b, c})
        listAsSearched(s.ws.fileList, p, QFileInfo(p).size());
    addSelectedExtension(s.ws, QStringLiteral("LOG"), 3);
    s.fs.refuse(a, 1);
    s.dialogs.whileAsking = [&b] { QFile::remove(b); };
    s.dialogs.script.script({DialogAnswer::Yes, DialogAnswer::Retry});
    DeleteExtensionsWindow &form = *s.program.deleteExtensionsWindow;
    bool stayed = false;
    connect(
        &form.run(), &DeletionRun::finished, &form,
        [&form, &stayed] {
            stayed = form.isVisible();
            form.close();
        },
        Qt::QueuedConnection);
    guard(&form);
    s.program.mainWindow->findChild<QPushButton *>(QStringLiteral("deleteExtensionsButton"))->click();

    QVERIFY(!form.isVisible());
    QVERIFY(stayed);
    QCOMPARE(form.run().deletedCount(), 2);
    QCOMPARE(form.run().notFoundCount(), 1);
    QCOMPARE(logLines(form.run().log()),
             (QStringList{QStringLiteral("File deleted: ") + a, QStringLiteral("File not found, not deleted: ") + b,
                          QStringLiteral("File deleted: ") + c}));
    QCOMPARE(s.ws.deletedFileCount, 2);
    QCOMPARE(s.ws.deletedSize, 6);
    QCOMPARE(part<QLabel>(form, QStringLiteral("statusPanel%1").arg(3))->text(), QStringLiteral("Not found: 1"));
    QCOMPARE(s.ws.status.text(4), QStringLiteral("Deleted files: 2 / 6; Not found: 1"));
    QCOMPARE(s.ws.fileList.count(), 0);
    QVERIFY(s.ws.selectedExtensions.isEmpty());
}

QTEST_MAIN(tst_DeletionFaults)
#include "tst_DeletionFaults.moc"

void tst_DeletionFaults::cutShortWhileTheWorkerIsAhead_data()
{
    QTest::addColumn<QString>("act");
    QTest::addColumn<bool>("gaps"); // every other file was removed by another program before the run
    QTest::newRow("Stop") << QStringLiteral("stop") << false;
    QTest::newRow("close box") << QStringLiteral("close") << false;
    QTest::newRow("the list made again") << QStringLiteral("search") << false;
    QTest::newRow("Stop, every other file not found") << QStringLiteral("stop") << true;
}

void tst_DeletionFaults::cutShortWhileTheWorkerIsAhead()
{
    // Whatever ends a run early, every file that left the disk is logged,
    // counted and gone from the file list, and no file is taken from a list
    // made again: what the window says is what happened.
    QFETCH(QString, act);
    QFETCH(bool, gaps);
    constexpr int files = 2000;
    constexpr int actAt = 300;
    WindowSetupOver<InterruptingFileSystem> s;
    HookedDialogs &dialogs = s.dialogs;
    InterruptingFileSystem &fs = s.fs;
    Program &program = s.program;
    Workspace &ws = s.ws;
    TempTree &dir = s.dir;
    QStringList paths;
    for (int i = 0; i < files; ++i) {
        paths << makeRawFile(QFile::encodeName(dir.path()), QByteArray::number(i) + ".log", 2);
        listAsSearched(ws.fileList, paths.last(), 2);
    }
    addSelectedExtension(ws, QStringLiteral("LOG"), files);
    for (int i = 1; gaps && i < files; i += 2)
        QVERIFY(QFile::remove(paths[i]));
    const int existed = gaps ? files / 2 : files;
    DeleteExtensionsWindow &form = *program.deleteExtensionsWindow;
    fs.at = actAt;
    fs.receiver = &form;
    if (act == QLatin1String("stop"))
        fs.action = [&form] { part<QPushButton>(form, QStringLiteral("stopButton"))->click(); };
    else if (act == QLatin1String("close"))
        fs.action = [&form] { form.close(); };
    else
        fs.action = [&ws] { ws.fileList.clear(); };
    // Stop and closing wait for the worker, which must be free to go on; a
    // list made again is awaited, to see that nothing is taken after it.
    fs.untilDone = act == QLatin1String("search");
    dialogs.script.script(DialogAnswer::Yes);
    if (act == QLatin1String("search"))
        dialogs.script.script(DialogAnswer::IgnoreAll);
    // A run with skipped files keeps its window open for the user to read.
    connect(&form.run(), &DeletionRun::finished, &form, &QWidget::close, Qt::QueuedConnection);
    guard(&form);
    program.mainWindow->findChild<QPushButton *>(QStringLiteral("deleteExtensionsButton"))->click();
    QVERIFY(!form.isVisible());

    DeletionRun &run = form.run();
    int left = 0;
    for (const QString &p : paths)
        left += existsRaw(p) ? 1 : 0;
    QCOMPARE(run.deletedCount(), existed - left);
    QCOMPARE(ws.deletedFileCount, existed - left);
    QCOMPARE(ws.deletedSize, 2 * (existed - left));
    QCOMPARE(run.log().count(), run.deletedCount() + run.skippedCount() + run.notFoundCount());
    QCOMPARE(dialogs.script.pending(), 0);
    if (act == QLatin1String("search")) {
        // The file the worker was at when the list went was taken before;
        // not one after it.
        QCOMPARE(run.deletedCount(), actAt);
        QCOMPARE(run.skippedCount(), files - actAt);
        QCOMPARE(dialogs.script.shown().size(), 2);
        QCOMPARE(dialogs.script.shown()[1].detail, paths[actAt] + u"\nA new search has listed the files again"_qs);
        QCOMPARE(ws.fileList.count(), 0);
        return;
    }
    // Cut short: the worker stops after the file it is at.
    const int handled = run.handled();
    QVERIFY2(handled >= actAt && handled < files, qPrintable(QString::number(handled)));
    QCOMPARE(run.skippedCount(), 0);
    QCOMPARE(run.notFoundCount(), gaps ? handled / 2 : 0);
    QCOMPARE(run.deletedCount() + run.notFoundCount(), handled);
    // The file list keeps the files not reached, and only those.
    QCOMPARE(ws.fileList.count(), files - handled);
    for (int i = 0; i < ws.fileList.count(); ++i)
        QVERIFY(paths.indexOf(ws.fileList.path(i)) >= handled);
    QVERIFY(!existsRaw(paths[actAt - 2]));
    // The extension keeps its row while it has files left.
    QCOMPARE(ws.selectedExtensions.cell(0, 1), QStringLiteral("LOG"));
}
