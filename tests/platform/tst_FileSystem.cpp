// The system's file functions as a deletion uses them: a file goes only while
// it is the file the search listed, in the folder it was listed in.
#include "platform/FileSystem.h"
#include "platform/PathCodec.h"
#include "platform/StatX.h"
#include "platform/UniqueFd.h"
#include "support/FaultFixture.h"
#include "support/RemovalHook.h"
#include "support/ScopedMount.h"
#include "support/SystemIdentity.h"
#include "support/TempTree.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using Result = DeleteOutcome::Result;

bool makeFile(const QByteArray &path, int size = 0)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const QByteArray data(size, 'x');
    const bool ok = ::write(fd, data.constData(), size_t(size)) == size;
    ::close(fd);
    return ok;
}

// The folders, then the empty files, each a path below `root`.
bool makeTree(const QByteArray &root, std::initializer_list<const char *> folders,
              std::initializer_list<const char *> files)
{
    for (const char *folder : folders) {
        if (::mkdir(root + folder, 0755) != 0)
            return false;
    }
    for (const char *file : files) {
        if (!makeFile(root + file))
            return false;
    }
    return true;
}

ListedFile listedAs(const QByteArray &folder, const QByteArray &file)
{
    return {identityAt(folder, AT_SYMLINK_NOFOLLOW), identityAt(file, AT_SYMLINK_NOFOLLOW).fingerprint()};
}

// As listedAs(), found below the place `place`, the file's identity taken by
// the program's own look-up (so that it sees what the deletion sees, with or
// without birth times).
ListedFile listedBelow(const QByteArray &place, const QByteArray &folder, const QByteArray &file)
{
    StatX::Result st;
    StatX::Result in;
    if (!StatX::ofEntry(AT_FDCWD, file.constData(), st) || !StatX::ofEntry(AT_FDCWD, folder.constData(), in))
        return {};
    return {in.identity, st.identity.fingerprint(), PathCodec::decode(place).size()};
}

QByteArray readFile(const QByteArray &path)
{
    QFile file(QFile::decodeName(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The contents of the files in `folder`, sorted, and whether any of them
// stands under a private name.
QByteArrayList contentsIn(const QByteArray &folder, bool *privateName = nullptr)
{
    QByteArrayList contents;
    DIR *dir = ::opendir(folder.constData());
    while (const dirent *e = dir ? ::readdir(dir) : nullptr) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..")
            continue;
        if (name.startsWith(".quorvex-deleting-")) {
            if (privateName)
                *privateName = true;
            // A private folder left behind: what it holds is in the folder too.
            struct stat st;
            if (::lstat(folder + '/' + name, &st) == 0 && S_ISDIR(st.st_mode)) {
                contents << contentsIn(folder + '/' + name);
                continue;
            }
        }
        contents << readFile(folder + '/' + name);
    }
    if (dir)
        ::closedir(dir);
    std::sort(contents.begin(), contents.end());
    return contents;
}

// The names in `folder` that start as a deletion's private folder's does.
QByteArrayList privateNamesIn(const QByteArray &folder)
{
    QByteArrayList names;
    DIR *dir = ::opendir(folder.constData());
    while (const dirent *e = dir ? ::readdir(dir) : nullptr) {
        if (QByteArray(e->d_name).startsWith(".quorvex-deleting-"))
            names << e->d_name;
    }
    if (dir)
        ::closedir(dir);
    return names;
}

// An ext4 volume made with 128-byte inodes, which keep no birth time, loop
// mounted at `at` from an image file beside it; taken down at the end of the
// scope. Needs mkfs.ext4, loop devices and the right to mount (root).
class NoBirthTimeVolume
{
public:
    explicit NoBirthTimeVolume(const QByteArray &at)
        : m_at(at)
    {
        const QString image = QFile::decodeName(at) + QStringLiteral(".img");
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(8 << 20)) {
            m_whyNot = QStringLiteral("no room for an image");
            return;
        }
        file.close();
        QProcess mkfs;
        mkfs.start(QStringLiteral("mkfs.ext4"),
                   {QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("-I"), QStringLiteral("128"), image});
        if (!mkfs.waitForFinished(60000) || mkfs.exitStatus() != QProcess::NormalExit || mkfs.exitCode() != 0) {
            m_whyNot = QStringLiteral("mkfs.ext4 -I 128 is not available here");
            return;
        }
        QProcess mount;
        mount.start(QStringLiteral("mount"),
                    {QStringLiteral("-o"), QStringLiteral("loop"), image, QFile::decodeName(at)});
        m_mounted = mount.waitForFinished(60000) && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
        if (!m_mounted)
            m_whyNot = QStringLiteral("this process may not loop-mount an image: ")
                + QString::fromLocal8Bit(mount.readAllStandardError());
    }
    ~NoBirthTimeVolume()
    {
        if (m_mounted)
            ::umount2(m_at.constData(), MNT_DETACH);
    }
    NoBirthTimeVolume(const NoBirthTimeVolume &) = delete;
    NoBirthTimeVolume &operator=(const NoBirthTimeVolume &) = delete;

    bool mounted() const { return m_mounted; }
    QString whyNot() const { return m_whyNot; }

private:
    QByteArray m_at;
    QString m_whyNot;
    bool m_mounted = false;
};

} // namespace

class tst_FileSystem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void deleteListedFile_data();
    void deleteListedFile();
    void fileLookUpThatFailsIsNoDeletion();
    void foldersFollowEachOther();
    void namesInTheFolderHeldOpen();
    void fromThePlaceDown_data();
    void fromThePlaceDown();
    void keptWayIsCheckedForTheNextFolder_data();
    void keptWayIsCheckedForTheNextFolder();
    void pathsLongerThanTheSystemTakes_data();
    void pathsLongerThanTheSystemTakes();
    void nameSwappedDuringTheRemoval_data();
    void nameSwappedDuringTheRemoval();
    void goneUnderTheCheck();
    void exchangedAfterTheLastCheck_data();
    void exchangedAfterTheLastCheck();
    void privateFolder_data();
    void privateFolder();
    void fullVolume();
    void withoutBirthTime_data();
    void withoutBirthTime();
    void lookUpRefusedIsNoMissingFile_data();
    void lookUpRefusedIsNoMissingFile();
    void reusedInodeOnAVolumeWithoutBirthTime();
};

