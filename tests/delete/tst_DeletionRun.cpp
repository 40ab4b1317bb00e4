// The deletion run stepped directly: real files in a temporary folder, a file
// system that refuses chosen paths, and scripted answers to the error box.
#include "delete/DeletionRun.h"
#include "support/DeleteFixture.h"
#include "support/FakeDialogs.h"
#include "support/FakeShell.h"
#include "support/LogLines.h"
#include "support/RemovalHook.h"
#include "support/TableFixture.h"
#include "support/TempTree.h"
#include "tables/FileFilter.h"
#include "tables/Ordering.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>
#include <semaphore>

using Step = DeletionRun::Step;

class tst_DeletionRun : public QObject
{
    Q_OBJECT

private:
    struct Setup
    {
        FakeDialogs dialogs;
        FakeShell shell;
        RefusingFileSystem fs;
        Workspace ws{dialogs, shell, fs};
        TempTree dir;
        QByteArray root() const { return QFile::encodeName(dir.path()); }

        // A real file, listed in the file list with its extension.
        QString listed(const QByteArray &name, int size = 1, const QByteArray &folder = {})
        {
            const QByteArray where = folder.isEmpty() ? root() : root() + '/' + folder;
            const QString path = makeRawFile(where, name, size);
            listAsSearched(ws.fileList, path, size);
            return path;
        }
    };

    static void runToEnd(DeletionRun &run)
    {
        while (!run.atEnd()) {
            const Step s = run.step(nullptr);
            if (s == Step::Aborted || s == Step::Empty)
                break;
        }
    }

private Q_SLOTS:
    void oneSelectedFile();
    void secondOfThreeFails_data();
    void secondOfThreeFails();
    void ignoreAllSkipsEveryLaterFailure();
    void rowsReorderedMidRunKeepTheFilesLeft();
    void trashInsteadOfDeleting();
    void previewCountsWhatARunTakes();
    void previewTexts_data();
    void previewTexts();
    void stopMidway();
    void notFoundIsNeverDeleted_data();
    void notFoundIsNeverDeleted();
    void folderInPlaceOfFileIsAFailure();
    void listRenewedMidRunIsAFailure_data();
    void listRenewedMidRunIsAFailure();
    void namesAreDeletedExactly_data();
    void namesAreDeletedExactly();
    void sizeCountedIsTheFilesOwn_data();
    void sizeCountedIsTheFilesOwn();
    void totalsAddUpAcrossRuns();
    void extensionsInRowOrder();
    void emptyExtensionRow();
    void extensionWithSkippedFileStays();
    void extensionsWithoutFilesEndAtOnce();
    void tickStopsAtRetryAndFinishesAtEnd();
    void realFailureOnImmutableFile();
    void underAFilterOnlyWhatPassesAndStillPasses_data();
    void underAFilterOnlyWhatPassesAndStillPasses();
    void filesMovedAsideGoBackWhenTheRunEnds_data();
    void filesMovedAsideGoBackWhenTheRunEnds();
    void failedRemovalInTheMiddleOfFilesMovedAside_data();
    void failedRemovalInTheMiddleOfFilesMovedAside();
    void workerLogsAndCountsAsOneAtATime();
};

namespace {

// The entries whose names a deletion run gives files for a moment, left in
// `folder`.
QStringList privateEntries(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral(".quorvex-deleting-*")}, QDir::AllEntries | QDir::Hidden);
}

// What stands in the private folders of a run in `folder`.
QStringList filesInPrivateFolders(const QString &folder)
{
    QStringList files;
    for (const QString &entry : privateEntries(folder))
        files << QDir(folder + u'/' + entry).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    return files;
}

} // namespace

void tst_DeletionRun::oneSelectedFile()
{
    Setup s;
    const QString path = s.listed("a.txt", 5);
    addSelectedFile(s.ws, path, 5);
    DeletionRun run(s.ws, DeletionRun::Source::SelectedFiles);
    run.start();
    QCOMPARE(run.total(), 1);

    QCOMPARE(run.step(nullptr), Step::Deleted);
    QVERIFY(run.atEnd());
    QVERIFY(!existsRaw(path));
    QCOMPARE(logLines(run.log()), QStringList{QStringLiteral("File deleted: ") + path});
    QCOMPARE(run.panels().text(0), QStringLiteral("Deleted files: 1 from 1"));
    QCOMPARE(run.panels().text(1), QStringLiteral("Left: 0"));
    QCOMPARE(run.panels().text(2), QString());
    QCOMPARE(s.ws.fileList.count(), 0);
    QCOMPARE(s.ws.deletedFileCount, 1);
    QCOMPARE(s.ws.deletedSize, 5);

    QVERIFY(!run.finish());
    QVERIFY(s.ws.selectedFiles.isEmpty());
    QCOMPARE(s.ws.selectedFiles.RowCount(), 2);
    // A finished run deletes nothing more, even when stepped again.
    QCOMPARE(run.step(nullptr), Step::Empty);
}

void tst_DeletionRun::secondOfThreeFails_data()
{
    QTest::addColumn<QString>("answers"); // to the box about b
    QTest::addColumn<QStringList>("log"); // "d" deleted, "s" skipped, per file a, b, c
    QTest::addColumn<QStringList>("rowsLeft"); // file names left in the table after finish
    QTest::addColumn<int>("boxes");

    QTest::newRow("ignore") << QStringLiteral("ignore") << QStringList{"d a", "s b", "d c"} << QStringList{"b.txt"}
                            << 1;
    QTest::newRow("retry, then ignore") << QStringLiteral("retry ignore") << QStringList{"d a", "s b", "d c"}
                                        << QStringList{"b.txt"} << 2;
    QTest::newRow("abort") << QStringLiteral("abort") << QStringList{"d a"} << QStringList{"b.txt", "c.txt"} << 1;
}

