// The tables under a filter: the extension tables, the file tables, the
// status texts and the bounds a deletion checks, folded again in steps
// from the file list in memory.
#include "model/Workspace.h"
#include "platform/FileSystem.h"
#include "support/FakeDialogs.h"
#include "support/FakeShell.h"
#include "support/TableFixture.h"
#include "tables/Analysis.h"
#include "tables/FilterState.h"
#include "tables/Listing.h"
#include "tables/StatusSummary.h"
#include "tables/TreemapBuilder.h"

#include <QSignalSpy>
#include <QTest>

using namespace TableFixture;

// Registers FileFilter with Qt's meta-type system so that QTest::addColumn<FileFilter> and QFETCH
// can carry filters through the data rows of tablesFollowTheFilter.
Q_DECLARE_METATYPE(FileFilter)

namespace {

// Gives seconds since the epoch at noon local time on the given day, the time form that appendLine
// takes in the fixture below.
qint64 at(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(12, 0)).toSecsSinceEpoch();
}

// Fixes the present for the filter's clock. With it, a one-year age bound falls on 2025-12-17, so
// the 2020 files count as old and the 2026 files do not.
const QDateTime Now(QDate(2026, 12, 17), QTime(12, 0));

// Five files of three extensions, two years apart; BAK is selected, LOG
// chosen and new.log among the selected files.
struct Setup
{
    FakeDialogs dialogs;
    FakeShell shell;
    // Members are built in declaration order, so dialogs and shell exist before the Workspace that
    // takes them. The FilterState below comes after the workspace for the same reason.
    Workspace ws{dialogs, shell, FileSystem::native()};
    FilterState state{ws};

    Setup()
    {
        // Pins the filter's idea of now, so age bounds give the same result on any day the test
        // runs.
        state.clock = [] { return Now; };
        FileList &list = ws.fileList;
        // The sizes add to 11 100 bytes: LOG 6 000, BAK 5 000 and TXT 100. These are the bases of
        // the unfiltered shares, e.g. 6 000 / 11 100 = 54.05 and 100 / 11 100 = 0.90.
        list.appendLine(QStringLiteral("LOG"), QStringLiteral("/h/old.log"), 1000, {at(2020, 6, 1), 8, true});
        list.appendLine(QStringLiteral("LOG"), QStringLiteral("/h/new.log"), 5000, {at(2026, 6, 1), 16, true});
        list.appendLine(QStringLiteral("BAK"), QStringLiteral("/h/old.bak"), 2000, {at(2020, 3, 1), 8, true});
        list.appendLine(QStringLiteral("BAK"), QStringLiteral("/h/new.bak"), 3000, {at(2026, 3, 1), 8, true});
        list.appendLine(QStringLiteral("TXT"), QStringLiteral("/h/a.txt"), 100, {at(2026, 1, 1), 8, true});
        // The analysis runs first, and the fills after it overwrite all four tables with a fixed
        // state in which BAK sits in the selected table.
        Analysis::analyzeFileList(ws);
        fill(ws.availableExtensions, {QStringLiteral("LOG|2|6 000| 54.05"), QStringLiteral("TXT|1|100|  0.90")});
        fill(ws.selectedExtensions, {QStringLiteral("BAK|2|5 000| 45.05")});
        ws.chosenExtension = QStringLiteral("LOG");
        fill(ws.availableFiles, {QStringLiteral("old.log|/h|1 000")});
        fill(ws.selectedFiles, {QStringLiteral("new.log|/h|5 000")});
    }

    // setFilter alone only starts a fold that proceeds in steps; finish is called so the tables
    // are final when apply returns.
    void apply(const FileFilter &filter)
    {
        state.setFilter(filter);
        state.finish();
    }
};

FileFilter before2025()
{
    FileFilter f;
    f.before = QDateTime(QDate(2025, 1, 1), QTime(0, 0));
    return f;
}

// Sets a lower size bound. With 2 500 only new.log (5 000) and new.bak (3 000) pass.
FileFilter atLeast(qint64 bytes)
{
    FileFilter f;
    f.lower = FileFilter::Bytes{bytes, true};
    return f;
}

// names holds patterns a file must match and excluded holds patterns it must not match; either may
// be empty.
FileFilter named(const QStringList &names, const QStringList &excluded = {})
{
    FileFilter f;
    f.names = names;
    f.excluded = excluded;
    return f;
}

} // namespace

class tst_FilterState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tablesFollowTheFilter_data();
    void tablesFollowTheFilter();
    void clearingBringsEveryExtensionBack();
    void boundsGoToTheDeletion();
    void everyFoldKeepsTheFilter();
    void countsSpaceOnDiskUnderAFilter();
    void foldsInStepsAndAgainWhenTheListChanged();
};

