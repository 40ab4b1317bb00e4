// The filter in the windows, acting as a user: the filter bar narrows the
// tables and says so in the status bar and the file list's title, a
// deletion by extension takes only what passes and checks it again, and
// the years window sets the filter to a year.
#include "app/Program.h"
#include "model/Workspace.h"
#include "platform/FileSystem.h"
#include "platform/PathCodec.h"
#include "scan/ScanController.h"
#include "support/DeleteFixture.h"
#include "support/FakeDialogs.h"
#include "support/FakeShell.h"
#include "support/TableFixture.h"
#include "support/TempTree.h"
#include "windows/DeleteExtensionsWindow.h"
#include "windows/FileListWindow.h"
#include "windows/MainWindow.h"
#include "windows/YearsWindow.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <fcntl.h>
#include <sys/stat.h>

using namespace TableFixture;

namespace {

void setModified(const QString &path, const QDateTime &at)
{
    // Access and modification times are both set to the whole seconds of at; QCOMPARE fails the
    // test and returns from this helper only.
    const struct timespec stamps[2] = {{at.toSecsSinceEpoch(), 0}, {at.toSecsSinceEpoch(), 0}};
    // The path is encoded to the bytes the file system uses.
    QCOMPARE(::utimensat(AT_FDCWD, PathCodec::encode(path).constData(), stamps, 0), 0);
}

// Takes the list by value and returns it sorted, so the caller's list is left as it was.
QStringList sorted(QStringList rows)
{
    rows.sort();
    return rows;
}

} // namespace

class tst_FilterWindow : public QObject
{
    Q_OBJECT

private:
    // A searched tree: three old BAK files (two years), a new one and an
    // old TXT, ten bytes each.
    struct Setup
    {
        FakeDialogs dialogs;
        FakeShell shell;
        Program program{dialogs, shell, FileSystem::native()};
        Workspace &ws = *program.ws;
        MainWindow &form = *program.mainWindow;
        TempTree dir;
        QDateTime now = QDateTime::currentDateTime();
        // Two years back, so these files pass "older than 1 year".
        QDateTime old = now.addYears(-2);
        QHash<QString, QString> paths;

        Setup()
        {
            // Five files of 10 bytes each, 50 bytes in all; only new.bak gets the current time.
            for (const char *name : {"old1.bak", "old2.bak", "touched.bak", "new.bak", "old.txt"}) {
                const QString path = makeRawFile(QFile::encodeName(dir.path()), name, 10);
                setModified(path, QByteArray(name).startsWith("new") ? now : old);
                paths.insert(QString::fromLatin1(name), path);
            }
            form.show();
            form.findChild<QListWidget *>(QStringLiteral("placesList"))->addItem(dir.path());
            // Hides the file list window after 20 s, in case it does not close, so the modal
            // search click cannot hang the test.
            QTimer::singleShot(20000, program.fileListWindow.get(), [this] { program.fileListWindow->hide(); });
            form.findChild<QPushButton *>(QStringLiteral("searchButton"))->click(); // modal until the search ends
            // The search is complete and its tables are filled before any test starts.
            QTRY_VERIFY(!program.scanner->isSearching());
        }

        QString status(int panel) const
        {
            return form.findChild<QLabel *>(QStringLiteral("statusPanel%1").arg(panel))->text();
        }