void tst_DeletionRun::secondOfThreeFails()
{
    QFETCH(QString, answers);
    QFETCH(QStringList, log);
    QFETCH(QStringList, rowsLeft);
    QFETCH(int, boxes);

    Setup s;
    QHash<QString, QString> pathOf;
    for (const char *name : {"a.txt", "b.txt", "c.txt"}) {
        const QString path = s.listed(name);
        pathOf.insert(QString::fromLatin1(name).left(1), path);
        addSelectedFile(s.ws, path, 1);
    }
    s.fs.refuse(pathOf.value(QStringLiteral("b")));
    for (const QString &a : answers.split(u' '))
        s.dialogs.script(a == u"ignore"      ? DialogAnswer::Ignore
                             : a == u"retry" ? DialogAnswer::Retry
                                             : DialogAnswer::Abort);

    DeletionRun run(s.ws, DeletionRun::Source::SelectedFiles);
    run.start();
    QCOMPARE(run.step(nullptr), Step::Deleted);
    Step second = run.step(nullptr);
    if (second == Step::Retry) {
        // Nothing is logged or counted between two tries of one file.
        QCOMPARE(run.log().count(), 1);
        QCOMPARE(run.handled(), 1);
        second = run.step(nullptr);
    }
    if (second != Step::Aborted)
        runToEnd(run);

    QStringList expected;
    for (const QString &entry : log)
        expected << (entry.startsWith(u'd') ? QStringLiteral("File deleted: ") : QStringLiteral("File skipped: "))
                + pathOf.value(entry.mid(2));
    QCOMPARE(logLines(run.log()), expected);
    QCOMPARE(s.dialogs.shown().size(), boxes);
    for (const auto &box : s.dialogs.shown()) {
        QCOMPARE(box.text, QStringLiteral("Can't delete file!"));
        QCOMPARE(box.caption, QStringLiteral("Deleting error"));
        // Under the error box's words: which file, and why it stayed.
        QCOMPARE(box.detail, pathOf.value(QStringLiteral("b")) + QStringLiteral("\nRefused by the test"));
    }
    QVERIFY(existsRaw(pathOf.value(QStringLiteral("b"))));
    QCOMPARE(existsRaw(pathOf.value(QStringLiteral("c"))), rowsLeft.contains(QStringLiteral("c.txt")));
    QCOMPARE(s.ws.deletedFileCount, qint64(3 - rowsLeft.size()));
    QCOMPARE(s.ws.fileList.count(), rowsLeft.size());
    if (second != Step::Aborted) {
        QCOMPARE(run.panels().text(0), QStringLiteral("Deleted files: 2 from 3"));
        QCOMPARE(run.panels().text(1), QStringLiteral("Left: 1"));
        QCOMPARE(run.panels().text(2), QStringLiteral("Skipped: 1"));
    } else {
        QCOMPARE(run.skippedCount(), 0);
    }

    QVERIFY(run.finish());
    QStringList left;
    for (int row = 1; row < s.ws.selectedFiles.RowCount(); ++row)
        left << s.ws.selectedFiles.cell(0, row);
    QCOMPARE(left, rowsLeft);
}

void tst_DeletionRun::ignoreAllSkipsEveryLaterFailure()
{
    // Five files, b, c and e refused: Ignore for b, "Ignore all" for c, and
    // e is skipped without a box; the other files are still deleted.
    Setup s;
    QStringList paths;
    for (const char *name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}) {
        paths << s.listed(name);
        addSelectedFile(s.ws, paths.last(), 1);
    }
    for (int refused : {1, 2, 4})
        s.fs.refuse(paths[refused]);
    s.dialogs.script({DialogAnswer::Ignore, DialogAnswer::IgnoreAll});
    DeletionRun run(s.ws, DeletionRun::Source::SelectedFiles);
    run.start();
    runToEnd(run);
    QCOMPARE(s.dialogs.shown().size(), 2);
    QCOMPARE(logLines(run.log()),
             (QStringList{QStringLiteral("File deleted: ") + paths[0], QStringLiteral("File skipped: ") + paths[1],
                          QStringLiteral("File skipped: ") + paths[2], QStringLiteral("File deleted: ") + paths[3],
                          QStringLiteral("File skipped: ") + paths[4]}));
    QCOMPARE(run.skippedCount(), 3);
    QCOMPARE(run.deletedCount(), 2);
    QVERIFY(existsRaw(paths[1]) && existsRaw(paths[2]) && existsRaw(paths[4]));
    run.finish();

    // The window's next run, on the same run object, asks again: b.txt,
    // still refused, is the first of the rows left.
    QCOMPARE(s.ws.selectedFiles.cell(0, 1), QStringLiteral("b.txt"));
    s.dialogs.script(DialogAnswer::Abort);
    run.start();
    QCOMPARE(run.step(nullptr), Step::Aborted);
    QCOMPARE(s.dialogs.shown().size(), 3);
    QVERIFY(existsRaw(paths[1]));
}

void tst_DeletionRun::rowsReorderedMidRunKeepTheFilesLeft()
{
    // The worker removes a.txt and is refused b.txt; before the run records
    // the removal, "Selected files" is sorted by filename, reversed, so
    // b.txt now stands where a.txt stood. The row of b.txt, which stays on
    // disk, must not be marked as deleted and dropped; the row of a.txt,
    // now the second, must go.
    Setup s;
    const QString a = s.listed("a.txt");
    const QString b = s.listed("b.txt");
    addSelectedFile(s.ws, a, 1);
    addSelectedFile(s.ws, b, 1);
    s.fs.refuse(b);
    s.dialogs.script(DialogAnswer::Ignore);
    DeletionRun run(s.ws, DeletionRun::Source::SelectedFiles);
    run.start();
    run.startWorker();
    QTRY_VERIFY(!existsRaw(a));
    QVERIFY(Ordering::reorder(s.ws.selectedFiles, SortState{0, true}));
    QCOMPARE(s.ws.selectedFiles.cell(0, 1), QStringLiteral("b.txt"));
    QTRY_VERIFY(run.pump(nullptr) != DeletionRun::Tick::Continue);
    QCOMPARE(run.deletedCount(), 1);
    QCOMPARE(run.skippedCount(), 1);
    run.finish();
    QVERIFY(existsRaw(b));
    QCOMPARE(TableFixture::rows(s.ws.selectedFiles),
             QStringList(QStringLiteral("b.txt|") + directoryOf(b) + QStringLiteral("|1")));
}

