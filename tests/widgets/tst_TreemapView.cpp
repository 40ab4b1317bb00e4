/*
 * Tests the treemap widget end to end: the input built from extension rows, the laid-out picture
 * of tiles, the painted scene, and the mouse and tooltip behaviour on top of them. init gives each
 * test a fresh 640 by 420 view, coloured with the default style's cell palette and fed the same
 * sample input, and cleanup destroys it. Tile positions are read from the view's picture, so
 * clicks and hovers land where the layout put the tiles rather than at fixed coordinates. The
 * colour checks run over every entry of the style table using the TreemapColours functions.
 */
#include "model/CellPalette.h"
#include "settings/StyleTable.h"
#include "tables/TreemapBuilder.h"
#include "widgets/TreemapColours.h"
#include "widgets/TreemapView.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

// Every row has three files, so the twelve merged rows add up to 36 files in the tooltip.
TreemapExtension extension(const QString &name, qint64 bytes, bool selected = false)
{
    TreemapExtension e;
    e.extension = name;
    e.files = 3;
    e.bytes = bytes;
    e.selected = selected;
    return e;
}

// Eight extensions big enough to be drawn, the biggest with files inside,
// and a tail of twelve that go into "other".
TreemapInput sampleInput()
{
    std::vector<TreemapExtension> rows;
    TreemapExtension iso = extension(QStringLiteral("ISO"), 4000000);
    // The ISO row carries three biggest files, which become its three file tiles; one file name
    // looks like markup and one has an empty folder.
    iso.biggest = {{QStringLiteral("/srv/images"), QStringLiteral("debian.iso"), 2500000},
                   {QStringLiteral("/srv/images"), QStringLiteral("<b>bold</b>.iso"), 900000},
                   {QString(), QStringLiteral("loose.iso"), 400000}};
    rows.push_back(iso);
    // LOG and TMP are marked selected, which gives them an outline and keeps them out of the
    // sharpness check.
    rows.push_back(extension(QStringLiteral("LOG"), 1234567, true));
    rows.push_back(extension(QStringLiteral("JPG"), 900000));
    rows.push_back(extension(QStringLiteral("TMP"), 700000, true));
    rows.push_back(extension(QStringLiteral("O"), 500000));
    rows.push_back(extension(QString(), 300000));
    rows.push_back(extension(QStringLiteral("BAK"), 200000));
    rows.push_back(extension(QStringLiteral("PDF"), 150000));
    // The tail rows X0 to X11 have 10 to 21 bytes, 186 in all, and X4 is selected; these are the
    // rows merged into "other".
    for (int i = 0; i < 12; ++i)
        rows.push_back(extension(QStringLiteral("X%1").arg(i), 10 + i, i == 4));
    return TreemapBuilder::fromRows(rows);
}

// A point of the tile that no file tile covers.
QPoint ownPoint(const TreemapPicture &picture, int t)
{
    const TreemapTile &tile = picture.tiles()[size_t(t)];
    // On a tile with children the point is 4 pixels below the top edge at the centre x; any other
    // tile is hit at its centre.
    const QPointF p = tile.childCount > 0 ? QPointF(tile.rect.center().x(), tile.rect.top() + 4) : tile.rect.center();
    return p.toPoint();
}

QLabel *tipOf(TreemapView &view)
{
    // The tip is the view's own child QLabel, found by its object name, so the tests read its text
    // and visibility directly.
    return view.findChild<QLabel *>(QStringLiteral("treemapTip"));
}

void hover(TreemapView &view, const QPoint &pos)
{
    // A ToolTip help event carries both the local point and its global position, as a real hover
    // does.
    QHelpEvent event(QEvent::ToolTip, pos, view.mapToGlobal(pos));
    QApplication::sendEvent(&view, &event);
}

} // namespace

class TestTreemapView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { m_view.reset(); }
    void clickEmitsWhatIsUnderThePointer();
    void doubleClickMovesTheExtension();
    void toolTipsTellFilesBytesAndShare();
    void layoutIsNotMadeWhilePainting();
    void coloursReadInEveryStyle_data();
    void coloursReadInEveryStyle();
    void paintsSharpAtPixelRatio2();

private:
    std::unique_ptr<TreemapView> m_view;
};

