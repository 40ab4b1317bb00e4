/*
 * Checks Listing::listChosenExtension, which fills StringGrid3 with the file-list entries whose
 * extension matches the workspace's ChosenExtension and empties StringGrid4. Each entry is shown
 * as name, directory and size. Before every test, init builds a new Workspace over the fake
 * dialogs and shell with the same seven files, two of them without an extension.
 */
#include "TableFixture.h"
#include "support/FakeDialogs.h"
#include "support/FakeShell.h"
#include "app/Workspace.h"
#include "platform/FileSystem.h"
#include "tables/Listing.h"

#include <QTest>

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

private:
    FakeDialogs m_dialogs;
    FakeShell m_shell;
    std::unique_ptr<Workspace> m_ws;
};

void TestListing::init()
{
    // QtTest calls init before each test function and cleanup after it, so no test sees another's
    // table contents.
    m_ws = std::make_unique<Workspace>(m_dialogs, m_shell, FileSystem::native());
    FileList &list = m_ws->fileList;
    list.appendFolder(QStringLiteral("/home/u"), {{QStringLiteral("a.txt"), 12}, {QStringLiteral("README"), 0},
                                                   {QStringLiteral("b.TXT"), 1234567}, {QStringLiteral("c.doc"), 999}});
    list.appendFolder(QStringLiteral("/srv"), {{QStringLiteral("Makefile"), 1000}, {QStringLiteral("d.txt"), 5}});
    list.appendLine(QStringLiteral("TXT"), QStringLiteral("/top.txt"), 3);
}

void TestListing::listsTheChosenExtension_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QStringList>("expected");
    // These rows show that a file's extension is upper-cased before it is compared, while
    // ChosenExtension is used as given. So a.txt and b.TXT match TXT, and lowercase txt matches
    // nothing. Sizes are grouped in thousands with blanks, and an appended line such as /top.txt
    // is listed under directory "/".
    QTest::newRow("upper-cased extension, file-list order")
        << QStringLiteral("TXT")
        << QStringList{"a.txt|/home/u|12", "b.TXT|/home/u|1 234 567", "d.txt|/srv|5", "top.txt|/|3"};
    QTest::newRow("the empty extension lists files without one")
        << QString() << QStringList{"README|/home/u|0", "Makefile|/srv|1 000"};
    // "||" is a single row of three empty cells: an empty table keeps one blank row.
    QTest::newRow("case matters") << QStringLiteral("txt") << QStringList{"||"};
    QTest::newRow("unknown extension leaves both tables empty") << QStringLiteral("XYZ") << QStringList{"||"};
}

void TestListing::listsTheChosenExtension()
{
    QFETCH(QString, extension);
    QFETCH(QStringList, expected);
    m_ws->ChosenExtension = extension;
    Listing::listChosenExtension(*m_ws);
    QCOMPARE(rows(m_ws->StringGrid3), expected);
    QCOMPARE(rows(m_ws->StringGrid4), QStringList{"||"});
}

void TestListing::relistingEmptiesSelectedFiles()
{
    fill(m_ws->StringGrid4, {"x|/d|1", "y|/d|2"});
    fill(m_ws->StringGrid3, {"z|/d|1"});
    m_ws->ChosenExtension = QStringLiteral("DOC");
    Listing::listChosenExtension(*m_ws);
    QCOMPARE(rows(m_ws->StringGrid3), QStringList{"c.doc|/home/u|999"});
    // StringGrid4 keeps its two rows but every cell is cleared rather than the rows being removed.
    QCOMPARE(m_ws->StringGrid4.RowCount(), 2);
    QVERIFY(m_ws->StringGrid4.isEmpty());
    // After a scan is abandoned the list is empty: both tables end empty.
    m_ws->fileList.clear();
    Listing::listChosenExtension(*m_ws);
    QCOMPARE(rows(m_ws->StringGrid3), QStringList{"||"});
}

QTEST_GUILESS_MAIN(TestListing)
#include "tst_listing.moc"
