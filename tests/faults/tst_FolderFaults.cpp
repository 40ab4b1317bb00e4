// Folders that fail the search or change under it: unreadable, vanishing,
// swapped for a link or another folder while the search runs or between the
// search and the deletion, files removed while their folder is listed, trees
// deeper than any path the system takes. The listing is the real walker;
// the deletion the real file system.
#include "delete/DeletionRun.h"
#include "support/FakeDialogs.h"
#include "support/FakeShell.h"
#include "support/FaultFixture.h"
#include "support/LogLines.h"

#include "support/ScopedMount.h"
#include "support/SystemCallHook.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <optional>

#include <dirent.h>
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

    // "path: reason" with the path below the test's folder.
    static QString saidOf(const Setup &s, const char *relative, const QString &reason)
    {
        return s.at(relative) + QStringLiteral(": ") + reason;
    }

private Q_SLOTS:
    void unreadablePartsAreNamed_data();
    void unreadablePartsAreNamed();
    void listingThatBreaksOffIsSaid();
    void folderChangesDuringTheSearch_data();
    void folderChangesDuringTheSearch();
    void folderSwappedAfterItsListing_data();
    void folderSwappedAfterItsListing();
    void parentsOpenedAgainListTheSameTree();
    void filesRemovedWhileListedAreNotListed();
    void treeDeeperThanAnyPathIsListedWhole();
    void pathTooLongToKeepIsSaid();
    void replacedFolderNeverLeadsElsewhere_data();
    void replacedFolderNeverLeadsElsewhere();
    void fewDescriptorsStillListEverything_data();
    void fewDescriptorsStillListEverything();
};

void tst_FolderFaults::unreadablePartsAreNamed_data()
{
    QTest::addColumn<int>("mode"); // of p/shut
    QTest::addColumn<QStringList>("places");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("said"); // "path: reason", sorted

    const QString denied = FolderListing::reasonOf(EACCES);
    const QStringList around = {u"p/open/a.txt"_qs, u"p/top.txt"_qs};
    QTest::newRow("unreadable folder") << 0 << QStringList{u"p"_qs} << around << QStringList{u"p/shut: "_qs + denied};
    QTest::newRow("unreadable place") << 0 << QStringList{u"p/shut"_qs} << QStringList()
                                      << QStringList{u"p/shut: "_qs + denied};
    QTest::newRow("unreadable as a folder and as a place")
        << 0 << QStringList{u"p"_qs, u"p/shut"_qs} << around
        << QStringList{u"p/shut: "_qs + denied, u"p/shut: "_qs + denied};
    // Its names can be read but nothing in it looked up: its files are not
    // listed as empty, and its folder cannot be entered.
    QTest::newRow("readable, not searchable")
        << 0444 << QStringList{u"p"_qs} << around
        << QStringList{u"p/shut/b.txt: "_qs + denied, u"p/shut/inner: "_qs + denied};
}

void tst_FolderFaults::unreadablePartsAreNamed()
{
    QFETCH(int, mode);
    QFETCH(QStringList, places);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, said);
    Setup s;
    makeFolder(s.root() + "/p/open");
    makeFolder(s.root() + "/p/shut/inner");
    makeFile(s.root() + "/p/top.txt", 1);
    makeFile(s.root() + "/p/open/a.txt", 2);
    makeFile(s.root() + "/p/shut/b.txt", 3);
    makeFile(s.root() + "/p/shut/inner/c.txt", 4);
    QVERIFY(setMode(QByteArray::fromStdString(s.root()), 0755));
    QVERIFY(setMode(QByteArray::fromStdString(s.root() + "/p/shut"), mode_t(mode)));
    FileList list;
    QStringList got;
    {
        AsOrdinaryUser user;
        if (!user.active()) {
            setMode(QByteArray::fromStdString(s.root() + "/p/shut"), 0755);
            QSKIP("this process cannot take an ordinary user's identity, so no folder is unreadable to it");
        }
        QStringList absolute;
        for (const QString &place : places)
            absolute << s.at(place.toUtf8().constData());
        got = walkSaying(absolute, list);
    }
    QVERIFY(setMode(QByteArray::fromStdString(s.root() + "/p/shut"), 0755));
    // The walk goes on past what it cannot read, names it with the
    // system's reason, and reaches nothing below it.
    QStringList want;
    for (const QString &path : listed)
        want << s.at(path.toUtf8().constData());
    QCOMPARE(sortedPaths(list), want);
    want.clear();
    for (const QString &line : said)
        want << s.dir.path() + u'/' + line;
    QCOMPARE(got, want);
}