        // View > Filter, then "older than 1 years" in the bar.
        void filterOlderThanAYear()
        {
            form.findChild<QAction *>(QStringLiteral("filterAction"))->trigger();
            QVERIFY(form.findChild<QToolBar *>(QStringLiteral("filterToolBar"))->isVisible());
            // The checks below confirm that this entry gives "older than" with a count of 1 in
            // years.
            form.findChild<QComboBox *>(QStringLiteral("filterModifiedBox"))->setCurrentIndex(3);
            QCOMPARE(form.findChild<QSpinBox *>(QStringLiteral("filterCountBox"))->value(), 1);
            QCOMPARE(form.findChild<QComboBox *>(QStringLiteral("filterSpanBox"))->currentText(),
                     QStringLiteral("years"));
            // The status words are filled in later, so they are polled for.
            QTRY_VERIFY(status(5).startsWith(QStringLiteral("Filter: older than 1 year")));
        }
    };

private Q_SLOTS:
    void noFilterLeavesTheWindowAsItWas();
    void theBarNarrowsTablesAndSaysSo();
    void aTextThatCannotBeReadChangesNothing();
    void theFilterStaysForTheNextSearch();
    void deletingByExtensionTakesOnlyWhatPasses();
    void aYearChosenBecomesTheFilter();
};

void tst_FilterWindow::noFilterLeavesTheWindowAsItWas()
{
    Setup s;
    QVERIFY(!s.form.findChild<QToolBar *>(QStringLiteral("filterToolBar"))->isVisible());
    // With no filter, BAK holds 4 of the 5 files: 40 / 50 = 80 %, TXT 10 / 50 = 20 %.
    QCOMPARE(sorted(rows(s.ws.availableExtensions)), (QStringList{"BAK|4|40| 80.00", "TXT|1|10| 20.00"}));
    QCOMPARE(s.status(1), QStringLiteral("All: 5 / 50"));
    QCOMPARE(s.status(5), QString());
    QCOMPARE(s.program.fileListWindow->windowTitle(), QStringLiteral("Files list"));
}

void tst_FilterWindow::theBarNarrowsTablesAndSaysSo()
{
    Setup s;
    s.filterOlderThanAYear();
    // new.bak is too recent, so 4 of 5 files and 40 of 50 B pass.
    const QString words = QStringLiteral("Filter: older than 1 year \u2014 4 of 5 files, 40 B of 50 B");
    QCOMPARE(s.status(5), words);
    QCOMPARE(s.program.fileListWindow->windowTitle(), QStringLiteral("Files list \u2014 ") + words);
    // Shares are taken of what passes: BAK 30 / 40 = 75 %, TXT 10 / 40 = 25 %.
    QCOMPARE(sorted(rows(s.ws.availableExtensions)), (QStringList{"BAK|3|30| 75.00", "TXT|1|10| 25.00"}));
    QCOMPARE(s.status(1), QStringLiteral("All: 4 / 40"));
    // A click on BAK lists only its old files.
    s.form.chooseExtension(QStringLiteral("BAK"));
    QCOMPARE(sorted(rows(s.ws.availableFiles)),
             (QStringList{"old1.bak|" + s.dir.path() + "|10", "old2.bak|" + s.dir.path() + "|10",
                          "touched.bak|" + s.dir.path() + "|10"}));

    // Clear: everything as before, no words.
    s.form.findChild<QPushButton *>(QStringLiteral("filterClearButton"))->click();
    QTRY_COMPARE(s.status(5), QString());
    QCOMPARE(sorted(rows(s.ws.availableExtensions)), (QStringList{"BAK|4|40| 80.00", "TXT|1|10| 20.00"}));
    QCOMPARE(s.program.fileListWindow->windowTitle(), QStringLiteral("Files list"));
    QCOMPARE(s.status(1), QStringLiteral("All: 5 / 50"));
}

void tst_FilterWindow::aTextThatCannotBeReadChangesNothing()
{
    Setup s;
    s.form.findChild<QAction *>(QStringLiteral("filterAction"))->trigger();
    auto *atLeast = s.form.findChild<QLineEdit *>(QStringLiteral("filterAtLeastEdit"));
    QTest::keyClicks(atLeast, QStringLiteral("ten"));
    QTest::keyClick(atLeast, Qt::Key_Return);
    // Text that is not a size leaves the filter unset and reports the error in the bar.
    QVERIFY(s.form.findChild<QLabel *>(QStringLiteral("filterErrorLabel"))->text().contains(u"'ten' is not a size"));
    QCOMPARE(s.status(5), QString());
    atLeast->clear();
    QTest::keyClicks(atLeast, QStringLiteral("11"));
    QTest::keyClick(atLeast, Qt::Key_Return);
    // Every file has 10 bytes, so none reaches 11 B and the count falls to 0 of 5.
    QTRY_COMPARE(s.status(5), QStringLiteral("Filter: at least 11 B \u2014 0 of 5 files, 0 B of 50 B"));
    QVERIFY(s.form.findChild<QLabel *>(QStringLiteral("filterErrorLabel"))->text().isEmpty());
    // An empty table reads back as one row of empty cells.
    QCOMPARE(rows(s.ws.availableExtensions), QStringList{"|||"});
}

