/*
 * Exercises GridModel, a table whose row 0 holds the column headers and whose later rows hold
 * data, through both its own row-and-column calls and the Qt item-model interface that views see.
 * Helpers build a three-column text table or a four-column table with count and percent formats,
 * and fill it from flat cell vectors where each run of column-count strings is one row. Several
 * tests attach QAbstractItemModelTester so appends, removals, resizes and batches are checked
 * against Qt's model rules, while signal spies count resets, data changes and current-row notices.
 * GridModel::cell and setCell take the column first and the row second.
 */
#include "model/GridModel.h"
#include "model/TextHelpers.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// Builds a three-column table owned by the test object, so Qt deletes it along with the test; the
// empty braces are the format list.
GridModel *makeGrid(QObject *parent)
{
    return new GridModel({QStringLiteral("Filename"), QStringLiteral("Directory"), QStringLiteral("Size")},
                         {200, 400, 100}, {}, parent);
}

// "Extension", "Files", "Amount", "%": a text column and three numbers.
GridModel *makeNumberGrid(QObject *parent)
{
    using F = GridModel::Format;
    return new GridModel(
        {QStringLiteral("Extension"), QStringLiteral("Files"), QStringLiteral("Amount"), QStringLiteral("%")},
        {80, 60, 100, 60}, {F::Text, F::Count, F::Count, F::Percent}, parent);
}

// Row k of a number table: "e<k>", k files, k * 1000003 bytes, k percent.
qint64 bytesOf(int k)
{
    // Taken in qint64 so a large k cannot overflow int; for example, row 3 holds 3 * 1000003 =
    // 3000009 bytes.
    return qint64(k) * 1000003;
}

// Each row adds four cells and four numbers in column order; the number columns get blank strings
// as cells, so their text comes from the numbers alone.
void appendNumberRows(GridModel &grid, int first, int count)
{
    std::vector<QString> cells;
    std::vector<qint64> numbers;
    for (int k = first; k < first + count; ++k) {
        cells.insert(cells.end(), {QStringLiteral("e%1").arg(k), QString(), QString(), QString()});
        // The text column's number is 0, and the share goes through GridModel::percentBits so it
        // can travel in the qint64 vector; percent(3, r) later reads k back as a double.
        numbers.insert(numbers.end(), {0, k, bytesOf(k), GridModel::percentBits(double(k))});
    }
    grid.appendRows(std::move(cells), std::move(numbers));
}

// Flat cells for rows first to first+count-1, three per row, as name "n<r>", directory "/d<r>" and
// size r as text; rows(1, 2) gives n1, /d1, 1, n2, /d2, 2.
std::vector<QString> rows(int first, int count)
{
    std::vector<QString> cells;
    for (int r = first; r < first + count; ++r)
        cells.insert(cells.end(), {QStringLiteral("n%1").arg(r), QStringLiteral("/d%1").arg(r), QString::number(r)});
    return cells;
}

} // namespace

// Each slot is one Qt Test case; a slot ending in _data supplies the rows for the slot of the same
// name without that suffix.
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
    void numbersShowAsText_data();
    void numbersShowAsText();
    void numbersFollowTheirRows_data();
    void numbersFollowTheirRows();
};

void tst_GridModel::startsAsEmptyTable()
{
    GridModel *grid = makeGrid(this);
    // A new table counts the header in RowCount, so it is 2 (header plus one blank data row),
    // while Qt's rowCount, which leaves the header out, is 1; isEmpty still holds and the current
    // row starts at 1.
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
    // Runs each kind of change under the model tester, including removal of the last of seven data
    // rows and a batch that grows, fills and shrinks the table; the header text set before clear
    // must survive it.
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
    // The first append replaces the blank data row instead of following it, so two rows give
    // RowCount 3, not 4.
    grid->appendRows(rows(1, 2));
    QCOMPARE(grid->RowCount(), 3);
    QCOMPARE(grid->cell(0, 1), QStringLiteral("n1"));
    grid->appendRows(rows(3, 1));
    QCOMPARE(grid->RowCount(), 4);
    QCOMPARE(grid->cell(2, 3), QStringLiteral("3"));
    // An incomplete last row is left out.
    std::vector<QString> partial = rows(4, 1);
    // Two of three cells remain for row 4, fewer than a full row, so RowCount stays 4.
    partial.pop_back();
    grid->appendRows(std::move(partial));
    QCOMPARE(grid->RowCount(), 4);
}

