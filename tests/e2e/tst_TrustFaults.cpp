// Deletions touch only what the user saw listed and chose, and every figure is
// true of the files it names: the ways a user could once make the program
// delete or count the wrong files, each driven through the program's windows
// (places list, Search, the tables' menus, the delete buttons) with the real
// file system and scripted answers to the message boxes.
//
// Where the other cases of this kind live:
//   row moves that changed the current row  tables/tst_RowMovesInTheWindow
//   the settings file (full disk, FIFO, device, links)  faults/tst_SettingsFaults
//   too few file descriptors                faults/tst_FolderFaults
//   identity of a file at deletion, case by case  platform/tst_FileSystem
//   the way down from the place, names swapped during the removal, paths
//   past the system's limit, volumes without birth times  platform/tst_FileSystem
//   the trash kept between files, checked again  platform/tst_Trash
//   a real system tree against find(1)      scan/tst_SystemTree
#include "app/Program.h"
#include "model/TextHelpers.h"
#include "model/Workspace.h"
#include "platform/FileSystem.h"
#include "platform/PathCodec.h"
#include "scan/ScanController.h"
#include "support/FakeDialogs.h"
#include "support/FakeShell.h"
#include "support/LogLines.h"
#include "support/RemovalHook.h"
#include "support/TempTree.h"
#include "support/WindowParts.h"
#include "widgets/GridView.h"
#include "widgets/MemoView.h"
#include "widgets/Places.h"
#include "windows/DeleteExtensionsWindow.h"
#include "windows/DeleteFilesWindow.h"
#include "windows/FileListWindow.h"
#include "windows/MainWindow.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <array>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

using namespace WindowParts;

namespace fs = std::filesystem;

class tst_TrustFaults : public QObject
{
    Q_OBJECT

private:
    struct Setup
    {
        FakeDialogs dialogs;
        FakeShell shell;
        Program program{dialogs, shell, FileSystem::native()};
        MainWindow &form = *program.mainWindow;
        Workspace &ws = *program.ws;
        TempTree dir;

        std::string at(const std::string &relative) const
        {
            return PathCodec::encode(dir.path()).toStdString() + '/' + relative;
        }
        QString text(const std::string &relative) const
        {
            return PathCodec::decode(QByteArray::fromStdString(at(relative)));
        }

        void file(const std::string &relative, std::size_t size)
        {
            fs::create_directories(fs::path(at(relative)).parent_path());
            std::ofstream(at(relative), std::ios::binary) << std::string(size, 'x');
        }

        void addPlace(const std::string &relative)
        {
            part<FolderListBox>(form, QStringLiteral("folderList"))->setDirectory(text(relative));
            part<QPushButton>(form, QStringLiteral("addPlaceButton"))->click();
        }

        // Presses Search and returns when the file-list window closes.
        void search()
        {
            QTimer::singleShot(60000, program.fileListWindow.get(), &QWidget::close); // never hang the suite
            part<QPushButton>(form, QStringLiteral("searchButton"))->click();
        }

        int rowOf(const GridModel &grid, const QString &first) const
        {
            for (int r = 1; r < grid.RowCount(); ++r) {
                if (!grid.cell(1, r).isEmpty() && grid.cell(0, r) == first)
                    return r;
            }
            return -1;
        }

        // Clicks the extension's row and moves it with "Add to selected".
        void selectExtension(const QString &extension)
        {
            const int row = rowOf(ws.availableExtensions, extension);
            QVERIFY(row > 0);
            GridView *view = part<GridView>(form, QStringLiteral("availableExtensionsView"));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                              view->visualRect(view->model()->index(row - 1, 0)).center());
            QCOMPARE(ws.chosenExtension, extension);
            form.findChild<QAction *>(QStringLiteral("availableExtensionsMoveAction"))->trigger();
        }

