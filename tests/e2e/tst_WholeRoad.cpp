// The whole road in a real window: places, search, choosing, deleting
// selected files, deleting a selected extension. The real message boxes are
// answered by clicking their buttons, and the disk is checked afterwards.
#include "app/Program.h"
#include "model/TextHelpers.h"
#include "model/Workspace.h"
#include "platform/FileSystem.h"
#include "settings/Settings.h"
#include "support/FakeShell.h"
#include "support/WindowParts.h"
#include "widgets/GridView.h"
#include "widgets/MessageDialogs.h"
#include "widgets/Places.h"
#include "windows/DeleteExtensionsWindow.h"
#include "windows/DeleteFilesWindow.h"
#include "windows/MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace WindowParts;

namespace {

// Clicks the given button of every message box that shows up, one answer per
// box, in order. A box for which no answer is left is recorded as unexpected
// and answered with its escape button.
class BoxAnswerer : public QObject
{
public:
    explicit BoxAnswerer(QList<QMessageBox::StandardButton> answers)
        : m_answers(std::move(answers))
    {
        connect(&m_poll, &QTimer::timeout, this, &BoxAnswerer::poll);
        m_poll.start(20);
    }

    QStringList texts;
    QStringList unexpected;
    int remaining() const { return int(m_answers.size()); }

private:
    void poll()
    {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *w : windows) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box || !box->isVisible() || box->property("answered").toBool())
                continue;
            box->setProperty("answered", true);
            texts << box->text();
            if (m_answers.isEmpty()) {
                unexpected << box->text();
                if (QAbstractButton *escape = box->escapeButton())
                    escape->click();
                continue;
            }
            QAbstractButton *button = box->button(m_answers.takeFirst());
            QVERIFY(button);
            button->click();
        }
    }

    QList<QMessageBox::StandardButton> m_answers;
    QTimer m_poll;
};

QByteArray digest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

int rowOf(const GridModel &grid, int col, const QString &text)
{
    for (int r = 1; r < grid.RowCount(); ++r) {
        if (grid.cell(col, r) == text)
            return r;
    }
    return -1;
}

QPoint cellCenter(GridView *view, int row, int col)
{
    return view->visualRect(view->model()->index(row - 1, col)).center();
}

// Chooses `extension` in "Available extensions" with a click, moves it to
// "Selected extensions" with a double click and deletes it, answering Yes;
// `asked` receives the texts of the boxes shown.
void deleteExtension(Program &program, const QString &extension, QStringList &asked)
{
    MainWindow &form = *program.mainWindow;
    Workspace &ws = *program.ws;
    const int row = rowOf(ws.availableExtensions, 0, extension);
    QVERIFY(row > 0);
    QTest::mouseClick(part<GridView>(form, QStringLiteral("availableExtensionsView"))->viewport(), Qt::LeftButton, {},
                      cellCenter(part<GridView>(form, QStringLiteral("availableExtensionsView")), row, 0));
    QTest::mouseDClick(part<GridView>(form, QStringLiteral("availableExtensionsView"))->viewport(), Qt::LeftButton, {},
                       cellCenter(part<GridView>(form, QStringLiteral("availableExtensionsView")), row, 0));
    QCOMPARE(ws.selectedExtensions.cell(0, 1), extension);
    BoxAnswerer answerer({QMessageBox::Yes});
    QTest::mouseClick(part<QPushButton>(form, QStringLiteral("deleteExtensionsButton")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!program.deleteExtensionsWindow->isVisible() && answerer.remaining() == 0, 20000);
    QVERIFY(answerer.unexpected.isEmpty());
    asked = answerer.texts;
}

} // namespace

class WholeRoad : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void searchChooseAndDelete();
    void trashThenRestore();
};