void tst_DeletionRun::trashInsteadOfDeleting()
{
    // With the option on, a run moves its files to the home trash, logs
    // them as moved, counts them with the deleted ones, and a run started
    // before the option changed keeps its way.
    Setup s;
    TempTree home;
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", oldData); });
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    const QString a = s.listed("a.log", 4);
    const QString b = s.listed("b.log", 6);
    addSelectedExtension(s.ws, QStringLiteral("LOG"), 2);
    s.ws.moveToTrash = true;
    QCOMPARE(DeletionRun::previewText(DeletionRun::preview(s.ws, DeletionRun::Source::SelectedExtensions), true),
             QStringLiteral("2 files, 10 bytes, moved to the trash."));
    DeletionRun run(s.ws, DeletionRun::Source::SelectedExtensions);
    run.start();
    s.ws.moveToTrash = false;
    runToEnd(run);
    QCOMPARE(logLines(run.log()),
             (QStringList{QStringLiteral("File moved to trash: ") + a, QStringLiteral("File moved to trash: ") + b}));
    QCOMPARE(s.ws.deletedFileCount, 2);
    QCOMPARE(s.ws.deletedSize, 10);
    QCOMPARE(s.ws.fileList.count(), 0);
    QVERIFY(!existsRaw(a) && !existsRaw(b));
    const QString trash = home.path() + QStringLiteral("/Trash");
    QVERIFY(QFileInfo::exists(trash + QStringLiteral("/files/a.log")));
    QVERIFY(QFileInfo::exists(trash + QStringLiteral("/info/b.log.trashinfo")));
}

void tst_DeletionRun::previewCountsWhatARunTakes()
{
    // The confirmation counts the files a run would take: an extension
    // given twice counts once, one with no file left counts nothing, and
    // "Selected files" counts its rows with the sizes they show.
    Setup s;
    s.listed("a.log", 5);
    s.listed("b.log", 7);
    s.listed("c.tmp", 11);
    addSelectedExtension(s.ws, QStringLiteral("LOG"), 2);
    addSelectedExtension(s.ws, QStringLiteral("GONE"), 3);
    addSelectedExtension(s.ws, QStringLiteral("LOG"), 2);
    const DeletionRun::Preview extensions = DeletionRun::preview(s.ws, DeletionRun::Source::SelectedExtensions);
    QCOMPARE(extensions.files, 2);
    QCOMPARE(extensions.bytes, 12);
    DeletionRun run(s.ws, DeletionRun::Source::SelectedExtensions);
    run.start();
    QCOMPARE(run.total(), 2);

    addSelectedFile(s.ws, QStringLiteral("/x/big.iso"), Q_INT64_C(3221225472));
    addSelectedFile(s.ws, QStringLiteral("/x/small.txt"), 3);
    const DeletionRun::Preview files = DeletionRun::preview(s.ws, DeletionRun::Source::SelectedFiles);
    QCOMPARE(files.files, 2);
    QCOMPARE(files.bytes, Q_INT64_C(3221225475));
    QVERIFY(DeletionRun::preview(Setup().ws, DeletionRun::Source::SelectedFiles).files == 0);
}

void tst_DeletionRun::previewTexts_data()
{
    QTest::addColumn<qint64>("files");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("one") << qint64(1) << qint64(1) << QStringLiteral("1 file, 1 byte, deleted permanently.");
    QTest::newRow("grouped") << qint64(23) << qint64(4650000)
                             << QStringLiteral("23 files, 4.65 MB (4 650 000 bytes), deleted permanently.");
    QTest::newRow("thousands of empty files")
        << qint64(12345) << qint64(0) << QStringLiteral("12 345 files, 0 bytes, deleted permanently.");
}

void tst_DeletionRun::previewTexts()
{
    QFETCH(qint64, files);
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(DeletionRun::previewText({files, bytes}), text);
}

void tst_DeletionRun::stopMidway()
{
    Setup s;
    QStringList paths;
    for (const char *name : {"1.log", "2.log", "3.log", "4.log"}) {
        paths << s.listed(name);
        addSelectedFile(s.ws, paths.last(), 1);
    }
    DeletionRun run(s.ws, DeletionRun::Source::SelectedFiles);
    run.start();
    QCOMPARE(run.step(nullptr), Step::Deleted);
    QCOMPARE(run.step(nullptr), Step::Deleted);
    QCOMPARE(s.ws.selectedFiles.Row(), 3);
    QVERIFY(run.finish()); // Stop
    QCOMPARE(s.ws.selectedFiles.RowCount(), 3);
    QCOMPARE(s.ws.selectedFiles.cell(0, 1), QStringLiteral("3.log"));
    QCOMPARE(s.ws.selectedFiles.cell(0, 2), QStringLiteral("4.log"));
    QVERIFY(existsRaw(paths[2]) && existsRaw(paths[3]));
    QCOMPARE(s.fs.removed, paths.mid(0, 2));
    // A second Finish (the close box after Stop) changes nothing.
    QVERIFY(run.finish());
    QCOMPARE(s.ws.selectedFiles.RowCount(), 3);
}

void tst_DeletionRun::notFoundIsNeverDeleted_data()
{
    // The files a/gone.tmp and a/keep.tmp below the place "p" are listed and
    // selected, in that order; before the run, `change` takes gone.tmp (and
    // with a folder, keep.tmp too) away from where it was listed.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("toTrash");
    QTest::addColumn<QByteArray>("nowAt"); // where gone.tmp stands afterwards, below the temporary folder
    QTest::addColumn<int>("notFound"); // of the two
    for (const bool toTrash : {false, true}) {
        const char *way = toTrash ? "trash" : "delete";
        QTest::addRow("%s: removed by another program", way) << u"remove"_qs << toTrash << QByteArray() << 1;
        QTest::addRow("%s: the file renamed", way) << u"rename file"_qs << toTrash << QByteArray("p/a/kept.tmp") << 1;
        QTest::addRow("%s: its folder renamed", way)
            << u"rename folder"_qs << toTrash << QByteArray("p/b/gone.tmp") << 2;
        QTest::addRow("%s: the place renamed", way) << u"rename place"_qs << toTrash << QByteArray("q/a/gone.tmp") << 2;
    }
}

