/*
 * Checks the three ways rows move from a source table s to a receiving table r: the current row,
 * the highlighted rows, or every row. Moved rows are appended after r's rows in their old order, s
 * closes the gap, and each move returns whether anything moved. Tables come from TableFixture:
 * extension tables have four columns and file tables three. An empty table reads as one blank row,
 * which a move into it replaces rather than follows; the current row of s after the move is
 * checked too.
 */
#include "support/TableFixture.h"
#include "tables/Moves.h"

#include <QSignalSpy>
#include <QTest>

using namespace TableFixture;

class TestMoves : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void movesTheCurrentRow_data();
    void movesTheCurrentRow();
    void movesHighlightedRows_data();
    void movesHighlightedRows();
    void movesAllRows_data();
    void movesAllRows();
    void repeatingMovesTheFollowingRows();
    void bigTablesChangeWithoutAReset();
};

void TestMoves::movesTheCurrentRow_data()
{
    QTest::addColumn<QStringList>("from");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("to");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QStringList>("fromAfter");
    QTest::addColumn<QStringList>("toAfter");

    // "|||" is how an empty four-column table reads.
    const QStringList empty{"|||"};
    QTest::newRow("middle row, gap closed")
        << QStringList{"A|1|1|x", "B|2|2|y", "C|3|3|z"} << 2 << QStringList{"Q|9|9|q"} << true
        << QStringList{"A|1|1|x", "C|3|3|z"} << QStringList{"Q|9|9|q", "B|2|2|y"};
    // r is empty, so its blank row 1 is taken by A instead of staying above it.
    QTest::newRow("into an empty table fills row 1") << QStringList{"A|1|1|x", "B|2|2|y"} << 1 << QStringList{} << true
                                                     << QStringList{"B|2|2|y"} << QStringList{"A|1|1|x"};
    QTest::newRow("last row") << QStringList{"A|1|1|x", "B|2|2|y"} << 2 << QStringList{"Q|9|9|q"} << true
                              << QStringList{"A|1|1|x"} << QStringList{"Q|9|9|q", "B|2|2|y"};
    QTest::newRow("only row leaves the table empty")
        << QStringList{"A|1|1|x"} << 1 << QStringList{} << true << empty << QStringList{"A|1|1|x"};
    QTest::newRow("row without extension moves like any other")
        << QStringList{"|4|10|x"} << 1 << QStringList{"A|1|1|x"} << true << empty << QStringList{"A|1|1|x", "|4|10|x"};
    // With nothing to move, false is returned and r is left as it was.
    QTest::newRow("empty table moves nothing")
        << QStringList{} << 1 << QStringList{"A|1|1|x"} << false << empty << QStringList{"A|1|1|x"};
}

void TestMoves::movesTheCurrentRow()
{
    QFETCH(QStringList, from);
    QFETCH(int, row);
    QFETCH(QStringList, to);
    QFETCH(bool, moved);
    QFETCH(QStringList, fromAfter);
    QFETCH(QStringList, toAfter);
    auto s = extensionTable();
    auto r = extensionTable();
    fill(*s, from);
    fill(*r, to);
    // Data rows are numbered from 1, as row 0 is the header.
    s->setRow(row);
    // A highlight of other rows does not count; only the current row moves.
    s->setHighlightedRows({1, 2, 3, 4, 5});
    QCOMPARE(Moves::moveCurrentRow(*s, *r), moved);
    QCOMPARE(rows(*s), fromAfter);
    QCOMPARE(rows(*r), toAfter);
}

void TestMoves::movesHighlightedRows_data()
{
    QTest::addColumn<QStringList>("from");
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<int>>("highlighted");
    QTest::addColumn<QStringList>("fromAfter");
    QTest::addColumn<QStringList>("toAfter");
    QTest::addColumn<int>("rowAfter");

    const QStringList five{"a|/d|1", "b|/d|2", "c|/d|3", "d|/d|4", "e|/d|5"};
    // rowAfter is the first row that was moved, which now holds the row that followed the moved
    // ones; moving rows 2 to 4 of five leaves e in row 2.
    QTest::newRow("a run from its top") << five << 2 << QList<int>{2, 3, 4} << QStringList{"a|/d|1", "e|/d|5"}
                                        << QStringList{"z|/e|9", "b|/d|2", "c|/d|3", "d|/d|4"} << 2;
    // Extended upwards: the current row is the run's last.
    QTest::newRow("a run from its bottom") << five << 4 << QList<int>{2, 3, 4} << QStringList{"a|/d|1", "e|/d|5"}
                                           << QStringList{"z|/e|9", "b|/d|2", "c|/d|3", "d|/d|4"} << 2;
    // Rows 4 and 5 go. The first moved row, 4, is past the new end, so the current row becomes the
    // last one, 3.
    QTest::newRow("a run to the last row") << five << 5 << QList<int>{4, 5} << QStringList{"a|/d|1", "b|/d|2", "c|/d|3"}
                                           << QStringList{"z|/e|9", "d|/d|4", "e|/d|5"} << 3;
    QTest::newRow("every row") << five << 1 << QList<int>{1, 2, 3, 4, 5} << QStringList{"||"}
                               << QStringList{"z|/e|9", "a|/d|1", "b|/d|2", "c|/d|3", "d|/d|4", "e|/d|5"} << 1;
    // Ctrl+clicked rows: exactly those, none of the rows between.
    QTest::newRow("rows apart") << five << 4 << QList<int>{1, 2, 4} << QStringList{"c|/d|3", "e|/d|5"}
                                << QStringList{"z|/e|9", "a|/d|1", "b|/d|2", "d|/d|4"} << 1;
    // The current row was Ctrl+clicked out of the highlight: it stays.
    QTest::newRow("the current row not highlighted")
        << five << 1 << QList<int>{3, 5} << QStringList{"a|/d|1", "b|/d|2", "d|/d|4"}
        << QStringList{"z|/e|9", "c|/d|3", "e|/d|5"} << 3;
    // A single highlighted row moves alone; the current row stays 3, which now holds d.
    QTest::newRow("one row") << five << 3 << QList<int>{3} << QStringList{"a|/d|1", "b|/d|2", "d|/d|4", "e|/d|5"}
                             << QStringList{"z|/e|9", "c|/d|3"} << 3;
}

