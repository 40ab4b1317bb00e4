// Folders that fail the search or change under it: unreadable, vanishing,
// replaced by a file or by a link between the search and the deletion. The
// listing is the real walker; the deletion the real file system.
#include "delete/DeletionRun.h"
#include "support/FakeDialogs.h"
#include "support/FakeShell.h"
#include "support/FaultFixture.h"
#include "support/LogLines.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

#include <sys/resource.h>

using namespace ScanFixture;
using namespace FaultFixture;
using Step = DeletionRun::Step;

class tst_FolderFaults : public QObject
{
    Q_OBJECT

private:
    struct Setup : NativeSetup
    {
        std::string root() const { return bytes(dir.path()); }
        QString at(const char *relative) const { return dir.path() + u'/' + QString::fromUtf8(relative); }
    };

    // Walks `places`, calling `fault` once, just before the walk takes the
    // folder that follows the first place from its queue.
    static QStringList walkWithFault(const QStringList &places, const std::function<void()> &fault)
    {
        FileList list;
        std::vector<int> keys;
        int queueSteps = 0;
        FolderWalk w(
            places, Volumes::virtualDevices(),
            [&](FileBatch &&batch) {
                list.appendBatch(batch, keys);
                return true;
            },
            [&] {
                if (++queueSteps == 2)
                    fault();
                return false;
            });
        w.run();
        QStringList paths;
        for (int i = 0; i < list.count(); ++i)
            paths << list.path(i);
        paths.sort();
        return paths;
    }

private Q_SLOTS:
    void unreadableFolderYieldsNothing();
    void folderChangesDuringTheSearch_data();
    void folderChangesDuringTheSearch();
    void replacedFolderNeverLeadsElsewhere_data();
    void replacedFolderNeverLeadsElsewhere();
    void fewDescriptorsStillListEverything();
};

void tst_FolderFaults::unreadableFolderYieldsNothing()
{
    Setup s;
    makeFolder(s.root() + "/p/open");
    makeFolder(s.root() + "/p/shut/inner");
    makeFile(s.root() + "/p/top.txt", 1);
    makeFile(s.root() + "/p/open/a.txt", 2);
    makeFile(s.root() + "/p/shut/b.txt", 3);
    makeFile(s.root() + "/p/shut/inner/c.txt", 4);
    QVERIFY(setMode(QByteArray::fromStdString(s.root()), 0755));
    QVERIFY(setMode(QByteArray::fromStdString(s.root() + "/p/shut"), 0));
    FileList list;
    {
        AsOrdinaryUser user;
        if (!user.active()) {
            setMode(QByteArray::fromStdString(s.root() + "/p/shut"), 0755);
            QSKIP("this process cannot take an ordinary user's identity, so no folder is unreadable to it");
        }
        walk({s.at("p"), s.at("p/shut")}, list);
    }
    QVERIFY(setMode(QByteArray::fromStdString(s.root() + "/p/shut"), 0755));
    // The unreadable folder, as a subfolder and as a place, yields nothing
    // and the walk goes on; nothing below it is reached.
    QStringList got = lines(list);
    got.sort();
    QCOMPARE(
        got,
        QStringList({u"TXT\t"_qs + s.at("p/open/a.txt") + u"\t2"_qs, u"TXT\t"_qs + s.at("p/top.txt") + u"\t1"_qs}));
}

void tst_FolderFaults::folderChangesDuringTheSearch_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("removed") << QStringLiteral("remove");
    QTest::newRow("replaced by a file") << QStringLiteral("file");
    QTest::newRow("replaced by a link loop") << QStringLiteral("loop");
    QTest::newRow("replaced by a dangling link") << QStringLiteral("dangling");
}

void tst_FolderFaults::folderChangesDuringTheSearch()
{
    QFETCH(QString, change);
    Setup s;
    const std::string gone = s.root() + "/p/gone";
    makeFolder(gone + "/deeper");
    makeFolder(s.root() + "/q");
    makeFile(s.root() + "/p/top.txt", 1);
    makeFile(gone + "/lost.txt", 2);
    makeFile(gone + "/deeper/lost2.txt", 3);
    makeFile(s.root() + "/q/q.txt", 4);

    // "gone" is queued while "p" is listed and changes before its turn.
    const QStringList got = walkWithFault({s.at("p"), s.at("q")}, [&] {
        std::filesystem::remove_all(gone);
        if (change == u"file")
            makeFile(gone, 9);
        else if (change == u"loop")
            std::filesystem::create_symlink(gone, gone);
        else if (change == u"dangling")
            std::filesystem::create_symlink(s.root() + "/nowhere", gone);
    });
    QCOMPARE(got, QStringList({s.at("p/top.txt"), s.at("q/q.txt")}));
}