void tst_DeletionRun::notFoundIsNeverDeleted()
{
    // A file not at its place at its turn was deleted by no one the run knows
    // of: it is logged and counted apart, never as deleted or trashed, and
    // its line and row go (they no longer say where it is).
    QFETCH(QString, change);
    QFETCH(bool, toTrash);
    QFETCH(QByteArray, nowAt);
    QFETCH(int, notFound);
    Setup s;
    TempTree home;
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", oldData); });
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    QVERIFY(QDir(s.dir.path()).mkpath(QStringLiteral("p/a")));
    const QString place = s.dir.path() + QStringLiteral("/p");
    const QString gone = makeRawFile(s.root() + "/p/a", "gone.tmp", 7);
    const QString keep = makeRawFile(s.root() + "/p/a", "keep.tmp", 3);
    for (const QString &path : {gone, keep}) {
        listAsSearched(s.ws.fileList, path, QFileInfo(path).size(), place);
        addSelectedFile(s.ws, path, QFileInfo(path).size());
    }
    const QByteArray root = s.root() + '/';
    if (change == u"remove")
        QCOMPARE(::unlink(root + "p/a/gone.tmp"), 0);
    else if (change == u"rename file")
        QCOMPARE(::rename(root + "p/a/gone.tmp", root + "p/a/kept.tmp"), 0);
    else if (change == u"rename folder")
        QCOMPARE(::rename(root + "p/a", root + "p/b"), 0);
    else
        QCOMPARE(::rename(root + "p", root + "q"), 0);
    s.ws.moveToTrash = toTrash;

    DeletionRun run(s.ws, DeletionRun::Source::SelectedFiles);
    run.start();
    QCOMPARE(run.step(nullptr), Step::NotFound);
    QCOMPARE(run.step(nullptr), notFound == 2 ? Step::NotFound : Step::Deleted);
    const int deleted = 2 - notFound;
    QStringList log{QStringLiteral("File not found, not deleted: ") + gone};
    log << (deleted ? (toTrash ? QStringLiteral("File moved to trash: ") : QStringLiteral("File deleted: "))
                    : QStringLiteral("File not found, not deleted: "))
            + keep;
    QCOMPARE(logLines(run.log()), log);
    QCOMPARE(run.notFoundCount(), notFound);
    QCOMPARE(s.ws.notFoundFileCount, notFound);
    QCOMPARE(run.deletedCount(), deleted);
    QCOMPARE(s.ws.deletedFileCount, deleted);
    QCOMPARE(s.ws.deletedSize, 3 * deleted);
    // Trash mode says so in the run's count too.
    QCOMPARE(run.panels().text(0),
             (toTrash ? u"Moved to trash: %1 from 2"_qs : u"Deleted files: %1 from 2"_qs).arg(deleted));
    QCOMPARE(run.panels().text(1), QStringLiteral("Left: 0"));
    QCOMPARE(run.panels().text(3), u"Not found: %1"_qs.arg(notFound));
    QCOMPARE(s.ws.fileList.count(), 0);
    if (!nowAt.isEmpty())
        QVERIFY(standsAt(root + nowAt));
    const QDir trash(home.path() + u"/Trash/files"_qs);
    QCOMPARE(trash.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), toTrash ? deleted : 0);
    QVERIFY(!run.finish());
    QVERIFY(s.ws.selectedFiles.isEmpty());
}

void tst_DeletionRun::folderInPlaceOfFileIsAFailure()
{
    Setup s;
    const QString path = s.listed("was-a-file.txt");
    addSelectedFile(s.ws, path, 1);
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir().mkdir(path));
    s.dialogs.script(DialogAnswer::Ignore);
    DeletionRun run(s.ws, DeletionRun::Source::SelectedFiles);
    run.start();
    QCOMPARE(run.step(nullptr), Step::Skipped);
    QVERIFY(QFileInfo(path).isDir());
    QCOMPARE(logLines(run.log()), QStringList{QStringLiteral("File skipped: ") + path});
    QCOMPARE(s.ws.deletedFileCount, 0);
    QCOMPARE(s.ws.fileList.count(), 1);
}

void tst_DeletionRun::listRenewedMidRunIsAFailure_data()
{
    QTest::addColumn<DeletionRun::Source>("source");
    QTest::newRow("selected files") << DeletionRun::Source::SelectedFiles;
    QTest::newRow("selected extensions") << DeletionRun::Source::SelectedExtensions;
}

void tst_DeletionRun::listRenewedMidRunIsAFailure()
{
    // The run took its files from one list; after the list is made again
    // (another search), even of the same files, the rest of the run deletes
    // nothing: those files were chosen in a list that is gone.
    QFETCH(DeletionRun::Source, source);
    Setup s;
    const QString first = s.listed("a.log");
    const QString second = s.listed("b.log");
    if (source == DeletionRun::Source::SelectedFiles) {
        addSelectedFile(s.ws, first, 1);
        addSelectedFile(s.ws, second, 1);
    } else {
        addSelectedExtension(s.ws, QStringLiteral("LOG"), 2);
    }
    DeletionRun run(s.ws, source);
    run.start();
    QCOMPARE(run.step(nullptr), Step::Deleted);
    s.ws.fileList.clear();
    listAsSearched(s.ws.fileList, second, 1);
    s.dialogs.script(DialogAnswer::Ignore);
    QCOMPARE(run.step(nullptr), Step::Skipped);
    QCOMPARE(s.dialogs.shown().size(), 1);
    QCOMPARE(s.dialogs.shown().first().detail, second + u"\nA new search has listed the files again"_qs);
    QVERIFY(existsRaw(second));
    QCOMPARE(s.ws.fileList.count(), 1);
    QCOMPARE(s.ws.deletedFileCount, 1);
}

