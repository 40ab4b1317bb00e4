// The system's file functions as a deletion uses them: a file goes only while
// it is the file the search listed, in the folder it was listed in.
#include "platform/FileSystem.h"
#include "platform/PathCodec.h"
#include "support/FaultFixture.h"
#include "support/SystemIdentity.h"
#include "support/TempTree.h"

#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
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
    QTest::newRow("already gone") << "remove" << QByteArray("d/a.txt") << Result::Gone << QString() << QByteArray();
    QTest::newRow("its folder gone") << "remove folder" << QByteArray("d/a.txt") << Result::Gone << QString()
                                     << QByteArray();
    QTest::newRow("a folder in its place")
        << "folder" << QByteArray("d/a.txt") << Result::Failed << changed << QByteArray("d/a.txt");
    QTest::newRow("a link to a file in its place")
        << "link" << QByteArray("d/a.txt") << Result::Failed << changed << QByteArray("target");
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
    QCOMPARE(fs.deleteListedFile(folder + QStringLiteral("/2"), d2).result, Result::Gone);
    const DeleteOutcome below = fs.deleteListedFile(folder + QStringLiteral("/x/y"), y);
    QCOMPARE(below.result, Result::Failed);
    QCOMPARE(below.reason, QStringLiteral("The folder changed since the search"));
    QCOMPARE(fs.deleteListedFile(folder + QStringLiteral("/3"), d3).result, Result::Deleted);
    fs.releaseFolders();
    QVERIFY(!standsAt(root + "d/1") && !standsAt(root + "d/2") && !standsAt(root + "d/3"));
    QVERIFY(standsAt(root + "d/a.txt"));
    QVERIFY(standsAt(root + "d/x/y"));
}

QTEST_GUILESS_MAIN(tst_FileSystem)
#include "tst_FileSystem.moc"