        // Lists the extension's files and moves the one named `name`.
        void selectFile(const QString &extension, const QString &name)
        {
            const int extRow = rowOf(ws.availableExtensions, extension);
            QVERIFY(extRow > 0);
            GridView *extensions = part<GridView>(form, QStringLiteral("availableExtensionsView"));
            QTest::mouseClick(extensions->viewport(), Qt::LeftButton, {},
                              extensions->visualRect(extensions->model()->index(extRow - 1, 0)).center());
            const int row = rowOf(ws.availableFiles, name);
            QVERIFY(row > 0);
            GridView *files = part<GridView>(form, QStringLiteral("availableFilesView"));
            QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                              files->visualRect(files->model()->index(row - 1, 0)).center());
            form.findChild<QAction *>(QStringLiteral("availableFilesMoveAction"))->trigger();
        }
    };

private Q_SLOTS:
    void searchDiscardsEveryEarlierChoice_data();
    void searchDiscardsEveryEarlierChoice();
    void linksBelowAPlaceLeadNowhere();
    void nestedAndRepeatedPlacesCountOnce();
    void changedSinceTheSearchIsNeverDeleted_data();
    void changedSinceTheSearchIsNeverDeleted();
    void theHighlightedFolderIsAdded();
    void movedAwayDuringTheRunIsNotDeleted();
};

void tst_TrustFaults::searchDiscardsEveryEarlierChoice_data()
{
    QTest::addColumn<bool>("byExtension");
    QTest::newRow("selected extensions") << true;
    QTest::newRow("selected files") << false;
}

void tst_TrustFaults::searchDiscardsEveryEarlierChoice()
{
    // TMP is chosen from place A; the places become B, whose notes.tmp the
    // user never saw; Search runs on behind its closed window and the user
    // presses the delete button and would answer Yes.
    QFETCH(bool, byExtension);
    Setup s;
    s.file("A/old.tmp", 4);
    s.file("B/notes.tmp", 9);
    for (int d = 0; d < 200; ++d)
        s.file("B/d" + std::to_string(d) + "/f.dat", 1);
    s.addPlace("A");
    s.search();
    if (byExtension)
        s.selectExtension(QStringLiteral("TMP"));
    else
        s.selectFile(QStringLiteral("TMP"), QStringLiteral("old.tmp"));
    QVERIFY(!s.ws.selectedExtensions.isEmpty() || !s.ws.selectedFiles.isEmpty());

    part<QAction>(s.form, QStringLiteral("clearPlacesAction"))->trigger();
    s.addPlace("B");
    // At the first hand-over of the new search the user closes its window
    // with the close box (the search goes on) and presses the delete
    // button, ready to answer Yes.
    ScanController *scanner = s.program.scanner.get();
    FileListWindow *fileListWindow = s.program.fileListWindow.get();
    bool acted = false;
    bool wasSearching = false;
    bool choicesGone = false;
    int answersLeft = -1;
    auto user = connect(scanner, &ScanController::handedOver, fileListWindow, [&] {
        if (acted)
            return;
        acted = true;
        wasSearching = scanner->isSearching();
        // The earlier choices went the moment Search was pressed.
        choicesGone = s.ws.selectedExtensions.isEmpty() && s.ws.selectedFiles.isEmpty();
        fileListWindow->close();
        s.dialogs.script(DialogAnswer::Yes);
        (byExtension ? part<QPushButton>(s.form, QStringLiteral("deleteExtensionsButton"))
                     : part<QPushButton>(s.form, QStringLiteral("deleteFilesButton")))
            ->click();
        answersLeft = s.dialogs.pending(); // 1: no question was asked
        s.dialogs.clearScript();
    });
    s.search();
    disconnect(user);
    QVERIFY(acted);
    QVERIFY(wasSearching);
    QVERIFY(choicesGone);
    QCOMPARE(answersLeft, 1);
    QCOMPARE(s.dialogs.shown().size(), 0);

    QTRY_VERIFY_WITH_TIMEOUT(!s.program.scanner.get()->isSearching(), 30000);
    QVERIFY(fs::exists(s.at("B/notes.tmp")));
    QVERIFY(fs::exists(s.at("A/old.tmp")));
    QCOMPARE(s.ws.deletedFileCount, 0);
    QVERIFY(s.ws.selectedExtensions.isEmpty() && s.ws.selectedFiles.isEmpty());
}