void tst_FolderFaults::listingThatBreaksOffIsSaid()
{
    // A folder whose listing fails part way, as on a disk that cannot be
    // read: what could be read is listed, and the folder is named with the
    // system's reason, never shown whole.
    Setup s;
    makeFolder(s.root() + "/p/bad");
    makeFile(s.root() + "/p/top.txt", 1);
    makeFile(s.root() + "/p/bad/b.txt", 2);
    const QByteArray bad = QByteArray::fromStdString(s.root() + "/p/bad");
    std::atomic<bool> failed{false};
    FileList list;
    QStringList got;
    {
        const ScopedSystemCallHook hook([&](SystemCallHook::Call call, const char *path) {
            return call == SystemCallHook::Call::ReadFolder && bad == path && !failed.exchange(true) ? EIO : 0;
        });
        got = walkSaying({s.at("p")}, list);
    }
    QVERIFY(failed);
    QCOMPARE(sortedPaths(list), QStringList{s.at("p/top.txt")});
    QCOMPARE(got, QStringList{saidOf(s, "p/bad", FolderListing::reasonOf(EIO))});
}

void tst_FolderFaults::folderChangesDuringTheSearch_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("removed") << QStringLiteral("remove");
    QTest::newRow("replaced by a file") << QStringLiteral("file");
    QTest::newRow("replaced by a link loop") << QStringLiteral("loop");
    QTest::newRow("replaced by a dangling link") << QStringLiteral("dangling");
    QTest::newRow("replaced by a link to a folder outside") << QStringLiteral("outside");
}

void tst_FolderFaults::folderChangesDuringTheSearch()
{
    QFETCH(QString, change);
    Setup s;
    const std::string gone = s.root() + "/p/gone";
    makeFolder(gone + "/deeper");
    makeFolder(s.root() + "/q");
    makeFolder(s.root() + "/outside/deeper");
    makeFile(s.root() + "/p/top.txt", 1);
    makeFile(gone + "/lost.txt", 2);
    makeFile(gone + "/deeper/lost2.txt", 3);
    makeFile(s.root() + "/q/q.txt", 4);
    makeFile(s.root() + "/outside/victim.txt", 5);
    makeFile(s.root() + "/outside/deeper/victim2.txt", 6);

    // "gone" is queued while "p" is listed and changes before its turn. It
    // is no longer a folder there: nothing is listed from it, and nothing
    // was left out, so nothing is said.
    FileList list;
    const QStringList said = walkSaying({s.at("p"), s.at("q")}, list, [&](FolderWalk &walk) {
        walk.setStepHook([&](FolderWalk::Step step, const QString &folder) {
            if (step != FolderWalk::Step::Opening || folder != s.at("p/gone"))
                return;
            std::filesystem::remove_all(gone);
            if (change == u"file")
                makeFile(gone, 9);
            else if (change == u"loop")
                std::filesystem::create_symlink(gone, gone);
            else if (change == u"dangling")
                std::filesystem::create_symlink(s.root() + "/nowhere", gone);
            else if (change == u"outside")
                std::filesystem::create_directory_symlink(s.root() + "/outside", gone);
        });
    });
    QCOMPARE(sortedPaths(list), QStringList({s.at("p/top.txt"), s.at("q/q.txt")}));
    QCOMPARE(said, QStringList());
}

void tst_FolderFaults::folderSwappedAfterItsListing_data()
{
    // Made once p/a is listed, before p/a/b is opened; to the place, once
    // the place is listed, before p/a is opened.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("keep"); // the walk keeps p/a (or p) open (or, beyond its budget, opens it again)
    QTest::addColumn<QString>("changed"); // the folder said to have changed; empty when none

    for (const bool keep : {true, false}) {
        const char *how = keep ? "kept open" : "opened again";
        // Kept open, the folder is still the one listed wherever it went:
        // its subfolder is listed, from it. Opened again, it is not the
        // folder listed: nothing below it is listed, and it is said.
        const QString changed = keep ? QString() : u"p/a"_qs;
        QTest::addRow("p/a replaced by a link to a folder outside, %s", how) << u"link"_qs << keep << changed;
        QTest::addRow("p/a renamed away, %s", how) << u"rename"_qs << keep << changed;
        // No link is followed, not even one back to the folder listed.
        QTest::addRow("p/a moved and linked back, %s", how) << u"back"_qs << keep << changed;
        QTest::addRow("p/a replaced by another folder, %s", how) << u"other"_qs << keep << changed;
        QTest::addRow("the mount at p/a taken away, %s", how) << u"unmount"_qs << keep << changed;
        QTest::addRow("the place replaced by a link, %s", how) << u"place"_qs << keep << (keep ? QString() : u"p"_qs);
    }
}

