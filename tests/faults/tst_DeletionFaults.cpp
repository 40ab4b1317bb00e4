// Deletions that fail: what the system answers, real refusals, many Retries,
// the window closed in the middle of a run or while the error box waits.
#include "app/Program.h"
#include "delete/DeletionRun.h"
#include "support/FakeDialogs.h"
#include "support/FakeShell.h"
#include "support/FaultFixture.h"
#include "support/LogLines.h"
#include "support/TempTree.h"
#include "windows/DeleteExtensionsWindow.h"
#include "windows/DeleteFilesWindow.h"
#include "windows/MainWindow.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace FaultFixture;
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

} // namespace

class tst_DeletionFaults : public QObject
{
    Q_OBJECT

private:
    struct WindowSetup
    {
        HookedDialogs dialogs;
        FakeShell shell;
        RefusingFileSystem fs;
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
    QCOMPARE(ws.DeletedFileCount, deleted ? 1 : 0);
    QCOMPARE(ws.DeletedSize, deleted ? 42 : 0);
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
    QCOMPARE(ws.DeletedFileCount, 0);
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
    guard(s.program.Form4.get());
    s.program.Form1->BitBtn4Click(); // on the real timer, until Abort closes the window

    QVERIFY(!s.program.Form4->isVisible());
    QCOMPARE(s.dialogs.script.pending(), 0);
    QCOMPARE(s.dialogs.script.shown().size(), 1 + retries + 1);
    // Every Retry tried b again and nothing else; c was never reached.
    QCOMPARE(s.fs.removed.size(), 1 + retries + 1);
    QCOMPARE(s.fs.removed.count(paths[1]), retries + 1);
    QVERIFY(!s.fs.removed.contains(paths[2]));
    TForm4 &form = *s.program.Form4;
    QCOMPARE(form.run().log().count(), 1); // only a's line: Retries log nothing
    QCOMPARE(s.ws.DeletedFileCount, 1);
    QVERIFY(!existsRaw(paths[0]) && existsRaw(paths[1]) && existsRaw(paths[2]));
    QCOMPARE(s.ws.StringGrid4.RowCount(), 3);
}

void tst_DeletionFaults::closeBoxInTheMiddleOfARun()
{
    WindowSetup s;
    const QStringList paths = s.selectFiles({"a.txt", "b.txt", "c.txt"});
    s.fs.refuse(paths[1], 1); // once: the run pauses at b's Retry
    TForm4 &form = *s.program.Form4;
    // The user answers Retry, then closes the window by its close box before
    // the next tick comes.
    s.dialogs.whileAsking = [&form] {
        QMetaObject::invokeMethod(
            &form, [&form] { form.close(); }, Qt::QueuedConnection);
    };
    s.dialogs.script.script({DialogAnswer::Yes, DialogAnswer::Retry});
    guard(&form);
    s.program.Form1->BitBtn4Click();

    QVERIFY(!form.isVisible());
    QVERIFY(!form.Timer1->isActive());
    QCOMPARE(s.fs.removed, (QStringList{paths[0], paths[1]}));
    QVERIFY(!existsRaw(paths[0]) && existsRaw(paths[1]) && existsRaw(paths[2]));
    // The deleted row is dropped, the others stay; the file list agrees.
    QCOMPARE(s.ws.StringGrid4.RowCount(), 3);
    QStringList left{s.ws.StringGrid4.cell(0, 1), s.ws.StringGrid4.cell(0, 2)};
    left.sort();
    QCOMPARE(left, (QStringList{QStringLiteral("b.txt"), QStringLiteral("c.txt")}));
    QCOMPARE(s.ws.fileList.count(), 2);
    QCOMPARE(s.ws.DeletedFileCount, 1);
}

void tst_DeletionFaults::closeBoxWhileTheErrorBoxWaits()
{
    WindowSetup s;
    const QStringList paths = s.selectFiles({"a.txt", "b.txt", "c.txt"});
    s.fs.refuse(paths[0]);
    TForm4 &form = *s.program.Form4;
    // The box has no owner, so the window stays usable: the user closes it
    // and only then answers Ignore. The answer comes too late to act on.
    s.dialogs.whileAsking = [&form] { form.close(); };
    s.dialogs.script.script({DialogAnswer::Yes, DialogAnswer::Ignore});
    guard(&form);
    s.program.Form1->BitBtn4Click();

    QVERIFY(!form.isVisible());
    QCOMPARE(s.fs.removed, QStringList{paths[0]});
    for (const QString &p : paths)
        QVERIFY(existsRaw(p));
    QCOMPARE(form.run().log().count(), 0);
    QCOMPARE(form.run().RunSkipped(), 0);
    QCOMPARE(s.ws.StringGrid4.RowCount(), 4);
    QCOMPARE(s.ws.fileList.count(), 3);
    QCOMPARE(s.ws.DeletedFileCount, 0);
}

void tst_DeletionFaults::fileGoneBeforeItsTurn()
{
    // Another program deletes the second file while the run is under way:
    // it counts as deleted, and the run goes on to the third.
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
    guard(s.program.Form5.get());
    s.program.Form1->BitBtn2Click();

    TForm5 &form = *s.program.Form5;
    QVERIFY(!form.isVisible());
    QCOMPARE(form.run().RunDeleted(), 3);
    QCOMPARE(form.run().log().count(), 3);
    QCOMPARE(s.ws.DeletedSize, 9);
    QCOMPARE(s.ws.fileList.count(), 0);
    QVERIFY(s.ws.StringGrid2.isEmpty());
}

QTEST_MAIN(tst_DeletionFaults)
#include "tst_DeletionFaults.moc"
