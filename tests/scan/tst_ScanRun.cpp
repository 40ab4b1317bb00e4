// The places list, Search, the scanner thread, Stop and the analysis, over
// the real program windows.
#include "app/Program.h"
#include "model/Workspace.h"
#include "platform/FileSystem.h"
#include "scan/ScanController.h"
#include "support/FakeDialogs.h"
#include "support/FakeShell.h"
#include "support/OrdinaryUser.h"
#include "support/ScanFixture.h"
#include "support/WindowParts.h"
#include "tables/Analysis.h"
#include "widgets/Places.h"
#include "windows/FileListWindow.h"
#include "windows/MainWindow.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <sys/stat.h>

using namespace ScanFixture;
using namespace WindowParts;

class tst_ScanRun : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    FakeDialogs m_dialogs;
    FakeShell m_shell;
    std::unique_ptr<Program> m_program;

    Workspace &ws() { return *m_program->ws; }
    MainWindow &mainWindow() { return *m_program->mainWindow; }
    QString at(const char *relative) const { return m_dir.path() + u'/' + QString::fromUtf8(relative); }

    // `folders` folders with one file each, below `name`.
    void makeTree(const char *name, int folders)
    {
        for (int d = 0; d < folders; ++d) {
            const std::string folder = bytes(at(name)) + "/d" + std::to_string(d);
            makeFolder(folder);
            makeFile(folder + "/f" + std::to_string(d) + (d % 2 ? ".txt" : ".doc"), std::uintmax_t(d + 1));
        }
    }

    void addPlaces(const QStringList &places)
    {
        for (const QString &p : places) {
            part<FolderListBox>(mainWindow(), QStringLiteral("folderList"))->setDirectory(p);
            part<QPushButton>(mainWindow(), QStringLiteral("addPlaceButton"))->click();
        }
    }

    // The lines a search must give for the files makeTree() made below
    // `name`, written out from how they were made, in sorted order: folder
    // `d` holds f<d>.doc (even d) or f<d>.txt (odd d) of d + 1 bytes.
    QStringList writtenOut(const char *name, int folders, int only = -1) const
    {
        QStringList out;
        for (int d = 0; d < folders; ++d) {
            if (only >= 0 && d != only)
                continue;
            const QString n = QString::number(d);
            const bool txt = d % 2;
            out << (txt ? u"TXT\t"_qs : u"DOC\t"_qs) + at(name) + u"/d"_qs + n + u"/f"_qs + n
                    + (txt ? u".txt\t"_qs : u".doc\t"_qs) + QString::number(d + 1);
        }
        out.sort();
        return out;
    }

    static QStringList sorted(QStringList lines)
    {
        lines.sort();
        return lines;
    }

    QStringList extensionRows()
    {
        QStringList rows;
        const GridModel &g = ws().availableExtensions;
        for (int r = 1; r < g.RowCount(); ++r)
            rows.append(g.cell(0, r) + u'|' + g.cell(1, r) + u'|' + g.cell(2, r) + u'|' + g.cell(3, r));
        return rows;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        makeTree("small", 3);
        makeTree("big", 1500);
    }

    void init() { m_program = std::make_unique<Program>(m_dialogs, m_shell, FileSystem::native()); }

    void cleanup()
    {
        m_program.reset();
        QCOMPARE(m_dialogs.shown().size(), 0);
    }

    void placesList()
    {
        part<FolderListBox>(mainWindow(), QStringLiteral("folderList"))->setDirectory(at("small") + u'/');
        QCOMPARE(part<FolderListBox>(mainWindow(), QStringLiteral("folderList"))->Directory(), at("small"));
        part<QPushButton>(mainWindow(), QStringLiteral("addPlaceButton"))->click();
        part<QPushButton>(mainWindow(), QStringLiteral("addPlaceButton"))->click();
        part<FolderListBox>(mainWindow(), QStringLiteral("folderList"))->setDirectory(u"/"_qs);
        part<QPushButton>(mainWindow(), QStringLiteral("addPlaceButton"))->click();
        QListWidget *list = part<QListWidget>(mainWindow(), QStringLiteral("placesList"));
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->item(2)->text(), u"/"_qs);

        list->clearSelection();
        list->setCurrentRow(-1);
        part<QAction>(mainWindow(), QStringLiteral("removePlaceAction"))->trigger();
        QCOMPARE(list->count(), 3);
        list->setCurrentRow(0);
        part<QAction>(mainWindow(), QStringLiteral("removePlaceAction"))->trigger();
        QCOMPARE(list->count(), 2);
        part<QAction>(mainWindow(), QStringLiteral("clearPlacesAction"))->trigger();
        QCOMPARE(list->count(), 0);
        part<QAction>(mainWindow(), QStringLiteral("removePlaceAction"))->trigger();

        // Search with an empty list opens nothing and keeps the tables.
        ws().availableExtensions.setCell(0, 1, u"KEEP"_qs);
        part<QPushButton>(mainWindow(), QStringLiteral("searchButton"))->click();
        QVERIFY(!m_program->fileListWindow->isVisible());
        QCOMPARE(ws().availableExtensions.cell(0, 1), u"KEEP"_qs);
    }

    void directoryListFollowsDoubleClick()
    {
        FolderListBox *box = part<FolderListBox>(mainWindow(), QStringLiteral("folderList"));
        box->setDirectory(at("small"));
        const QList<QListWidgetItem *> items = box->findItems(u"d1"_qs, Qt::MatchEndsWith);
        QCOMPARE(items.size(), 1);
        Q_EMIT box->itemDoubleClicked(items.first());
        QCOMPARE(box->Directory(), at("small/d1"));
        // The chain: "/" first, the current folder last of the chain.
        QCOMPARE(box->item(0)->data(FolderListBox::PathRole).toString(), u"/"_qs);
    }

    void searchWithTheWindow()
    {
        // The real path: Search shows the window modally; the scanner thread
        // hands over, analyses and closes it.
        // "small" is given twice and listed once.
        const QStringList places = {at("small"), at("big/d7"), at("small")};
        addPlaces(places);
        const QStringList expected = sorted(writtenOut("small", 3) + writtenOut("big", 8, 7));
        QTimer::singleShot(60000, m_program->fileListWindow.get(), &QWidget::close); // never hang the suite
        part<QPushButton>(mainWindow(), QStringLiteral("searchButton"))->click();
        QVERIFY(!m_program->fileListWindow->isVisible());
        // The places come first: big/d7 is a place, small's files lie a level down.
        QCOMPARE(ws().fileList.line(0), writtenOut("big", 8, 7).first());
        QCOMPARE(sorted(lines(ws().fileList)), expected);
        QCOMPARE(ws().totalSize, (1 + 2 + 3) + 8);
        QStringList rows = extensionRows();
        rows.sort(); // the table's own order is another rule's business
        QCOMPARE(rows, QStringList({u"DOC|2|4| 28.57"_qs, u"TXT|2|10| 71.43"_qs}));
        QCOMPARE(part<QLabel>(*m_program->fileListWindow, QStringLiteral("statusPanel%1").arg(0))->text(),
                 u"Files: 4"_qs);
        QCOMPARE(part<QLabel>(*m_program->fileListWindow, QStringLiteral("statusPanel%1").arg(1))->text(),
                 u"Amount: 14"_qs);
        QCOMPARE(part<QProgressBar>(*m_program->fileListWindow, QStringLiteral("activityBar"))->value(), 0);

        // Again after a finished search: from an empty list, same result.
        part<QPushButton>(mainWindow(), QStringLiteral("searchButton"))->click();
        QCOMPARE(sorted(lines(ws().fileList)), expected);
        QCOMPARE(ws().totalSize, 14);
    }

    void stopWithTheWindowThenSearch()
    {
        ws().selectedExtensions.setCell(0, 1, u"OLD"_qs);
        m_program->scanner.get()->setBatchLines(1);
        addPlaces({at("big")});
        bool stopped = false;
        auto once = connect(m_program->scanner.get(), &ScanController::handedOver, this, [&] {
            if (!stopped) {
                stopped = true;
                part<QPushButton>(*m_program->fileListWindow, QStringLiteral("stopButton"))->click();
            }
        });
        QTimer::singleShot(60000, m_program->fileListWindow.get(), &QWidget::close);
        part<QPushButton>(mainWindow(), QStringLiteral("searchButton"))->click();
        disconnect(once);
        QVERIFY(stopped);
        QVERIFY(!m_program->fileListWindow->isVisible());
        QCOMPARE(ws().fileList.count(), 0);
        QCOMPARE(ws().totalSize, 0);
        QVERIFY(ws().availableExtensions.isEmpty() && ws().selectedExtensions.isEmpty());
        QVERIFY(!part<QTimer>(*m_program->fileListWindow, QStringLiteral("tickTimer"))->isActive());

        // The fresh scanner lists everything once; nothing of the stopped
        // one ever lands.
        m_program->scanner.get()->setBatchLines(2048);
        part<QPushButton>(mainWindow(), QStringLiteral("searchButton"))->click();
        QCOMPARE(ws().fileList.count(), 1500);
        QCOMPARE(sorted(lines(ws().fileList)), writtenOut("big", 1500));
        QCOMPARE(ws().totalSize, qint64(1500) * 1501 / 2);
    }

    void restartWhileRunningBehindClosedWindow()
    {
        // Driven without the window: a second Search while the first walk is
        // still going starts over from the new places.
        ScanController *scanner = m_program->scanner.get();
        scanner->setBatchLines(1);
        QSignalSpy finished(scanner, &ScanController::searchFinished);
        scanner->startSearch({at("big")});
        QVERIFY(QSignalSpy(scanner, &ScanController::handedOver).wait(10000));
        QVERIFY(ws().fileList.count() > 0);
        scanner->startSearch({at("small")});
        QCOMPARE(ws().fileList.count(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
        QCOMPARE(sorted(lines(ws().fileList)), writtenOut("small", 3));
        QCOMPARE(ws().totalSize, 6);
        QCOMPARE(extensionRows().size(), 2);
    }

    void stopWhileWaitingAndAtExit()
    {
        // A scanner stopped before it ever ran, one stopped while waiting
        // after a search, one stopped while it hands over, and one still
        // running when the program goes away.
        ScanController *scanner = m_program->scanner.get();
        scanner->stop();
        QSignalSpy finished(scanner, &ScanController::searchFinished);
        QSignalSpy handed(scanner, &ScanController::handedOver);
        scanner->startSearch({at("small")});
        QVERIFY(finished.wait(30000));
        const QStringList small = writtenOut("small", 3);
        QCOMPARE(sorted(lines(ws().fileList)), small);

        // Stopped while waiting: what it listed stays, nothing more comes.
        handed.clear();
        scanner->stop();
        QVERIFY(!scanner->isSearching());
        QCoreApplication::processEvents();
        QCOMPARE(handed.count(), 0);
        QCOMPARE(sorted(lines(ws().fileList)), small);
        QCOMPARE(ws().totalSize, 6);

        // Stopped in the middle of a walk: while the next search runs to its
        // end, no line of the stopped walk lands.
        scanner->setBatchLines(1);
        scanner->startSearch({at("big")});
        QVERIFY(handed.wait(10000));
        scanner->stop();
        QVERIFY(!scanner->isSearching());
        scanner->startSearch({at("small")});
        QVERIFY(finished.wait(30000));
        QCOMPARE(sorted(lines(ws().fileList)), small);
        QCOMPARE(ws().totalSize, 6);

        // Running when the program ends: it goes away without waiting.
        scanner->startSearch({at("big")});
        QVERIFY(handed.wait(10000));
        m_program.reset();
        init();
    }

    void unreadablePartsShowInBothWindows()
    {
        // A folder the user may not read: both windows say so, and a press
        // lists which and why; the next search, with nothing left out, says
        // nothing, as a search always did.
        const std::string guarded = bytes(at("guarded"));
        makeFolder(guarded + "/shut");
        makeFile(guarded + "/open.txt", 1);
        makeFile(guarded + "/shut/inside.txt", 2);
        QCOMPARE(::chmod(bytes(m_dir.path()).c_str(), 0755), 0);
        QCOMPARE(::chmod((guarded + "/shut").c_str(), 0), 0);
        addPlaces({at("guarded")});
        QTimer::singleShot(60000, m_program->fileListWindow.get(), &QWidget::close);
        {
            // The scanner's thread starts with the first search and takes
            // this thread's identity.
            AsOrdinaryUser user;
            if (!user.active())
                QSKIP("this process cannot take an ordinary user's identity, so no folder is unreadable to it");
            part<QPushButton>(mainWindow(), QStringLiteral("searchButton"))->click();
        }
        QCOMPARE(::chmod((guarded + "/shut").c_str(), 0700), 0);
        QCOMPARE(lines(ws().fileList), QStringList(u"TXT\t"_qs + at("guarded/open.txt") + u"\t1"_qs));
        auto *mainButton = mainWindow().findChild<QToolButton *>(u"unreadableButton"_qs);
        auto *listButton = m_program->fileListWindow->findChild<QToolButton *>(u"unreadableButton"_qs);
        QVERIFY(mainButton && listButton);
        for (QToolButton *button : {mainButton, listButton}) {
            QVERIFY(!button->isHidden());
            QCOMPARE(button->text(), u"1 folder could not be read"_qs);
        }
        mainButton->click();
        QCOMPARE(m_dialogs.shown().size(), 1);
        QCOMPARE(m_dialogs.shown()[0].kind, u"list"_qs);
        QCOMPARE(m_dialogs.shown()[0].text, u"1 folder could not be read"_qs);
        QCOMPARE(m_dialogs.shown()[0].detail, at("guarded/shut") + u": "_qs + FolderListing::reasonOf(EACCES) + u'\n');
        m_dialogs.clearShown();

        // Still an ordinary user's scanner: the folder is its own again.
        QCOMPARE(::chmod((guarded + "/shut").c_str(), 0755), 0);
        part<QPushButton>(mainWindow(), QStringLiteral("searchButton"))->click();
        QCOMPARE(ws().fileList.count(), 2);
        QVERIFY(mainButton->isHidden() && listButton->isHidden());
    }

    void analysis_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("shares") << qint64(2050)
                                << QStringList({u"TXT|2|2 000| 97.56"_qs, u"DOC|1|50|  2.44"_qs, u"|2|0|  0.00"_qs});
        // The shares are of what the list holds, whatever total was kept.
        QTest::newRow("stale total") << qint64(
            0) << QStringList({u"TXT|2|2 000| 97.56"_qs, u"DOC|1|50|  2.44"_qs, u"|2|0|  0.00"_qs});
    }

    void analysis()
    {
        QFETCH(qint64, total);
        QFETCH(QStringList, rows);
        FileList &list = ws().fileList;
        list.appendLine(u"TXT"_qs, u"/a/x.txt"_qs, 100);
        list.appendLine(u"DOC"_qs, u"/a/y.doc"_qs, 50);
        list.appendLine(QString(), u"/a/Makefile"_qs, 0);
        list.appendLine(u"TXT"_qs, u"/a/z.txt"_qs, 1900);
        list.appendLine(QString(), u"/a/README"_qs, 0);
        ws().totalSize = total;
        ws().availableFiles.setCell(0, 1, u"gone"_qs);
        Analysis::analyzeFileList(ws());
        QCOMPARE(extensionRows(), rows);
        QVERIFY(ws().availableFiles.isEmpty());

        list.clear();
        Analysis::analyzeFileList(ws());
        QCOMPARE(ws().availableExtensions.RowCount(), 2);
        QVERIFY(ws().availableExtensions.isEmpty());
    }
};

QTEST_MAIN(tst_ScanRun)
#include "tst_ScanRun.moc"