void WholeRoad::searchChooseAndDelete()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString place = tmp.path() + QStringLiteral("/place");
    const QStringList files = {
        QStringLiteral("a.txt"),       QStringLiteral("b.TXT"),        QStringLiteral("sub/c.txt"),
        QStringLiteral("d.log"),       QStringLiteral("sub/e.log"),    QStringLiteral("sub/deep/f.log"),
        QStringLiteral("keep.dat"),    QStringLiteral("sub/Makefile"), QStringLiteral("sub/deep/g.dat"),
        QStringLiteral(".hidden.txt"), QStringLiteral(".cache/h.log"),
    };
    QHash<QString, QByteArray> before;
    QHash<QString, qint64> sizes;
    for (int i = 0; i < files.size(); ++i) {
        const QString path = place + u'/' + files[i];
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100 * (i + 1), char('a' + i)));
        f.close();
        before.insert(path, digest(path));
        sizes.insert(path, 100 * (i + 1));
    }

    MessageDialogs dialogs;
    FakeShell shell;
    Program program(dialogs, shell, FileSystem::native());
    MainWindow &form = *program.mainWindow;
    Workspace &ws = *program.ws;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));

    // The place.
    part<FolderListBox>(form, QStringLiteral("folderList"))->setDirectory(place);
    QTest::mouseClick(part<QPushButton>(form, QStringLiteral("addPlaceButton")), Qt::LeftButton);
    QCOMPARE(part<QListWidget>(form, QStringLiteral("placesList"))->count(), 1);
    QCOMPARE(part<QListWidget>(form, QStringLiteral("placesList"))->item(0)->text(), place);

    // The search: the file-list window is modal until the scanner closes it.
    QTest::mouseClick(part<QPushButton>(form, QStringLiteral("searchButton")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!ws.availableExtensions.isEmpty(), 20000);
    QCOMPARE(ws.fileList.count(), 9); // hidden entries are not listed
    QCOMPARE(ws.availableExtensions.RowCount() - 1, 4);

    // Choose LOG and move two of its three files to "Selected files".
    const int logRow = rowOf(ws.availableExtensions, 0, QStringLiteral("LOG"));
    QVERIFY(logRow > 0);
    QTest::mouseClick(part<GridView>(form, QStringLiteral("availableExtensionsView"))->viewport(), Qt::LeftButton, {},
                      cellCenter(part<GridView>(form, QStringLiteral("availableExtensionsView")), logRow, 0));
    QCOMPARE(ws.chosenExtension, QStringLiteral("LOG"));
    QCOMPARE(ws.availableFiles.RowCount() - 1, 3);
    QStringList chosen;
    for (int i = 0; i < 2; ++i) {
        const int row = ws.availableFiles.Row();
        chosen << ws.availableFiles.cell(1, row) + u'/' + ws.availableFiles.cell(0, row);
        QTest::mouseDClick(part<GridView>(form, QStringLiteral("availableFilesView"))->viewport(), Qt::LeftButton, {},
                           cellCenter(part<GridView>(form, QStringLiteral("availableFilesView")), row, 0));
    }
    QCOMPARE(ws.selectedFiles.RowCount() - 1, 2);

    {
        BoxAnswerer answerer({QMessageBox::Yes});
        QTest::mouseClick(part<QPushButton>(form, QStringLiteral("deleteFilesButton")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!program.deleteFilesWindow->isVisible() && answerer.remaining() == 0, 20000);
        QCOMPARE(answerer.texts, QStringList{QStringLiteral("Delete selected files?")});
        QVERIFY(answerer.unexpected.isEmpty());
    }
    QVERIFY(ws.selectedFiles.isEmpty());
    QCOMPARE(ws.deletedFileCount, 2);
    QCOMPARE(ws.fileList.count(), 7);

    // Move TXT to "Selected extensions" and delete all its files.
    {
        QStringList asked;
        deleteExtension(program, QStringLiteral("TXT"), asked);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(asked, QStringList{QStringLiteral("Delete selected extensions?")});
    }
    QVERIFY(ws.selectedExtensions.isEmpty());
    QCOMPARE(ws.deletedFileCount, 5);

    // Exactly the chosen files are gone; every other file is as it was.
    QStringList gone = chosen;
    gone << place + QStringLiteral("/a.txt") << place + QStringLiteral("/b.TXT")
         << place + QStringLiteral("/sub/c.txt");
    qint64 goneBytes = 0;
    for (const QString &path : gone)
        goneBytes += sizes.value(path);
    QCOMPARE(ws.deletedSize, goneBytes);
    QCOMPARE(ws.status.text(4), QStringLiteral("Deleted files: 5 / ") + groupDigits(int64ToText(goneBytes)));
    for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
        if (gone.contains(it.key()))
            QVERIFY2(!QFileInfo::exists(it.key()), qPrintable(it.key()));
        else
            QVERIFY2(digest(it.key()) == it.value(), qPrintable(it.key()));
    }
}

