#include "model/GridModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

GridModel *makeGrid(QObject *parent)
{
    return new GridModel({QStringLiteral("Filename"), QStringLiteral("Directory"), QStringLiteral("Size")},
                         {200, 400, 100}, parent);
}

std::vector<QString> rows(int first, int count)
{
    std::vector<QString> cells;
    for (int r = first; r < first + count; ++r)
        cells.insert(cells.end(), {QStringLiteral("n%1").arg(r), QStringLiteral("/d%1").arg(r), QString::number(r)});
    return cells;
}

} // namespace

class tst_GridModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsAsEmptyTable();
    void changesPassTheModelTester();
    void appendToEmptyReplacesBlankRow();
    void removeDataRow();
    void batchIsOneReset();
    void rowAndWidths();
    void rowIsInsideWhenViewsHear_data();
    void rowIsInsideWhenViewsHear();
    void outOfRangeCellsAreHarmless();
    void clearCellsTellsOnceForTheSpan();
};

void tst_GridModel::startsAsEmptyTable()
{
    GridModel *grid = makeGrid(this);
    QCOMPARE(grid->RowCount(), 2);
    QCOMPARE(grid->ColCount(), 3);
    QVERIFY(grid->isEmpty());
    QCOMPARE(grid->cell(1, 0), QStringLiteral("Directory"));
    QCOMPARE(grid->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Size"));
    QCOMPARE(grid->rowCount(), 1); // the blank row shows
    QCOMPARE(grid->Row(), 1);
    QCOMPARE(grid->colWidth(1), 400);
}

void tst_GridModel::changesPassTheModelTester()
{
    GridModel *grid = makeGrid(this);
    QAbstractItemModelTester tester(grid, QAbstractItemModelTester::FailureReportingMode::QtTest);
    grid->appendRows(rows(1, 5));
    grid->appendRows(rows(6, 3));
    grid->setCell(0, 2, QStringLiteral("changed"));
    grid->setCell(0, 0, QStringLiteral("Name"));
    grid->removeDataRow(1);
    grid->removeDataRow(7);
    grid->setRowCount(10);
    grid->setRowCount(3);
    {
        GridModel::Batch batch(*grid);
        grid->setRowCount(50);
        for (int r = 1; r < 50; ++r)
            grid->setCell(1, r, QString::number(r));
        grid->removeDataRow(3);
    }
    grid->clear();
    QVERIFY(grid->isEmpty());
    QCOMPARE(grid->cell(0, 0), QStringLiteral("Name"));
}

void tst_GridModel::appendToEmptyReplacesBlankRow()
{
    GridModel *grid = makeGrid(this);
    grid->appendRows(rows(1, 2));
    QCOMPARE(grid->RowCount(), 3);
    QCOMPARE(grid->cell(0, 1), QStringLiteral("n1"));
    grid->appendRows(rows(3, 1));
    QCOMPARE(grid->RowCount(), 4);
    QCOMPARE(grid->cell(2, 3), QStringLiteral("3"));
    // An incomplete last row is left out.
    std::vector<QString> partial = rows(4, 1);
    partial.pop_back();
    grid->appendRows(std::move(partial));
    QCOMPARE(grid->RowCount(), 4);
}

void tst_GridModel::removeDataRow()
{
    GridModel *grid = makeGrid(this);
    grid->appendRows(rows(1, 3));
    grid->setRow(3);
    grid->removeDataRow(2);
    QCOMPARE(grid->RowCount(), 3);
    QCOMPARE(grid->cell(0, 2), QStringLiteral("n3"));
    QCOMPARE(grid->Row(), 2); // the current row stays inside the table
    grid->removeDataRow(0); // the header row is not a data row
    grid->removeDataRow(9);
    QCOMPARE(grid->RowCount(), 3);
    grid->removeDataRow(1);
    grid->removeDataRow(1);
    QCOMPARE(grid->RowCount(), 2);
    QVERIFY(grid->isEmpty());
    QCOMPARE(grid->cell(0, 1), QString());
}

void tst_GridModel::batchIsOneReset()
{
    GridModel *grid = makeGrid(this);
    QSignalSpy resets(grid, &QAbstractItemModel::modelReset);
    QSignalSpy changes(grid, &QAbstractItemModel::dataChanged);
    QSignalSpy inserts(grid, &QAbstractItemModel::rowsInserted);
    {
        GridModel::Batch outer(*grid);
        GridModel::Batch inner(*grid);
        grid->appendRows(rows(1, 1000));
        for (int r = 1; r <= 1000; ++r)
            grid->setCell(0, r, QStringLiteral("x"));
    }
    QCOMPARE(resets.size(), 1);
    QCOMPARE(changes.size(), 0);
    QCOMPARE(inserts.size(), 0);
    QCOMPARE(grid->RowCount(), 1001);
}

void tst_GridModel::rowAndWidths()
{
    GridModel *grid = makeGrid(this);
    QSignalSpy rowSpy(grid, &GridModel::currentRowChanged);
    QSignalSpy widthSpy(grid, &GridModel::columnWidthChanged);
    grid->appendRows(rows(1, 4));
    grid->setRow(4);
    grid->setRow(99); // clamped to the last row
    grid->setRow(0); // clamped to the first data row
    QCOMPARE(grid->Row(), 1);
    QCOMPARE(rowSpy.size(), 2);
    grid->setRowCount(2);
    // Views hear of a new width once, with its column; the same width again
    // or a column the table does not have tells them nothing and changes no
    // other width.
    grid->setColWidth(0, 150);
    grid->setColWidth(0, 150);
    grid->setColWidth(3, 10);
    grid->setColWidth(-1, 10);
    QCOMPARE(widthSpy.size(), 1);
    QCOMPARE(widthSpy[0], (QVariantList{0, 150}));
    QCOMPARE(grid->colWidth(2), 100);
}

void tst_GridModel::rowIsInsideWhenViewsHear_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<int>("rowAfter");
    // Five data rows, the current one the last.
    QTest::newRow("last row removed") << 0 << 4;
    QTest::newRow("rows dropped") << 1 << 2;
    QTest::newRow("rows dropped in a batch") << 2 << 2;
    QTest::newRow("row set in a batch") << 3 << 3;
}

