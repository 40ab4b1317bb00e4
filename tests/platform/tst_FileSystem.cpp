// The system's file functions as a deletion uses them: what counts as gone.
#include "platform/FileSystem.h"
#include "platform/PathCodec.h"

#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool makeFile(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool standsAt(const QByteArray &path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0;
}

FolderListing::Identity identityOf(const QByteArray &folder)
{
    struct stat st;
    if (::stat(folder.constData(), &st) != 0)
        return {};
    return {quint64(st.st_dev), quint64(st.st_ino)};
}

} // namespace

class tst_FileSystem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void deleteListedFile_data();
    void deleteListedFile();
    void foldersFollowEachOther();
};

void tst_FileSystem::deleteListedFile_data()
{
    // Each row prepares the folder "d" in a fresh temporary folder, deletes
    // the file path (relative to it) and checks the answer and what is left.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("gone");
    QTest::addColumn<QByteArray>("kept"); // must still stand afterwards; empty: none

    QTest::newRow("plain file") << "file" << QByteArray("d/a.txt") << true << QByteArray("d/a.txt2");
    QTest::newRow("bytes that are not UTF-8, TAB, LF")
        << "file" << QByteArray("d/x\xFF\t\n.bin") << true << QByteArray("d/a.txt2");
    QTest::newRow("already gone") << "none" << QByteArray("d/a.txt") << true << QByteArray();
    QTest::newRow("its folder gone") << "none" << QByteArray("gone/a.txt") << true << QByteArray();
    QTest::newRow("a folder in its place") << "folder" << QByteArray("d/a.txt") << false << QByteArray("d/a.txt");
    QTest::newRow("a link: the link goes, not its target")
        << "link" << QByteArray("d/a.txt") << true << QByteArray("target");
    QTest::newRow("a link to a folder") << "folder link" << QByteArray("d/a.txt") << true << QByteArray("target");
    QTest::newRow("listed folder") << "file, listed folder" << QByteArray("d/a.txt") << true << QByteArray();
    QTest::newRow("not the listed folder")
        << "file, other folder" << QByteArray("d/a.txt") << false << QByteArray("d/a.txt");
    QTest::newRow("a path that names a folder") << "file" << QByteArray("d/") << false << QByteArray("d");
    // A zero byte cannot stand in a name; the file named by what comes
    // before it is another file.
    QTest::newRow("a zero byte in the name")
        << "file" << QByteArray("d/a.txt\0.bak", 12) << false << QByteArray("d/a.txt");
}

void tst_FileSystem::deleteListedFile()
{
    QFETCH(QString, setup);
    QFETCH(QByteArray, file);
    QFETCH(bool, gone);
    QFETCH(QByteArray, kept);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray root = PathCodec::encode(dir.path()) + '/';
    QCOMPARE(::mkdir(root + "d", 0755), 0);
    QVERIFY(makeFile(root + "d/a.txt2")); // a neighbour that shares the prefix
    QVERIFY(makeFile(root + "target"));
    FolderListing::Identity listed;
    if (setup.startsWith(u"file")) {
        if (!file.endsWith('/'))
            QVERIFY(makeFile(root + file));
        if (setup == u"file, listed folder")
            listed = identityOf(root + "d");
        else if (setup == u"file, other folder")
            listed = identityOf(root);
    } else if (setup == u"folder") {
        QCOMPARE(::mkdir(root + file, 0755), 0);
    } else if (setup == u"link") {
        QCOMPARE(::symlink(root + "target", root + file), 0);
    } else if (setup == u"folder link") {
        QCOMPARE(::symlink(root.chopped(1), root + file), 0);
    }

    FileSystem &fs = FileSystem::native();
    QCOMPARE(fs.deleteListedFile(PathCodec::decode(root + file), listed), gone);
    fs.releaseFolders();
    if (gone)
        QVERIFY(!standsAt(root + file));
    if (!kept.isEmpty())
        QVERIFY(standsAt(root + kept));
    QVERIFY(standsAt(root + "d/a.txt2"));
}

void tst_FileSystem::foldersFollowEachOther()
{
    // The folder of one file is kept open for the next; a folder of the same
    // path made anew in between is the new folder, not the one held open.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray root = PathCodec::encode(dir.path()) + '/';
    QCOMPARE(::mkdir(root + "d", 0755), 0);
    QCOMPARE(::mkdir(root + "e", 0755), 0);
    for (const char *name : {"d/1", "d/2", "e/1"})
        QVERIFY(makeFile(root + name));
    const FolderListing::Identity listedD = identityOf(root + "d");

    FileSystem &fs = FileSystem::native();
    QVERIFY(fs.deleteListedFile(PathCodec::decode(root + "d/1"), listedD));
    QVERIFY(fs.deleteListedFile(PathCodec::decode(root + "e/1"), identityOf(root + "e")));
    // "d" moved away and another folder of that name put in its place.
    QCOMPARE(::rename(root + "d", root + "old"), 0);
    QCOMPARE(::mkdir(root + "d", 0755), 0);
    QVERIFY(makeFile(root + "d/2"));
    QVERIFY(!fs.deleteListedFile(PathCodec::decode(root + "d/2"), listedD));
    fs.releaseFolders();
    QVERIFY(standsAt(root + "d/2"));
    QVERIFY(standsAt(root + "old/2"));
    QVERIFY(!standsAt(root + "d/1") && !standsAt(root + "e/1"));
}

QTEST_GUILESS_MAIN(tst_FileSystem)
#include "tst_FileSystem.moc"
