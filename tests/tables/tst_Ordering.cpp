/*
 * Checks Ordering::reorder, which sorts the data rows of an extension or file table by a SortState
 * of column key (0 to 2) and reverse flag. It returns whether any row moved and keeps the header
 * and the current row's number. Fixed cases spell out the expected order. Random cases compare
 * against referenceOrder, which builds each row's Ordering::sortText, sorts the texts with
 * sortTexts and lays them out in the direction Ordering::ascending gives. Rows with equal sort
 * texts may come in either order, so those checks compare sort texts row by row and cells as a
 * multiset. The generators are seeded from the data row, so every run draws the same tables.
 */
#include "model/TextHelpers.h"
#include "model/Workspace.h"
#include "support/TableFixture.h"
#include "tables/Ordering.h"

#include <QRandomGenerator>
#include <QTest>

using namespace TableFixture;

namespace {

// The ordering written out step by step: build every sort text, sort them
// with sortTexts and lay them out from row 1 down (ascending) or from the
// last row up (descending). Returned as the sort texts row by row.
QStringList referenceOrder(const GridModel &grid, const SortState &state)
{
    // Row 0 is the header; data rows run from 1 to n.
    const int n = grid.RowCount() - 1;
    QList<QString> texts;
    for (int r = 1; r <= n; ++r)
        texts << Ordering::sortText(grid, state.key, r);
    sortTexts(texts, int(texts.size()));
    QStringList out(n);
    for (int j = 0; j < n; ++j)
        out[Ordering::ascending(state) ? j : n - 1 - j] = texts[j];
    return out;
}

// Gives the sort texts of the rows as they now stand, for comparison with referenceOrder.
QStringList sortTexts(const GridModel &grid, const SortState &state)
{
    QStringList out;
    for (int r = 1; r < grid.RowCount(); ++r)
        out << Ordering::sortText(grid, state.key, r);
    return out;
}

// The rows as a multiset: a reorder only moves them.
QStringList sortedRows(const GridModel &grid)
{
    QStringList out = rows(grid);
    out.sort();
    return out;
}

} // namespace

class TestOrdering : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void orders_data();
    void orders();
    void emptyAndSingleTablesStay_data();
    void emptyAndSingleTablesStay();
    void reverseTwiceGivesBackTheOrder();
    void currentRowAndCellTextsStay();
    void matchesTheStepByStepOrdering_data();
    void matchesTheStepByStepOrdering();
    void rowsRemovedAndAppendedOneByOne_data();
    void rowsRemovedAndAppendedOneByOne();
};