void tst_FileSystem::deleteListedFile_data()
{
    // Each row makes the folder "d" with the file "d/a.txt" (7 bytes) in a
    // fresh temporary folder and records them as a search would; then
    // `change` happens, the path `file` is deleted with that record, and the
    // answer and what is left are checked.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Result>("result");
    QTest::addColumn<QString>("reason"); // start of the reason of a failure
    QTest::addColumn<QByteArray>("kept"); // must still stand afterwards; empty: none

    const QString changed = QStringLiteral("The file changed since the search");
    const QString folderChanged = QStringLiteral("The folder changed since the search");
    QTest::newRow("the listed file") << "none" << QByteArray("d/a.txt") << Result::Deleted << QString() << QByteArray();
    QTest::newRow("bytes that are not UTF-8, TAB, LF")
        << "odd name" << QByteArray("d/x\xFF\t\n.bin") << Result::Deleted << QString() << QByteArray();
    QTest::newRow("already gone") << "remove" << QByteArray("d/a.txt") << Result::NotFound << QString() << QByteArray();
    QTest::newRow("its folder gone") << "remove folder" << QByteArray("d/a.txt") << Result::NotFound << QString()
                                     << QByteArray();
    QTest::newRow("a folder in its place")
        << "folder" << QByteArray("d/a.txt") << Result::Failed << changed << QByteArray("d/a.txt");
    QTest::newRow("a link to a file in its place")
        << "link" << QByteArray("d/a.txt") << Result::Failed << changed << QByteArray("target");
    // The link leads to the listed file itself: it is still no file to delete.
    QTest::newRow("moved aside, a link to it in its place")
        << "kept link" << QByteArray("d/a.txt") << Result::Failed << changed << QByteArray("kept");
    QTest::newRow("another file moved over it")
        << "moved over" << QByteArray("d/a.txt") << Result::Failed << changed << QByteArray("d/a.txt");
    QTest::newRow("removed and made anew")
        << "made anew" << QByteArray("d/a.txt") << Result::Failed << changed << QByteArray("d/a.txt");
    QTest::newRow("its identity never recorded") << "unrecorded" << QByteArray("d/a.txt") << Result::Failed
                                                 << QStringLiteral("The search could not") << QByteArray("d/a.txt");
    QTest::newRow("not the listed folder")
        << "other folder" << QByteArray("d/a.txt") << Result::Failed << folderChanged << QByteArray("d/a.txt");
    QTest::newRow("folder removed and made anew with the file")
        << "folder anew" << QByteArray("d/a.txt") << Result::Failed << folderChanged << QByteArray("d/a.txt");
    // The same device and inode number, born later: another folder.
    QTest::newRow("folder made anew under its old inode number, with the file")
        << "folder reused" << QByteArray("d/a.txt") << Result::Failed << folderChanged << QByteArray("d/a.txt");
    QTest::newRow("folder replaced by a link to a copy")
        << "folder link" << QByteArray("d/a.txt") << Result::Failed << folderChanged << QByteArray("copy/a.txt");
    QTest::newRow("a path that names a folder")
        << "none" << QByteArray("d/") << Result::Failed << QString() << QByteArray("d");
    // A zero byte cannot stand in a name; the file named by what comes
    // before it is another file.
    QTest::newRow("a zero byte in the name")
        << "none" << QByteArray("d/a.txt\0.bak", 12) << Result::Failed << QString() << QByteArray("d/a.txt");
}

void tst_FileSystem::deleteListedFile()
{
    QFETCH(QString, change);
    QFETCH(QByteArray, file);
    QFETCH(Result, result);
    QFETCH(QString, reason);
    QFETCH(QByteArray, kept);

    TempTree dir;
    QVERIFY(dir.isValid());
    const QByteArray root = PathCodec::encode(dir.path()) + '/';
    QCOMPARE(::mkdir(root + "d", 0755), 0);
    QVERIFY(makeFile(root + "d/a.txt2")); // a neighbour that shares the prefix
    QVERIFY(makeFile(root + "target"));
    const QByteArray listedName = change == u"odd name" ? file : QByteArray("d/a.txt");
    QVERIFY(makeFile(root + listedName, 7));
    ListedFile listed = listedAs(root + "d", root + listedName);
    QVERIFY(listed.folder.isKnown() && listed.file != 0);

    const QByteArray at = root + "d/a.txt";
    if (change == u"remove") {
        QCOMPARE(::unlink(at), 0);
    } else if (change == u"remove folder") {
        QCOMPARE(::unlink(at), 0);
        QCOMPARE(::unlink(root + "d/a.txt2"), 0);
        QCOMPARE(::rmdir(root + "d"), 0);
    } else if (change == u"folder") {
        QCOMPARE(::unlink(at), 0);
        QCOMPARE(::mkdir(at, 0755), 0);
    } else if (change == u"link") {
        QCOMPARE(::unlink(at), 0);
        QCOMPARE(::symlink(root + "target", at), 0);
    } else if (change == u"kept link") {
        QCOMPARE(::rename(at, root + "kept"), 0);
        QCOMPARE(::symlink(root + "kept", at), 0);
    } else if (change == u"moved over") {
        QVERIFY(makeFile(root + "big", 2048));
        QCOMPARE(::rename(root + "big", at), 0);
    } else if (change == u"made anew") {
        // ext4 gives the freed inode number out again at once, and its birth
        // clock ticks every few milliseconds: within one tick the new file
        // cannot be told from the old, so the row makes it anew until it can.
        const FileIdentity old = identityAt(at, AT_SYMLINK_NOFOLLOW);
        bool told = false;
        for (int i = 0; i < 100000 && !told; ++i) {
            QCOMPARE(::unlink(at), 0);
            QVERIFY(makeFile(at, 7));
            told = identityAt(at, AT_SYMLINK_NOFOLLOW) != old;
        }
        QVERIFY(told);
    } else if (change == u"unrecorded") {
        listed.file = 0;
    } else if (change == u"other folder") {
        listed.folder = identityAt(root, AT_SYMLINK_NOFOLLOW);
    } else if (change == u"folder anew") {
        QCOMPARE(::rename(root + "d", root + "old"), 0);
        QCOMPARE(::mkdir(root + "d", 0755), 0);
        QVERIFY(makeFile(at, 7));
    } else if (change == u"folder reused") {
        // ext4 gives a freed inode number out again at once: the folder is
        // removed and made anew, with its files, until it has its old one.
        const FileIdentity old = identityAt(root + "d", AT_SYMLINK_NOFOLLOW);
        bool reused = false;
        for (int i = 0; i < 2000 && !reused; ++i) {
            QCOMPARE(::unlink(at), 0);
            QCOMPARE(::unlink(root + "d/a.txt2"), 0);
            QCOMPARE(::rmdir(root + "d"), 0);
            QCOMPARE(::mkdir(root + "d", 0755), 0);
            QVERIFY(makeFile(at, 7));
            QVERIFY(makeFile(root + "d/a.txt2"));
            const FileIdentity now = identityAt(root + "d", AT_SYMLINK_NOFOLLOW);
            reused = now.sameNode(old) && now != old;
        }
        if (!reused)
            QSKIP("this file system gave the folder's inode number to no new folder");
    } else if (change == u"folder link") {
        QCOMPARE(::mkdir(root + "copy", 0755), 0);
        QVERIFY(makeFile(root + "copy/a.txt", 7));
        QCOMPARE(::rename(root + "d", root + "old"), 0);
        QCOMPARE(::symlink(root + "copy", root + "d"), 0);
    }

    FileSystem &fs = FileSystem::native();
    const DeleteOutcome outcome = fs.deleteListedFile(PathCodec::decode(root + file), listed);
    fs.releaseFolders();
    QCOMPARE(outcome.result, result);
    QVERIFY2(outcome.reason.startsWith(reason), qPrintable(outcome.reason));
    if (result == Result::Failed)
        QVERIFY(!outcome.reason.isEmpty());
    // The size counted is what the file held when it went.
    QCOMPARE(outcome.size, result == Result::Deleted ? 7 : -1);
    if (result != Result::Failed)
        QVERIFY(!standsAt(root + file));
    if (!kept.isEmpty())
        QVERIFY(standsAt(root + kept));
    QVERIFY(standsAt(root + "target"));
    if (change != u"remove folder")
        QVERIFY(standsAt(root + "d/a.txt2") || standsAt(root + "old/a.txt2"));
}