void TestTreemapView::init()
{
    // init runs before each test, so every test starts from an unclicked view that has been laid
    // out once.
    m_view = std::make_unique<TreemapView>();
    m_view->resize(640, 420);
    m_view->setCellPalette(StyleTable[DefaultStyleIndex].palette);
    m_view->setData(sampleInput());
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void TestTreemapView::clickEmitsWhatIsUnderThePointer()
{
    TreemapView &view = *m_view;
    const TreemapPicture &picture = view.picture();
    const TreemapInput &input = view.data();
    QCOMPARE(picture.topCount(), 9); // eight extensions and "other"
    // The nine top tiles are followed by the three file tiles of the ISO row.
    QCOMPARE(picture.tiles().size(), size_t(9 + 3));
    QSignalSpy clicked(&view, &TreemapView::extensionClicked);
    QSignalSpy files(&view, &TreemapView::fileClicked);

    // Each tile is clicked at its own point, and the spies are cleared every time so that their
    // counts refer to that click alone.
    for (int t = 0; t < int(picture.tiles().size()); ++t) {
        const TreemapTile &tile = picture.tiles()[size_t(t)];
        clicked.clear();
        files.clear();
        QTest::mouseClick(&view, Qt::LeftButton, {}, ownPoint(picture, t));
        if (tile.extension < 0) {
            QCOMPARE(clicked.size(), 0); // "other" is no row
            QCOMPARE(files.size(), 0);
        } else if (tile.file < 0) {
            QCOMPARE(clicked.size(), 1);
            // The extension signal carries the row's extension text, found through the tile's
            // index into the input rows.
            QCOMPARE(clicked.front().front().toString(), input.extensions[size_t(tile.extension)].extension);
            QCOMPARE(files.size(), 0);
        } else {
            QCOMPARE(clicked.size(), 0);
            QCOMPARE(files.size(), 1);
            // A file tile reports its parent extension, here always ISO, and the file's path from
            // that row's biggest list.
            QCOMPARE(files.front().at(0).toString(), QStringLiteral("ISO"));
            QCOMPARE(files.front().at(1).toString(), input.extensions[0].biggest[size_t(tile.file)].path());
        }
    }
    // A press on one tile and a release on another is no click.
    clicked.clear();
    files.clear();
    QTest::mousePress(&view, Qt::LeftButton, {}, ownPoint(picture, 1));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, ownPoint(picture, 2));
    // A press on tile 1 followed by a release on tile 2 must emit neither signal.
    QCOMPARE(clicked.size() + files.size(), 0);
}

void TestTreemapView::doubleClickMovesTheExtension()
{
    TreemapView &view = *m_view;
    const TreemapPicture &picture = view.picture();
    QSignalSpy clicked(&view, &TreemapView::extensionClicked);
    QSignalSpy doubled(&view, &TreemapView::extensionDoubleClicked);

    const QPoint jpg = view.extensionRect(QStringLiteral("JPG")).center().toPoint();
    QTest::mouseDClick(&view, Qt::LeftButton, {}, jpg);
    QCOMPARE(doubled.size(), 1);
    QCOMPARE(doubled.front().front().toString(), QStringLiteral("JPG"));
    QVERIFY(clicked.size() <= 1); // the first click lists, the release after the double click does not

    // On a file, the double click is its extension's; on "other" it is nothing.
    doubled.clear();
    const TreemapTile &iso = picture.tiles()[size_t(picture.tileOfExtension(0))];
    // Double-clicking the first file tile of ISO reports ISO, the extension the file belongs to.
    QTest::mouseDClick(&view, Qt::LeftButton, {}, picture.tiles()[size_t(iso.firstChild)].rect.center().toPoint());
    QCOMPARE(doubled.size(), 1);
    QCOMPARE(doubled.front().front().toString(), QStringLiteral("ISO"));
    doubled.clear();
    QTest::mouseDClick(&view, Qt::LeftButton, {}, ownPoint(picture, picture.otherTile()));
    QCOMPARE(doubled.size(), 0);
}