// Each row gives a filter and what the four tables, status cell 1 (count and total) and status
// cell 5 (the filter words) must read afterwards. An empty table reads as one blank row: "|||" for
// the four-column extension tables and "||" for the file tables.
void tst_FilterState::tablesFollowTheFilter_data()
{
    QTest::addColumn<FileFilter>("filter");
    QTest::addColumn<QStringList>("available");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QStringList>("availableFiles");
    QTest::addColumn<QStringList>("selectedFiles");
    QTest::addColumn<QString>("all");
    QTest::addColumn<QString>("words");

    // No filter: the tables as the search left them, no words.
    QTest::newRow("none") << FileFilter() << QStringList{"LOG|2|6 000| 54.05", "TXT|1|100|  0.90"}
                          << QStringList{"BAK|2|5 000| 45.05"} << QStringList{"old.log|/h|1 000"}
                          << QStringList{"new.log|/h|5 000"} << "All: 5 / 11 100" << QString();
    // Shares of what passes; TXT has none left, new.log leaves the
    // selected files.
    QTest::newRow("before") << before2025() << QStringList{"LOG|1|1 000| 33.33"} << QStringList{"BAK|1|2 000| 66.67"}
                            << QStringList{"old.log|/h|1 000"} << QStringList{"||"} << "All: 2 / 3 000"
                            << "Filter: modified before 2025-01-01 \u2014 2 of 5 files, 3.0 KB of 11.1 KB";
    // Only the new files reach 2 500 bytes: 5 000 / 8 000 = 62.50 and 3 000 / 8 000 = 37.50.
    // old.log leaves the available files while new.log stays selected.
    QTest::newRow("size") << atLeast(2500) << QStringList{"LOG|1|5 000| 62.50"} << QStringList{"BAK|1|3 000| 37.50"}
                          << QStringList{"||"} << QStringList{"new.log|/h|5 000"} << "All: 2 / 8 000"
                          << "Filter: at least 2.5 KB \u2014 2 of 5 files, 8.0 KB of 11.1 KB";
    // BAK, a selected extension, leaves its table when no file of it passes.
    QTest::newRow("named") << named({QStringLiteral("*.LOG")}) << QStringList{"LOG|2|6 000|100.00"}
                           << QStringList{"|||"} << QStringList{"old.log|/h|1 000"} << QStringList{"new.log|/h|5 000"}
                           << "All: 2 / 6 000"
                           << "Filter: named *.LOG \u2014 2 of 5 files, 6.0 KB of 11.1 KB";
    // Excluding old* drops old.log and old.bak. The rest total 8 100 bytes, so LOG is 5 000 / 8
    // 100 = 61.73, TXT 100 / 8 100 = 1.23 and BAK 3 000 / 8 100 = 37.04.
    QTest::newRow("not named") << named({}, {QStringLiteral("old*")})
                               << QStringList{"LOG|1|5 000| 61.73", "TXT|1|100|  1.23"}
                               << QStringList{"BAK|1|3 000| 37.04"} << QStringList{"||"}
                               << QStringList{"new.log|/h|5 000"} << "All: 3 / 8 100"
                               << "Filter: not named old* \u2014 3 of 5 files, 8.1 KB of 11.1 KB";
}

void tst_FilterState::tablesFollowTheFilter()
{
    QFETCH(FileFilter, filter);
    Setup s;
    s.apply(filter);
    // The status cells are read only after showStatus has run on the filtered workspace.
    StatusSummary::showStatus(s.ws);
    QTEST(rows(s.ws.availableExtensions), "available");
    QTEST(rows(s.ws.selectedExtensions), "selected");
    QTEST(rows(s.ws.availableFiles), "availableFiles");
    QTEST(rows(s.ws.selectedFiles), "selectedFiles");
    QTEST(s.ws.status.text(1), "all");
    QTEST(s.ws.status.text(5), "words");
}

// A filter hiding BAK and TXT, then an empty filter: every extension comes back to the available
// table with its unfiltered share of 11 100 bytes. The rows are sorted because their order is not
// checked.
void tst_FilterState::clearingBringsEveryExtensionBack()
{
    Setup s;
    s.apply(named({QStringLiteral("*.log")}));
    s.apply(FileFilter());
    QStringList available = rows(s.ws.availableExtensions);
    available.sort();
    QCOMPARE(available, (QStringList{"BAK|2|5 000| 45.05", "LOG|2|6 000| 54.05", "TXT|1|100|  0.90"}));
    QCOMPARE(rows(s.ws.selectedExtensions), QStringList{"|||"});
    QCOMPARE(s.ws.status.text(5), QString());
    QVERIFY(!s.ws.filterKeeps);
}