void tst_FileSystem::fileLookUpThatFailsIsNoDeletion()
{
    // A folder that may be read but not searched: the folder opens, but the
    // file in it cannot be looked up. The system cannot tell whether the
    // file is there, so it is not deleted and not counted as gone.
    TempTree dir;
    QVERIFY(dir.isValid());
    const QByteArray root = PathCodec::encode(dir.path()) + '/';
    QCOMPARE(::mkdir(root + "d", 0755), 0);
    QVERIFY(makeFile(root + "d/a.txt", 3));
    const ListedFile listed = listedAs(root + "d", root + "d/a.txt");
    QVERIFY(FaultFixture::setMode(root, 0755));
    QVERIFY(FaultFixture::setMode(root + "d", 0744));
    DeleteOutcome outcome;
    {
        FaultFixture::AsOrdinaryUser user;
        if (!user.active()) {
            FaultFixture::setMode(root + "d", 0755);
            QSKIP("this process cannot take an ordinary user's identity, so every folder is searchable to it");
        }
        outcome = FileSystem::native().deleteListedFile(PathCodec::decode(root + "d/a.txt"), listed);
        FileSystem::native().releaseFolders();
    }
    QVERIFY(FaultFixture::setMode(root + "d", 0755));
    QCOMPARE(outcome.result, Result::Failed);
    QCOMPARE(outcome.reason, QString::fromLocal8Bit(std::strerror(EACCES)));
    QVERIFY(standsAt(root + "d/a.txt"));
}

void tst_FileSystem::foldersFollowEachOther()
{
    // The folder of one file is kept open for the next; a folder of the same
    // path made anew in between is the new folder, not the one held open.
    TempTree dir;
    QVERIFY(dir.isValid());
    const QByteArray root = PathCodec::encode(dir.path()) + '/';
    QVERIFY(makeTree(root, {"d", "e"}, {"d/1", "d/2", "e/1"}));
    const ListedFile d1 = listedAs(root + "d", root + "d/1");
    const ListedFile d2 = listedAs(root + "d", root + "d/2");
    const ListedFile e1 = listedAs(root + "e", root + "e/1");

    FileSystem &fs = FileSystem::native();
    QCOMPARE(fs.deleteListedFile(PathCodec::decode(root + "d/1"), d1).result, Result::Deleted);
    QCOMPARE(fs.deleteListedFile(PathCodec::decode(root + "e/1"), e1).result, Result::Deleted);
    // "d" moved away and another folder of that name put in its place.
    QCOMPARE(::rename(root + "d", root + "old"), 0);
    QCOMPARE(::mkdir(root + "d", 0755), 0);
    QVERIFY(makeFile(root + "d/2"));
    QCOMPARE(fs.deleteListedFile(PathCodec::decode(root + "d/2"), d2).result, Result::Failed);
    fs.releaseFolders();
    QVERIFY(standsAt(root + "d/2"));
    QVERIFY(standsAt(root + "old/2"));
    QVERIFY(!standsAt(root + "d/1") && !standsAt(root + "e/1"));
}

void tst_FileSystem::namesInTheFolderHeldOpen()
{
    // Files of the folder held open, one after another, among them names
    // that stand for other paths once encoded (a zero byte, an escape that
    // encodes to a separator) and a path below that folder. Each is taken as
    // its whole path is.
    TempTree dir;
    QVERIFY(dir.isValid());
    const QByteArray root = PathCodec::encode(dir.path()) + '/';
    QVERIFY(makeTree(root, {"d", "d/x"}, {"d/1", "d/2", "d/3", "d/a.txt", "d/x/y"}));
    const ListedFile d1 = listedAs(root + "d", root + "d/1");
    const ListedFile d2 = listedAs(root + "d", root + "d/2");
    const ListedFile d3 = listedAs(root + "d", root + "d/3");
    const ListedFile a = listedAs(root + "d", root + "d/a.txt");
    // Recorded as a file of "d": only a split at the wrong separator would
    // find it there.
    const ListedFile y = listedAs(root + "d", root + "d/x/y");
    const QString folder = PathCodec::decode(root + "d");

    FileSystem &fs = FileSystem::native();
    QCOMPARE(fs.deleteListedFile(folder + QStringLiteral("/1"), d1).result, Result::Deleted);
    const QString zero = folder + QStringLiteral("/a.txt") + QChar(0) + QStringLiteral(".bak");
    QCOMPARE(fs.deleteListedFile(zero, a).result, Result::Failed);
    QCOMPARE(fs.deleteListedFile(folder + QStringLiteral("/2"), d2).result, Result::Deleted);
    const QString separator = folder + QStringLiteral("/x") + QChar(0xDC2F) + QStringLiteral("y");
    const DeleteOutcome split = fs.deleteListedFile(separator, y);
    QCOMPARE(split.result, Result::Failed);
    QCOMPARE(split.reason, QStringLiteral("The folder changed since the search"));
    // A path that goes on below the folder held open names a file of another
    // folder.
    QCOMPARE(fs.deleteListedFile(folder + QStringLiteral("/2"), d2).result, Result::NotFound);
    const DeleteOutcome below = fs.deleteListedFile(folder + QStringLiteral("/x/y"), y);
    QCOMPARE(below.result, Result::Failed);
    QCOMPARE(below.reason, QStringLiteral("The folder changed since the search"));
    QCOMPARE(fs.deleteListedFile(folder + QStringLiteral("/3"), d3).result, Result::Deleted);
    fs.releaseFolders();
    QVERIFY(!standsAt(root + "d/1") && !standsAt(root + "d/2") && !standsAt(root + "d/3"));
    QVERIFY(standsAt(root + "d/a.txt"));
    QVERIFY(standsAt(root + "d/x/y"));
}