void tst_TrustFaults::linksBelowAPlaceLeadNowhere()
{
    // A virtual environment's lib64 -> lib, and a link out of the place:
    // each file is listed, deleted and counted once, and nothing outside
    // the place is touched.
    Setup s;
    s.file("venv/lib/site.py", 10);
    s.file("venv/lib/deep/util.py", 7);
    s.file("outside/keep.py", 100);
    fs::create_directory_symlink("lib", s.at("venv/lib64"));
    fs::create_directory_symlink(s.at("outside"), s.at("venv/out"));
    fs::create_symlink(s.at("outside/keep.py"), s.at("venv/alias.py"));
    s.addPlace("venv");
    s.search();
    const int row = s.rowOf(s.ws.availableExtensions, QStringLiteral("PY"));
    QVERIFY(row > 0);
    QCOMPARE(s.ws.availableExtensions.cell(1, row), QStringLiteral("2"));
    QCOMPARE(s.ws.availableExtensions.cell(2, row), QStringLiteral("17"));

    s.selectExtension(QStringLiteral("PY"));
    s.dialogs.script(DialogAnswer::Yes);
    part<QPushButton>(s.form, QStringLiteral("deleteExtensionsButton"))->click();
    QStringList log = logLines(s.program.deleteExtensionsWindow->run().log());
    log.sort();
    QCOMPARE(log,
             QStringList({QStringLiteral("File deleted: ") + s.text("venv/lib/deep/util.py"),
                          QStringLiteral("File deleted: ") + s.text("venv/lib/site.py")}));
    QCOMPARE(s.ws.deletedFileCount, 2);
    QCOMPARE(s.ws.deletedSize, 17);
    QVERIFY(fs::exists(s.at("outside/keep.py")));
    QVERIFY(fs::is_symlink(s.at("venv/alias.py")));
}

void tst_TrustFaults::nestedAndRepeatedPlacesCountOnce()
{
    // The places /p, /p/sub and /p again: two files of 17 bytes in all.
    Setup s;
    s.file("p/a.txt", 5);
    s.file("p/sub/b.txt", 12);
    s.addPlace("p");
    s.addPlace("p/sub");
    s.addPlace("p");
    QCOMPARE(part<QListWidget>(s.form, QStringLiteral("placesList"))->count(),
             3); // the list itself keeps what the user added
    s.search();
    QCOMPARE(s.ws.availableExtensions.RowCount(), 2);
    QCOMPARE(s.ws.availableExtensions.cell(0, 1), QStringLiteral("TXT"));
    QCOMPARE(s.ws.availableExtensions.cell(1, 1), QStringLiteral("2"));
    QCOMPARE(s.ws.availableExtensions.cell(2, 1), QStringLiteral("17"));
    QCOMPARE(s.ws.totalSize, 17);

    s.selectExtension(QStringLiteral("TXT"));
    s.dialogs.script(DialogAnswer::Yes);
    part<QPushButton>(s.form, QStringLiteral("deleteExtensionsButton"))->click();
    QCOMPARE(logLines(s.program.deleteExtensionsWindow->run().log()).size(), 2);
    QCOMPARE(s.ws.status.text(4), QStringLiteral("Deleted files: 2 / 17"));
}

void tst_TrustFaults::changedSinceTheSearchIsNeverDeleted_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("byExtension");
    for (const bool byExtension : {false, true}) {
        const char *way = byExtension ? "extensions" : "files";
        // A 2 MB file moved over the listed 4-byte one.
        QTest::addRow("%s: another file moved over it", way) << QStringLiteral("moved over") << byExtension;
        // The folder removed and made again, the file with it; ext4 hands
        // the folder's inode number out again.
        QTest::addRow("%s: folder removed and made anew", way) << QStringLiteral("folder anew") << byExtension;
        // The folder replaced by a link to another tree with such a file.
        QTest::addRow("%s: folder replaced by a link", way) << QStringLiteral("folder link") << byExtension;
    }
}