void tst_FolderFaults::folderSwappedAfterItsListing()
{
    QFETCH(QString, change);
    QFETCH(bool, keep);
    QFETCH(QString, changed);
    Setup s;
    namespace fs = std::filesystem;
    const std::string r = s.root();
    makeFolder(r + "/p/a");
    std::optional<ScopedMount> mount;
    if (change == u"unmount") {
        mount.emplace(ScopedMount::tmpfs(QByteArray::fromStdString(r + "/p/a")));
        if (!mount->mounted())
            QSKIP(qPrintable(mount->whyNot()));
    }
    makeFolder(r + "/p/a/b");
    makeFile(r + "/p/a/b/mine.doc", 1);
    // What a link would lead to: files the search must never list.
    makeFolder(r + "/outside/a/b");
    makeFolder(r + "/outside/b");
    makeFile(r + "/outside/b/victim.doc", 2);
    makeFile(r + "/outside/a/b/victim.doc", 3);

    FileList list;
    const QStringList got = walkSaying({s.at("p")}, list, [&](FolderWalk &walk) {
        if (!keep)
            walk.setDescriptorBudget(0);
        walk.setStepHook([&](FolderWalk::Step step, const QString &folder) {
            if (step != FolderWalk::Step::Opening || folder != s.at(change == u"place" ? "p/a" : "p/a/b"))
                return;
            if (change == u"unmount") {
                mount.reset(); // lazily: what is open below it stays readable
            } else if (change == u"place") {
                fs::rename(r + "/p", r + "/moved");
                fs::create_directory_symlink(r + "/outside", r + "/p");
            } else {
                fs::rename(r + "/p/a", r + "/moved");
                if (change == u"link")
                    fs::create_directory_symlink(r + "/outside", r + "/p/a");
                else if (change == u"back")
                    fs::create_directory_symlink(r + "/moved", r + "/p/a");
                else if (change == u"other")
                    makeFolder(r + "/p/a/b");
            }
        });
    });
    QCOMPARE(sortedPaths(list), changed.isEmpty() ? QStringList(s.at("p/a/b/mine.doc")) : QStringList());
    QCOMPARE(got,
             changed.isEmpty()
                 ? QStringList()
                 : QStringList(saidOf(s, changed.toUtf8().constData(), UnreadableParts::changedDuringSearch())));
}

void tst_FolderFaults::parentsOpenedAgainListTheSameTree()
{
    // Folders kept open or opened again from their places, level by level,
    // give the same lines in the same order; odd names and a place that
    // ends in a separator included, and folders whose names begin with a
    // sibling's name (made in either order, as the listing order follows
    // it on some file systems).
    Setup s;
    const std::string r = s.root();
    for (const char *folder : {"/p/a\xff/b c/d", "/p/a\xff/b c/e\tf", "/p/g/h/i/j", "/p/gh/h/i/j", "/p/g/k",
                               "/p/mn/o/q/r", "/p/m/o/q/r", "/q/x/y"}) {
        makeFolder(r + folder);
        makeFile(r + folder + "/f.txt", std::strlen(folder));
        makeFile(r + std::string(folder).substr(0, std::string(folder).rfind('/')) + "/up.dat", 1);
    }
    const QStringList places = {s.at("p") + u'/', s.at("q")};
    FileList kept;
    FileList reopened;
    QCOMPARE(walkSaying(places, kept), QStringList());
    QCOMPARE(walkSaying(places, reopened, [](FolderWalk &walk) { walk.setDescriptorBudget(0); }), QStringList());
    QCOMPARE(kept.count(), 15);
    QCOMPARE(lines(reopened), lines(kept));
}