// With an age of one year before Now and an upper bound of 1 500 bytes, only old.log passes.
// filterKeeps tests a line of the file list, while filterBounds.passes tests a bare time and size.
void tst_FilterState::boundsGoToTheDeletion()
{
    Setup s;
    FileFilter filter;
    filter.olderThan = FileFilter::Age{1, FileFilter::Span::Years};
    filter.upper = FileFilter::Bytes{1500, true};
    s.apply(filter);
    QVERIFY(s.ws.filterKeeps);
    QVERIFY(s.ws.filterKeeps(s.ws.fileList, 0)); // old.log
    QVERIFY(!s.ws.filterKeeps(s.ws.fileList, 2)); // old.bak, too large
    QVERIFY(s.ws.filterBounds.passes(at(2020, 6, 1), 1000));
    // The size is the same, but June 2026 is less than a year before Now.
    QVERIFY(!s.ws.filterBounds.passes(at(2026, 6, 1), 1000));
    // One byte over the upper bound fails.
    QVERIFY(!s.ws.filterBounds.passes(at(2020, 6, 1), 1501));
    // The names are not the deletion's to check again: the file is the one
    // listed.
    s.apply(FileFilter());
    // With no filter, filterKeeps is left empty and the bounds pass any time and size, here 1 <<
    // 30 = 1 073 741 824 bytes modified in 2026.
    QVERIFY(!s.ws.filterKeeps);
    QVERIFY(s.ws.filterBounds.passes(at(2026, 6, 1), 1 << 30));
}

void tst_FilterState::everyFoldKeepsTheFilter()
{
    // After a deletion, after a search, a click on an extension and the
    // map: each folds the list again itself, under the filter.
    Setup s;
    s.apply(before2025());
    Analysis::refold(s.ws);
    QCOMPARE(rows(s.ws.availableExtensions), QStringList{"LOG|1|1 000| 33.33"});
    QCOMPARE(rows(s.ws.selectedExtensions), QStringList{"BAK|1|2 000| 66.67"});
    // A full analysis puts both passing extensions back into the available table, with the same
    // shares of 3 000 bytes.
    Analysis::analyzeFileList(s.ws);
    QCOMPARE(rows(s.ws.availableExtensions), (QStringList{"LOG|1|1 000| 33.33", "BAK|1|2 000| 66.67"}));
    s.ws.chosenExtension = QStringLiteral("LOG");
    Listing::listChosenExtension(s.ws);
    QCOMPARE(rows(s.ws.availableFiles), QStringList{"old.log|/h|1 000"});
    TreemapBuilder::Options options;
    // The map is given the same keep test, so its total is 1 000 + 2 000 = 3 000 bytes rather than
    // the list's 11 100.
    options.keeps = s.ws.filterKeeps;
    const TreemapInput map = TreemapBuilder::build(
        TreemapBuilder::rowsOfTables(s.ws.availableExtensions, s.ws.selectedExtensions), s.ws.fileList, options);
    QCOMPARE(map.totalBytes, 3000);
}

// With countOnDisk set, each passing file counts 4 096 bytes in the expected rows, although
// old.log is 1 000 and old.bak 2 000 bytes long. The shares become even, and totalSize is 2 × 4
// 096 = 8 192.
void tst_FilterState::countsSpaceOnDiskUnderAFilter()
{
    Setup s;
    s.ws.countOnDisk = true;
    s.apply(before2025());
    QCOMPARE(rows(s.ws.availableExtensions), QStringList{"LOG|1|4 096| 50.00"});
    QCOMPARE(rows(s.ws.selectedExtensions), QStringList{"BAK|1|4 096| 50.00"});
    QCOMPARE(s.ws.totalSize, 8192);
}

void tst_FilterState::foldsInStepsAndAgainWhenTheListChanged()
{
    Setup s;
    // One line per step makes the fold take several event-loop turns, so the list can change while
    // it runs.
    s.state.linesPerStep = 1;
    QSignalSpy applied(&s.state, &FilterState::applied);
    s.state.setFilter(before2025());
    // Nothing changes before the fold is whole.
    QVERIFY(s.state.isFolding());
    QCoreApplication::processEvents();
    // A single turn of the event loop does not fold five lines at one line per step.
    QVERIFY(s.state.isFolding());
    QCOMPARE(rows(s.ws.selectedExtensions), QStringList{"BAK|2|5 000| 45.05"});
    // A line listed meanwhile is counted: the fold starts again.
    s.ws.fileList.appendLine(QStringLiteral("BAK"), QStringLiteral("/h/older.bak"), 10, {at(2019, 1, 1), 8, true});
    // QTRY_COMPARE keeps the event loop turning until the restarted fold ends; applied is sent
    // once in all, not also for the abandoned fold.
    QTRY_COMPARE(applied.count(), 1);
    QVERIFY(!s.state.isFolding());
    // allFiles counts every line of the list, passing or not, including the one appended during
    // the fold.
    QCOMPARE(s.state.folded().allFiles, 6);
    // old.bak and older.bak pass with 2 000 + 10 = 2 010 bytes. Adding old.log's 1 000 gives a
    // total of 3 010, so the share is 2 010 / 3 010 = 66.78.
    QCOMPARE(rows(s.ws.selectedExtensions), QStringList{"BAK|2|2 010| 66.78"});
    // The years hold only passing files, ascending: 2019 (older.bak) and 2020 (old.log, old.bak),
    // with no 2026 entry.
    const std::vector<FilteredFold::Year> years = s.state.folded().years();
    QCOMPARE(years.size(), size_t(2));
    QCOMPARE(years[0].year, 2019);
    QCOMPARE(years[1].year, 2020);
    QCOMPARE(years[1].files, 2);
}

QTEST_MAIN(tst_FilterState)
#include "tst_FilterState.moc"
