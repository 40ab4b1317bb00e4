/*
 * Checks the five status panels that StatusSummary::showStatus writes from a Workspace's figures,
 * and that StatusFollower keeps them current as table rows move. Each test builds its own
 * Workspace on fake dialogs and a fake shell and sets the counters directly. It then compares
 * panel texts, in which figures are grouped by thousands with spaces. The last test drives the
 * follower through Moves calls and waits on the event loop with QTRY_COMPARE, because the panel is
 * only rewritten after the change is noticed.
 */
#include "model/Workspace.h"
#include "platform/FileSystem.h"
#include "support/FakeDialogs.h"
#include "support/FakeShell.h"
#include "support/TableFixture.h"
#include "tables/Moves.h"
#include "tables/StatusFollower.h"
#include "tables/StatusSummary.h"

#include <QTest>

using namespace TableFixture;

class TestStatusSummary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesThePanels_data();
    void writesThePanels();
    void leavesTheLastPanelAlone();
    void movedToTrashIsNotDeleted_data();
    void movedToTrashIsNotDeleted();
    void followsEveryChangeOfTheTables_data();
    void followsEveryChangeOfTheTables();
};

// Each row gives the workspace figures and the texts expected in panels 0 to 4; an empty expected
// text means showStatus must clear that panel.
void TestStatusSummary::writesThePanels_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<qint64>("totalSize");
    QTest::addColumn<QStringList>("selectedExtensions");
    QTest::addColumn<QStringList>("selectedFiles");
    QTest::addColumn<qint64>("deletedCount");
    QTest::addColumn<qint64>("deletedSize");
    QTest::addColumn<QStringList>("panels");
    QTest::addColumn<qint64>("notFound");

    QTest::newRow("nothing at all") << 0 << qint64(0) << QStringList{} << QStringList{} << qint64(0) << qint64(0)
                                    << QStringList{"", "", "", "", ""} << qint64(0);
    // Below 1 000 a figure has no separator; "Deleted files: 1 / 0" shows that a nonzero count is
    // enough to fill panel 4, even when the size is zero.
    QTest::newRow("small figures stay ungrouped")
        << 3 << qint64(999) << QStringList{"TXT|2|999| 50.00"} << QStringList{"a|/d|999"} << qint64(1) << qint64(0)
        << QStringList{"", "All: 3 / 999", "Sel.ext.: 2 / 999", "Sel.files: 1 / 999", "Deleted files: 1 / 0"}
        << qint64(0);
    // Each selected extension holds 2 147 483 648 bytes, so their sum is 4 294 967 296 and the
    // file sum is 6 000 000 000, both beyond 32 bits. Extension files add 1 000 + 234 = 1 234.
    QTest::newRow("sums above 2^31") << 1234 << qint64(5000000000)
                                     << QStringList{"TXT|1 000|2 147 483 648| 50.00", "DOC|234|2 147 483 648| 50.00"}
                                     << QStringList{"a|/d|3 000 000 000", "b|/d|3 000 000 000"} << qint64(1000)
                                     << qint64(4294967296)
                                     << QStringList{"", "All: 1 234 / 5 000 000 000", "Sel.ext.: 1 234 / 4 294 967 296",
                                                    "Sel.files: 2 / 6 000 000 000",
                                                    "Deleted files: 1 000 / 4 294 967 296"}
                                     << qint64(0);
    // The deleted size of 77 with a count of 0 leaves panel 4 empty, so the count decides whether
    // that panel shows anything.
    QTest::newRow("nineteen digits show ungrouped")
        << 1 << qint64(1234567890123456789) << QStringList{} << QStringList{"a|/d|1234567890123456789"} << qint64(0)
        << qint64(77) << QStringList{"", "All: 1 / 1234567890123456789", "", "Sel.files: 1 / 1234567890123456789", ""}
        << qint64(0);
    // Files a run did not find where they were listed are never among the
    // deleted: they are counted apart, also when nothing was deleted.
    QTest::newRow("deleted and not found")
        << 0 << qint64(0) << QStringList{} << QStringList{} << qint64(3) << qint64(12)
        << QStringList{"", "", "", "", "Deleted files: 3 / 12; Not found: 1 500"} << qint64(1500);
    QTest::newRow("only not found") << 0 << qint64(0) << QStringList{} << QStringList{} << qint64(0) << qint64(0)
                                    << QStringList{"", "", "", "", "Not found: 2"} << qint64(2);
}

void TestStatusSummary::writesThePanels()
{
    QFETCH(int, lines);
    QFETCH(qint64, totalSize);
    QFETCH(QStringList, selectedExtensions);
    QFETCH(QStringList, selectedFiles);
    QFETCH(qint64, deletedCount);
    QFETCH(qint64, deletedSize);
    QFETCH(QStringList, panels);
    QFETCH(qint64, notFound);
    FakeDialogs dialogs;
    FakeShell shell;
    Workspace ws(dialogs, shell, FileSystem::native());
    // Every panel starts as "old", so an empty expected text proves the panel was cleared rather
    // than left untouched.
    for (int i = 0; i < 6; ++i)
        ws.status.setText(i, QStringLiteral("old"));
    std::vector<FileList::Entry> entries;
    // Each entry is only 1 byte, while the "All" size comes from ws.totalSize: with 3 lines and
    // totalSize 999 the panel reads "All: 3 / 999".
    for (int i = 0; i < lines; ++i)
        entries.push_back({QStringLiteral("f%1.txt").arg(i), 1});
    ws.fileList.appendFolder(QStringLiteral("/d"), entries);
    ws.totalSize = totalSize;
    fill(ws.selectedExtensions, selectedExtensions);
    fill(ws.selectedFiles, selectedFiles);
    ws.deletedFileCount = deletedCount;
    ws.deletedSize = deletedSize;
    ws.notFoundFileCount = notFound;

    StatusSummary::showStatus(ws);
    QStringList shown;
    for (int i = 0; i < 5; ++i)
        shown << ws.status.text(i);
    QCOMPARE(shown, panels);
}

