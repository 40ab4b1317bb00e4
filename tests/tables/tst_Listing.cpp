/*
 * Checks Listing::listChosenExtension. It fills the available-files table with one
 * name|directory|size row for each file-list line whose extension equals chosenExtension, in
 * file-list order, and empties the selected-files table. init builds a fresh Workspace over two
 * folders and one whole-path line before every test function and data row, and cleanup drops it,
 * so no test sees another's tables. Sizes show grouped digits, and an empty table reads as one
 * blank row.
 */
#include "model/TextHelpers.h"
#include "model/Workspace.h"
#include "platform/FileSystem.h"
#include "support/FakeDialogs.h"
#include "support/FakeShell.h"
#include "support/TableFixture.h"
#include "tables/Listing.h"

#include <QTest>

#include <limits>

using namespace TableFixture;

class TestListing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { m_ws.reset(); }
    void listsTheChosenExtension_data();
    void listsTheChosenExtension();
    void relistingEmptiesSelectedFiles();
    void cellsAreThoseOfThePath();

private:
    FakeDialogs m_dialogs;
    FakeShell m_shell;
    std::unique_ptr<Workspace> m_ws;
};

void TestListing::init()
{
    m_ws = std::make_unique<Workspace>(m_dialogs, m_shell, FileSystem::native());
    FileList &list = m_ws->fileList;
    // appendFolder adds files under one directory. appendLine adds a line by extension and full
    // path, so /top.txt is listed with / as its directory.
    list.appendFolder(QStringLiteral("/home/u"),
                      {{QStringLiteral("a.txt"), 12},
                       {QStringLiteral("README"), 0},
                       {QStringLiteral("b.TXT"), 1234567},
                       {QStringLiteral("c.doc"), 999}});
    list.appendFolder(QStringLiteral("/srv"), {{QStringLiteral("Makefile"), 1000}, {QStringLiteral("d.txt"), 5}});
    list.appendLine(QStringLiteral("TXT"), QStringLiteral("/top.txt"), 3);
}

void TestListing::listsTheChosenExtension_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("upper-cased extension, file-list order")
        << QStringLiteral("TXT")
        << QStringList{"a.txt|/home/u|12", "b.TXT|/home/u|1 234 567", "d.txt|/srv|5", "top.txt|/|3"};
    QTest::newRow("the empty extension lists files without one")
        << QString() << QStringList{"README|/home/u|0", "Makefile|/srv|1 000"};
    // Extensions compare exactly and the keys are upper-case, so "txt" matches neither a.txt nor
    // b.TXT.
    QTest::newRow("case matters") << QStringLiteral("txt") << QStringList{"||"};
    QTest::newRow("unknown extension leaves both tables empty") << QStringLiteral("XYZ") << QStringList{"||"};
}

void TestListing::listsTheChosenExtension()
{
    QFETCH(QString, extension);
    QFETCH(QStringList, expected);
    m_ws->chosenExtension = extension;
    Listing::listChosenExtension(*m_ws);
    QCOMPARE(rows(m_ws->availableFiles), expected);
    QCOMPARE(rows(m_ws->selectedFiles), QStringList{"||"});
}

void TestListing::relistingEmptiesSelectedFiles()
{
    // Stale rows in both tables must not survive a new listing.
    fill(m_ws->selectedFiles, {"x|/d|1", "y|/d|2"});
    fill(m_ws->availableFiles, {"z|/d|1"});
    m_ws->chosenExtension = QStringLiteral("DOC");
    Listing::listChosenExtension(*m_ws);
    QCOMPARE(rows(m_ws->availableFiles), QStringList{"c.doc|/home/u|999"});
    // An emptied table keeps its header and one blank row, so RowCount is 2 while isEmpty holds.
    QCOMPARE(m_ws->selectedFiles.RowCount(), 2);
    QVERIFY(m_ws->selectedFiles.isEmpty());
    // After a scan is abandoned the list is empty: both tables end empty.
    m_ws->fileList.clear();
    Listing::listChosenExtension(*m_ws);
    QCOMPARE(rows(m_ws->availableFiles), QStringList{"||"});
}

// The cells are built from the stored parts of each line; they must be
// exactly what fileNameOf, directoryOf and groupDigits make of the line.
void TestListing::cellsAreThoseOfThePath()
{
    FileList &list = m_ws->fileList;
    list.clear();
    // Sizes run from zero to the qint64 maximum, including 18- and 19-digit values, so grouping is
    // checked at every width.
    const QList<qint64> sizes = {
        0, 7, 999, 1000, 65536, 999999999, 123456789012345678, 1234567890123456789, std::numeric_limits<qint64>::max()};
    std::vector<FileList::Entry> entries;
    for (qint64 size : sizes)
        entries.push_back({QStringLiteral("f%1.bin").arg(size), size});
    list.appendFolder(QStringLiteral("/d/sub"), entries);
    // A folder without a directory, the root folder, a relative whole path and a negative size
    // cover the edge cases of splitting and grouping.
    list.appendFolder(QString(), {{QStringLiteral("rooted.bin"), 1}});
    list.appendFolder(QStringLiteral("/"), {{QStringLiteral("x y.bin"), 12345}});
    list.appendLine(QStringLiteral("BIN"), QStringLiteral("whole/path/w.bin"), -1234);
    list.appendLine(QStringLiteral("BIN"), QStringLiteral("alone.bin"), 5);
    m_ws->chosenExtension = QStringLiteral("BIN");
    Listing::listChosenExtension(*m_ws);
    const GridModel &grid = m_ws->availableFiles;
    // Row 0 is the header, and every line here has extension BIN, so each line of the list gives
    // exactly one data row.
    QCOMPARE(grid.RowCount() - 1, list.count());
    for (int i = 0; i < list.count(); ++i) {
        const QString path = list.path(i);
        QString directory = directoryOf(path);
        // For a path directly under the root, directoryOf gives an empty directory, which the
        // table shows as the separator.
        if (directory.isEmpty() && path.startsWith(NativeSeparator))
            directory = NativeSeparator;
        QCOMPARE(grid.cell(0, i + 1), fileNameOf(path));
        QCOMPARE(grid.cell(1, i + 1), directory);
        QCOMPARE(grid.cell(2, i + 1), groupDigits(int64ToText(list.size(i))));
    }
}

QTEST_GUILESS_MAIN(TestListing)
#include "tst_Listing.moc"