void tst_GridModel::removeDataRow()
{
    GridModel *grid = makeGrid(this);
    grid->appendRows(rows(1, 3));
    // With the current row at 3, removing row 2 leaves row 2 as the last data row; removing row 0
    // or row 9 changes nothing, and removing both remaining rows leaves one blank row (RowCount
    // 2), not none.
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
        // Nested Batch scopes hold back the fine-grained signals until the outer one ends, which
        // sends a single modelReset for 1000 appends and 1000 cell edits.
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
    // setRow(4) and the clamp of 0 to 1 each move the row and notify; 99 clamps to 4, which is
    // already current, so only two notices arrive.
    grid->setRow(4);
    grid->setRow(99); // clamped to the last row
    grid->setRow(0); // clamped to the first data row
    QCOMPARE(grid->Row(), 1);
    QCOMPARE(rowSpy.size(), 2);
    // setRowCount counts the header row, so 2 leaves one data row.
    grid->setRowCount(2);
    // Views hear of a new width once, with its column; the same width again
    // or a column the table does not have tells them nothing and changes no
    // other width.
    grid->setColWidth(0, 150);
    grid->setColWidth(0, 150);
    grid->setColWidth(3, 10);
    grid->setColWidth(-1, 10);
    QCOMPARE(widthSpy.size(), 1);
    // Each columnWidthChanged emission carries the column and the new width as its two arguments.
    QCOMPARE(widthSpy[0], (QVariantList{0, 150}));
    QCOMPARE(grid->colWidth(2), 100);
}

void tst_GridModel::rowIsInsideWhenViewsHear_data()
{
    // change picks the edit made in the test below; rowAfter is the current row the views should
    // read when they hear of it.
    QTest::addColumn<int>("change");
    QTest::addColumn<int>("rowAfter");
    // Five data rows, the current one the last.
    QTest::newRow("last row removed") << 0 << 4;
    // setRowCount(3) keeps two data rows, so row 5 clamps to 2.
    QTest::newRow("rows dropped") << 1 << 2;
    // The same shrink inside a Batch, heard as a single modelReset instead of rowsRemoved.
    QTest::newRow("rows dropped in a batch") << 2 << 2;
    // Inside a batch the row goes to 1 and then 3; views hear one row notice, with only the final
    // value.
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
        // Records each signal together with the Row and RowCount the model reports at that moment,
        // for example "removed 4/5" after the last of five rows goes.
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
    // Plain edits are heard as rowsRemoved and batched ones as modelReset; either way exactly two
    // notices are expected, the structural one first and then the row.
    const QString structure = change == 0 || change == 1 ? QStringLiteral("removed") : QStringLiteral("reset");
    const QString after = QStringLiteral("%1/%2").arg(rowAfter).arg(grid->RowCount());
    QCOMPARE(heard, (QStringList{structure + u' ' + after, QStringLiteral("row ") + after}));
}