void tst_FilterWindow::theFilterStaysForTheNextSearch()
{
    Setup s;
    s.filterOlderThanAYear();
    // An added old file makes 6 files and 60 B for the next search.
    setModified(makeRawFile(QFile::encodeName(s.dir.path()), "old3.bak", 10), s.old);
    QSignalSpy started(s.program.scanner.get(), &ScanController::searchStarted);
    QStringList wordsWhileSearching;
    // The status words are recorded at each hand-over while the new search runs.
    connect(s.program.scanner.get(), &ScanController::handedOver, s.program.fileListWindow.get(),
            [&] { wordsWhileSearching << s.status(5); });
    s.form.findChild<QPushButton *>(QStringLiteral("searchButton"))->click();
    QTRY_VERIFY(!s.program.scanner->isSearching());
    QCOMPARE(started.count(), 1);
    // No figures of the last search's filter while the new one runs.
    QVERIFY(!wordsWhileSearching.isEmpty());
    for (const QString &words : std::as_const(wordsWhileSearching))
        QCOMPARE(words, QString());
    // With the new file, 5 of 6 files and 50 of 60 B pass the kept filter.
    QTRY_COMPARE(s.status(5), QStringLiteral("Filter: older than 1 year \u2014 5 of 6 files, 50 B of 60 B"));
    // BAK now holds old1, old2, touched and old3: 4 files, 40 / 50 = 80 %.
    QCOMPARE(sorted(rows(s.ws.availableExtensions)), (QStringList{"BAK|4|40| 80.00", "TXT|1|10| 20.00"}));
    QCOMPARE(s.status(1), QStringLiteral("All: 5 / 50"));
}