void tst_FileSystem::fromThePlaceDown_data()
{
    // The place P holds a/b/mine.doc, and outside it outside/b/mine.doc
    // waits; the file is listed below P (or below L, a link to P, when `via`
    // says so), then `change` happens on the way down from the place.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QByteArray>("via");
    QTest::addColumn<Result>("result");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QByteArray>("kept"); // where mine.doc stands afterwards; empty: nowhere
    QTest::addColumn<QByteArray>("between"); // put in the path after the place

    const QString folderChanged = QStringLiteral("The folder changed since the search");
    QTest::newRow("nothing changed") << "" << QByteArray("P") << Result::Deleted << QString() << QByteArray()
                                     << QByteArray();
    QTest::newRow("the place itself a link the user named")
        << "" << QByteArray("L") << Result::Deleted << QString() << QByteArray() << QByteArray();
    // No search gives such a path: below the place, no name climbs.
    QTest::newRow("a path that climbs back below the place") << "" << QByteArray("P") << Result::Failed << folderChanged
                                                             << QByteArray("P/a/b/mine.doc") << QByteArray("/a/..");
    QTest::newRow("a folder on the way swapped for a link out of the place")
        << "link out" << QByteArray("P") << Result::Failed << folderChanged << QByteArray("P/a.old/b/mine.doc")
        << QByteArray();
    QTest::newRow("a folder on the way moved, a link to it in its place")
        << "link to itself" << QByteArray("P") << Result::Failed << folderChanged << QByteArray("P/z/b/mine.doc")
        << QByteArray();
    QTest::newRow("a file in place of a folder on the way")
        << "file" << QByteArray("P") << Result::NotFound << QString() << QByteArray("P/z/b/mine.doc") << QByteArray();
    QTest::newRow("a folder on the way moved away")
        << "moved" << QByteArray("P") << Result::NotFound << QString() << QByteArray("P/z/b/mine.doc") << QByteArray();
    QTest::newRow("the place moved away") << "place moved" << QByteArray("P") << Result::NotFound << QString()
                                          << QByteArray("Q/a/b/mine.doc") << QByteArray();
}

void tst_FileSystem::fromThePlaceDown()
{
    QFETCH(QString, change);
    QFETCH(QByteArray, via);
    QFETCH(Result, result);
    QFETCH(QString, reason);
    QFETCH(QByteArray, kept);
    QFETCH(QByteArray, between);

    TempTree dir;
    QVERIFY(dir.isValid());
    const QByteArray root = PathCodec::encode(dir.path()) + '/';
    QVERIFY(makeTree(root, {"P", "P/a", "P/a/b", "outside", "outside/b"}, {"outside/b/mine.doc"}));
    QVERIFY(makeFile(root + "P/a/b/mine.doc", 7));
    QCOMPARE(::symlink(root + "P", root + "L"), 0);
    const QByteArray file = root + via + "/a/b/mine.doc";
    const ListedFile listed = listedBelow(root + via, root + via + "/a/b", file);
    QVERIFY(listed.folder.isKnown() && listed.file != 0);

    if (change == u"link out") {
        QCOMPARE(::rename(root + "P/a", root + "P/a.old"), 0);
        QCOMPARE(::symlink("../outside", root + "P/a"), 0);
    } else if (change == u"link to itself") {
        QCOMPARE(::rename(root + "P/a", root + "P/z"), 0);
        QCOMPARE(::symlink("z", root + "P/a"), 0);
    } else if (change == u"file") {
        QCOMPARE(::rename(root + "P/a", root + "P/z"), 0);
        QVERIFY(makeFile(root + "P/a"));
    } else if (change == u"moved") {
        QCOMPARE(::rename(root + "P/a", root + "P/z"), 0);
    } else if (change == u"place moved") {
        QCOMPARE(::rename(root + "P", root + "Q"), 0);
    }

    FileSystem &fs = FileSystem::native();
    const DeleteOutcome outcome
        = fs.deleteListedFile(PathCodec::decode(root + via + between + "/a/b/mine.doc"), listed);
    fs.releaseFolders();
    QCOMPARE(outcome.result, result);
    QCOMPARE(outcome.reason, reason);
    if (!kept.isEmpty())
        QCOMPARE(readFile(root + kept), QByteArray(7, 'x'));
    else
        QVERIFY(!standsAt(root + "P/a/b/mine.doc"));
    QVERIFY(standsAt(root + "outside/b/mine.doc"));
}

void tst_FileSystem::keptWayIsCheckedForTheNextFolder_data()
{
    QTest::addColumn<bool>("toTrash");
    QTest::addColumn<bool>("sameFolder"); // the second file is in the first one's folder
    QTest::newRow("delete, the next folder") << false << false;
    QTest::newRow("trash, the next folder") << true << false;
    // The trash records where the file was: the way is checked for each file.
    QTest::newRow("trash, the same folder") << true << true;
}

void tst_FileSystem::keptWayIsCheckedForTheNextFolder()
{
    // The folders from the place down stay open between files; a folder on
    // the way renamed meanwhile is not followed to where it went: the second
    // file is not found, and stays.
    QFETCH(bool, toTrash);
    QFETCH(bool, sameFolder);
    TempTree dir;
    QVERIFY(dir.isValid());
    const QByteArray root = PathCodec::encode(dir.path()) + '/';
    const QByteArray second = sameFolder ? "P/a/x/2" : "P/a/y/2";
    QVERIFY(makeTree(root, {"P", "P/a", "P/a/x", "P/a/y", "home"}, {"P/a/x/1", "P/a/y/2", "P/a/x/2"}));
    const auto folderOf = [](const QByteArray &path) { return path.left(path.lastIndexOf('/')); };
    const ListedFile one = listedBelow(root + "P", root + "P/a/x", root + "P/a/x/1");
    const ListedFile two = listedBelow(root + "P", root + folderOf(second), root + second);
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", oldData); });
    qputenv("XDG_DATA_HOME", root + "home");

    FileSystem &fs = FileSystem::native();
    const auto remove = [&](const QByteArray &path, const ListedFile &listed) {
        return toTrash ? fs.trashListedFile(PathCodec::decode(path), listed)
                       : fs.deleteListedFile(PathCodec::decode(path), listed);
    };
    QCOMPARE(remove(root + "P/a/x/1", one).result, toTrash ? Result::Trashed : Result::Deleted);
    QCOMPARE(::rename(root + "P/a", root + "P/c"), 0);
    const DeleteOutcome outcome = remove(root + second, two);
    fs.releaseFolders();
    QCOMPARE(outcome.result, Result::NotFound);
    QVERIFY(standsAt(root + "P/c/" + second.mid(4)));
}