// The direction of a key comes from the expected rows, not from reverse alone. Names and
// extensions run A to Z; counts, amounts and sizes come largest first; directories run Z to A;
// reverse turns each of these around.
void TestOrdering::orders_data()
{
    QTest::addColumn<bool>("extension");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QStringList>("expected");

    const QStringList exts
        = {"TXT|5|999| 10.00", "|2|1 000| 20.00", "DOC|5|12 345 678| 30.00", "BAK|12|2 000 000| 40.00"};
    QTest::newRow("extension ascending, empty extension first")
        << true << 0 << false << exts
        << QStringList{"|2|1 000| 20.00", "BAK|12|2 000 000| 40.00", "DOC|5|12 345 678| 30.00", "TXT|5|999| 10.00"};
    QTest::newRow("extension reversed, empty extension last")
        << true << 0 << true << exts
        << QStringList{"TXT|5|999| 10.00", "DOC|5|12 345 678| 30.00", "BAK|12|2 000 000| 40.00", "|2|1 000| 20.00"};
    // TXT and DOC both have 5 files. The tie goes by extension in the key's direction, so TXT
    // precedes DOC.
    QTest::newRow("files largest first, equal files by later extension")
        << true << 1 << false << exts
        << QStringList{"BAK|12|2 000 000| 40.00", "TXT|5|999| 10.00", "DOC|5|12 345 678| 30.00", "|2|1 000| 20.00"};
    QTest::newRow("files reversed") << true << 1 << true << exts
                                    << QStringList{"|2|1 000| 20.00", "DOC|5|12 345 678| 30.00", "TXT|5|999| 10.00",
                                                   "BAK|12|2 000 000| 40.00"};
    // Amounts compare as numbers, so 12 345 678 precedes 2 000 000 although its text sorts lower.
    QTest::newRow("amount numeric, largest first")
        << true << 2 << false << exts
        << QStringList{"DOC|5|12 345 678| 30.00", "BAK|12|2 000 000| 40.00", "|2|1 000| 20.00", "TXT|5|999| 10.00"};
    QTest::newRow("amount ties: later extension first")
        << true << 2 << false << QStringList{"A|1|50|x", "C|1|50|x", "B|1|50|x"}
        << QStringList{"C|1|50|x", "B|1|50|x", "A|1|50|x"};

    const QStringList files = {"alpha.txt|/d/a|10", "Zeta.txt|/d/a|9", "b.txt|/d/b|1 000", "a.txt|/d/b|10"};
    // Names compare by code unit: "Z" (90) is below "a" (97), so Zeta.txt leads.
    QTest::newRow("filename: upper case before lower case")
        << false << 0 << false << files
        << QStringList{"Zeta.txt|/d/a|9", "a.txt|/d/b|10", "alpha.txt|/d/a|10", "b.txt|/d/b|1 000"};
    QTest::newRow("filename reversed") << false << 0 << true << files
                                       << QStringList{"b.txt|/d/b|1 000", "alpha.txt|/d/a|10", "a.txt|/d/b|10",
                                                      "Zeta.txt|/d/a|9"};
    QTest::newRow("directory Z to A, names Z to A within")
        << false << 1 << false << files
        << QStringList{"b.txt|/d/b|1 000", "a.txt|/d/b|10", "alpha.txt|/d/a|10", "Zeta.txt|/d/a|9"};
    QTest::newRow("directory reversed") << false << 1 << true << files
                                        << QStringList{"Zeta.txt|/d/a|9", "alpha.txt|/d/a|10", "a.txt|/d/b|10",
                                                       "b.txt|/d/b|1 000"};
    QTest::newRow("size largest first, ties by later name")
        << false << 2 << false << files
        << QStringList{"b.txt|/d/b|1 000", "alpha.txt|/d/a|10", "a.txt|/d/b|10", "Zeta.txt|/d/a|9"};
    QTest::newRow("size reversed") << false << 2 << true << files
                                   << QStringList{"Zeta.txt|/d/a|9", "a.txt|/d/b|10", "alpha.txt|/d/a|10",
                                                  "b.txt|/d/b|1 000"};
    // Reversed key 1 lists directories ascending, /d/a before /d/a b before /d/ab, with TAB after
    // the directory sorting below the blank and every letter.
    QTest::newRow("directory that is a prefix of another: TAB sorts below letters")
        << false << 1 << true << QStringList{"x|/d/ab|1", "y|/d/a|1", "z|/d/a b|1"}
        << QStringList{"y|/d/a|1", "z|/d/a b|1", "x|/d/ab|1"};
    // Blanks stay in the cells, and the empty size sorts below 5 and 7, so it comes last when the
    // largest comes first.
    QTest::newRow("blanks kept, empty size stays empty")
        << false << 2 << false << QStringList{" a |/d|", "b|/d| 5", "c |/d|7"}
        << QStringList{"c |/d|7", "b|/d| 5", " a |/d|"};
    // The 19-digit size is too wide for the numeric key and is compared as text; the expected
    // order puts it between the grouped 99 999 999 999 999 and 2.
    QTest::newRow("sizes wider than the padding order by text")
        << false << 2 << false << QStringList{"a|/d|1234567890123456789", "b|/d|99 999 999 999 999", "c|/d|2"}
        << QStringList{"b|/d|99 999 999 999 999", "a|/d|1234567890123456789", "c|/d|2"};
}

void TestOrdering::orders()
{
    QFETCH(bool, extension);
    QFETCH(int, key);
    QFETCH(bool, reverse);
    QFETCH(QStringList, input);
    QFETCH(QStringList, expected);
    auto grid = extension ? extensionTable() : fileTable();
    fill(*grid, input);
    Ordering::reorder(*grid, SortState{key, reverse});
    QCOMPARE(rows(*grid), expected);
    // Choosing the same key again changes nothing.
    QVERIFY(!Ordering::reorder(*grid, SortState{key, reverse}));
    QCOMPARE(rows(*grid), expected);
}

void TestOrdering::emptyAndSingleTablesStay_data()
{
    QTest::addColumn<bool>("extension");
    QTest::addColumn<QStringList>("input");
    QTest::newRow("empty extension table") << true << QStringList{};
    QTest::newRow("empty file table") << false << QStringList{};
    QTest::newRow("one extension row") << true << QStringList{"|3|1 000|100.00"};
    QTest::newRow("one file row") << false << QStringList{"a|/d|5"};
}

void TestOrdering::emptyAndSingleTablesStay()
{
    QFETCH(bool, extension);
    QFETCH(QStringList, input);
    auto grid = extension ? extensionTable() : fileTable();
    fill(*grid, input);
    const QStringList before = rows(*grid);
    // Every key and direction: an empty table and a single row both come back unchanged, as a
    // header plus one row.
    for (int key = 0; key < 3; ++key) {
        for (bool reverse : {false, true}) {
            Ordering::reorder(*grid, SortState{key, reverse});
            QCOMPARE(rows(*grid), before);
            QCOMPARE(grid->RowCount(), 2);
        }
    }
}

