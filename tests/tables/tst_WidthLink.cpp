/*
 * Checks WidthLink::linkWidths, which makes two tables' column widths equal column by column and,
 * only where they differ, calls the given function to decide which table's width wins: true takes
 * the first table's width, false the second's.
 */
#include "support/TableFixture.h"
#include "tables/WidthLink.h"

#include <QTest>

using namespace TableFixture;

class TestWidthLink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void copiesFromTheFocusedTable_data();
    void copiesFromTheFocusedTable();
    void asksOnlyForDifferingColumns();
};

void TestWidthLink::copiesFromTheFocusedTable_data()
{
    QTest::addColumn<bool>("firstFocused");
    QTest::addColumn<QList<int>>("widths");
    // Read with the second row, the fixture's untouched widths are 200, 400 and 100: a focused
    // first table hands over its 50 and its own 400, otherwise the second's 200 and 300 win.
    QTest::newRow("focus in the first table") << true << QList<int>{50, 400, 100};
    QTest::newRow("focus in the second table or in neither") << false << QList<int>{200, 300, 100};
}

void TestWidthLink::copiesFromTheFocusedTable()
{
    QFETCH(bool, firstFocused);
    QFETCH(QList<int>, widths);
    auto first = fileTable();
    auto second = fileTable();
    first->setColWidth(0, 50);
    second->setColWidth(1, 300);
    WidthLink::linkWidths(*first, *second, [&] { return firstFocused; });
    for (int c = 0; c < 3; ++c) {
        QCOMPARE(first->colWidth(c), widths[c]);
        QCOMPARE(second->colWidth(c), widths[c]);
    }
}

void TestWidthLink::asksOnlyForDifferingColumns()
{
    auto first = extensionTable();
    auto second = extensionTable();
    first->setColWidth(1, 10);
    first->setColWidth(3, 30);
    // The focus may move between two columns: each is asked afresh.
    QList<bool> answers{true, false};
    int asked = 0;
    // QList::value gives false past the end, so an extra question would show up only in the count;
    // two questions mean only columns 1 and 3 were asked.
    WidthLink::linkWidths(*first, *second, [&] { return answers.value(asked++); });
    QCOMPARE(asked, 2);
    QCOMPARE(second->colWidth(1), 10);
    // The second answer was false, so column 3 took the second table's untouched 60.
    QCOMPARE(first->colWidth(3), 60);
    // All widths now match, so this call asks nothing and the count stays at 2.
    WidthLink::linkWidths(*first, *second, [&] { return answers.value(asked++); });
    QCOMPARE(asked, 2);
}

QTEST_GUILESS_MAIN(TestWidthLink)
#include "tst_WidthLink.moc"
