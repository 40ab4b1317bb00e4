// Takes the manual's screenshots from the real windows. Run under a virtual
// X server, one scene a run:
//   xvfb-run -a -s "-screen 0 1280x800x24" quorvex_manual_shots <scene> <out.png>
// Scenes: main, extensions, popup, filelist, deleting, notfound, about,
// confirm-files, confirm-extensions, errorbox, amount, multimove, drivebox,
// map, filter, years. With QT_SCALE_FACTOR=2 (and a screen twice as large) "main" shows the
// window at 2x. The program works on a small demonstration tree made afresh
// in the temporary folder, so the scenes that delete delete only files made
// for them. Each picture is the part of the screen the scene's windows cover.
#include "app/Program.h"
#include "model/GridModel.h"
#include "model/Workspace.h"
#include "platform/FileSystem.h"
#include "widgets/DesktopShell.h"
#include "widgets/GridView.h"
#include "widgets/MessageDialogs.h"
#include "widgets/Places.h"
#include "windows/AboutWindow.h"
#include "windows/DeleteFilesWindow.h"
#include "windows/ExtensionMapWindow.h"
#include "windows/FileListWindow.h"
#include "windows/MainWindow.h"
#include "windows/TablePane.h"
#include "windows/YearsWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDirIterator>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <functional>

namespace {

// Path of the picture to write, taken from the second argument; both the capture helpers and the
// scene boxes save to it.
QString g_out;

// Saves the screen area that `windows` cover (frames, pop-ups and boxes
// included) and ends the program.
void captureNow(const QList<QWidget *> &windows)
{
    // Starts empty so that the first visible window's rectangle becomes the area, and each later
    // one widens it to the smallest rectangle covering both.
    QRect area;
    for (QWidget *w : windows) {
        // Hidden or null entries add nothing. A top-level window adds its frame with its title
        // bar; a child widget, such as a group box, adds its own rectangle mapped to screen
        // coordinates.
        if (w && w->isVisible())
            area |= w->isWindow() ? w->frameGeometry() : QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    }
    QScreen *screen = QGuiApplication::primaryScreen();
    // Grabs window 0, which is the whole screen, cut to the area, so pop-ups and boxes lying over
    // the windows appear as they are drawn.
    screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).save(g_out);
    QCoreApplication::exit(0);
}

void captureSoon(const std::function<QList<QWidget *>()> &windows)
{
    // The list of windows is asked for only when the timer fires, after 700 ms, so a window or
    // pop-up that appears meanwhile can still be included.
    QTimer::singleShot(700, qApp, [windows] { captureNow(windows()); });
}

// The real boxes; for a box a scene is about, the picture is taken while it
// shows, then `answer` is given.
class SceneDialogs final : public Dialogs
{
public:
    // When set, the next yes/no question is captured while its real box shows; otherwise `yesNo`
    // is returned at once without showing anything.
    bool captureQuestion = false;
    // The same for the Abort/Retry/Ignore box of a deletion; otherwise `error` is answered
    // silently.
    bool captureError = false;
    DialogAnswer yesNo = DialogAnswer::Yes;
    DialogAnswer error = DialogAnswer::Ignore;
    // The windows captured together with the box; main() sets it to the main window, and the
    // "errorbox" scene changes it to the deletion window.
    QList<QWidget *> around; // windows shown with the box

    DialogAnswer askYesNo(const QString &text, const QString &detail, const QString &caption) override
    {
        if (!captureQuestion)
            return yesNo;
        // The timer is set before the real box opens, so it fires inside the box's modal loop
        // while the box is on screen; the click answers No, and that answer is returned.
        shoot(QMessageBox::No);
        return m_real.askYesNo(text, detail, caption);
    }
    DialogAnswer askAbortRetryIgnore(const QString &text, const QString &detail, const QString &caption,
                                     QObject *owner) override
    {
        if (!captureError)
            return error;
        // Answers Ignore once the picture is taken, so the run goes past the file that stayed.
        shoot(QMessageBox::Ignore);
        return m_real.askAbortRetryIgnore(text, detail, caption, owner);
    }
    void showError(const QString &text, const QString &caption) override { m_real.showError(text, caption); }

private:
    void shoot(QMessageBox::StandardButton answer)
    {
        QTimer::singleShot(700, qApp, [this, answer] {
            // Looks for the first visible message box among all top-level windows. If none is
            // visible when the timer fires, nothing is saved and the program keeps running.
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(w);
                if (!box || !box->isVisible())
                    continue;
                QList<QWidget *> windows = around;
                windows << box;
                QRect area;
                // Frames are used here even for the box, because each entry is a top-level window.
                for (QWidget *shown : windows)
                    area |= shown->frameGeometry();
                QGuiApplication::primaryScreen()
                    ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                    .save(g_out);
                // The click closes the box, so the real call returns this button's answer to the
                // code that asked.
                box->button(answer)->click();
                // Ends the program on a later pass of the event loop, after the click has been
                // handled.
                QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
                return;
            }
        });
    }

    // Shows the real boxes, so the pictures show what the user would see.
    MessageDialogs m_real;
};

