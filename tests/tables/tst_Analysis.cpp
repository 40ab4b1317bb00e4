// The extension fold: by size or by space on disk, and folded again over
// what is left.
#include "model/Workspace.h"
#include "platform/FileSystem.h"
#include "support/FakeDialogs.h"
#include "support/FakeShell.h"
#include "support/TableFixture.h"
#include "tables/Analysis.h"
#include "tables/Listing.h"
#include "tables/Moves.h"
#include "tables/Ordering.h"

#include <QAbstractItemModelTester>

#include <QTest>

using namespace TableFixture;

// Drives Analysis, Moves, Ordering and Listing on a Workspace built over fake dialogs and shell,
// then checks the extension tables and the total they report.
class TestAnalysis : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void foldsByMeasure_data();
    void foldsByMeasure();
    void refoldsWhatIsLeft();
    void tablesPassTheModelTester();
};

namespace {

// A sparse disk image of 4 GiB that takes no block, a photo of 10 MB listed
// under two names (hard links), and a text file.
void listHome(FileList &list)
{
    // 4 << 30 is 4 294 967 296 bytes; its zero blocks make it count 0 on disk.
    const qint64 image = qint64(4) << 30;
    list.appendLine(QStringLiteral("IMG"), QStringLiteral("/h/disk.img"), image, {0, 0, true});
    list.appendLine(QStringLiteral("JPG"), QStringLiteral("/h/a.jpg"), 10000000, {0, 19536, true});
    // The second name of the same photo; the on-disk case counts it 0, so the photo's blocks count
    // once.
    list.appendLine(QStringLiteral("JPG"), QStringLiteral("/h/b.jpg"), 10000000, {0, 19536, false});
    list.appendLine(QStringLiteral("TXT"), QStringLiteral("/h/c.txt"), 100, {0, 8, true});
}

} // namespace

void TestAnalysis::foldsByMeasure_data()
{
    QTest::addColumn<bool>("onDisk");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<qint64>("total");
    // By size: 4 294 967 296 + 20 000 000 + 100 = 4 314 967 396, and the image's share 4 294 967
    // 296 / 4 314 967 396 ≈ 99.536 % shows as 99.54.
    QTest::newRow("by size") << false
                             << QStringList{QStringLiteral("IMG|1|4 294 967 296| 99.54"),
                                            QStringLiteral("JPG|2|20 000 000|  0.46"),
                                            QStringLiteral("TXT|1|100|  0.00")}
                             << qint64(4314967396);
    // The image takes nothing, the photo's second name counts 0.
    QTest::newRow("on disk") << true
                             << QStringList{QStringLiteral("IMG|1|0|  0.00"), QStringLiteral("JPG|2|10 002 432| 99.96"),
                                            QStringLiteral("TXT|1|4 096|  0.04")}
                             << qint64(10006528);
}

void TestAnalysis::foldsByMeasure()
{
    QFETCH(bool, onDisk);
    QFETCH(QStringList, rows);
    QFETCH(qint64, total);
    FakeDialogs dialogs;
    FakeShell shell;
    Workspace ws(dialogs, shell, FileSystem::native());
    listHome(ws.fileList);
    // Must be set before analyzeFileList, which reads it to pick the measure.
    ws.countOnDisk = onDisk;
    Analysis::analyzeFileList(ws);
    QCOMPARE(TableFixture::rows(ws.availableExtensions), rows);
    QCOMPARE(ws.totalSize, total);
}