void tst_GridModel::outOfRangeCellsAreHarmless()
{
    GridModel *grid = makeGrid(this);
    // A negative column, column 3 of a three-column table, or row 2 when only row 1 exists all
    // leave the table unchanged, and reads outside it return an empty string.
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
    // The valid rows 2, 5 and 3 are cleared with one dataChanged that spans from the lowest to the
    // highest of them; in model indices, which leave out the header, that span is 1 to 4.
    grid->clearCells(0, {2, 5, 3, 0, 9}); // rows outside the data rows are left alone
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes[0][0].value<QModelIndex>(), grid->index(1, 0));
    QCOMPARE(changes[0][1].value<QModelIndex>(), grid->index(4, 0));
    for (int row = 1; row <= 6; ++row)
        QCOMPARE(grid->cell(0, row).isEmpty(), row == 2 || row == 3 || row == 5);
    // Only the named column is cleared, so column 1 of row 2 keeps its text.
    QCOMPARE(grid->cell(1, 2), QStringLiteral("/d2"));
    // With no valid row, or with a column outside the table, clearCells sends nothing.
    grid->clearCells(0, {0, 7});
    grid->clearCells(3, {1});
    QCOMPARE(changes.size(), 1);
}

void tst_GridModel::numbersShowAsText_data()
{
    // Count cells group the digits in threes with spaces up to eighteen digits; the qint64 maximum
    // has nineteen and is shown without groups.
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << QStringLiteral("0");
    QTest::newRow("three digits") << qint64(999) << QStringLiteral("999");
    QTest::newRow("four digits") << qint64(1000) << QStringLiteral("1 000");
    QTest::newRow("above 2^32") << qint64(5000000000) << QStringLiteral("5 000 000 000");
    QTest::newRow("eighteen digits") << qint64(999999999999999999) << QStringLiteral("999 999 999 999 999 999");
    // A sparse file may claim nearly 8 EiB: exact, though no double holds it.
    QTest::newRow("nineteen digits stay ungrouped")
        << std::numeric_limits<qint64>::max() << QStringLiteral("9223372036854775807");
}

void tst_GridModel::numbersShowAsText()
{
    QFETCH(qint64, value);
    QFETCH(QString, text);
    GridModel *grid = makeNumberGrid(this);
    // One data row holding the text "iso", the value as its file count, value - 1 as its amount
    // (which is -1 for the zero case) and a 4.645 percent share.
    grid->appendRows({QStringLiteral("iso"), QString(), QString(), QString()},
                     {0, value, value - 1, GridModel::percentBits(4.645)});
    QCOMPARE(grid->cell(1, 1), text);
    QCOMPARE(grid->number(1, 1), value);
    QCOMPARE(grid->number(2, 1), value - 1);
    const QModelIndex files = grid->index(0, 1);
    QCOMPARE(grid->data(files, Qt::DisplayRole).toString(), text);
    // RawValueRole returns the stored qint64 for a number column and the text itself for a text
    // column.
    QCOMPARE(grid->data(files, GridModel::RawValueRole), QVariant(value));
    QCOMPARE(grid->data(grid->index(0, 0), GridModel::RawValueRole), QVariant(QStringLiteral("iso")));
    // The share keeps every digit; its text shows two decimals.
    QCOMPARE(grid->cell(3, 1), QStringLiteral("  4.64"));
    QCOMPARE(grid->data(grid->index(0, 3), GridModel::RawValueRole), QVariant(4.645));

    // Set on its own, a number is shown the same way and tells the views.
    QSignalSpy changes(grid, &QAbstractItemModel::dataChanged);
    // Overwrites the value - 1 stored in column 2, and exactly one dataChanged is expected for it.
    grid->setNumber(2, 1, value);
    QCOMPARE(grid->cell(2, 1), text);
    QCOMPARE(grid->number(2, 1), value);
    QCOMPARE(changes.size(), 1);
    // "100.00" already fills all six characters, so no padding shows.
    grid->setPercent(3, 1, 100.0);
    QCOMPARE(grid->cell(3, 1), QStringLiteral("100.00"));
    QCOMPARE(grid->percent(3, 1), 100.0);
    // A text column holds no number.
    grid->setNumber(0, 1, 7);
    QCOMPARE(grid->cell(0, 1), QStringLiteral("iso"));
    // number on a text column reads 0, and the cell's text is left as it was.
    QCOMPARE(grid->number(0, 1), qint64(0));
}