void tst_DeletionRun::namesAreDeletedExactly_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArrayList>("neighbours"); // must survive; "sub/" puts one in a subfolder

    QTest::newRow("tab") << QByteArray("a\tb.txt") << QByteArrayList{"a", "b.txt"};
    QTest::newRow("line feed") << QByteArray("line\nfeed.txt") << QByteArrayList{"line", "feed.txt"};
    QTest::newRow("not utf-8") << QByteArray("caf\xe9\xff.txt") << QByteArrayList{"caf.txt", "caf\xc3\xa9.txt"};
    QTest::newRow("backslash") << QByteArray("back\\slash.txt") << QByteArrayList{"slash.txt", "back"};
    QTest::newRow("leading blanks") << QByteArray("  blank.txt") << QByteArrayList{"blank.txt", " blank.txt"};
    QTest::newRow("shared prefix") << QByteArray("report.txt")
                                   << QByteArrayList{"report.txt.bak", "report.tx", "sub/report.txt"};
}

void tst_DeletionRun::namesAreDeletedExactly()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArrayList, neighbours);

    Setup s;
    QVERIFY(QDir(s.dir.path()).mkdir(QStringLiteral("sub")));
    QStringList kept;
    for (const QByteArray &n : neighbours) {
        const qsizetype slash = n.indexOf('/');
        kept << (slash < 0 ? s.listed(n) : s.listed(n.mid(slash + 1), 1, n.left(slash)));
    }
    const QString path = s.listed(name, 3);
    QVERIFY(!path.isEmpty());
    addSelectedFile(s.ws, path, 3);
    QCOMPARE(PathCodec::encode(path), s.root() + '/' + name);

    DeletionRun run(s.ws, DeletionRun::Source::SelectedFiles);
    run.start();
    QCOMPARE(run.step(nullptr), Step::Deleted);
    QVERIFY(!existsRaw(path));
    for (const QString &other : kept)
        QVERIFY2(existsRaw(other), qPrintable(other));
    QCOMPARE(s.ws.fileList.count(), kept.size());
    for (int i = 0; i < s.ws.fileList.count(); ++i)
        QVERIFY(s.ws.fileList.path(i) != path);
}

void tst_DeletionRun::sizeCountedIsTheFilesOwn_data()
{
    QTest::addColumn<QString>("change"); // what happens to big.iso after the search
    QTest::addColumn<qint64>("counted"); // added to deletedSize

    // The Size cell holds 3 221 225 472: read in full, not cut to 32 bits.
    QTest::newRow("3 GiB, as listed") << QStringLiteral("none") << Q_INT64_C(3221225472);
    // The same file written to since: what it held when it went counts.
    QTest::newRow("grown since the search") << QStringLiteral("grow") << Q_INT64_C(3221225472) + 4096;
}

void tst_DeletionRun::sizeCountedIsTheFilesOwn()
{
    QFETCH(QString, change);
    QFETCH(qint64, counted);
    Setup s;
    const QString path = makeRawFile(s.root(), "big.iso", 0);
    QVERIFY(QFile::resize(path, Q_INT64_C(3221225472))); // sparse
    listAsSearched(s.ws.fileList, path, Q_INT64_C(3221225472));
    TableFixture::append(s.ws.selectedFiles, {fileNameOf(path), directoryOf(path), QStringLiteral("3 221 225 472")});
    if (change == u"grow")
        QVERIFY(QFile::resize(path, Q_INT64_C(3221225472) + 4096));
    s.ws.deletedSize = 10;
    DeletionRun run(s.ws, DeletionRun::Source::SelectedFiles);
    run.start();
    QCOMPARE(run.step(nullptr), Step::Deleted);
    QCOMPARE(s.ws.deletedSize, 10 + counted);
}

void tst_DeletionRun::totalsAddUpAcrossRuns()
{
    Setup s;
    DeletionRun files(s.ws, DeletionRun::Source::SelectedFiles);
    DeletionRun extensions(s.ws, DeletionRun::Source::SelectedExtensions);
    addSelectedFile(s.ws, s.listed("x.dat", 4), 4);
    files.start();
    runToEnd(files);
    files.finish();
    s.listed("y.bin", 6);
    addSelectedExtension(s.ws, QStringLiteral("BIN"), 1);
    extensions.start();
    runToEnd(extensions);
    extensions.finish();
    QCOMPARE(s.ws.deletedFileCount, 2);
    QCOMPARE(s.ws.deletedSize, 10);
    // A new run starts with an empty log and no skipped count.
    files.panels().setText(2, QStringLiteral("Skipped: 3"));
    files.start();
    QCOMPARE(files.log().count(), 0);
    QCOMPARE(files.panels().text(2), QString());
}

void tst_DeletionRun::extensionsInRowOrder()
{
    Setup s;
    QVERIFY(QDir(s.dir.path()).mkdir(QStringLiteral("sub")));
    QStringList txt, log;
    for (int i = 0; i < 3; ++i) {
        txt << s.listed("t" + QByteArray::number(i) + ".txt");
        log << s.listed("l" + QByteArray::number(i) + ".log", 1, i == 1 ? "sub" : "");
    }
    const QString other = s.listed("keep.dat");
    addSelectedExtension(s.ws, QStringLiteral("LOG"), 3);
    addSelectedExtension(s.ws, QStringLiteral("TXT"), 3);
    DeletionRun run(s.ws, DeletionRun::Source::SelectedExtensions);
    run.start();
    QCOMPARE(run.total(), 6);
    runToEnd(run);

    QStringList expected;
    for (const QString &p : log + txt)
        expected << QStringLiteral("File deleted: ") + p;
    QCOMPARE(logLines(run.log()), expected);
    QCOMPARE(run.panels().text(0), QStringLiteral("Deleted files: 6 from 6"));
    QCOMPARE(s.ws.fileList.count(), 1);
    QVERIFY(existsRaw(other));
    QVERIFY(!run.finish());
    QVERIFY(s.ws.selectedExtensions.isEmpty());
    QCOMPARE(run.workCount(), 0);
}