void WholeRoad::trashThenRestore()
{
    // "Move to trash instead of deleting" on: two files of an extension go
    // to the home trash, each with its .trashinfo, and one comes back by
    // being moved to the path its .trashinfo names.
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString place = tmp.path() + QStringLiteral("/place");
    const QString home = tmp.path() + QStringLiteral("/home");
    QVERIFY(QDir().mkpath(place) && QDir().mkpath(home));
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(home));
    // The option is stored the moment it is toggled: in a settings file of
    // this test's own, never beside the test program where others read it.
    Settings::setProgramFolder(tmp.path());
    const auto restoreFolder = qScopeGuard([] { Settings::setProgramFolder(QString()); });
    QHash<QString, QByteArray> before;
    for (const QString &name : {QStringLiteral("one.bak"), QStringLiteral("two.bak"), QStringLiteral("keep.txt")}) {
        QFile f(place + u'/' + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(name.toUtf8().repeated(50));
        f.close();
        before.insert(name, digest(f.fileName()));
    }

    MessageDialogs dialogs;
    FakeShell shell;
    Program program(dialogs, shell, FileSystem::native());
    MainWindow &form = *program.mainWindow;
    Workspace &ws = *program.ws;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    part<QMenu>(form, QStringLiteral("fileMenu"))->popup(form.mapToGlobal(QPoint(10, 10)));
    part<QAction>(form, QStringLiteral("moveToTrashAction"))->trigger();
    part<QMenu>(form, QStringLiteral("fileMenu"))->hide();
    QVERIFY(ws.moveToTrash);

    part<FolderListBox>(form, QStringLiteral("folderList"))->setDirectory(place);
    QTest::mouseClick(part<QPushButton>(form, QStringLiteral("addPlaceButton")), Qt::LeftButton);
    QTest::mouseClick(part<QPushButton>(form, QStringLiteral("searchButton")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!ws.availableExtensions.isEmpty(), 20000);
    {
        QStringList asked;
        deleteExtension(program, QStringLiteral("BAK"), asked);
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(ws.deletedFileCount, 2);

    const QString trash = home + QStringLiteral("/Trash");
    for (const QString &name : {QStringLiteral("one.bak"), QStringLiteral("two.bak")}) {
        QVERIFY2(!QFileInfo::exists(place + u'/' + name), qPrintable(name));
        QCOMPARE(digest(trash + QStringLiteral("/files/") + name), before.value(name));
        QFile info(trash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"));
        QVERIFY(info.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = info.readAll().split('\n');
        QCOMPARE(lines.value(0), QByteArray("[Trash Info]"));
        QCOMPARE(lines.value(1), "Path=" + QUrl::toPercentEncoding(place + u'/' + name, "/"));
        QVERIFY(lines.value(2).startsWith("DeletionDate="));
    }
    // Restored as a file manager would: moved back to the path it came from.
    QVERIFY(QFile::rename(trash + QStringLiteral("/files/one.bak"), place + QStringLiteral("/one.bak")));
    QVERIFY(QFile::remove(trash + QStringLiteral("/info/one.bak.trashinfo")));
    QCOMPARE(digest(place + QStringLiteral("/one.bak")), before.value(QStringLiteral("one.bak")));
    QCOMPARE(digest(place + QStringLiteral("/keep.txt")), before.value(QStringLiteral("keep.txt")));
    qputenv("XDG_DATA_HOME", oldData);
}

QTEST_MAIN(WholeRoad)
#include "tst_WholeRoad.moc"