void tst_FileSystem::pathsLongerThanTheSystemTakes_data()
{
    QTest::addColumn<QByteArray>("segment"); // the name of each folder of the chain
    QTest::addColumn<int>("levels");
    QTest::addColumn<bool>("toTrash");
    // Twenty-three folders of 200-byte names: 4,600 bytes of path.
    QTest::newRow("past 4,096 bytes") << QByteArray(200, 'd') << 23 << false;
    QTest::newRow("past 4,096 bytes, to the trash") << QByteArray(200, 'd') << 23 << true;
    // Far more folders than a process may hold open.
    QTest::newRow("20,000 levels") << QByteArray("d") << 20000 << false;
    QTest::newRow("20,000 levels, to the trash") << QByteArray("d") << 20000 << true;
}

void tst_FileSystem::pathsLongerThanTheSystemTakes()
{
    // Files listed below the place at a depth no path reaches: the top of
    // the chain, half way down and the bottom, one after another in one run.
    // Each is reached one name at a time and removed; the trash records its
    // whole path.
    QFETCH(QByteArray, segment);
    QFETCH(int, levels);
    QFETCH(bool, toTrash);
    TempTree dir;
    QVERIFY(dir.isValid());
    // On a tmpfs of its own: taking 20,000 folders down one by one would
    // cost a journaled disk a minute, and the temporary folder's own
    // clean-up goes down them by recursion.
    const QByteArray root = PathCodec::encode(dir.path()) + "/vol";
    QCOMPARE(::mkdir(root, 0755), 0);
    const ScopedMount volume = ScopedMount::tmpfs(root);
    if (levels > 100 && !volume.mounted())
        QSKIP(qPrintable(volume.whyNot()));
    QCOMPARE(::mkdir(root + "/P", 0755), 0);
    QCOMPARE(::mkdir(root + "/home", 0755), 0);
    const QByteArray deepest = FaultFixture::makeDeepFolders(root + "/P", segment, levels);
    QVERIFY(!deepest.isEmpty());
    QVERIFY(deepest.size() > 4096);
    const QByteArray half = deepest.left(root.size() + 2 + (levels / 2) * (segment.size() + 1));
    QByteArrayList files{root + "/P/" + segment + "/top.txt", half + "/half.txt", deepest + "/bottom.txt"};
    QList<ListedFile> listed;
    for (const QByteArray &file : files) {
        QVERIFY(FaultFixture::makeDeepFile(file));
        ListedFile l;
        StatX::Result folder;
        StatX::Result st;
        QCOMPARE(FaultFixture::atDeepPath(file,
                                          [&](int fd, const char *name) {
                                              return StatX::ofDescriptor(fd, folder) && StatX::ofEntry(fd, name, st)
                                                  ? 0
                                                  : -1;
                                          }),
                 0);
        listed << ListedFile{folder.identity, st.identity.fingerprint(), PathCodec::decode(root + "/P").size()};
    }
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", oldData); });
    qputenv("XDG_DATA_HOME", root + "/home");

    FileSystem &fs = FileSystem::native();
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString path = PathCodec::decode(files[i]);
        const DeleteOutcome outcome
            = toTrash ? fs.trashListedFile(path, listed[i]) : fs.deleteListedFile(path, listed[i]);
        QVERIFY2(outcome.removed(), qPrintable(outcome.reason));
        QVERIFY(!FaultFixture::deepFileExists(files[i]));
    }
    fs.releaseFolders();
    if (!toTrash)
        return;
    // Each .trashinfo says where its file was, whole, so that it can go back.
    char *real = ::realpath(root.constData(), nullptr);
    const QByteArray realRoot(real);
    std::free(real);
    QStringList paths;
    const QByteArray info = root + "/home/Trash/info/";
    for (const char *name : {"top.txt", "half.txt", "bottom.txt"}) {
        const QByteArray text = readFile(info + name + ".trashinfo");
        const qsizetype at = text.indexOf("Path=") + 5;
        paths << QString::fromUtf8(QByteArray::fromPercentEncoding(text.mid(at, text.indexOf('\n', at) - at)));
    }
    QCOMPARE(paths,
             (QStringList{QString::fromUtf8(realRoot + files[0].mid(root.size())),
                          QString::fromUtf8(realRoot + files[1].mid(root.size())),
                          QString::fromUtf8(realRoot + files[2].mid(root.size()))}));
}

void tst_FileSystem::nameSwappedDuringTheRemoval_data()
{
    // The folder d holds the listed a.tmp (content "listed") and a hidden
    // .keep ("keep"). At `moment` of the removal, another program exchanges
    // the entry the removal works on with .keep (RENAME_EXCHANGE); with
    // `retake`, it also makes a new a.tmp ("new") right after.
    QTest::addColumn<RemovalSeam::Moment>("moment");
    QTest::addColumn<bool>("toTrash");
    QTest::addColumn<bool>("retake");
    for (const bool toTrash : {false, true}) {
        const char *way = toTrash ? "trash" : "delete";
        QTest::addRow("%s: swapped after the check", way) << RemovalSeam::Moment::Checked << toTrash << false;
        QTest::addRow("%s: swapped under the private name", way) << RemovalSeam::Moment::Renamed << toTrash << false;
        QTest::addRow("%s: swapped, and its name taken", way) << RemovalSeam::Moment::Renamed << toTrash << true;
    }
}

void tst_FileSystem::nameSwappedDuringTheRemoval()
{
    // Whatever was swapped in, nothing but the listed file is ever removed:
    // the swap is refused as a change, every file's content is still in the
    // folder, and a file that could not get its name back is said to be left
    // under the private name.
    QFETCH(RemovalSeam::Moment, moment);
    QFETCH(bool, toTrash);
    QFETCH(bool, retake);
    TempTree dir;
    QVERIFY(dir.isValid());
    const QByteArray root = PathCodec::encode(dir.path()) + '/';
    QVERIFY(makeTree(root, {"d", "home"}, {}));
    const auto write = [](const QByteArray &path, const QByteArray &content) {
        QFile f(QFile::decodeName(path));
        return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
    };
    QVERIFY(write(root + "d/a.tmp", "listed"));
    QVERIFY(write(root + "d/.keep", "keep"));
    const ListedFile listed = listedBelow(root + "d", root + "d", root + "d/a.tmp");
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", oldData); });
    qputenv("XDG_DATA_HOME", root + "home");

    // Under the private name only this user (root here) can act.
    const UniqueFd d(::open(root + "d", O_PATH | O_DIRECTORY | O_CLOEXEC));
    bool swapped = false;
    const ScopedRemovalHook hook([&](RemovalSeam::Moment at, int folder, const char *name) {
        if (at != moment || swapped)
            return;
        swapped = ::renameat2(folder, name, d.get(), ".keep", RENAME_EXCHANGE) == 0;
        if (retake)
            write(root + "d/a.tmp", "new");
    });
    FileSystem &fs = FileSystem::native();
    const auto remove = [&](const QByteArray &file, const ListedFile &l) {
        const QString path = PathCodec::decode(root + file);
        return toTrash ? fs.trashListedFile(path, l) : fs.deleteListedFile(path, l);
    };
    const DeleteOutcome outcome = remove("d/a.tmp", listed);
    QVERIFY(swapped);
    QCOMPARE(outcome.result, Result::Failed);
    QVERIFY2(outcome.reason.startsWith(QStringLiteral("The file changed since the search")),
             qPrintable(outcome.reason));
    QVERIFY(!standsAt(root + "home/Trash/files/a.tmp"));
    // The next file of the folder takes another private name, never the one
    // a file was left under.
    QVERIFY(write(root + "d/b.tmp", "next"));
    QVERIFY(remove("d/b.tmp", listedBelow(root + "d", root + "d", root + "d/b.tmp")).removed());
    fs.releaseFolders();
    bool leftPrivate = false;
    QCOMPARE(contentsIn(root + "d", &leftPrivate),
             retake ? (QByteArrayList{"keep", "listed", "new"}) : (QByteArrayList{"keep", "listed"}));
    QCOMPARE(leftPrivate, retake);
    const QString left = QStringLiteral("\nThe file was left as ") + PathCodec::decode(root + "d/.quorvex-deleting-");
    QCOMPARE(outcome.reason.contains(left), retake);
}