void tst_DeletionRun::emptyExtensionRow()
{
    Setup s;
    const QString bare = s.listed("Makefile");
    const QString dotted = s.listed("main.c");
    const QString trailingDot = s.listed("odd.");
    QCOMPARE(s.ws.fileList.extension(0), QString());
    addSelectedExtension(s.ws, QString(), 2);
    DeletionRun run(s.ws, DeletionRun::Source::SelectedExtensions);
    run.start();
    runToEnd(run);
    QVERIFY(!existsRaw(bare));
    QVERIFY(!existsRaw(trailingDot));
    QVERIFY(existsRaw(dotted));
    QCOMPARE(run.deletedCount(), 2);
}

void tst_DeletionRun::extensionWithSkippedFileStays()
{
    Setup s;
    const QString stuck = s.listed("a.txt");
    s.listed("b.txt");
    s.listed("c.log");
    addSelectedExtension(s.ws, QStringLiteral("TXT"), 2);
    addSelectedExtension(s.ws, QStringLiteral("LOG"), 1);
    s.fs.refuse(stuck);
    s.dialogs.script(DialogAnswer::Ignore);
    DeletionRun run(s.ws, DeletionRun::Source::SelectedExtensions);
    run.start();
    runToEnd(run);
    QCOMPARE(run.panels().text(2), QStringLiteral("Skipped: 1"));
    QVERIFY(run.finish());
    QCOMPARE(s.ws.selectedExtensions.RowCount(), 2);
    QCOMPARE(s.ws.selectedExtensions.cell(0, 1), QStringLiteral("TXT"));
    QCOMPARE(s.ws.selectedExtensions.cell(1, 1), QStringLiteral("2")); // old figures stay
}

void tst_DeletionRun::extensionsWithoutFilesEndAtOnce()
{
    Setup s;
    s.listed("a.txt");
    addSelectedExtension(s.ws, QStringLiteral("GONE"), 4);
    addSelectedExtension(s.ws, QStringLiteral("ALSO"), 1);
    DeletionRun run(s.ws, DeletionRun::Source::SelectedExtensions);
    run.start();
    QCOMPARE(run.tick(nullptr, 4'000'000), DeletionRun::Tick::Finish);
    QCOMPARE(run.log().count(), 0);
    QCOMPARE(s.ws.deletedFileCount, 0);
    QVERIFY(s.fs.removed.isEmpty());
    QVERIFY(!run.finish());
    QVERIFY(s.ws.selectedExtensions.isEmpty());
}