void TestTreemapView::toolTipsTellFilesBytesAndShare()
{
    TreemapView &view = *m_view;
    const TreemapPicture &picture = view.picture();
    QLabel *tip = tipOf(view);
    QVERIFY(tip);
    QCOMPARE(tip->textFormat(), Qt::PlainText);

    hover(view, ownPoint(picture, picture.otherTile()));
    QVERIFY(tip->isVisible());
    const QStringList lines = tip->text().split(u'\n');
    // The header line counts the merged extensions; their totals are 12 × 3 = 36 files and 10 + 11
    // + … + 21 = 186 bytes.
    QCOMPARE(lines.front(), QStringLiteral("other: 12 extensions"));
    QVERIFY(lines.contains(QStringLiteral("Files: 36")));
    QVERIFY(lines.contains(QStringLiteral("Bytes: 186")));
    // Every merged extension, biggest first.
    QCOMPARE(lines.size(), 4 + 12);
    // Four header lines come before the list, so index 4 is the biggest tail row, X11 with 21
    // bytes, and index 11 is the eighth row, X4 with 14 bytes, tagged as selected.
    QCOMPARE(lines.at(4), QStringLiteral("X11  21  0.00%"));
    QCOMPARE(lines.at(11), QStringLiteral("X4  14  0.00%  (selected)"));
    QCOMPARE(lines.last(), QStringLiteral("X0  10  0.00%"));

    hover(view, view.extensionRect(QStringLiteral("LOG")).center().toPoint());
    // All rows together hold 7 984 753 bytes, so LOG's share is 1 234 567 / 7 984 753 = 15.46%;
    // byte counts are grouped with spaces.
    QCOMPARE(tip->text(), QStringLiteral("LOG  (selected)\nFiles: 3\nBytes: 1 234 567\nShare: 15.46%"));

    // A file name that looks like markup is shown as it is.
    const TreemapTile &iso = picture.tiles()[size_t(picture.tileOfExtension(0))];
    hover(view, picture.tiles()[size_t(iso.firstChild + 1)].rect.center().toPoint());
    // A file's share is taken within its extension: 900 000 / 4 000 000 = 22.50%.
    QCOMPARE(tip->text(), QStringLiteral("<b>bold</b>.iso\nFolder: /srv/images\nBytes: 900 000\nShare of ISO: 22.50%"));

    // Outside every tile, and on leaving, the tip goes.
    hover(view, QPoint(0, 0));
    QVERIFY(!tip->isVisible());
}

void TestTreemapView::layoutIsNotMadeWhilePainting()
{
    TreemapView &view = *m_view;
    // layoutCount counts the layouts done so far, and painting by repaint or by render into an
    // image must leave it unchanged.
    const int laidOut = view.layoutCount();
    view.repaint();
    QImage image(view.size(), QImage::Format_RGB32);
    view.render(&image);
    QCOMPARE(view.layoutCount(), laidOut);

    // A new palette recolours without a layout; new data and a new size lay out.
    const QRectF before = view.extensionRect(QStringLiteral("JPG"));
    // Switching to the first style's palette recolours the scene's fills without another layout.
    view.setCellPalette(StyleTable[0].palette);
    view.repaint();
    QCOMPARE(view.layoutCount(), laidOut);
    QCOMPARE(view.scene().fillOf(0).rgb(), TreemapColours::fill(StyleTable[0].palette, 0).rgb());
    view.setData(sampleInput());
    // New data costs exactly one layout and a resize costs one more, and the resize also moves the
    // JPG tile.
    QCOMPARE(view.layoutCount(), laidOut + 1);
    view.resize(500, 300);
    QCOMPARE(view.layoutCount(), laidOut + 2);
    QVERIFY(view.extensionRect(QStringLiteral("JPG")) != before);
}

void TestTreemapView::coloursReadInEveryStyle_data()
{
    QTest::addColumn<int>("style");
    for (int i = 0; i < int(StyleTable.size()); ++i)
        QTest::newRow(qPrintable(styleName(i))) << i;
}