void tst_FolderFaults::filesRemovedWhileListedAreNotListed()
{
    // Files gone between the listing of their folder and the look-up of
    // their sizes are not listed (never as files of 0 bytes), and are no
    // fault: they are simply gone.
    Setup s;
    const std::string p = s.root() + "/p";
    makeFolder(p + "/sub");
    QStringList kept;
    for (int i = 0; i < 200; ++i) {
        const std::string name = "/f" + std::to_string(i) + ".dat";
        makeFile(p + name, 3);
        if (i % 2)
            kept << s.at("p") + QString::fromStdString(name);
    }
    makeFile(p + "/sub/low.dat", 4);
    kept << s.at("p/sub/low.dat");
    kept.sort();

    FileList list;
    const QStringList got = walkSaying({s.at("p")}, list, [&](FolderWalk &walk) {
        walk.setHelperThreads(2);
        walk.setStepHook([&](FolderWalk::Step step, const QString &folder) {
            if (step == FolderWalk::Step::Listed && folder == s.at("p")) {
                for (int i = 0; i < 200; i += 2)
                    std::filesystem::remove(p + "/f" + std::to_string(i) + ".dat");
            }
        });
    });
    QCOMPARE(sortedPaths(list), kept);
    QCOMPARE(got, QStringList());
    qint64 total = 0;
    for (int i = 0; i < list.count(); ++i)
        total += list.size(i);
    QCOMPARE(total, 100 * 3 + 4);
}

namespace {

// Takes the chain of folders `name` below `root` apart from the top: each
// level's subfolder is moved up beside it and the emptied level removed, so
// neither a path nor a chain of open descriptors grows with the depth.
void removeChain(const QByteArray &root, const char *name)
{
    const int top = ::open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (top < 0)
        return;
    for (;;) {
        const int level = ::openat(top, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (level < 0)
            break;
        DIR *dir = ::fdopendir(::dup(level));
        while (const dirent *e = dir ? ::readdir(dir) : nullptr) {
            if (e->d_type != DT_DIR)
                ::unlinkat(level, e->d_name, 0);
        }
        if (dir)
            ::closedir(dir);
        const bool deeper = ::renameat(level, name, top, "next") == 0;
        ::close(level);
        ::unlinkat(top, name, AT_REMOVEDIR);
        if (!deeper || ::renameat(top, "next", top, name) != 0)
            break;
    }
    ::close(top);
}

} // namespace

void tst_FolderFaults::treeDeeperThanAnyPathIsListedWhole()
{
    // 20,500 levels: the deepest path is 41,000 bytes long, ten times what
    // the system takes whole. Every file is listed, the deepest too.
    constexpr int Levels = 20500;
    Setup s;
    const QByteArray root = PathCodec::encode(s.dir.path()) + "/deep";
    QCOMPARE(::mkdir(root.constData(), 0755), 0);
    // On a memory file system the tree goes with its mount at once; on a
    // disk it is taken apart level by level, which may take a minute.
    const ScopedMount memory = ScopedMount::tmpfs(root);
    struct Cleanup
    {
        QByteArray root;
        bool needed;
        ~Cleanup()
        {
            if (needed)
                removeChain(root, "d");
        }
    } cleanup{root, !memory.mounted()};
    const QByteArray deepest = makeDeepFolders(root, "d", Levels);
    QVERIFY(!deepest.isEmpty());
    QVERIFY(deepest.size() > 10 * 4096);
    QStringList files;
    for (const int level : {1, 2000, 10000, Levels}) {
        const QByteArray file = root + QByteArray("/d").repeated(level) + "/f" + QByteArray::number(level) + ".txt";
        QVERIFY(makeDeepFile(file));
        files << PathCodec::decode(file);
    }
    files.sort();

    FileList list;
    const QStringList got = walkSaying({PathCodec::decode(root)}, list);
    QCOMPARE(got, QStringList());
    QCOMPARE(sortedPaths(list), files);
    QCOMPARE(list.size(0), 5);
}

void tst_FolderFaults::pathTooLongToKeepIsSaid()
{
    // A folder whose path would pass what the walk keeps is not entered,
    // and said; its siblings and everything above it are listed.
    Setup s;
    const std::string p = s.root() + "/p";
    makeFolder(p + "/short/deeper");
    makeFolder(p + "/" + std::string(40, 'l') + "/deeper");
    makeFile(p + "/short/s.txt", 1);
    makeFile(p + "/short/deeper/d.txt", 2);
    makeFile(p + "/" + std::string(40, 'l') + "/l.txt", 3);
    makeFile(p + "/" + std::string(40, 'l') + "/deeper/far.txt", 4);
    FileList list;
    const qsizetype most = PathCodec::encode(s.at("p")).size() + 45;
    const QStringList got = walkSaying({s.at("p")}, list, [&](FolderWalk &walk) { walk.setMaxPathBytes(most); });
    const QString longer = s.at("p/") + QString(40, u'l');
    QCOMPARE(sortedPaths(list),
             QStringList({longer + u"/l.txt"_qs, s.at("p/short/deeper/d.txt"), s.at("p/short/s.txt")}));
    QCOMPARE(got, QStringList(longer + u"/deeper: "_qs + FolderListing::reasonOf(ENAMETOOLONG)));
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
        QCOMPARE(s.ws.deletedFileCount, 0);
        QVERIFY(fs::exists(moved));
    } else {
        QCOMPARE(s.dialogs.shown().size(), 1);
        QCOMPARE(s.dialogs.shown()[0].text, QStringLiteral("Can't delete file!"));
        QCOMPARE(logLines(run.log()), QStringList(QStringLiteral("File skipped: ") + path));
        QCOMPARE(s.ws.fileList.count(), 1);
        QCOMPARE(s.ws.deletedFileCount, 0);
        QVERIFY(fs::exists(moved));
    }
    if (change == u"sub to file")
        QVERIFY(fs::is_regular_file(r + "/place/sub"));
}