void makeFile(const QString &path, qint64 size)
{
    // Creates the parent folder first; section(u'/', 0, -2) drops the last part, e.g.
    // "…/Projects/site/build.log" gives "…/Projects/site".
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile file(path);
    // A file that cannot be opened is silently not made; resize() gives the file its size without
    // writing any content.
    if (file.open(QIODevice::WriteOnly))
        file.resize(size);
}

QString makeDemoTree(bool huge)
{
    const QString root = QDir::tempPath() + QStringLiteral("/quorvex-demo");
    // Deletes what an earlier run left, so every run starts from the same tree and the same file
    // list.
    QDir(root).removeRecursively();
    // Relative path and size of each demonstration file; the extensions are chosen so that the
    // scenes have BAK, LOG, TMP and other kinds to pick from.
    const struct
    {
        const char *path;
        qint64 size;
    } files[] = {
        {"Projects/site/build.log", 184320},
        {"Projects/site/deploy.log", 96256},
        {"Projects/site/index.html", 12288},
        {"Projects/site/style.css", 4096},
        {"Projects/site/cache/page1.tmp", 524288},
        {"Projects/site/cache/page2.tmp", 786432},
        {"Projects/site/cache/page3.tmp", 262144},
        {"Projects/app/main.cpp", 20480},
        {"Projects/app/main.o", 143360},
        {"Projects/app/util.o", 61440},
        {"Projects/app/debug.log", 1048576},
        {"Projects/app/README", 2048},
        {"Photos/2024/beach.jpg", 3145728},
        {"Photos/2024/sunset.jpg", 2621440},
        {"Photos/2024/thumbs/beach.bak", 81920},
        {"Photos/2023/party.jpg", 2883584},
        {"Photos/2023/old.bak", 409600},
        {"Downloads/setup.log", 32768},
        {"Downloads/notes.txt", 6144},
        {"Downloads/report.pdf", 1572864},
        {"Downloads/~report.tmp", 131072},
        {"Downloads/archive.zip", 5242880},
        {"Documents/letter.txt", 3072},
        {"Documents/letter.txt.bak", 3072},
        {"Documents/plan.odt", 45056},
        {"Documents/Makefile", 1024},
    };
    for (const auto &file : files)
        makeFile(root + u'/' + QLatin1String(file.path), file.size);
    // Only the "amount" scene asks for this, to show sizes long enough to test the width of the
    // size columns.
    if (huge) {
        // Sparse: eleven digits of bytes without the disk space.
        makeFile(root + QStringLiteral("/Backups/disk.img"), Q_INT64_C(17151291345));
        makeFile(root + QStringLiteral("/Backups/old-disk.img"), Q_INT64_C(9876543210));
    }
    return root;
}