void tst_GridModel::numbersFollowTheirRows_data()
{
    // change is a short command that the test below parses; rows gives, for each data row
    // afterwards, the k whose cells and numbers it should hold, with 0 for a blank row.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QList<int>>("rows"); // k of each data row after it
    QTest::newRow("remove a row") << QStringLiteral("remove 2") << QList<int>{1, 3, 4, 5, 6};
    QTest::newRow("remove rows") << QStringLiteral("remove 2..4") << QList<int>{1, 5, 6};
    // moveDataRow(1, 5) takes row 1 out and puts it at position 5, so rows 2 to 5 shift up one.
    QTest::newRow("move down") << QStringLiteral("move 1 5") << QList<int>{2, 3, 4, 5, 1, 6};
    // moveDataRow(6, 2) puts row 6 at position 2, and rows 2 to 5 shift down one.
    QTest::newRow("move up") << QStringLiteral("move 6 2") << QList<int>{1, 6, 2, 3, 4, 5};
    QTest::newRow("permute") << QStringLiteral("permute") << QList<int>{6, 5, 4, 3, 2, 1};
    // copyRow(5, 2) overwrites row 2 with row 5's cells and numbers, and row 5 stays as it was.
    QTest::newRow("copy a row") << QStringLiteral("copy 5 2") << QList<int>{1, 5, 3, 4, 5, 6};
    // Shrinking to three data rows and growing back to five leaves rows 4 and 5 blank with zero
    // numbers, so dropped numbers do not come back.
    QTest::newRow("shrink and grow") << QStringLiteral("rows 4") << QList<int>{1, 2, 3, 0, 0};
    QTest::newRow("append") << QStringLiteral("append") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8};
    // Clearing leaves the single blank data row.
    QTest::newRow("clear") << QStringLiteral("clear") << QList<int>{0};
}

void tst_GridModel::numbersFollowTheirRows()
{
    QFETCH(QString, change);
    QFETCH(QList<int>, rows);
    GridModel *grid = makeNumberGrid(this);
    QAbstractItemModelTester tester(grid, QAbstractItemModelTester::FailureReportingMode::QtTest);
    appendNumberRows(*grid, 1, 6);
    const QStringList words = change.split(u' ');
    // removeDataRows(2, 3) removes three rows starting at row 2, leaving rows 1, 5 and 6.
    if (words[0] == u"remove" && words[1].contains(u".."))
        grid->removeDataRows(2, 3);
    else if (words[0] == u"remove")
        grid->removeDataRow(words[1].toInt());
    else if (words[0] == u"move")
        grid->moveDataRow(words[1].toInt(), words[2].toInt());
    else if (words[0] == u"permute")
        grid->permuteDataRows({6, 5, 4, 3, 2, 1});
    else if (words[0] == u"copy")
        grid->copyRow(words[1].toInt(), words[2].toInt());
    else if (words[0] == u"rows") {
        grid->setRowCount(words[1].toInt());
        grid->setRowCount(6);
    } else if (words[0] == u"append")
        appendNumberRows(*grid, 7, 2);
    else
        grid->clear();
    // rowCount leaves out the header, so it equals the number of expected data rows.
    QCOMPARE(grid->rowCount(), rows.size());
    for (int r = 1; r <= rows.size(); ++r) {
        const int k = rows[r - 1];
        QCOMPARE(grid->cell(0, r), k == 0 ? QString() : QStringLiteral("e%1").arg(k));
        QCOMPARE(grid->number(1, r), qint64(k));
        QCOMPARE(grid->number(2, r), bytesOf(k));
        QCOMPARE(grid->percent(3, r), double(k));
        // A blank row shows an empty amount rather than a formatted zero; any other row shows
        // bytesOf(k) grouped, as groupedNumber formats it.
        QCOMPARE(grid->cell(2, r), k == 0 ? QString() : groupedNumber(bytesOf(k)));
    }
}

// Runs the tests without a GUI application, since the model needs no widgets.
QTEST_GUILESS_MAIN(tst_GridModel)
#include "tst_GridModel.moc"