// After a deletion each row shows what is left of it, a row with nothing
// left leaves either extension table, and the order stays.
void TestAnalysis::refoldsWhatIsLeft()
{
    FakeDialogs dialogs;
    FakeShell shell;
    Workspace ws(dialogs, shell, FileSystem::native());
    listHome(ws.fileList);
    Analysis::analyzeFileList(ws);
    // The two tables are filled by hand, TXT before JPG, so that the refold can be seen to keep
    // this order rather than order the rows by size.
    fill(ws.availableExtensions, {QStringLiteral("TXT|1|100|  0.00"), QStringLiteral("JPG|2|20 000 000|  0.46")});
    fill(ws.selectedExtensions, {QStringLiteral("IMG|1|4 294 967 296| 99.54")});
    QVERIFY(ws.fileList.removeFirstPath(QStringLiteral("/h/disk.img")));
    QVERIFY(ws.fileList.removeFirstPath(QStringLiteral("/h/a.jpg")));

    // Left are b.jpg (10 000 000) and c.txt (100): 10 000 100 in all, so JPG's 99.999 % shows as
    // 100.00 and the IMG row, with nothing left, leaves the selected table.
    Analysis::refold(ws);
    QCOMPARE(rows(ws.availableExtensions),
             (QStringList{QStringLiteral("TXT|1|100|  0.00"), QStringLiteral("JPG|1|10 000 000|100.00")}));
    QVERIFY(ws.selectedExtensions.isEmpty());
    QCOMPARE(ws.totalSize, 10000100);

    QVERIFY(ws.fileList.removeFirstPath(QStringLiteral("/h/b.jpg")));
    QVERIFY(ws.fileList.removeFirstPath(QStringLiteral("/h/c.txt")));
    Analysis::refold(ws);
    QVERIFY(ws.availableExtensions.isEmpty());
    QCOMPARE(ws.totalSize, 0);
}

// The four tables as the window drives them: filled, ordered, rows moved
// both ways, listed, refolded and emptied, each watched by Qt's model tester.
void TestAnalysis::tablesPassTheModelTester()
{
    FakeDialogs dialogs;
    FakeShell shell;
    Workspace ws(dialogs, shell, FileSystem::native());
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    // One tester for each of the four tables, which ws.grid numbers from 1; each tester fails the
    // test at any model signal out of order.
    for (int table = 1; table <= 4; ++table)
        testers.push_back(std::make_unique<QAbstractItemModelTester>(
            &ws.grid(table), QAbstractItemModelTester::FailureReportingMode::QtTest));
    listHome(ws.fileList);
    ws.fileList.appendLine(QStringLiteral("JPG"), QStringLiteral("/h/d/e.jpg"), 5, {0, 8, true});
    Analysis::analyzeFileList(ws);
    GridModel &available = ws.availableExtensions;
    GridModel &selected = ws.selectedExtensions;
    // Column 2 holds the amount; IMG, the largest, must come first.
    Ordering::reorder(available, {2, false});
    QCOMPARE(available.cell(0, 1), QStringLiteral("IMG"));
    available.setRow(2);
    // One row, then all the rest, go to the selected table; two of its three rows then go back,
    // leaving one there and two in available.
    QVERIFY(Moves::moveCurrentRow(available, selected));
    QVERIFY(Moves::moveAllRows(available, selected));
    Ordering::reorder(selected, {1, true});
    QCOMPARE(rows(selected).size(), 3);
    selected.setRow(1);
    selected.setHighlightedRows({1, 2});
    QVERIFY(Moves::moveHighlightedRows(selected, available));

    ws.chosenExtension = QStringLiteral("JPG");
    Listing::listChosenExtension(ws);
    // The three JPG names: 10 000 000 twice plus e.jpg's 5.
    QCOMPARE(ws.availableFiles.number(2, 1) + ws.availableFiles.number(2, 2) + ws.availableFiles.number(2, 3),
             qint64(20000005));
    Ordering::reorder(ws.availableFiles, {2, false});
    QVERIFY(Moves::moveCurrentRow(ws.availableFiles, ws.selectedFiles));
    ws.countOnDisk = true;
    Listing::remeasureFiles(ws);
    Analysis::refold(ws);
    // After remeasuring on disk and refolding, the three extension rows, one selected and two
    // available, must add up to the total.
    QCOMPARE(selected.number(2, 1) + available.number(2, 1) + available.number(2, 2), ws.totalSize);

    Analysis::clearTables(ws);
    for (int table = 1; table <= 4; ++table)
        QVERIFY(ws.grid(table).isEmpty());
}

QTEST_GUILESS_MAIN(TestAnalysis)
#include "tst_Analysis.moc"
