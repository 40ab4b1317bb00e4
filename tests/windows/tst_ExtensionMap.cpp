// The extension map in the program: what a click on it does to the tables,
// and that it follows the tables.
#include "app/Program.h"
#include "model/Workspace.h"
#include "platform/FileSystem.h"
#include "support/FakeDialogs.h"
#include "support/FakeShell.h"
#include "support/WindowParts.h"
#include "widgets/TreemapView.h"
#include "windows/ExtensionMapWindow.h"
#include "windows/MainWindow.h"

#include <QAction>
#include <QTest>

using namespace WindowParts;

class tst_ExtensionMap : public QObject
{
    Q_OBJECT

private:
    struct Setup
    {
        FakeDialogs dialogs;
        FakeShell shell;
        // The files below are put straight into the list and are never created on disk.
        Program program{dialogs, shell, FileSystem::native()};
        MainWindow &form = *program.mainWindow;
        Workspace &ws = *program.ws;
        ExtensionMapWindow &map = *program.extensionMapWindow;

        Setup()
        {
            // Three extensions of clearly different sizes, one big file each
            // and a few small ones.
            ws.fileList.appendFolder(QStringLiteral("/d"),
                                     {{QStringLiteral("big.iso"), 6'000'000},
                                      {QStringLiteral("a.iso"), 1000},
                                      {QStringLiteral("film.mkv"), 3'000'000},
                                      {QStringLiteral("b.mkv"), 2000},
                                      {QStringLiteral("note.txt"), 900'000}});
            // The sum of the five sizes: 6 000 000 + 1000 + 3 000 000 + 2000 + 900 000.
            ws.totalSize = 9'903'000;
            form.analyzeFileList();
            // Opens the extension map window.
            part<QAction>(form, QStringLiteral("extensionMapAction"))->trigger();
        }

        // Null until the view's data holds the extension, which is why the tests poll for it with
        // QTRY_VERIFY.
        const TreemapExtension *shown(const QString &extension) const
        {
            for (const TreemapExtension &e : part<TreemapView>(map, QStringLiteral("map"))->data().extensions) {
                if (e.extension == extension)
                    return &e;
            }
            return nullptr;
        }

        QPoint centreOf(const QString &extension) const
        {
            return part<TreemapView>(map, QStringLiteral("map"))->extensionRect(extension).center().toPoint();
        }

        // The first row from 1 whose first cell matches and whose second cell is not empty, or -1
        // if there is none; -1 is how a moved extension is shown to be gone.
        int rowOf(const GridModel &grid, const QString &first) const
        {
            for (int r = 1; r < grid.RowCount(); ++r) {
                if (grid.cell(0, r) == first && !grid.cell(1, r).isEmpty())
                    return r;
            }
            return -1;
        }
    };

private Q_SLOTS:
    void clickChoosesTheExtension();
    void doubleClickMovesItAndTheMapFollows();
    void clickOnAFileSelectsItsRow();
};

void tst_ExtensionMap::clickChoosesTheExtension()
{
    Setup s;
    QVERIFY(s.map.isVisible());
    QTRY_VERIFY(s.shown(QStringLiteral("MKV")));
    QVERIFY(!part<TreemapView>(s.map, QStringLiteral("map"))->extensionRect(QStringLiteral("MKV")).isNull());
    // A click beside the extension's files, on its label line.
    const QRectF rect = part<TreemapView>(s.map, QStringLiteral("map"))->extensionRect(QStringLiteral("TXT"));
    // A single click only chooses the extension; it moves nothing.
    QTest::mouseClick(part<TreemapView>(s.map, QStringLiteral("map")), Qt::LeftButton, {}, rect.center().toPoint());
    QCOMPARE(s.ws.chosenExtension, QStringLiteral("TXT"));
    QCOMPARE(s.ws.availableExtensions.Row(), s.rowOf(s.ws.availableExtensions, QStringLiteral("TXT")));
    QCOMPARE(s.ws.availableFiles.cell(0, 1), QStringLiteral("note.txt"));
    // TXT has one file, note.txt; RowCount runs one above the number of files listed.
    QCOMPARE(s.ws.availableFiles.RowCount(), 2);
}

void tst_ExtensionMap::doubleClickMovesItAndTheMapFollows()
{
    Setup s;
    QTRY_VERIFY(s.shown(QStringLiteral("ISO")));
    QVERIFY(!s.shown(QStringLiteral("ISO"))->selected);
    // A double click moves the extension into "Selected extensions".
    QTest::mouseDClick(part<TreemapView>(s.map, QStringLiteral("map")), Qt::LeftButton, {},
                       s.centreOf(QStringLiteral("ISO")));
    QCOMPARE(s.ws.selectedExtensions.cell(0, 1), QStringLiteral("ISO"));
    // ISO is no longer in "Available extensions".
    QCOMPARE(s.rowOf(s.ws.availableExtensions, QStringLiteral("ISO")), -1);
    // The picture follows the move: ISO is drawn as selected.
    QTRY_VERIFY(s.shown(QStringLiteral("ISO")) && s.shown(QStringLiteral("ISO"))->selected);

    // ...and a new analysis, which empties the selection.
    s.form.analyzeFileList();
    QTRY_VERIFY(s.shown(QStringLiteral("ISO")) && !s.shown(QStringLiteral("ISO"))->selected);
}

void tst_ExtensionMap::clickOnAFileSelectsItsRow()
{
    Setup s;
    QTRY_VERIFY(s.shown(QStringLiteral("ISO")));
    // The biggest file of the biggest extension is drawn inside it.
    const TreemapPicture &picture = part<TreemapView>(s.map, QStringLiteral("map"))->picture();
    QPoint at;
    // The last drawn tile that is a file of ISO gives the point to click; at stays a null point if
    // there is none.
    for (const TreemapTile &tile : picture.tiles()) {
        if (tile.file >= 0 && tile.extension >= 0
            && part<TreemapView>(s.map, QStringLiteral("map"))->data().extensions[size_t(tile.extension)].extension
                == u"ISO")
            at = tile.rect.center().toPoint();
    }
    QVERIFY2(!at.isNull(), "no file of ISO is drawn");
    QTest::mouseClick(part<TreemapView>(s.map, QStringLiteral("map")), Qt::LeftButton, {}, at);
    QCOMPARE(s.ws.chosenExtension, QStringLiteral("ISO"));
    const int row = s.ws.availableFiles.Row();
    // The click on a file tile also makes that file's row the current one in "Available files".
    QCOMPARE(s.ws.availableFiles.cell(0, row), QStringLiteral("big.iso"));
}

QTEST_MAIN(tst_ExtensionMap)
#include "tst_ExtensionMap.moc"