void TestOrdering::reverseTwiceGivesBackTheOrder()
{
    auto grid = fileTable();
    fill(*grid, {"c|/x|3", "a|/y|1 000", "b|/x|3"});
    // Sizes 3, 1 000 and 3: the two equal sizes are ordered by name, so the whole order is
    // determined and the round trip can be compared exactly.
    Ordering::reorder(*grid, SortState{2, false});
    const QStringList first = rows(*grid);
    Ordering::reorder(*grid, SortState{2, true});
    QVERIFY(rows(*grid) != first);
    Ordering::reorder(*grid, SortState{2, false});
    QCOMPARE(rows(*grid), first);
}

void TestOrdering::currentRowAndCellTextsStay()
{
    auto grid = extensionTable();
    fill(*grid, {"A|1|1|x", "B|2|2|y", "C|3|3|z"});
    grid->setRow(3);
    QVERIFY(Ordering::reorder(*grid, SortState{0, true}));
    // The current row keeps its number, 3, while its content changes: reversed by extension, row 3
    // now holds A.
    QCOMPARE(grid->Row(), 3);
    QCOMPARE(grid->RowCount(), 4);
    QCOMPARE(grid->cell(0, 0), QStringLiteral("Extension"));
    QCOMPARE(grid->cell(0, 3), QStringLiteral("A"));
}

void TestOrdering::matchesTheStepByStepOrdering_data()
{
    QTest::addColumn<bool>("extension");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("reverse");
    // Many rows of well-formed numbers take another way to the same order.
    QTest::addColumn<bool>("many");
    // 2 × 2 × 3 × 2 = 24 rows, covering each table kind, key and direction, with few rows and with
    // many.
    for (bool many : {false, true})
        for (bool extension : {true, false})
            for (int key = 0; key < 3; ++key)
                for (bool reverse : {false, true})
                    QTest::addRow("%s%s key %d%s", many ? "many " : "", extension ? "extensions" : "files", key,
                                  reverse ? " reversed" : "")
                        << extension << key << reverse << many;
}

void TestOrdering::matchesTheStepByStepOrdering()
{
    QFETCH(bool, extension);
    QFETCH(int, key);
    QFETCH(bool, reverse);
    QFETCH(bool, many);
    // Short texts from a small alphabet, so prefixes, ties, control
    // characters below TAB, blanks and numbers of every shape meet.
    QRandomGenerator random(uint(key * 7 + reverse * 3 + extension));
    // Eight characters, blanks and two control characters among them. Each word takes 0 to 3 of
    // them.
    const QString alphabet = QStringLiteral("ab B \x01\x08/");
    const auto word = [&] {
        QString w;
        for (int i = int(random.bounded(4)); i > 0; --i)
            w += alphabet.at(random.bounded(alphabet.size()));
        return w;
    };
    const auto number = [&] {
        // The number shapes are: empty; a leading zero and a digit; a digit from 1 to 4 followed
        // by up to 21 nines, grouped, up to 22 digits; a word that is no number; or a grouped
        // number below 2 000 000. many forces the last shape.
        switch (many ? 4 : random.bounded(5)) {
        case 0: return QString();
        case 1: return QStringLiteral("0%1").arg(random.bounded(10));
        case 2: return groupDigits(QString::number(random.bounded(1, 5)) + QString(int(random.bounded(22)), u'9'));
        case 3: return word();
        default: return groupDigits(QString::number(random.bounded(2000000)));
        }
    };
    auto grid = extension ? extensionTable() : fileTable();
    QStringList input;
    // Makes 400 or 6 000 rows, then repeats the first 20, for 420 or 6 020 in all.
    for (int i = 0; i < (many ? 6000 : 400); ++i) {
        // Extension rows are word|number|number|word; file rows are name|directory|size, with the
        // directory ending in x so it is never empty.
        if (extension)
            input << QStringList{word(), number(), number(), word()}.join(u'|');
        else
            input << QStringList{word(), word() + u'x', number()}.join(u'|');
    }
    // Some identical rows, and some rows already in order at the top.
    input << input.mid(0, 20);
    // A number column shows its numbers as the tables write them.
    const auto fillShown = [&](const QStringList &rows) {
        fill(*grid, rows);
        // Columns from 1 on are written again through set; column 0, the extension or name, stays
        // as filled.
        for (int row = 1; row < grid->RowCount(); ++row) {
            for (int col = 1; col < grid->ColCount(); ++col)
                set(*grid, col, row, grid->cell(col, row));
        }
    };
    fillShown(input);
    // Rows whose padded key differs only in leading blanks have equal sort
    // texts; either order is right, and neither cell may lose its blanks. So
    // the sort texts are compared row by row and the rows as a set.
    const SortState state{key, reverse};
    // The expected order is taken before reorder changes the table.
    const QStringList expected = referenceOrder(*grid, state);
    const QStringList cells = sortedRows(*grid);
    Ordering::reorder(*grid, state);
    QCOMPARE(sortTexts(*grid, state), expected);
    QCOMPARE(sortedRows(*grid), cells);

    // Rows appended to an ordered table are merged to the same result.
    QStringList more = rows(*grid);
    // 30 earlier rows are appended to the ordered rows and the table is filled again; reorder must
    // reach the reference order once more.
    more << input.mid(100, 30);
    fillShown(more);
    const QStringList expectedMore = referenceOrder(*grid, state);
    const QStringList cellsMore = sortedRows(*grid);
    Ordering::reorder(*grid, state);
    QCOMPARE(sortTexts(*grid, state), expectedMore);
    QCOMPARE(sortedRows(*grid), cellsMore);
}