void tst_FolderFaults::replacedFolderNeverLeadsElsewhere_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("byExtension");
    QTest::addColumn<QString>("log"); // "not found" or "skipped"

    for (const bool byExtension : {false, true}) {
        const char *source = byExtension ? "extensions: " : "files: ";
        QTest::addRow("%sfolder becomes a link to another tree", source)
            << QStringLiteral("sub to other") << byExtension << QStringLiteral("skipped");
        QTest::addRow("%splace becomes a link to another tree", source)
            << QStringLiteral("place to other") << byExtension << QStringLiteral("skipped");
        QTest::addRow("%sfolder becomes a link loop", source)
            << QStringLiteral("sub to loop") << byExtension << QStringLiteral("skipped");
        // Below the place no link is followed, not even to the listed folder.
        QTest::addRow("%sfolder moved and linked back", source)
            << QStringLiteral("sub to moved") << byExtension << QStringLiteral("skipped");
        QTest::addRow("%sfolder becomes a file", source)
            << QStringLiteral("sub to file") << byExtension << QStringLiteral("not found");
    }
}

void tst_FolderFaults::replacedFolderNeverLeadsElsewhere()
{
    QFETCH(QString, change);
    QFETCH(bool, byExtension);
    QFETCH(QString, log);

    Setup s;
    const std::string r = s.root();
    makeFolder(r + "/place/sub");
    makeFolder(r + "/other/sub");
    makeFile(r + "/place/sub/victim.txt", 5);
    // Files of the same names in another tree, which no search listed.
    makeFile(r + "/other/sub/victim.txt", 6);
    makeFile(r + "/other/victim.txt", 7);
    walk({s.at("place")}, s.ws.fileList);
    const QString path = s.at("place/sub/victim.txt");
    QCOMPARE(lines(s.ws.fileList), QStringList(u"TXT\t"_qs + path + u"\t5"_qs));

    // Between the search and the deletion the folder is moved away and
    // something else takes its name.
    namespace fs = std::filesystem;
    if (change == u"place to other") {
        fs::rename(r + "/place", r + "/moved");
        fs::create_directory_symlink(r + "/other", r + "/place");
    } else {
        fs::rename(r + "/place/sub", r + "/moved");
        if (change == u"sub to other")
            fs::create_directory_symlink(r + "/other/sub", r + "/place/sub");
        else if (change == u"sub to loop")
            fs::create_symlink(r + "/place/sub", r + "/place/sub");
        else if (change == u"sub to moved")
            fs::create_directory_symlink(r + "/moved", r + "/place/sub");
        else
            makeFile(r + "/place/sub", 8);
    }

    if (byExtension)
        addSelectedExtension(s.ws, QStringLiteral("TXT"), 1);
    else
        addSelectedFile(s.ws, path, 5);
    if (log == u"skipped")
        s.dialogs.script(DialogAnswer::Ignore);
    DeletionRun run(s.ws, byExtension ? DeletionRun::Source::SelectedExtensions : DeletionRun::Source::SelectedFiles);
    run.start();
    while (!run.atEnd()) {
        const Step step = run.step(nullptr);
        if (step == Step::Aborted || step == Step::Empty)
            break;
    }

    // Nothing outside the listed folder is touched.
    QVERIFY(fs::exists(r + "/other/sub/victim.txt"));
    QVERIFY(fs::exists(r + "/other/victim.txt"));
    const std::string moved = change == u"place to other" ? r + "/moved/sub/victim.txt" : r + "/moved/victim.txt";
    if (log == u"not found") {
        // The listed file is no longer at its path: not deleted, and not
        // counted as deleted.
        QCOMPARE(logLines(run.log()), QStringList(QStringLiteral("File not found, not deleted: ") + path));
        QCOMPARE(s.ws.fileList.count(), 0);
        QCOMPARE(s.ws.DeletedFileCount, 0);
        QVERIFY(fs::exists(moved));
    } else {
        QCOMPARE(s.dialogs.shown().size(), 1);
        QCOMPARE(s.dialogs.shown()[0].text, QStringLiteral("Can't delete file!"));
        QCOMPARE(logLines(run.log()), QStringList(QStringLiteral("File skipped: ") + path));
        QCOMPARE(s.ws.fileList.count(), 1);
        QCOMPARE(s.ws.DeletedFileCount, 0);
        QVERIFY(fs::exists(moved));
    }
    if (change == u"sub to file")
        QVERIFY(fs::is_regular_file(r + "/place/sub"));
}

void tst_FolderFaults::fewDescriptorsStillListEverything()
{
    // The walk opens folders ahead of its size look-ups. With only a few
    // descriptors free, a folder that cannot be opened waits for them and is
    // listed, rather than yielding nothing.
    Setup s;
    constexpr int Folders = 300;
    constexpr int FilesEach = 25;
    for (int d = 0; d < Folders; ++d) {
        const std::string folder = s.root() + "/w/d" + std::to_string(d);
        makeFolder(folder);
        for (int f = 0; f < FilesEach; ++f)
            makeFile(folder + "/f" + std::to_string(f) + ".dat", 1);
    }
    const int open
        = int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
    struct rlimit before;
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &before), 0);
    struct rlimit few = before;
    few.rlim_cur = rlim_t(open + 6);
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &few), 0);
    FileList list;
    walk({s.at("w")}, list, 2);
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &before), 0);
    QCOMPARE(list.count(), Folders * FilesEach);
}

QTEST_MAIN(tst_FolderFaults)
#include "tst_FolderFaults.moc"