// Dates the demonstration tree's files over a few years, for the scenes of
// the filter and the years.
void dateDemoTree(const QString &root)
{
    const struct
    {
        const char *prefix;
        int yearsBack;
    } ages[] = {{"Photos/2023", 3}, {"Photos/2024", 2}, {"Documents", 4}, {"Downloads", 1}, {"Projects/app", 0}};
    // Each file gets its date from the time of this run, so the ages stay the same whenever the
    // pictures are taken.
    const QDateTime now = QDateTime::currentDateTime();
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Files under none of the prefixes are three days old.
        QDateTime at = now.addDays(-3);
        // Each prefix the path starts with sets the date; e.g. "Photos/2023/party.jpg" becomes
        // three years and twenty days old.
        for (const auto &age : ages) {
            if (path.startsWith(root + u'/' + QLatin1String(age.prefix)))
                at = now.addYears(-age.yearsBack).addDays(-20);
        }
        QFile file(path);
        // The file must be open to set its time; a file that cannot be opened keeps its own date.
        if (file.open(QIODevice::ReadWrite))
            file.setFileTime(at, QFileDevice::FileModificationTime);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Both a scene and an output path are needed; without them the program exits with code 2.
    if (argc < 3)
        return 2;
    const QString scene = QString::fromLocal8Bit(argv[1]);
    g_out = QString::fromLocal8Bit(argv[2]);

    SceneDialogs dialogs;
    DesktopShell shell;
    // The program is built with the scene boxes, so every question and error box passes through
    // SceneDialogs.
    Program program(dialogs, shell, FileSystem::native());
    MainWindow &form = *program.mainWindow;
    // Placed at the screen's top-left corner so that the captured areas lie on the screen.
    form.move(0, 0);
    form.show();
    const QList<QWidget *> main{&form};
    // By default a captured box is shown together with the main window.
    dialogs.around = main;

    // Waits 300 ms for the main window to be shown before the scene begins.
    QTimer::singleShot(300, &form, [&] {
        // The "about" and "drivebox" scenes need no demonstration tree, so they return before it
        // is made.
        if (scene == u"about") {
            program.aboutWindow->show();
            // Moves the pointer to a fixed offset from the window, so that the cursor sits in the
            // same place on every run.
            QCursor::setPos(program.aboutWindow->pos() + QPoint(200, -60));
            captureSoon([&] { return QList<QWidget *>{program.aboutWindow.get()}; });
            return;
        }
        if (scene == u"drivebox") {
            form.findChild<DriveComboBox *>(QStringLiteral("driveBox"))->showPopup();
            captureSoon([&] {
                QList<QWidget *> shown{&form};
                // The drop-down list is a separate top-level window, so it is added to the capture
                // on its own.
                if (QWidget *popup = form.findChild<DriveComboBox *>(QStringLiteral("driveBox"))->view()->window())
                    shown << popup;
                return shown;
            });
            return;
        }
        // Only the "amount" scene adds the two large images.
        const QString demo = makeDemoTree(scene == u"amount");
        if (scene == u"filter" || scene == u"years")
            dateDemoTree(demo);
        // The tree is added to the places list, so the searches below work on the demonstration
        // files only.
        form.findChild<QListWidget *>(QStringLiteral("placesList"))->addItem(demo);
        if (scene == u"filelist") {
            // The window as it shows during a search: shown by hand, with the
            // bar moved on a few seconds' worth.
            form.findChild<QPushButton *>(QStringLiteral("searchButton"))->click(); // modal until the search ends
            FileListWindow &list = *program.fileListWindow;
            list.move(form.frameGeometry().center() - QPoint(list.width() / 2, list.height() / 2));
            list.show();
            auto *bar = list.findChild<QProgressBar *>(QStringLiteral("activityBar"));
            bar->setValue(bar->value() + 12); // a few seconds' ticks
            captureSoon([&] { return QList<QWidget *>{&list}; });
            return;
        }
        // Every scene below starts from a finished search of the demonstration tree.
        form.findChild<QPushButton *>(QStringLiteral("searchButton"))->click(); // modal until the search ends

        if (scene == u"extensions" || scene == u"amount") {
            captureSoon(
                [&] { return QList<QWidget *>{form.findChild<QWidget *>(QStringLiteral("availableExtensionsBox"))}; });
            // A second capture of the whole main window is scheduled for "amount"; both timers use
            // the same delay.
            if (scene == u"amount")
                captureSoon([&] { return QList<QWidget *>{&form}; });
            return;
        }
        if (scene == u"filter") {
            // Older than a year and at least 100 KB, BAK chosen.
            form.findChild<QAction *>(QStringLiteral("filterAction"))->trigger();
            form.findChild<QComboBox *>(QStringLiteral("filterModifiedBox"))->setCurrentIndex(3);
            auto *atLeast = form.findChild<QLineEdit *>(QStringLiteral("filterAtLeastEdit"));
            atLeast->setText(QStringLiteral("100 KB"));
            // The signal is sent by hand so the typed limit is taken as if Return were pressed.
            Q_EMIT atLeast->returnPressed();
            // The extension is chosen after a further 300 ms, once the filtered tables have been
            // listed.
            QTimer::singleShot(300, &form, [&] { form.chooseExtension(QStringLiteral("JPG")); });
            captureSoon([&] { return main; });
            return;
        }
        if (scene == u"years") {
            form.findChild<QAction *>(QStringLiteral("yearsAction"))->trigger();
            // Keeps the years window overlapping the right edge of the main window, so both fit in
            // one capture.
            program.yearsWindow->move(form.frameGeometry().topRight() - QPoint(440, -60));
            captureSoon([&] { return QList<QWidget *>{&form, program.yearsWindow.get()}; });
            return;
        }
        if (scene == u"map") {
            form.findChild<QAction *>(QStringLiteral("extensionMapAction"))->trigger();
            form.chooseExtension(QStringLiteral("BAK"));
            form.findChild<QAction *>(QStringLiteral("availableExtensionsMoveAction"))->trigger();
            program.extensionMapWindow->move(40, 40);
            captureSoon([&] { return QList<QWidget *>{program.extensionMapWindow.get()}; });
            return;
        }
        // The extension scenes below see BAK in "Selected extensions" and LOG as the current row
        // of the available extensions.
        form.chooseExtension(QStringLiteral("BAK"));
        form.findChild<QAction *>(QStringLiteral("availableExtensionsMoveAction"))->trigger(); // BAK to the selected extensions
        form.chooseExtension(QStringLiteral("LOG"));
        if (scene == u"confirm-extensions") {
            dialogs.captureQuestion = true;
            // The confirmation box is captured and answered No, so nothing is deleted.
            form.findChild<QPushButton *>(QStringLiteral("deleteExtensionsButton"))->click();
            return;
        }
        if (scene == u"multimove") {
            // Three files highlighted at once and moved by one command.
            program.ws->availableFiles.setRow(1);
            // Rows 1 to 3 are highlighted, and the view selects the matching cells, so that one
            // move command takes all three.
            program.ws->availableFiles.setHighlightedRows({1, 2, 3});
            form.findChild<GridView *>(QStringLiteral("availableFilesView"))
                ->selectionModel()
                ->select(QItemSelection(program.ws->availableFiles.index(0, 0), program.ws->availableFiles.index(2, 2)),
                         QItemSelectionModel::ClearAndSelect);
            form.findChild<QAction *>(QStringLiteral("availableFilesMoveAction"))->trigger();
            captureSoon([&] { return main; });
            return;
        }
        if (scene == u"deleting" || scene == u"confirm-files" || scene == u"errorbox" || scene == u"notfound") {
            // Every available file is moved to "Selected files", so the deletion run works on all
            // of them.
            form.findChild<QAction *>(QStringLiteral("availableFilesMoveAllAction"))->trigger();
            if (scene == u"notfound") {
                // A folder moved away since the search: its files are not
                // found, and the window stays to say so.
                const QString moved = QDir::tempPath() + QStringLiteral("/quorvex-demo/Projects/app");
                // Moving the folder makes the files listed under it missing when their turn comes.
                QDir().rename(moved, moved + QStringLiteral(".old"));
                // Scheduled before the click, because the click waits until the deletion window
                // closes; the timer then fires while that window is open.
                captureSoon([&] { return QList<QWidget *>{program.deleteFilesWindow.get()}; });
                form.findChild<QPushButton *>(QStringLiteral("deleteFilesButton"))->click();
                return;
            }
            if (scene == u"confirm-files") {
                dialogs.captureQuestion = true;
                form.findChild<QPushButton *>(QStringLiteral("deleteFilesButton"))->click();
                return;
            }
            if (scene == u"errorbox") {
                // A file replaced since the search: the box names it and why.
                const QString victim = QDir::tempPath() + QStringLiteral("/quorvex-demo/Projects/app/debug.log");
                // The file is replaced by a smaller one, so it is no longer the file the search
                // listed; the run leaves it and the error box asks about it.
                QFile::remove(victim);
                makeFile(victim, 2048);
                dialogs.captureError = true;
                // The error box is captured over the deletion window instead of the main window.
                dialogs.around = {program.deleteFilesWindow.get()};
                form.findChild<QPushButton *>(QStringLiteral("deleteFilesButton"))->click();
                return;
            }
            // This click returns only after the deletion window closes, so the window is shown
            // again to be captured with its final log and counts.
            form.findChild<QPushButton *>(QStringLiteral("deleteFilesButton"))->click(); // modal until the run ends
            program.deleteFilesWindow->show();
            captureSoon([&] { return QList<QWidget *>{program.deleteFilesWindow.get()}; });
            return;
        }
        // The remaining scenes ("main", "popup") move the first available file to "Selected files"
        // and leave the next one current.
        program.ws->availableFiles.setRow(1);
        form.findChild<QAction *>(QStringLiteral("availableFilesMoveAction"))->trigger();
        program.ws->availableFiles.setRow(2);
        if (scene == u"popup") {
            form.findChild<QMenu *>(QStringLiteral("availableFilesMenu"))
                ->popup(form.findChild<GridView *>(QStringLiteral("availableFilesView"))
                            ->viewport()
                            ->mapToGlobal(QPoint(120, 4)));
            // The menu is a top-level window of its own, so it is added to the capture next to the
            // main window.
            captureSoon([&] { return QList<QWidget *>{&form, form.findChild<QMenu *>(QStringLiteral("availableFilesMenu"))}; });
            return;
        }
        captureSoon([&] { return main; });
    });
    // Runs until a capture or a captured box ends the program; a scene that captures nothing keeps
    // it running.
    return app.exec();
}