void TestTreemapView::coloursReadInEveryStyle()
{
    QFETCH(int, style);
    const CellPalette &palette = StyleTable[size_t(style)].palette;
    // The cell background is what the tiles sit on, so every fill must stay at least 40 away from
    // it in RGB space.
    const QColor background = QColor::fromRgb(QRgb(palette.CellBackColor));
    // This is plain Euclidean distance over 0..255 channels; black to white is about 441.
    const auto distance = [](const QColor &a, const QColor &b) {
        return std::hypot(a.red() - b.red(), a.green() - b.green(), a.blue() - b.blue());
    };
    // Ranks 0 to 59 are checked, each against rank + 1 as well, so the fills stay distinct well
    // beyond the nine tiles of the sample.
    for (int rank = 0; rank < 60; ++rank) {
        const QColor fill = TreemapColours::fill(palette, rank);
        const QColor files = TreemapColours::fileFill(palette, fill);
        QVERIFY2(TreemapColours::contrast(fill, TreemapColours::labelOn(palette, fill)) >= 4.5,
                 qPrintable(fill.name()));
        QVERIFY2(TreemapColours::contrast(files, TreemapColours::labelOn(palette, files)) >= 4.5,
                 qPrintable(files.name()));
        QVERIFY2(distance(fill, background) >= 40, qPrintable(fill.name()));
        // File tiles must differ from their extension's fill by at least 15, a smaller step than
        // the one required between neighbouring extensions.
        QVERIFY2(distance(files, fill) >= 15, qPrintable(files.name()));
        // Tiles laid out one after the other often touch: their fills differ.
        QVERIFY2(distance(fill, TreemapColours::fill(palette, rank + 1)) >= 40, qPrintable(fill.name()));
    }
    const QColor other = TreemapColours::otherFill(palette);
    QVERIFY(TreemapColours::contrast(other, TreemapColours::labelOn(palette, other)) >= 4.5);
    QVERIFY(distance(other, background) >= 40);
}

void TestTreemapView::paintsSharpAtPixelRatio2()
{
    TreemapView &view = *m_view;
    // The image has twice the pixels and a device pixel ratio of 2, so the view paints in logical
    // coordinates; the magenta fill shows anything left unpainted.
    QImage image(view.size() * 2, QImage::Format_RGB32);
    image.setDevicePixelRatio(2.0);
    image.fill(Qt::magenta);
    view.render(&image);
    // A logical point is turned into its device pixel by doubling it.
    const auto at = [&image](QPointF logical) { return QColor(image.pixel((logical * 2).toPoint())); };

    const TreemapPicture &picture = view.picture();
    const TreemapScene &scene = view.scene();
    const QColor background = QColor::fromRgb(QRgb(StyleTable[DefaultStyleIndex].palette.CellBackColor));
    int checked = 0;
    for (int t = 0; t < picture.topCount(); ++t) {
        const TreemapTile &tile = picture.tiles()[size_t(t)];
        const QRectF r = tile.rect;
        // Tiles with files, tiles under 12 logical pixels wide or high, and selected extensions
        // are skipped, since an outline would cover the points checked.
        if (tile.childCount > 0 || r.width() < 12 || r.height() < 12
            || (tile.extension >= 0 && view.data().extensions[size_t(tile.extension)].selected))
            continue;
        ++checked;
        // Inside, the tile's own fill; at its right edge, a full logical
        // pixel (two device pixels) of background.
        QCOMPARE(at(QPointF(r.right() - 4.25, r.bottom() - 4.25)).rgb(), scene.fillOf(t).rgb());
        // The rounded right edge in device pixels minus one is the last device pixel of the tile's
        // rect; it and the pixel before it form the logical pixel of background, and three pixels
        // in, the fill must show again.
        const QPoint corner = QPoint(std::lround(r.right() * 2) - 1, std::lround(r.center().y() * 2));
        QCOMPARE(QColor(image.pixel(corner)), background);
        QCOMPARE(QColor(image.pixel(corner - QPoint(1, 0))), background);
        QVERIFY(QColor(image.pixel(corner - QPoint(3, 0))) != background);
    }
    // The nine top tiles, less ISO with its files, the selected LOG and TMP, and the 186-byte
    // other tile, far under 12 pixels, leave five.
    QCOMPARE(checked, 5);
    // A selected extension has an outline in its label colour.
    const int log = picture.tileOfExtension(1);
    const QRectF r = picture.tiles()[size_t(log)].rect;
    QCOMPARE(at(QPointF(r.left() + 1.5, r.center().y())).rgb(), scene.labelColourOf(log).rgb());
    QVERIFY(!scene.labelOf(log).isEmpty());
}

QTEST_MAIN(TestTreemapView)
#include "tst_TreemapView.moc"