void tst_DeletionRun::tickStopsAtRetryAndFinishesAtEnd()
{
    Setup s;
    QStringList paths;
    for (const char *name : {"1.txt", "2.txt", "3.txt"}) {
        paths << s.listed(name);
        addSelectedFile(s.ws, paths.last(), 1);
    }
    s.fs.refuse(paths[1], 1); // refused once, deletes on the next try
    s.dialogs.script(DialogAnswer::Retry);
    DeletionRun run(s.ws, DeletionRun::Source::SelectedFiles);
    run.start();
    // A generous budget: the tick still ends at the Retry.
    QCOMPARE(run.tick(nullptr, 1'000'000'000), DeletionRun::Tick::Continue);
    QCOMPARE(run.handled(), 1);
    QCOMPARE(run.log().count(), 1); // published at the end of the tick
    QCOMPARE(run.tick(nullptr, 1'000'000'000), DeletionRun::Tick::Finish);
    QCOMPARE(run.deletedCount(), 3);
    QCOMPARE(run.panels().text(1), QStringLiteral("Left: 0"));

    // With no budget at all a tick still handles one file.
    Setup t;
    addSelectedFile(t.ws, t.listed("x"), 1);
    addSelectedFile(t.ws, t.listed("y"), 1);
    DeletionRun small(t.ws, DeletionRun::Source::SelectedFiles);
    small.start();
    QCOMPARE(small.tick(nullptr, 0), DeletionRun::Tick::Continue);
    QCOMPARE(small.handled(), 1);
    // Stop now: what the tick did but had not yet shown is shown and dropped.
    QVERIFY(small.finish());
    QCOMPARE(small.log().count(), 1);
    QCOMPARE(t.ws.selectedFiles.RowCount(), 2);
    QCOMPARE(t.ws.selectedFiles.cell(0, 1), QStringLiteral("y"));
}

void tst_DeletionRun::realFailureOnImmutableFile()
{
    // A failure the system itself produces: root may delete anything except
    // an immutable file.
    FakeDialogs dialogs;
    FakeShell shell;
    Workspace ws(dialogs, shell, FileSystem::native());
    TempTree dir;
    const QString path = makeRawFile(QFile::encodeName(dir.path()), "locked.txt");
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) != 0)
        QSKIP("chattr +i is not possible here (no chattr, no CAP_LINUX_IMMUTABLE, or the file system lacks the flag)");
    listAsSearched(ws.fileList, path, 1);
    addSelectedFile(ws, path, 1);
    dialogs.script(DialogAnswer::Ignore);
    DeletionRun run(ws, DeletionRun::Source::SelectedFiles);
    run.start();
    const Step result = run.step(nullptr);
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
    QCOMPARE(result, Step::Skipped);
    QVERIFY(existsRaw(path));
    QCOMPARE(ws.fileList.count(), 1);
    QCOMPARE(logLines(run.log()), QStringList(QStringLiteral("File skipped: ") + path));
}

void tst_DeletionRun::underAFilterOnlyWhatPassesAndStillPasses_data()
{
    QTest::addColumn<bool>("toTrash");
    QTest::newRow("deleting") << false;
    QTest::newRow("to the trash") << true;
}

void tst_DeletionRun::underAFilterOnlyWhatPassesAndStillPasses()
{
    // Three BAK files, two of them two years old; a filter to files older
    // than a year and at most 100 bytes. Deleting BAK takes the two old ones;
    // one of them is touched and one grows after the run took them, before
    // their turn: both are refused and stay, saying why.
    QFETCH(bool, toTrash);
    Setup s;
    TempTree home;
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", oldData); });
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    const QDateTime now = QDateTime::currentDateTime();
    const auto age = [](const QString &path, const QDateTime &at) {
        const struct timespec stamps[2] = {{at.toSecsSinceEpoch(), 0}, {at.toSecsSinceEpoch(), 0}};
        QCOMPARE(::utimensat(AT_FDCWD, PathCodec::encode(path).constData(), stamps, 0), 0);
    };
    QStringList paths;
    for (const char *name : {"old1.bak", "touched.bak", "grown.bak", "new.bak", "old.txt"}) {
        const QString path = makeRawFile(s.root(), name, 10);
        age(path, QByteArray(name).startsWith("new") ? now : now.addYears(-2));
        listAsSearched(s.ws.fileList, path, 10);
        paths << path;
    }
    FileFilter filter;
    filter.olderThan = FileFilter::Age{1, FileFilter::Span::Years};
    filter.upper = FileFilter::Bytes{100, true};
    const FileFilter::Test test = filter.at(now);
    s.ws.filterKeeps = [test](const FileList &list, int i) { return test.passes(list, i); };
    s.ws.filterBounds = test.bounds();
    s.ws.moveToTrash = toTrash;
    addSelectedExtension(s.ws, QStringLiteral("BAK"), 4);

    QCOMPARE(DeletionRun::preview(s.ws, DeletionRun::Source::SelectedExtensions).files, 3);
    DeletionRun run(s.ws, DeletionRun::Source::SelectedExtensions);
    run.start();
    QCOMPARE(run.total(), 3);
    const QDateTime touchedAt = now.addSecs(-60);
    age(paths[1], touchedAt);
    {
        QFile grown(paths[2]);
        QVERIFY(grown.open(QIODevice::Append));
        grown.write(QByteArray(200, 'g'));
    }
    age(paths[2], now.addYears(-2));
    s.dialogs.script({DialogAnswer::Ignore, DialogAnswer::Ignore});
    runToEnd(run);

    QVERIFY(!existsRaw(paths[0]));
    QVERIFY(existsRaw(paths[1]));
    QVERIFY(existsRaw(paths[2]));
    QVERIFY(existsRaw(paths[3]));
    QVERIFY(existsRaw(paths[4]));
    QCOMPARE(s.ws.deletedFileCount, 1);
    QCOMPARE(s.dialogs.shown().size(), 2);
    QCOMPARE(s.dialogs.shown()[0].detail,
             paths[1] + QStringLiteral("\nThe file no longer matches the filter: modified ")
                 + touchedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    QCOMPARE(s.dialogs.shown()[1].detail,
             paths[2] + QStringLiteral("\nThe file no longer matches the filter: size 210 bytes"));
}

QTEST_MAIN(tst_DeletionRun)
#include "tst_DeletionRun.moc"

void tst_DeletionRun::filesMovedAsideGoBackWhenTheRunEnds_data()
{
    QTest::addColumn<bool>("stop"); // Stop (and closing the window) finish the run; else the run object goes

    QTest::newRow("Stop") << true;
    QTest::newRow("the run goes with its window") << false;
}

void tst_DeletionRun::filesMovedAsideGoBackWhenTheRunEnds()
{
    // The worker has moved a, b and c aside and checked them, and is about
    // to remove a when the run ends: a goes, b and c get their names back,
    // and no private folder stays.
    QFETCH(bool, stop);
    Setup s;
    QStringList paths;
    for (const char *name : {"a.tmp", "b.tmp", "c.tmp"}) {
        paths << s.listed(name);
        addSelectedFile(s.ws, paths.last(), 1);
    }
    std::atomic<int> checked = 0;
    std::atomic<int> givenBack = 0;
    std::binary_semaphore removeA(0);
    ScopedRemovalHook hook([&](RemovalSeam::Moment moment, int, const char *) {
        if (moment == RemovalSeam::Moment::Verified)
            ++checked;
        if (moment == RemovalSeam::Moment::GivenBack && ++givenBack == 2)
            removeA.release();
    });
    std::atomic<bool> removingA = false;
    s.fs.beforeRemoval = [&](const QString &path) {
        if (path != paths[0])
            return;
        removingA = true;
        removeA.acquire(); // until b and c are back
    };
    auto run = std::make_unique<DeletionRun>(s.ws, DeletionRun::Source::SelectedFiles);
    run->start();
    run->startWorker();
    QTRY_VERIFY(checked.load() == 3 && removingA.load());
    if (stop) {
        QVERIFY(run->finish());
        QCOMPARE(logLines(run->log()), QStringList{QStringLiteral("File deleted: ") + paths[0]});
        QCOMPARE(s.ws.deletedFileCount, 1);
        QCOMPARE(TableFixture::rows(s.ws.selectedFiles),
                 (QStringList{QStringLiteral("b.tmp|") + directoryOf(paths[1]) + QStringLiteral("|1"),
                              QStringLiteral("c.tmp|") + directoryOf(paths[2]) + QStringLiteral("|1")}));
    } else {
        run.reset();
    }
    QCOMPARE(givenBack.load(), 2);
    QVERIFY(!existsRaw(paths[0]));
    QVERIFY(existsRaw(paths[1]));
    QVERIFY(existsRaw(paths[2]));
    QCOMPARE(filesInPrivateFolders(s.dir.path()), QStringList());
    if (stop) // the run's end lets go of its private folders
        QCOMPARE(privateEntries(s.dir.path()), QStringList());
}

void tst_DeletionRun::failedRemovalInTheMiddleOfFilesMovedAside_data()
{
    QTest::addColumn<QList<DialogAnswer>>("answers"); // to the boxes about b
    QTest::addColumn<QStringList>("log"); // "d" deleted, "s" skipped
    QTest::addColumn<QString>("left"); // on disk after the run

    QTest::newRow("Ignore") << QList<DialogAnswer>{DialogAnswer::Ignore} << QStringList{"d a", "s b", "d c", "d d"}
                            << QStringLiteral("b");
    QTest::newRow("Retry, then Ignore") << QList<DialogAnswer>{DialogAnswer::Retry, DialogAnswer::Ignore}
                                        << QStringList{"d a", "s b", "d c", "d d"} << QStringLiteral("b");
    QTest::newRow("Abort") << QList<DialogAnswer>{DialogAnswer::Abort} << QStringList{"d a"} << QStringLiteral("bcd");
}

void tst_DeletionRun::failedRemovalInTheMiddleOfFilesMovedAside()
{
    // a, b, c and d are all moved aside and checked before the removal of b
    // fails: the box asks about b while c and d stand under their own names,
    // and they have their turns after b's, in order.
    QFETCH(QList<DialogAnswer>, answers);
    QFETCH(QStringList, log);
    QFETCH(QString, left);
    Setup s;
    QHash<QString, QString> pathOf;
    for (const char *name : {"a", "b", "c", "d"}) {
        pathOf.insert(QLatin1String(name), s.listed(QByteArray(name) + ".tmp"));
        addSelectedFile(s.ws, pathOf.value(QLatin1String(name)), 1);
    }
    s.fs.refuseRemoval(pathOf.value(QStringLiteral("b")));
    std::atomic<int> checked = 0;
    std::binary_semaphore allChecked(0);
    ScopedRemovalHook hook([&](RemovalSeam::Moment moment, int, const char *) {
        if (moment == RemovalSeam::Moment::Verified && ++checked == 4)
            allChecked.release();
    });
    bool first = true;
    s.fs.beforeRemoval = [&](const QString &path) {
        if (path == pathOf.value(QStringLiteral("b")) && std::exchange(first, false))
            allChecked.acquire(); // until c and d are moved aside too
    };
    for (DialogAnswer answer : answers)
        s.dialogs.script(answer);
    const auto onDisk = [&] {
        QString names;
        for (const char *name : {"a", "b", "c", "d"}) {
            if (existsRaw(pathOf.value(QLatin1String(name))))
                names += QLatin1String(name);
        }
        return names;
    };
    // What stood on disk when each box was shown: the worker waits for the
    // answer until the next pump.
    QStringList onDiskAtBox;
    DeletionRun run(s.ws, DeletionRun::Source::SelectedFiles);
    run.start();
    run.startWorker();
    for (;;) {
        DeletionRun::Tick tick = DeletionRun::Tick::Continue;
        bool asked = false;
        // Pumped until the run asks or ends, and not once more.
        const auto pumped = [&] {
            if (tick == DeletionRun::Tick::Continue && !asked) {
                tick = run.pump(nullptr);
                asked = run.askedDuringLastTick();
            }
            return tick != DeletionRun::Tick::Continue || asked;
        };
        QTRY_VERIFY(pumped());
        if (asked) {
            onDiskAtBox << onDisk();
            QCOMPARE(filesInPrivateFolders(s.dir.path()), QStringList());
        }
        if (tick != DeletionRun::Tick::Continue)
            break;
    }
    run.finish();

    QStringList expected;
    for (const QString &entry : log)
        expected << (entry.startsWith(u'd') ? QStringLiteral("File deleted: ") : QStringLiteral("File skipped: "))
                + pathOf.value(entry.mid(2));
    QCOMPARE(logLines(run.log()), expected);
    QCOMPARE(s.dialogs.shown().size(), answers.size());
    for (const auto &box : s.dialogs.shown())
        QCOMPARE(box.detail, pathOf.value(QStringLiteral("b")) + QStringLiteral("\nRefused by the test"));
    // At every box, b, c and d were under their own names.
    QCOMPARE(onDiskAtBox, QStringList(answers.size(), QStringLiteral("bcd")));
    QCOMPARE(onDisk(), left);
    QCOMPARE(privateEntries(s.dir.path()), QStringList());
}

void tst_DeletionRun::workerLogsAndCountsAsOneAtATime()
{
    // The same six files, deleted once file by file on this thread and once
    // by the worker: one deleted, one gone before its turn, one refused at
    // its check, one whose removal fails, two more deleted. Both runs log,
    // count and leave the same.
    const auto runOnce = [](bool worker, QStringList &seen) {
        Setup s;
        QStringList paths;
        for (const char *name : {"1.tmp", "2.tmp", "3.tmp", "4.tmp", "5.tmp", "6.tmp"}) {
            paths << s.listed(name, 3);
            addSelectedFile(s.ws, paths.last(), 3);
        }
        QFile::remove(paths[1]);
        s.fs.refuse(paths[2]);
        s.fs.refuseRemoval(paths[3]);
        s.dialogs.setDefaultErrorAnswer(DialogAnswer::Ignore);
        DeletionRun run(s.ws, DeletionRun::Source::SelectedFiles);
        run.start();
        if (worker) {
            run.startWorker();
            QTRY_VERIFY(run.pump(nullptr) != DeletionRun::Tick::Continue);
        } else {
            runToEnd(run);
        }
        seen = logLines(run.log());
        for (int panel = 0; panel < 4; ++panel)
            seen << run.panels().text(panel);
        seen << QString::number(s.dialogs.shown().size()) << QString::number(s.ws.deletedSize);
        run.finish();
        seen << TableFixture::rows(s.ws.selectedFiles);
        for (const QString &path : paths)
            seen << (existsRaw(path) ? QStringLiteral("stays") : QStringLiteral("gone"));
        seen.replaceInStrings(s.dir.path(), QStringLiteral("DIR"));
    };
    QStringList oneAtATime;
    runOnce(false, oneAtATime);
    QCOMPARE(oneAtATime.mid(0, 6),
             (QStringList{QStringLiteral("File deleted: DIR/1.tmp"),
                          QStringLiteral("File not found, not deleted: DIR/2.tmp"),
                          QStringLiteral("File skipped: DIR/3.tmp"), QStringLiteral("File skipped: DIR/4.tmp"),
                          QStringLiteral("File deleted: DIR/5.tmp"), QStringLiteral("File deleted: DIR/6.tmp")}));
    QStringList byTheWorker;
    runOnce(true, byTheWorker);
    QCOMPARE(byTheWorker, oneAtATime);
}