// showStatus writes panels 0 to 4 only; panel 5 keeps whatever was set before.
void TestStatusSummary::leavesTheLastPanelAlone()
{
    FakeDialogs dialogs;
    FakeShell shell;
    Workspace ws(dialogs, shell, FileSystem::native());
    ws.status.setText(5, QStringLiteral("kept"));
    StatusSummary::showStatus(ws);
    QCOMPARE(ws.status.text(5), QStringLiteral("kept"));
}

void TestStatusSummary::movedToTrashIsNotDeleted_data()
{
    // Deleted counts every file that left the disk or went to the trash;
    // the trashed ones are its part said apart.
    QTest::addColumn<qint64>("deletedCount");
    QTest::addColumn<qint64>("deletedSize");
    QTest::addColumn<qint64>("trashedCount");
    QTest::addColumn<qint64>("trashedSize");
    QTest::addColumn<QString>("panel");
    // With 2 of 2 files trashed, nothing is left to show as deleted, so only the trash part
    // appears.
    QTest::newRow("only trashed") << qint64(2) << qint64(5000) << qint64(2) << qint64(5000)
                                  << QStringLiteral("Moved to trash: 2 / 5 000");
    // The deleted part is the rest after taking out the trashed files: 5 - 2 = 3 files and 5 100 -
    // 5 000 = 100 bytes.
    QTest::newRow("both") << qint64(5) << qint64(5100) << qint64(2) << qint64(5000)
                          << QStringLiteral("Deleted files: 3 / 100; Moved to trash: 2 / 5 000");
}

void TestStatusSummary::movedToTrashIsNotDeleted()
{
    QFETCH(qint64, deletedCount);
    QFETCH(qint64, deletedSize);
    QFETCH(qint64, trashedCount);
    QFETCH(qint64, trashedSize);
    QFETCH(QString, panel);
    FakeDialogs dialogs;
    FakeShell shell;
    Workspace ws(dialogs, shell, FileSystem::native());
    ws.deletedFileCount = deletedCount;
    ws.deletedSize = deletedSize;
    ws.trashedFileCount = trashedCount;
    ws.trashedSize = trashedSize;
    StatusSummary::showStatus(ws);
    QCOMPARE(ws.status.text(4), panel);
}

void TestStatusSummary::followsEveryChangeOfTheTables_data()
{
    QTest::addColumn<int>("table"); // the selected table: 2 or 4
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("panel");
    QTest::addColumn<QString>("both");
    QTest::addColumn<QString>("second");
    // Sums of both rows: 25 + 1 = 26 files and 113 000 000 + 245 219 = 113 245 219 bytes; "second"
    // is what remains after the first row moves away.
    QTest::newRow("selected extensions") << 2
                                         << QStringList{QStringLiteral("JPG|25|113 000 000| 90.00"),
                                                        QStringLiteral("ZIP|1|245 219|  1.00")}
                                         << 2 << QStringLiteral("Sel.ext.: 26 / 113 245 219")
                                         << QStringLiteral("Sel.ext.: 1 / 245 219");
    QTest::newRow("selected files") << 4 << QStringList{QStringLiteral("a.jpg|/d|3 000"), QStringLiteral("b.zip|/d|45")}
                                    << 3 << QStringLiteral("Sel.files: 2 / 3 045")
                                    << QStringLiteral("Sel.files: 1 / 45");
}

// Moving a row back to the available table, or all of them, rewrites the
// summary without anyone asking for it.
void TestStatusSummary::followsEveryChangeOfTheTables()
{
    QFETCH(int, table);
    QFETCH(QStringList, rows);
    QFETCH(int, panel);
    QFETCH(QString, both);
    QFETCH(QString, second);
    FakeDialogs dialogs;
    FakeShell shell;
    Workspace ws(dialogs, shell, FileSystem::native());
    StatusFollower follower(ws);
    // The available table is always the one numbered just below the selected one, 1 or 3.
    GridModel &selected = ws.grid(table);
    GridModel &available = ws.grid(table - 1);

    // Nothing calls showStatus here; the follower alone must bring the panel to the sum of both
    // rows.
    fill(selected, rows);
    QTRY_COMPARE(ws.status.text(panel), both);
    // Row 1 is the first filled row (JPG or a.jpg), so after the move only the second row remains
    // in the panel.
    selected.setRow(1);
    QVERIFY(Moves::moveCurrentRow(selected, available));
    QTRY_COMPARE(ws.status.text(panel), second);
    QVERIFY(Moves::moveAllRows(selected, available));
    // An empty table clears the panel instead of showing zero figures.
    QTRY_COMPARE(ws.status.text(panel), QString());
    // Once the waits succeed, the follower must have no update still queued.
    QVERIFY(!follower.pending());
}

QTEST_GUILESS_MAIN(TestStatusSummary)
#include "tst_StatusSummary.moc"