void tst_TrustFaults::changedSinceTheSearchIsNeverDeleted()
{
    QFETCH(QString, change);
    QFETCH(bool, byExtension);
    Setup s;
    s.file("p/sub/victim.log", 4);
    s.file("other/victim.log", 6);
    s.addPlace("p");
    s.search();
    if (byExtension)
        s.selectExtension(QStringLiteral("LOG"));
    else
        s.selectFile(QStringLiteral("LOG"), QStringLiteral("victim.log"));

    const std::string victim = s.at("p/sub/victim.log");
    if (change == u"moved over") {
        s.file("big.log", 2 * 1024 * 1024);
        fs::rename(s.at("big.log"), victim);
    } else if (change == u"folder anew") {
        // Made again until the system tells the new folder from the old
        // (its birth clock ticks every few milliseconds).
        struct statx old;
        QCOMPARE(::statx(AT_FDCWD, s.at("p/sub").c_str(), 0, STATX_INO | STATX_BTIME, &old), 0);
        bool told = false;
        for (int i = 0; i < 100000 && !told; ++i) {
            fs::remove_all(s.at("p/sub"));
            s.file("p/sub/victim.log", 4);
            struct statx now;
            QCOMPARE(::statx(AT_FDCWD, s.at("p/sub").c_str(), 0, STATX_INO | STATX_BTIME, &now), 0);
            told = now.stx_ino != old.stx_ino || now.stx_btime.tv_sec != old.stx_btime.tv_sec
                || now.stx_btime.tv_nsec != old.stx_btime.tv_nsec;
        }
        QVERIFY(told);
    } else {
        fs::rename(s.at("p/sub"), s.at("moved"));
        fs::create_directory_symlink(s.at("other"), s.at("p/sub"));
    }

    DeletionWindow &window = byExtension ? static_cast<DeletionWindow &>(*s.program.deleteExtensionsWindow)
                                         : static_cast<DeletionWindow &>(*s.program.deleteFilesWindow);
    // A run with a skipped file keeps its window open for the user to read;
    // the user then closes it.
    connect(&window.run(), &DeletionRun::finished, &window, &QWidget::close, Qt::QueuedConnection);
    s.dialogs.script({DialogAnswer::Yes, DialogAnswer::Ignore});
    (byExtension ? part<QPushButton>(s.form, QStringLiteral("deleteExtensionsButton"))
                 : part<QPushButton>(s.form, QStringLiteral("deleteFilesButton")))
        ->click();
    QCOMPARE(s.dialogs.shown().size(), 2);
    QCOMPARE(s.dialogs.shown()[1].text, QStringLiteral("Can't delete file!"));
    QCOMPARE(logLines(window.run().log()), QStringList(QStringLiteral("File skipped: ") + s.text("p/sub/victim.log")));
    QCOMPARE(s.ws.deletedFileCount, 0);
    QCOMPARE(s.ws.deletedSize, 0);
    QVERIFY(fs::exists(victim));
    QVERIFY(fs::exists(s.at("other/victim.log")));
    if (change == u"folder link")
        QVERIFY(fs::exists(s.at("moved/victim.log")));
}