void tst_GridModel::rowIsInsideWhenViewsHear()
{
    QFETCH(int, change);
    QFETCH(int, rowAfter);
    GridModel *grid = makeGrid(this);
    grid->appendRows(rows(1, 5));
    grid->setRow(5);
    // A view that hears of a change reads Row at once: it must name a row of
    // the table, and the change of Row comes once, after the rows changed.
    QStringList heard;
    const auto hear = [&](const char *what) {
        heard << QStringLiteral("%1 %2/%3").arg(QLatin1String(what)).arg(grid->Row()).arg(grid->RowCount());
    };
    connect(grid, &QAbstractItemModel::rowsRemoved, this, [&] { hear("removed"); });
    connect(grid, &QAbstractItemModel::modelReset, this, [&] { hear("reset"); });
    connect(grid, &GridModel::currentRowChanged, this, [&] { hear("row"); });
    switch (change) {
    case 0: grid->removeDataRow(5); break;
    case 1: grid->setRowCount(3); break;
    case 2: {
        GridModel::Batch batch(*grid);
        grid->setRowCount(3);
        break;
    }
    default: {
        GridModel::Batch batch(*grid);
        grid->setRow(1);
        grid->setRow(rowAfter);
        break;
    }
    }
    const QString structure = change == 0 || change == 1 ? QStringLiteral("removed") : QStringLiteral("reset");
    const QString after = QStringLiteral("%1/%2").arg(rowAfter).arg(grid->RowCount());
    QCOMPARE(heard, (QStringList{structure + u' ' + after, QStringLiteral("row ") + after}));
}

void tst_GridModel::outOfRangeCellsAreHarmless()
{
    GridModel *grid = makeGrid(this);
    grid->setCell(-1, 1, QStringLiteral("x"));
    grid->setCell(3, 1, QStringLiteral("x"));
    grid->setCell(0, 2, QStringLiteral("x"));
    QCOMPARE(grid->cell(-1, 0), QString());
    QCOMPARE(grid->cell(0, 5), QString());
    QVERIFY(grid->isEmpty());
}

void tst_GridModel::clearCellsTellsOnceForTheSpan()
{
    GridModel *grid = makeGrid(this);
    QAbstractItemModelTester tester(grid, QAbstractItemModelTester::FailureReportingMode::QtTest);
    grid->appendRows(rows(1, 6));
    QSignalSpy changes(grid, &QAbstractItemModel::dataChanged);
    grid->clearCells(0, {2, 5, 3, 0, 9}); // rows outside the data rows are left alone
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes[0][0].value<QModelIndex>(), grid->index(1, 0));
    QCOMPARE(changes[0][1].value<QModelIndex>(), grid->index(4, 0));
    for (int row = 1; row <= 6; ++row)
        QCOMPARE(grid->cell(0, row).isEmpty(), row == 2 || row == 3 || row == 5);
    QCOMPARE(grid->cell(1, 2), QStringLiteral("/d2"));
    grid->clearCells(0, {0, 7});
    grid->clearCells(3, {1});
    QCOMPARE(changes.size(), 1);
}

QTEST_GUILESS_MAIN(tst_GridModel)
#include "tst_GridModel.moc"