void tst_FilterWindow::deletingByExtensionTakesOnlyWhatPasses()
{
    Setup s;
    s.filterOlderThanAYear();
    s.form.moveExtension(QStringLiteral("BAK")); // as a double click on its row
    // Only the three old BAK files pass: 30 / 40 = 75 %.
    QCOMPARE(rows(s.ws.selectedExtensions), QStringList{"BAK|3|30| 75.00"});
    // Touched after the filter was set, before its turn in the run.
    const QDateTime touched = s.now.addSecs(-60);
    setModified(s.paths[QStringLiteral("touched.bak")], touched);

    // A last change, Enter and at once the button: the question is about
    // the files of the filter as it now stands.
    auto *notNamed = s.form.findChild<QLineEdit *>(QStringLiteral("filterNotNamedEdit"));
    QTest::keyClicks(notNamed, QStringLiteral("old1*"));
    QTest::keyClick(notNamed, Qt::Key_Return);
    // The Yes confirms the run; the Ignore answers the error box for touched.bak.
    s.dialogs.script({DialogAnswer::Yes, DialogAnswer::Ignore});
    DeleteExtensionsWindow &run = *s.program.deleteExtensionsWindow;
    // The window stays open to show the refused file; closed once the run
    // is over.
    std::function<void()> closeAtEnd = [&] {
        if (run.isVisible() && !run.run().isActive() && run.run().atEnd())
            run.close();
        else
            QTimer::singleShot(10, &run, closeAtEnd);
    };
    QTimer::singleShot(0, &run, closeAtEnd);
    s.form.findChild<QPushButton *>(QStringLiteral("deleteExtensionsButton"))->click();

    // Checked before the index is read, so a missing box fails the test instead of reading out of
    // range.
    QVERIFY(s.dialogs.shown().size() >= 1);
    QCOMPARE(s.dialogs.shown()[0].text, QStringLiteral("Delete selected extensions?"));
    QCOMPARE(s.dialogs.shown()[0].detail,
             QStringLiteral("2 files of BAK older than 1 year, not named old1*, 20 bytes, deleted permanently."));
    QCOMPARE(s.dialogs.shown().size(), 2);
    QCOMPARE(s.dialogs.shown()[1].detail,
             s.paths[QStringLiteral("touched.bak")]
                 + QStringLiteral("\nThe file no longer matches the filter: modified ")
                 + touched.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    QVERIFY(existsRaw(s.paths[QStringLiteral("old1.bak")]));
    QVERIFY(!existsRaw(s.paths[QStringLiteral("old2.bak")]));
    QVERIFY(existsRaw(s.paths[QStringLiteral("touched.bak")]));
    QVERIFY(existsRaw(s.paths[QStringLiteral("new.bak")]));
    QVERIFY(existsRaw(s.paths[QStringLiteral("old.txt")]));
    // Only old2.bak was deleted: old1.bak is excluded by name and touched.bak no longer matches.
    QCOMPARE(s.ws.deletedFileCount, 1);
    // What is left, under the filter still, as the search listed it; the
    // words follow.
    QTRY_COMPARE(s.status(5), QStringLiteral("Filter: older than 1 year, not named old1* \u2014 2 of 4 files, 20 B of 40 B"));
    QCOMPARE(rows(s.ws.selectedExtensions), QStringList{"BAK|1|10| 50.00"});
    QCOMPARE(rows(s.ws.availableExtensions), QStringList{"TXT|1|10| 50.00"});
}

void tst_FilterWindow::aYearChosenBecomesTheFilter()
{
    Setup s;
    s.form.findChild<QAction *>(QStringLiteral("yearsAction"))->trigger();
    YearsWindow &years = *s.program.yearsWindow;
    QVERIFY(years.isVisible());
    auto *view = years.findChild<QTreeWidget *>(QStringLiteral("yearsView"));
    // Two years appear: the old year with 4 files and the current one with new.bak.
    QTRY_COMPARE(view->topLevelItemCount(), 2);
    const QString oldYear = QString::number(s.old.date().year());
    QCOMPARE(view->topLevelItem(0)->text(0), oldYear);
    QCOMPARE(view->topLevelItem(0)->text(1), QStringLiteral("4"));
    QCOMPARE(view->topLevelItem(0)->text(2), QStringLiteral("40"));
    // The old year holds 40 of 50 bytes.
    QCOMPARE(view->topLevelItem(0)->text(3), QStringLiteral("80.00"));
    QCOMPARE(view->topLevelItem(1)->text(0), QString::number(s.now.date().year()));

    view->setFocus();
    view->setCurrentItem(view->topLevelItem(0));
    // Enter on a year sets the filter to "modified in" that year and shows the filter bar.
    QTest::keyClick(view, Qt::Key_Return);
    QTRY_COMPARE(s.status(5),
                 QStringLiteral("Filter: modified in ") + oldYear
                     + QStringLiteral(" \u2014 4 of 5 files, 40 B of 50 B"));
    QVERIFY(s.form.findChild<QToolBar *>(QStringLiteral("filterToolBar"))->isVisible());
    QCOMPARE(s.form.findChild<QSpinBox *>(QStringLiteral("filterYearBox"))->value(), s.old.date().year());
    // The years window shows the filtered set and says so.
    QTRY_COMPARE(view->topLevelItemCount(), 1);
    QCOMPARE(years.findChild<QLabel *>(QStringLiteral("yearsSummaryLabel"))->text(), s.status(5));
}

QTEST_MAIN(tst_FilterWindow)
#include "tst_FilterWindow.moc"
