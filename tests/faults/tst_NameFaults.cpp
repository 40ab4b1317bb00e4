// Odd names and long paths from the walk to the deletion: each file is
// listed with its exact bytes and only it is deleted, its neighbours stay.
#include "delete/DeletionRun.h"
#include "support/FakeDialogs.h"
#include "support/FakeShell.h"
#include "support/FaultFixture.h"
#include "support/LogLines.h"

#include <QTemporaryDir>
#include <QTest>

using namespace ScanFixture;
using namespace FaultFixture;
using Step = DeletionRun::Step;

class tst_NameFaults : public QObject
{
    Q_OBJECT

private:
    struct Setup : NativeSetup
    {
        QByteArray root() const { return QFile::encodeName(dir.path()); }
    };

    static void runToEnd(DeletionRun &run)
    {
        while (!run.atEnd()) {
            const Step step = run.step(nullptr);
            if (step == Step::Aborted || step == Step::Empty)
                break;
        }
    }

private Q_SLOTS:
    void onlyTheNamedFileIsDeleted_data();
    void onlyTheNamedFileIsDeleted();
    void pathsLongerThanTheSystemTakes();
};

void tst_NameFaults::onlyTheNamedFileIsDeleted_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArrayList>("neighbours"); // listed too, and must survive

    const QByteArray longest = QByteArray(251, 'n') + ".bin"; // 255 bytes, the most a name may have
    QTest::newRow("carriage return") << QByteArray("a\rb.txt") << QByteArrayList{"a\nb.txt", "ab.txt", "a b.txt"};
    QTest::newRow("tab") << QByteArray("a\tb.txt") << QByteArrayList{"a b.txt", "a\\tb.txt"};
    QTest::newRow("trailing blanks") << QByteArray("trail.txt  ") << QByteArrayList{"trail.txt", "trail.txt "};
    QTest::newRow("leading blanks") << QByteArray("  lead.txt") << QByteArrayList{"lead.txt", " lead.txt"};
    QTest::newRow("not utf-8") << QByteArray("x\x80\xff.txt") << QByteArrayList{"x.txt", "x\xef\xbf\xbd.txt"};
    QTest::newRow("escape look-alike") << QByteArray("x\xed\xb3\xbf.txt") << QByteArrayList{"x\xff.txt"};
    QTest::newRow("backslash") << QByteArray("a\\b.txt") << QByteArrayList{"a", "b.txt", "a_b.txt"};
    QTest::newRow("letter case") << QByteArray("Photo.JPG") << QByteArrayList{"photo.jpg", "PHOTO.JPG", "photo.JPG"};
    QTest::newRow("dots inside") << QByteArray("a..b...") << QByteArrayList{"a.b", "a..b"};
    QTest::newRow("255 bytes") << longest << QByteArrayList{longest.left(254), QByteArray(250, 'n') + ".bin"};
}

void tst_NameFaults::onlyTheNamedFileIsDeleted()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArrayList, neighbours);

    Setup s;
    QStringList kept;
    for (const QByteArray &n : neighbours)
        kept << makeRawFile(s.root(), n, 2);
    const QString path = makeRawFile(s.root(), name, 3);
    QVERIFY2(!path.isEmpty(), "the system refused the name");
    // Names of only dots are hidden, so they are never listed; the walk
    // must not stumble over them either.
    makeRawFile(s.root(), "...", 4);
    makeRawFile(s.root(), "..\xff", 4);

    walk({s.dir.path()}, s.ws.fileList);
    QCOMPARE(s.ws.fileList.count(), neighbours.size() + 1);
    const int row = s.ws.fileList.indexOfPath(path);
    QVERIFY(row >= 0);
    QCOMPARE(s.ws.fileList.size(row), 3);
    QCOMPARE(PathCodec::encode(s.ws.fileList.path(row)), s.root() + '/' + name);

    addSelectedFile(s.ws, path, 3);
    DeletionRun run(s.ws, DeletionRun::Source::SelectedFiles);
    run.start();
    runToEnd(run);
    QCOMPARE(run.deletedCount(), 1);
    QVERIFY(!existsRaw(path));
    for (const QString &other : kept)
        QVERIFY2(existsRaw(other), qPrintable(other));
    QCOMPARE(s.ws.fileList.count(), neighbours.size());
    QCOMPARE(s.ws.fileList.indexOfPath(path), -1);
    QCOMPARE(s.dialogs.shown().size(), 0);
}

void tst_NameFaults::pathsLongerThanTheSystemTakes()
{
    // Folders of 200-byte names: from the twentieth level on, paths are
    // longer than the system takes whole (4,096 bytes). The walk reaches
    // each folder from its parent, so every file is listed, the deepest too.
    Setup s;
    const QByteArray segment(200, 'd');
    const QByteArray deepest = makeDeepFolders(s.root(), segment, 23);
    QVERIFY(!deepest.isEmpty());
    int openable = 0;
    QByteArray folder = s.root();
    while (folder.size() + 1 + segment.size() < 4096) {
        folder += '/' + segment;
        ++openable;
    }
    QVERIFY(openable < 23);
    const QByteArray reachable
        = folder + '/' + QByteArray(200, 'f') + ".txt"; // in a folder the system still opens by path
    const QByteArray below = folder + '/' + segment + "/below.txt"; // in a folder it does not
    const QByteArray bottom = deepest + "/bottom.txt";
    QVERIFY(reachable.size() > 4096);
    QVERIFY(makeDeepFile(reachable) && makeDeepFile(below) && makeDeepFile(bottom));
    const QString shallow = makeRawFile(s.root(), "shallow.txt", 5);

    walk({s.dir.path()}, s.ws.fileList);
    QStringList got = lines(s.ws.fileList);
    got.sort();
    QStringList want;
    for (const QString &path :
         {PathCodec::decode(reachable), PathCodec::decode(below), PathCodec::decode(bottom), shallow})
        want << u"TXT\t"_qs + path + u"\t5"_qs;
    want.sort();
    QCOMPARE(got, want);

    // A deletion reaches a listed file with a long path for real...
    addSelectedFile(s.ws, PathCodec::decode(reachable), 5);
    addSelectedFile(s.ws, shallow, 5);
    DeletionRun run(s.ws, DeletionRun::Source::SelectedFiles);
    run.start();
    runToEnd(run);
    QCOMPARE(run.deletedCount(), 2);
    QVERIFY(!deepFileExists(reachable));
    QVERIFY(!existsRaw(shallow));
    QVERIFY(deepFileExists(below));
    run.finish();

    // ...and one whose folder the system no longer opens by path is reached
    // from the place down, folder by folder, and goes as well.
    s.ws.selectedFiles.clear();
    addSelectedFile(s.ws, PathCodec::decode(below), 5);
    DeletionRun again(s.ws, DeletionRun::Source::SelectedFiles);
    again.start();
    runToEnd(again);
    QCOMPARE(again.deletedCount(), 1);
    QCOMPARE(logLines(again.log()), QStringList(QStringLiteral("File deleted: ") + PathCodec::decode(below)));
    QVERIFY(s.dialogs.shown().isEmpty());
    QVERIFY(!deepFileExists(below));
    QVERIFY(deepFileExists(bottom));
    QCOMPARE(s.ws.fileList.count(), 1);
}

QTEST_MAIN(tst_NameFaults)
#include "tst_NameFaults.moc"