void TestMoves::movesHighlightedRows()
{
    QFETCH(QStringList, from);
    QFETCH(int, row);
    QFETCH(QList<int>, highlighted);
    QFETCH(QStringList, fromAfter);
    QFETCH(QStringList, toAfter);
    QFETCH(int, rowAfter);
    auto s = fileTable();
    auto r = fileTable();
    fill(*s, from);
    fill(*r, {"z|/e|9"});
    s->setRow(row);
    s->setHighlightedRows({highlighted.begin(), highlighted.end()});
    QVERIFY(Moves::moveHighlightedRows(*s, *r));
    QCOMPARE(rows(*s), fromAfter);
    QCOMPARE(rows(*r), toAfter);
    QCOMPARE(s->Row(), rowAfter);
    // After the move, the current row is also the only highlighted row.
    QCOMPARE(s->highlightedRows(), std::vector<int>{rowAfter});

    // Nothing to move in an empty table, nor when no row is highlighted.
    auto e = fileTable();
    // An empty source and an empty highlight both return false and leave s untouched.
    QVERIFY(!Moves::moveHighlightedRows(*e, *r));
    s->setHighlightedRows({});
    QVERIFY(!Moves::moveHighlightedRows(*s, *r));
    QCOMPARE(rows(*s), fromAfter);
}

void TestMoves::movesAllRows_data()
{
    QTest::addColumn<QStringList>("from");
    QTest::addColumn<QStringList>("to");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QStringList>("toAfter");
    QTest::newRow("into an empty table") << QStringList{"a|/d|1", "b|/d|2"} << QStringList{} << true
                                         << QStringList{"a|/d|1", "b|/d|2"};
    QTest::newRow("appended after existing rows") << QStringList{"a|/d|1", "b|/d|2"} << QStringList{"z|/e|9"} << true
                                                  << QStringList{"z|/e|9", "a|/d|1", "b|/d|2"};
    QTest::newRow("empty table moves nothing")
        << QStringList{} << QStringList{"z|/e|9"} << false << QStringList{"z|/e|9"};
}

void TestMoves::movesAllRows()
{
    QFETCH(QStringList, from);
    QFETCH(QStringList, to);
    QFETCH(bool, moved);
    QFETCH(QStringList, toAfter);
    auto s = fileTable();
    auto r = fileTable();
    fill(*s, from);
    fill(*r, to);
    QCOMPARE(Moves::moveAllRows(*s, *r), moved);
    // Afterwards s reads as empty, a header and one blank row, whether anything moved or not.
    QCOMPARE(rows(*s), QStringList{"||"});
    QCOMPARE(s->RowCount(), 2);
    QCOMPARE(rows(*r), toAfter);
}

void TestMoves::repeatingMovesTheFollowingRows()
{
    auto s = fileTable();
    auto r = fileTable();
    fill(*s, {"a|/d|1", "b|/d|2", "c|/d|3"});
    // Row 2 is b. Once it moves, c fills row 2 and the current row stays on it.
    s->setRow(2);
    QVERIFY(Moves::moveCurrentRow(*s, *r));
    QCOMPARE(s->Row(), 2);
    QVERIFY(Moves::moveCurrentRow(*s, *r));
    // The last row went; the current row falls back to the new last row.
    QCOMPARE(s->Row(), 1);
    // Both moves appended in turn to the empty r, and the first replaced its blank row.
    QCOMPARE(rows(*r), (QStringList{"b|/d|2", "c|/d|3"}));
}

void TestMoves::bigTablesChangeWithoutAReset()
{
    // A single move out of a big table removes one row; the views are not
    // reset (a reset re-lays out every row).
    auto s = fileTable();
    auto r = fileTable();
    QStringList many;
    for (int i = 0; i < 1000; ++i)
        many << QStringLiteral("f%1|/d|%1").arg(i);
    fill(*s, many);
    fill(*r, {"z|/e|9"});
    // The spies count the signals each model sends during the single move.
    QSignalSpy sReset(s.get(), &QAbstractItemModel::modelReset);
    QSignalSpy sRemoved(s.get(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy rInserted(r.get(), &QAbstractItemModel::rowsInserted);
    s->setRow(500);
    QVERIFY(Moves::moveCurrentRow(*s, *r));
    QCOMPARE(sReset.count(), 0);
    QCOMPARE(sRemoved.count(), 1);
    QCOMPARE(rInserted.count(), 1);
    // The header plus the 999 rows left.
    QCOMPARE(s->RowCount(), 1000);
}

QTEST_GUILESS_MAIN(TestMoves)
#include "tst_Moves.moc"