void tst_FileSystem::goneUnderTheCheck()
{
    // Removed by another program between the look and the private rename:
    // not found, not deleted, and nothing left behind.
    TempTree dir;
    QVERIFY(dir.isValid());
    const QByteArray root = PathCodec::encode(dir.path()) + '/';
    QVERIFY(makeTree(root, {"d"}, {"d/a.txt"}));
    const ListedFile listed = listedBelow(root + "d", root + "d", root + "d/a.txt");
    const ScopedRemovalHook hook([&](RemovalSeam::Moment moment, int folder, const char *name) {
        if (moment == RemovalSeam::Moment::Checked)
            ::unlinkat(folder, name, 0);
    });
    FileSystem &fs = FileSystem::native();
    const DeleteOutcome outcome = fs.deleteListedFile(PathCodec::decode(root + "d/a.txt"), listed);
    fs.releaseFolders();
    QCOMPARE(outcome.result, Result::NotFound);
    QCOMPARE(contentsIn(root + "d"), QByteArrayList());
}

void tst_FileSystem::exchangedAfterTheLastCheck_data()
{
    QTest::addColumn<bool>("toTrash");
    QTest::newRow("delete") << false;
    QTest::newRow("trash") << true;
}

void tst_FileSystem::exchangedAfterTheLastCheck()
{
    // Another user who may write in the folder d watches it and acts right
    // after the file was checked under its private name, before it goes:
    // they exchange what stands there with their .keep, and the private
    // folder itself with a folder of theirs holding an a.tmp of their own.
    // Only the listed file goes; .keep and their a.tmp stay as they were.
    QFETCH(bool, toTrash);
    TempTree dir;
    QVERIFY(dir.isValid());
    const QByteArray root = PathCodec::encode(dir.path()) + '/';
    QVERIFY(makeTree(root, {"d", "d/theirs", "home"}, {}));
    const auto write = [](const QByteArray &path, const QByteArray &content) {
        QFile f(QFile::decodeName(path));
        return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
    };
    QVERIFY(write(root + "d/a.tmp", "listed"));
    QVERIFY(write(root + "d/.keep", "keep"));
    QVERIFY(write(root + "d/theirs/a.tmp", "theirs"));
    QVERIFY(FaultFixture::setMode(root, 0755));
    QVERIFY(FaultFixture::setMode(root + "d", 0777));
    QVERIFY(FaultFixture::setMode(root + "d/theirs", 0777));
    const ListedFile listed = listedBelow(root + "d", root + "d", root + "d/a.tmp");
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", oldData); });
    qputenv("XDG_DATA_HOME", root + "home");

    QByteArray privateName;
    int exchangedInside = -1;
    int exchangedFolder = -1;
    bool otherUser = true;
    const ScopedRemovalHook hook([&](RemovalSeam::Moment at, int, const char *name) {
        if (at != RemovalSeam::Moment::Verified || exchangedInside != -1)
            return;
        privateName = privateNamesIn(root + "d").value(0);
        FaultFixture::AsOrdinaryUser user;
        otherUser = user.active();
        const QByteArray inside = root + "d/" + privateName + '/' + name;
        exchangedInside = ::renameat2(AT_FDCWD, inside, AT_FDCWD, root + "d/.keep", RENAME_EXCHANGE);
        exchangedFolder
            = ::renameat2(AT_FDCWD, root + "d/" + privateName, AT_FDCWD, root + "d/theirs", RENAME_EXCHANGE);
    });
    FileSystem &fs = FileSystem::native();
    const QString path = PathCodec::decode(root + "d/a.tmp");
    const DeleteOutcome outcome = toTrash ? fs.trashListedFile(path, listed) : fs.deleteListedFile(path, listed);
    fs.releaseFolders();
    if (!otherUser)
        QSKIP("this process cannot take an ordinary user's identity");
    QVERIFY(!privateName.isEmpty());
    QCOMPARE(exchangedInside, -1);
    QCOMPARE(exchangedFolder, 0);
    QVERIFY2(outcome.removed(), qPrintable(outcome.reason));
    QCOMPARE(readFile(root + "d/.keep"), QByteArray("keep"));
    QCOMPARE(readFile(root + "d/" + privateName + "/a.tmp"), QByteArray("theirs"));
    QVERIFY(!standsAt(root + "d/a.tmp"));
    QCOMPARE(toTrash ? readFile(root + "home/Trash/files/a.tmp") : QByteArray(), QByteArray(toTrash ? "listed" : ""));
}

void tst_FileSystem::fullVolume()
{
    // A volume with no inode left: no private folder can be made. In a
    // folder only this user writes in, the file goes under a private name
    // beside itself; in one others may write in, it stays and the box says
    // why.
    TempTree dir;
    QVERIFY(dir.isValid());
    const QByteArray root = PathCodec::encode(dir.path());
    if (::mount("tmpfs", root.constData(), "tmpfs", 0, "nr_inodes=64,size=1m") != 0)
        QSKIP("this process may not mount a tmpfs");
    const auto unmount = qScopeGuard([&] { ::umount2(root.constData(), MNT_DETACH); });
    const QByteArray place = root + '/';
    QVERIFY(makeTree(place, {"mine", "shared"}, {"mine/a.txt", "shared/b.txt"}));
    QVERIFY(FaultFixture::setMode(place + "mine", 0755));
    QVERIFY(FaultFixture::setMode(place + "shared", 0777));
    const ListedFile a = listedBelow(place, place + "mine", place + "mine/a.txt");
    const ListedFile b = listedBelow(place, place + "shared", place + "shared/b.txt");
    int filled = 0;
    const auto fill = [&] {
        while (::mkdirat(AT_FDCWD, place + "fill" + QByteArray::number(filled), 0700) == 0)
            ++filled;
        return errno == ENOSPC && filled < 100;
    };
    QVERIFY(fill());

    FileSystem &fs = FileSystem::native();
    const DeleteOutcome mine = fs.deleteListedFile(PathCodec::decode(place + "mine/a.txt"), a);
    QVERIFY(fill()); // the inode that file freed
    const DeleteOutcome shared = fs.deleteListedFile(PathCodec::decode(place + "shared/b.txt"), b);
    fs.releaseFolders();
    QVERIFY2(mine.removed(), qPrintable(mine.reason));
    QVERIFY(!standsAt(place + "mine/a.txt"));
    QCOMPARE(contentsIn(place + "mine"), QByteArrayList());
    QCOMPARE(shared.result, Result::Failed);
    QCOMPARE(shared.reason, QStringLiteral("No private folder can be made for the removal: No space left on device"));
    QVERIFY(standsAt(place + "shared/b.txt"));
}