void tst_FolderFaults::fewDescriptorsStillListEverything_data()
{
    QTest::addColumn<int>("budget"); // parents the walk may keep open; 0: a share of the limit
    QTest::addColumn<int>("upper"); // files in each of the 300 folders
    QTest::addColumn<int>("lower"); // files in the subfolder of each
    // 0: the 300 folders stand in the place; 1: in 10 folders of 30 named
    // alike; 2: in 10 folders of 30 whose names begin with each other's
    QTest::addColumn<int>("grouped");
    QTest::newRow("a share of the limit") << 0 << 25 << 1 << 0;
    // Others may hold what the walk's share counted on. Folders with
    // nothing but a subfolder hand their own descriptors over, so the
    // parents kept take every one there is; those let go are opened again
    // from the place down, by names of the same lengths in every group.
    QTest::newRow("more than is free") << 1000 << 0 << 25 << 1;
    // A folder kept open on the way is used again only for a path that
    // goes through it, not for one whose name merely begins the same.
    QTest::newRow("names that begin alike") << 1000 << 0 << 25 << 2;
}

void tst_FolderFaults::fewDescriptorsStillListEverything()
{
    // The walk opens folders ahead of its size look-ups, and keeps folders
    // open to open their subfolders from. With only a few descriptors free,
    // a folder that cannot be opened waits for them, or lets the parents it
    // kept go to open them again later, and is listed, rather than yielding
    // nothing.
    QFETCH(int, budget);
    QFETCH(int, upper);
    QFETCH(int, lower);
    QFETCH(int, grouped);
    Setup s;
    constexpr int Folders = 300;
    for (int d = 0; d < Folders; ++d) {
        const std::string group = grouped == 1 ? "x" + std::to_string(10 + d / 30) : std::string(1 + d / 30, 'x');
        const std::string folder = grouped > 0 ? s.root() + "/w/" + group + "/d" + std::to_string(10 + d % 30)
                                               : s.root() + "/w/d" + std::to_string(d);
        makeFolder(folder + "/in");
        for (int f = 0; f < upper; ++f)
            makeFile(folder + "/f" + std::to_string(f) + ".dat", 1);
        for (int f = 0; f < lower; ++f)
            makeFile(folder + "/in/g" + std::to_string(f) + ".dat", 1);
    }
    const int open
        = int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
    struct rlimit before;
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &before), 0);
    struct rlimit few = before;
    few.rlim_cur = rlim_t(open + 6);
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &few), 0);
    FileList list;
    const QStringList said = walkSaying({s.at("w")}, list, [&](FolderWalk &walk) {
        walk.setHelperThreads(2);
        if (budget > 0)
            walk.setDescriptorBudget(std::size_t(budget));
    });
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &before), 0);
    QCOMPARE(said, QStringList());
    QCOMPARE(list.count(), Folders * (upper + lower));
}

QTEST_MAIN(tst_FolderFaults)
#include "tst_FolderFaults.moc"