void TestOrdering::rowsRemovedAndAppendedOneByOne_data()
{
    // Uses the same 24 rows; this test does not read the many column.
    matchesTheStepByStepOrdering_data();
}

// A table once ordered then changes a row at a time, the way moves and
// deletions change it, and is ordered again after each change: the result
// is always the step-by-step ordering, the current row stays, and a change
// that is no removal or append is not mistaken for one.
void TestOrdering::rowsRemovedAndAppendedOneByOne()
{
    QFETCH(bool, extension);
    QFETCH(int, key);
    QFETCH(bool, reverse);
    QRandomGenerator random(uint(key * 11 + reverse * 5 + extension + 100));
    // Few distinct texts, so ties and equal fields are common.
    const auto pick = [&](const QStringList &from) { return from.at(random.bounded(int(from.size()))); };
    // A few distinct words, among them an empty one, prefixes, a leading blank and a control
    // character, so equal fields are common.
    const QStringList words = {"", "a", "b", "ab", "B", " a", "a\x01", "ba"};
    // Figures as the tables show them: digits grouped, too long for the key.
    const QStringList numbers = {"", "5", "999", "1 000", "12 345", "1234567890123456789"};
    const auto row = [&] {
        if (extension)
            return QStringList{pick(words), pick(numbers.mid(1)), pick(numbers), pick(words)}.join(u'|');
        return QStringList{pick(words), pick(words) + u'd', pick(numbers)}.join(u'|');
    };
    const auto cellsOf = [&](const QString &text) {
        std::vector<QString> cells;
        const QStringList parts = text.split(u'|');
        for (const QString &part : parts)
            cells.push_back(part);
        return cells;
    };
    auto grid = extension ? extensionTable() : fileTable();
    QStringList input;
    for (int i = 0; i < 60; ++i)
        input << row();
    fill(*grid, input);
    const SortState state{key, reverse};
    Ordering::reorder(*grid, state);
    // 150 steps, each making one random change.
    for (int step = 0; step < 150; ++step) {
        const int n = grid->RowCount() - 1;
        switch (random.bounded(4)) {
        case 0:
            // Removes a random data row, but only when more than two are left.
            if (n > 2)
                grid->removeDataRow(1 + int(random.bounded(n)));
            break;
        // Overwrites one cell in any column, a change that is neither a removal nor an append.
        case 1:
            set(*grid, int(random.bounded(grid->ColCount())), 1 + int(random.bounded(n)),
                pick(extension ? numbers : words));
            break;
        default: append(*grid, cellsOf(row())); break;
        }
        // In about a third of the steps one more row is appended, so a removal and an append can
        // come together.
        if (random.bounded(3) == 0)
            append(*grid, cellsOf(row()));
        // Picks a random current row; reorder must leave its number unchanged.
        grid->setRow(1 + int(random.bounded(grid->RowCount() - 1)));
        const int current = grid->Row();
        const QStringList expected = referenceOrder(*grid, state);
        const QStringList cells = sortedRows(*grid);
        Ordering::reorder(*grid, state);
        QCOMPARE(sortTexts(*grid, state), expected);
        QCOMPARE(sortedRows(*grid), cells);
        QCOMPARE(grid->Row(), current);
        // Ordered again, it stays as it is.
        QVERIFY(!Ordering::reorder(*grid, state));
    }
}

QTEST_GUILESS_MAIN(TestOrdering)
#include "tst_Ordering.moc"