void tst_FileSystem::privateFolder_data()
{
    // The files d1/a.txt and d2/b.txt are deleted one after the other.
    // `plant`: what happens to the private folder of d1 right after it was
    // made; `user`: the run's user is an ordinary one, with d1 read-only.
    QTest::addColumn<QString>("plant");
    QTest::addColumn<bool>("user");
    QTest::addColumn<QString>("reason"); // for d1/a.txt, which stays; empty: deleted

    QTest::newRow("made, used and removed in each folder") << "" << false << "";
    QTest::newRow("swapped for another user's folder")
        << "theirs" << false << "No private folder can be made for the removal: Operation not permitted";
    QTest::newRow("swapped for a folder of ours open to all")
        << "open" << false << "No private folder can be made for the removal: Operation not permitted";
    // Another user who may write in d1 can rename the private folder (not
    // what is in it): the file still goes, and what they put under the
    // private name stays.
    QTest::newRow("renamed away, another folder in its place") << "renamed" << false << "";
    QTest::newRow("swapped for a link to a folder of ours")
        << "link" << false << "No private folder can be made for the removal: Not a directory";
    QTest::newRow("no right to make it") << "" << true << "Permission denied";
}

void tst_FileSystem::privateFolder()
{
    QFETCH(QString, plant);
    QFETCH(bool, user);
    QFETCH(QString, reason);
    TempTree dir;
    QVERIFY(dir.isValid());
    const QByteArray root = PathCodec::encode(dir.path()) + '/';
    QVERIFY(makeTree(root, {"d1", "d2", "ours"}, {"d1/a.txt", "d2/b.txt"}));
    const ListedFile a = listedBelow(root, root + "d1", root + "d1/a.txt");
    const ListedFile b = listedBelow(root, root + "d2", root + "d2/b.txt");
    QVERIFY(FaultFixture::setMode(root, 0777));
    QVERIFY(FaultFixture::setMode(root + "d1", user ? 0555 : 0755));
    QVERIFY(FaultFixture::setMode(root + "d2", 0777));
    QVERIFY(FaultFixture::setMode(root + "ours", 0700)); // as private as the private folder
    QByteArrayList seenWhileD2; // private folders in d1 while d2's file goes
    bool planted = false;
    const ScopedRemovalHook hook([&](RemovalSeam::Moment at, int folder, const char *name) {
        if (at == RemovalSeam::Moment::PrivateMade && std::exchange(planted, true))
            return;
        if (at == RemovalSeam::Moment::PrivateMade && plant == u"theirs") {
            ::unlinkat(folder, name, AT_REMOVEDIR);
            ::mkdirat(folder, name, 0700);
            ::fchownat(folder, name, 65534, 65534, AT_SYMLINK_NOFOLLOW);
        } else if (at == RemovalSeam::Moment::PrivateMade && plant == u"open") {
            ::fchmodat(folder, name, 0777, 0);
        } else if (at == RemovalSeam::Moment::PrivateMade && plant == u"link") {
            ::unlinkat(folder, name, AT_REMOVEDIR);
            ::symlinkat(root + "ours", folder, name);
        }
        if (at == RemovalSeam::Moment::Checked && QByteArray(name) == "a.txt" && plant == u"renamed") {
            const QByteArray made = privateNamesIn(root + "d1").value(0);
            ::renameat(folder, made, folder, "away");
            ::mkdirat(folder, made, 0700);
        }
        if (at == RemovalSeam::Moment::Checked && QByteArray(name) == "b.txt")
            seenWhileD2 = privateNamesIn(root + "d1");
    });
    FileSystem &fs = FileSystem::native();
    DeleteOutcome first;
    DeleteOutcome second;
    {
        std::optional<FaultFixture::AsOrdinaryUser> asUser;
        if (user) {
            asUser.emplace();
            if (!asUser->active())
                QSKIP("this process cannot take an ordinary user's identity");
        }
        first = fs.deleteListedFile(PathCodec::decode(root + "d1/a.txt"), a);
        second = fs.deleteListedFile(PathCodec::decode(root + "d2/b.txt"), b);
        fs.releaseFolders();
    }
    QCOMPARE(first.reason, reason);
    QCOMPARE(first.result, reason.isEmpty() ? Result::Deleted : Result::Failed);
    QCOMPARE(standsAt(root + "d1/a.txt"), !reason.isEmpty());
    QVERIFY2(second.removed(), qPrintable(second.reason));
    // The private folder goes when the run leaves its folder, and at the
    // run's end; one put in its place by someone else is not ours to remove.
    bool leftInD1 = false;
    bool leftInD2 = false;
    contentsIn(root + "d1", &leftInD1);
    contentsIn(root + "d2", &leftInD2);
    QCOMPARE(seenWhileD2.size() > 0, !plant.isEmpty());
    QCOMPARE(leftInD1, !plant.isEmpty());
    QVERIFY(!leftInD2);
    QVERIFY(standsAt(root + "ours"));
}

void tst_FileSystem::withoutBirthTime_data()
{
    // The listed d/a.txt (7 bytes) on a volume that keeps no birth time, or
    // (`birth`) on one that does. `change` happens to it before the removal,
    // or (`underCheck`) between the look at it and its private rename, where
    // the look under the private name must tell.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("birth");
    QTest::addColumn<bool>("underCheck");
    QTest::addColumn<Result>("result");

    // Its own private rename changes the file's change time: that is no change.
    QTest::newRow("unchanged") << "" << false << false << Result::Deleted;
    QTest::newRow("written to, same size") << "mtime" << false << false << Result::Failed;
    QTest::newRow("grown") << "grow" << false << false << Result::Failed;
    QTest::newRow("its mode changed") << "chmod" << false << false << Result::Failed;
    // ext4 gives the freed inode number out again at once.
    QTest::newRow("removed and made anew, same size and time") << "anew" << false << false << Result::Failed;
    // Where the birth time tells the file apart, its times may change.
    QTest::newRow("with a birth time, written to") << "mtime" << true << false << Result::Deleted;
    QTest::newRow("with a birth time, its mode changed") << "chmod" << true << false << Result::Deleted;
    QTest::newRow("made anew under the check, another size") << "anew, size" << false << true << Result::Failed;
    QTest::newRow("made anew under the check, another time") << "anew, time" << false << true << Result::Failed;
    QTest::newRow("made anew under the check, the birth time alone") << "anew" << true << true << Result::Failed;
}