void tst_TrustFaults::theHighlightedFolderIsAdded()
{
    // The user opens a folder and highlights one of its subfolders with a
    // click: that subfolder is what "Add to selected places" adds.
    Setup s;
    fs::create_directories(s.at("tmp/ux-demo"));
    fs::create_directories(s.at("tmp/other"));
    FolderListBox *box = part<FolderListBox>(s.form, QStringLiteral("folderList"));
    box->setDirectory(s.text("tmp"));
    const QList<QListWidgetItem *> items = box->findItems(QStringLiteral("ux-demo"), Qt::MatchEndsWith);
    QCOMPARE(items.size(), 1);
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->visualItemRect(items.first()).center());
    part<QPushButton>(s.form, QStringLiteral("addPlaceButton"))->click();
    QCOMPARE(part<QListWidget>(s.form, QStringLiteral("placesList"))->count(), 1);
    QCOMPARE(part<QListWidget>(s.form, QStringLiteral("placesList"))->item(0)->text(), s.text("tmp/ux-demo"));
}

void tst_TrustFaults::movedAwayDuringTheRunIsNotDeleted()
{
    // While the run deletes the files of one folder of the place, another
    // program moves the other folder away: its files are said not found,
    // counted apart and left where they went; nothing claims they were
    // deleted.
    Setup s;
    s.file("p/one/1.log", 1);
    s.file("p/one/2.log", 2);
    s.file("p/two/3.log", 3);
    s.file("p/two/4.log", 4);
    s.addPlace("p");
    s.search();
    s.selectExtension(QStringLiteral("LOG"));
    std::string first; // the folder the run starts in, as the search listed it
    std::string other;
    const ScopedRemovalHook hook([&](RemovalSeam::Moment moment, int, const char *name) {
        if (moment != RemovalSeam::Moment::Checked || !first.empty())
            return;
        first = name[0] <= '2' ? "one" : "two";
        other = first == "one" ? "two" : "one";
        fs::rename(s.at("p/" + other), s.at("moved"));
    });
    DeletionWindow &window = *s.program.deleteExtensionsWindow;
    bool stayed = false;
    connect(
        &window.run(), &DeletionRun::finished, &window,
        [&] {
            stayed = window.isVisible();
            window.close();
        },
        Qt::QueuedConnection);
    s.dialogs.script(DialogAnswer::Yes);
    part<QPushButton>(s.form, QStringLiteral("deleteExtensionsButton"))->click();

    QVERIFY(!first.empty());
    const bool oneFirst = first == "one";
    const auto logged = [&](const char *prefix, const std::string &folder) {
        const std::array<const char *, 2> names
            = folder == "one" ? std::array{"1.log", "2.log"} : std::array{"3.log", "4.log"};
        return QStringList{QString::fromLatin1(prefix) + s.text("p/" + folder + '/' + names[0]),
                           QString::fromLatin1(prefix) + s.text("p/" + folder + '/' + names[1])};
    };
    // The folders in the order the run met them; within one, any order.
    const QStringList log = logLines(window.run().log());
    QCOMPARE(log.size(), 4);
    QStringList deleted = log.mid(0, 2);
    QStringList notFound = log.mid(2);
    deleted.sort();
    notFound.sort();
    QCOMPARE(deleted, logged("File deleted: ", first));
    QCOMPARE(notFound, logged("File not found, not deleted: ", other));
    QVERIFY(stayed);
    QCOMPARE(part<QLabel>(window, QStringLiteral("statusPanel%1").arg(0))->text(),
             QStringLiteral("Deleted files: 2 from 4"));
    QCOMPARE(part<QLabel>(window, QStringLiteral("statusPanel%1").arg(3))->text(), QStringLiteral("Not found: 2"));
    QCOMPARE(s.ws.status.text(4), QStringLiteral("Deleted files: 2 / %1; Not found: 2").arg(oneFirst ? 3 : 7));
    QCOMPARE(fs::exists(s.at("moved/1.log")), !oneFirst);
    QCOMPARE(fs::exists(s.at("moved/3.log")), oneFirst);
    QVERIFY(!fs::exists(s.at("p/" + first)) || fs::is_empty(s.at("p/" + first)));
    QVERIFY(s.ws.selectedExtensions.isEmpty());
}

QTEST_MAIN(tst_TrustFaults)
#include "tst_TrustFaults.moc"