void tst_FileSystem::withoutBirthTime()
{
    QFETCH(QString, change);
    QFETCH(bool, birth);
    QFETCH(bool, underCheck);
    QFETCH(Result, result);
    TempTree dir;
    QVERIFY(dir.isValid());
    const QByteArray root = PathCodec::encode(dir.path()) + '/';
    const QByteArray at = root + "d/a.txt";
    QVERIFY(makeTree(root, {"d"}, {}));
    QVERIFY(makeFile(at, 7));
    std::optional<ScopedWithoutBirthTime> noBirth;
    if (!birth)
        noBirth.emplace();
    const ListedFile listed = listedBelow(root + "d", root + "d", at);
    struct statx old;
    QCOMPARE(::statx(AT_FDCWD, at, 0, STATX_INO | STATX_BTIME | STATX_MTIME, &old), 0);

    bool reused = true;
    const auto act = [&] {
        const timespec older[2] = {{0, UTIME_OMIT}, {old.stx_mtime.tv_sec - 60, old.stx_mtime.tv_nsec}};
        if (change == u"mtime")
            ::utimensat(AT_FDCWD, at, older, 0);
        else if (change == u"grow")
            QFile::resize(QFile::decodeName(at), 8);
        else if (change == u"chmod")
            ::chmod(at, 0600);
        if (!change.startsWith(u"anew"))
            return;
        // Made anew until the inode number comes again and only the change
        // tells the new file from the old (with a birth time, until the
        // birth clock, which ticks every few milliseconds, has moved).
        reused = false;
        for (int i = 0; i < 100000 && !reused; ++i) {
            ::unlink(at);
            makeFile(at, change.endsWith(u"size") ? 9 : 7);
            const timespec same[2] = {{0, UTIME_OMIT}, {old.stx_mtime.tv_sec, old.stx_mtime.tv_nsec}};
            ::utimensat(AT_FDCWD, at, change.endsWith(u"time") ? older : same, 0);
            struct statx now;
            ::statx(AT_FDCWD, at, 0, STATX_INO | STATX_BTIME, &now);
            reused = now.stx_ino == old.stx_ino
                && (!birth || now.stx_btime.tv_sec != old.stx_btime.tv_sec
                    || now.stx_btime.tv_nsec != old.stx_btime.tv_nsec);
        }
    };
    if (!underCheck)
        act();
    const ScopedRemovalHook hook([&](RemovalSeam::Moment moment, int, const char *) {
        if (underCheck && moment == RemovalSeam::Moment::Checked)
            act();
    });
    FileSystem &fs = FileSystem::native();
    const DeleteOutcome outcome = fs.deleteListedFile(PathCodec::decode(at), listed);
    fs.releaseFolders();
    if (!reused)
        QSKIP("this file system did not give the inode number out again");
    QCOMPARE(outcome.result, result);
    QCOMPARE(standsAt(at), result == Result::Failed);
    if (result == Result::Failed)
        QCOMPARE(outcome.reason, QStringLiteral("The file changed since the search"));
    bool leftPrivate = false;
    contentsIn(root + "d", &leftPrivate);
    QVERIFY(!leftPrivate);
}

void tst_FileSystem::lookUpRefusedIsNoMissingFile_data()
{
    QTest::addColumn<bool>("birth");
    QTest::newRow("looked at before its move") << false;
    QTest::newRow("looked at once moved") << true;
}

void tst_FileSystem::lookUpRefusedIsNoMissingFile()
{
    // A name the system will not look up is a failure with the system's
    // reason, whether the file is looked at before its move or after: only
    // a file that is gone is "not found".
    QFETCH(bool, birth);
    TempTree dir;
    QVERIFY(dir.isValid());
    const QByteArray root = PathCodec::encode(dir.path()) + '/';
    QVERIFY(makeTree(root, {"d"}, {}));
    QVERIFY(makeFile(root + "d/a.txt", 7));
    std::optional<ScopedWithoutBirthTime> noBirth;
    if (!birth)
        noBirth.emplace();
    ListedFile listed = listedBelow(root + "d", root + "d", root + "d/a.txt");
    QVERIFY(listed.file != 0);
    const QString path = PathCodec::decode(root + "d/" + QByteArray(NAME_MAX + 1, 'a'));
    const DeleteOutcome outcome = FileSystem::native().deleteListedFile(path, listed);
    QCOMPARE(outcome.result, DeleteOutcome::Result::Failed);
    QVERIFY2(outcome.reason.contains(QString::fromLocal8Bit(std::strerror(ENAMETOOLONG))), qPrintable(outcome.reason));
    QVERIFY(standsAt(root + "d/a.txt"));
}

void tst_FileSystem::reusedInodeOnAVolumeWithoutBirthTime()
{
    // The real thing: report.log removed and written anew on ext4 with
    // 128-byte inodes, where the new file gets the old inode number and no
    // birth time tells them apart. The old listing must not delete it.
    TempTree dir;
    QVERIFY(dir.isValid());
    const QByteArray root = PathCodec::encode(dir.path()) + '/';
    QCOMPARE(::mkdir(root + "vol", 0755), 0);
    NoBirthTimeVolume volume(root + "vol");
    if (!volume.mounted())
        QSKIP(qPrintable(volume.whyNot()));
    const QByteArray at = root + "vol/report.log";
    QVERIFY(makeFile(at, 5));
    struct statx st;
    QCOMPARE(::statx(AT_FDCWD, at, 0, STATX_INO | STATX_BTIME, &st), 0);
    QVERIFY(!(st.stx_mask & STATX_BTIME));
    const ListedFile listed = listedBelow(root + "vol", root + "vol", at);
    QCOMPARE(::unlink(at), 0);
    QVERIFY(makeFile(at, 12));
    struct statx again;
    QCOMPARE(::statx(AT_FDCWD, at, 0, STATX_INO, &again), 0);
    QCOMPARE(again.stx_ino, st.stx_ino);

    FileSystem &fs = FileSystem::native();
    const QString path = PathCodec::decode(at);
    QCOMPARE(fs.deleteListedFile(path, listed).result, Result::Failed);
    QVERIFY(standsAt(at));
    // Listed again, it is the file listed, and goes.
    QCOMPARE(fs.deleteListedFile(path, listedBelow(root + "vol", root + "vol", at)).result, Result::Deleted);
    fs.releaseFolders();
    QVERIFY(!standsAt(at));
}

QTEST_GUILESS_MAIN(tst_FileSystem)
#include "tst_FileSystem.moc"
