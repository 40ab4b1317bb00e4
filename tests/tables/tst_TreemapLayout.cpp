/*
 * Tests the treemap pipeline. TreemapBuilder turns extension table rows and the file list into a
 * TreemapInput. TreemapLayout::squarify tiles weights into a rectangle, and splitSmall sets aside
 * items too small to see. TreemapPicture::compute combines them into top-level extension tiles,
 * one merged "other" tile and file tiles inside large extensions, and answers hit tests. Helpers
 * in the anonymous namespace make weight lists that are the same on every run.
 * verifyProportionalTiling checks the layout: each tile has its share of area, stays inside the
 * bounds and overlaps no other tile.
 */
#include "model/Workspace.h"
#include "platform/FileSystem.h"
#include "support/FakeDialogs.h"
#include "support/FakeShell.h"
#include "support/TableFixture.h"
#include "tables/Listing.h"
#include "tables/TreemapBuilder.h"
#include "tables/TreemapLayout.h"
#include "tables/TreemapPicture.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace TableFixture;

namespace {

QList<double> equalWeights(int count, double weight)
{
    return QList<double>(count, weight);
}

// Weights falling like 1 / rank: a few big items and a long tail.
QList<double> longTail(int count)
{
    QList<double> weights;
    for (int i = 1; i <= count; ++i)
        weights << 1.0e9 / double(i);
    return weights;
}

// The fixed seed gives the same weights on every run; each is 1 plus a value below 1000, so none
// is zero.
QList<double> shuffledRandom(int count, quint32 seed)
{
    QRandomGenerator random(seed);
    QList<double> weights;
    for (int i = 0; i < count; ++i)
        weights << 1.0 + random.bounded(1000.0);
    return weights;
}

double areaOf(const QRectF &r)
{
    return r.width() * r.height();
}

// Every positive weight gets its share of the bounds within 1%, inside the
// bounds, without overlapping another; the rest get nothing.
void verifyProportionalTiling(const std::vector<double> &weights, const QRectF &bounds,
                              const std::vector<QRectF> &rects)
{
    QCOMPARE(rects.size(), weights.size());
    double total = 0.0;
    for (double w : weights)
        total += w > 0.0 ? w : 0.0;
    // The tolerance grows with the bounds: for 800 x 600 it is 1.4e-3, which absorbs rounding at
    // shared edges.
    const double eps = 1e-6 * (bounds.width() + bounds.height());
    std::vector<size_t> placed;
    for (size_t i = 0; i < weights.size(); ++i) {
        if (weights[i] <= 0.0) {
            QVERIFY2(rects[i].isNull(), qPrintable(QStringLiteral("item %1 of weight 0 is drawn").arg(i)));
            continue;
        }
        // Example: weights 40, 30, 20, 10 in 200 x 100 bounds give item 0 an expected area of 40 /
        // 100 * 20 000 = 8 000.
        const double expected = weights[i] / total * areaOf(bounds);
        QVERIFY2(
            std::abs(areaOf(rects[i]) - expected) <= 0.01 * expected,
            qPrintable(QStringLiteral("item %1: area %2, expected %3").arg(i).arg(areaOf(rects[i])).arg(expected)));
        QVERIFY2(rects[i].left() >= bounds.left() - eps && rects[i].top() >= bounds.top() - eps
                     && rects[i].right() <= bounds.right() + eps && rects[i].bottom() <= bounds.bottom() + eps,
                 qPrintable(QStringLiteral("item %1 leaves the bounds").arg(i)));
        placed.push_back(i);
    }
    // Sorted by left edge, a rectangle can only overlap those that start
    // before it ends.
    std::sort(placed.begin(), placed.end(), [&](size_t a, size_t b) { return rects[a].left() < rects[b].left(); });
    for (size_t a = 0; a < placed.size(); ++a) {
        const QRectF &ra = rects[placed[a]];
        // Because the list is sorted by left edge, the loop stops at the first rectangle that
        // starts at or after ra's right edge; none of the later ones can overlap ra.
        for (size_t b = a + 1; b < placed.size() && rects[placed[b]].left() < ra.right() - eps; ++b) {
            const QRectF common = ra.intersected(rects[placed[b]]);
            // Rectangles that only touch leave a common part thinner than eps, and that is
            // allowed.
            QVERIFY2(common.width() <= eps || common.height() <= eps,
                     qPrintable(QStringLiteral("items %1 and %2 overlap").arg(placed[a]).arg(placed[b])));
        }
    }
}

// The helper sets one file per extension; tests that need more set the fields afterwards.
TreemapExtension extension(const QString &name, qint64 bytes, bool selected = false)
{
    TreemapExtension e;
    e.extension = name;
    e.files = 1;
    e.bytes = bytes;
    e.selected = selected;
    return e;
}

} // namespace

class TestTreemapLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void squarifies_data();
    void squarifies();
    void followsTheWorkedExample();
    void degenerateInputsDrawNothing();
    void mergesWhatCannotBeSeen_data();
    void mergesWhatCannotBeSeen();
    void pictureMergesTheTailIntoOther();
    void secondLevel_data();
    void secondLevel();
    void hitTestFindsEveryTile();
    void buildKeepsTheBiggestFilesInOnePass_data();
    void buildKeepsTheBiggestFilesInOnePass();
    void buildCountsTheFilesListedNow();
    void readsTheTables();
    void mapsClicksToTableRows();
};

void TestTreemapLayout::squarifies_data()
{
    QTest::addColumn<QList<double>>("weights");
    QTest::addColumn<QRectF>("bounds");
    // The squarified layout keeps items close to squares: each item's aspect
    // ratio is at most `maxAspect` times the best its area allows in the
    // bounds. Where the input forces slivers, items below `exemptBelow` of
    // the total are left out of the check.
    QTest::addColumn<double>("maxAspect");
    QTest::addColumn<double>("exemptBelow");

    // A single item must fill the bounds: 300 x 100 gives it the floor ratio 3, so the measured
    // ratio is 1.
    QTest::newRow("one item fills the bounds") << QList<double>{5} << QRectF(10, 20, 300, 100) << 1.01 << 0.0;
    QTest::newRow("100 equal items in a square") << equalWeights(100, 7) << QRectF(0, 0, 500, 500) << 2.0 << 0.0;
    QTest::newRow("1000 equal items in a wide window")
        << equalWeights(1000, 1) << QRectF(0, 0, 1600, 400) << 2.0 << 0.0;
    QTest::newRow("500 random weights, given descending") << [] {
        QList<double> w = shuffledRandom(500, 7);
        std::sort(w.begin(), w.end(), std::greater<>());
        return w;
    }() << QRectF(0, 0, 1024, 768) << 3.0 << 0.0;
    // Slivers are forced here: the huge item is a rectangle, the rest is a
    // strip beside it.
    QTest::newRow("one huge item and 20 tiny ones")
        << (QList<double>{1e9} + equalWeights(20, 1)) << QRectF(0, 0, 800, 600) << 1.01 << 1e-3;
    QTest::newRow("5000 items with a long tail") << longTail(5000) << QRectF(0, 0, 1920, 1080) << 3.0 << 0.0;
    QTest::newRow("zero weights between the others")
        << QList<double>{40, 0, 30, 0, 20, 10, 0} << QRectF(0, 0, 200, 100) << 2.5 << 0.0;
    QTest::newRow("tall bounds") << QList<double>{8, 4, 2, 1, 1} << QRectF(0, 0, 50, 400) << 2.5 << 0.0;
}

void TestTreemapLayout::squarifies()
{
    QFETCH(QList<double>, weights);
    QFETCH(QRectF, bounds);
    QFETCH(double, maxAspect);
    QFETCH(double, exemptBelow);
    const std::vector<double> w(weights.begin(), weights.end());
    const std::vector<QRectF> rects = TreemapLayout::squarify(w, bounds);
    verifyProportionalTiling(w, bounds, rects);
    // A failed tiling check may come from a wrong number of rectangles, and indexing rects below
    // could then run past the end.
    if (QTest::currentTestFailed())
        return;

    // No rectangle of area A inside bounds of shorter side s can be nearer
    // a square than A / s^2: ratios are measured against that floor.
    double total = 0.0;
    for (double x : w)
        total += x;
    const double side = std::min(bounds.width(), bounds.height());
    double worst = 1.0;
    for (size_t i = 0; i < w.size(); ++i) {
        if (w[i] <= 0.0 || w[i] < exemptBelow * total)
            continue;
        // Example: area 30 000 in bounds whose shorter side is 100 gives a floor of 3; small items
        // can be squares, so the floor is at least 1.
        const double best = std::max(1.0, areaOf(rects[i]) / (side * side));
        worst = std::max(worst, TreemapLayout::aspectRatio(rects[i]) / best);
    }
    QVERIFY2(worst <= maxAspect, qPrintable(QStringLiteral("worst aspect ratio %1 of the best possible").arg(worst)));
}

void TestTreemapLayout::followsTheWorkedExample()
{
    // The example of the squarified method's authors: rows close as soon as
    // the next item would make them worse.
    const std::vector<QRectF> rects = TreemapLayout::squarify({6, 6, 4, 3, 2, 2, 1}, QRectF(0, 0, 6, 4));
    // The 6 x 4 bounds have area 24, the same as the weight total, so each area equals its weight.
    // The first column holds 6 and 6 across height 4, so it is 3 wide with halves 2 high. The 3 x
    // 4 rest takes a row of 4 and 3 that is 7/3 high, with widths 12/7 and 9/7. The last 3 x 5/3
    // strip gets 2, 2 and 1 at widths 1.2, 1.2 and 0.6.
    const std::vector<QRectF> expected = {
        {0, 0, 3, 2},
        {0, 2, 3, 2},
        {3, 0, 12.0 / 7, 7.0 / 3},
        {3 + 12.0 / 7, 0, 9.0 / 7, 7.0 / 3},
        {3, 7.0 / 3, 1.2, 5.0 / 3},
        {4.2, 7.0 / 3, 1.2, 5.0 / 3},
        {5.4, 7.0 / 3, 0.6, 5.0 / 3},
    };
    QCOMPARE(rects.size(), expected.size());
    for (size_t i = 0; i < rects.size(); ++i) {
        const QRectF &r = rects[i], &e = expected[i];
        QVERIFY2(std::abs(r.left() - e.left()) < 1e-9 && std::abs(r.top() - e.top()) < 1e-9
                     && std::abs(r.width() - e.width()) < 1e-9 && std::abs(r.height() - e.height()) < 1e-9,
                 qPrintable(QStringLiteral("item %1").arg(i)));
    }
}

void TestTreemapLayout::degenerateInputsDrawNothing()
{
    // No weights give no rectangles; weights that are all zero or negative give null ones, and so
    // do bounds of zero width.
    QVERIFY(TreemapLayout::squarify({}, QRectF(0, 0, 100, 100)).empty());
    for (const QRectF &r : TreemapLayout::squarify({0, 0, -3}, QRectF(0, 0, 100, 100)))
        QVERIFY(r.isNull());
    for (const QRectF &r : TreemapLayout::squarify({1, 2}, QRectF(0, 0, 0, 100)))
        QVERIFY(r.isNull());

    // For the picture, input whose bytes are all zero, empty bounds or a default input each give
    // no tiles at all.
    TreemapInput input = TreemapBuilder::fromRows({extension("A", 0), extension("B", 0)});
    QVERIFY(TreemapPicture::compute(input, QRectF(0, 0, 300, 200), {}).tiles().empty());
    input = TreemapBuilder::fromRows({extension("A", 10)});
    QVERIFY(TreemapPicture::compute(input, QRectF(), {}).tiles().empty());
    QVERIFY(TreemapPicture::compute(TreemapInput(), QRectF(0, 0, 300, 200), {}).tiles().empty());
}

void TestTreemapLayout::mergesWhatCannotBeSeen_data()
{
    QTest::addColumn<QList<double>>("weights");
    QTest::addColumn<double>("boundsArea");
    QTest::addColumn<QList<int>>("kept");
    QTest::addColumn<QList<int>>("merged");
    // 10 000 px and 36 px at least: an item below 0.36% of the total is small.
    QTest::newRow("nothing small") << QList<double>{30, 50, 20} << 10000.0 << QList<int>{1, 0, 2} << QList<int>{};
    // With 10 000 px of area, 2 of 1 000 is 0.2% and below the threshold, but a lone small item is
    // kept. Kept indices come biggest weight first: 500, 498, 2.
    QTest::newRow("a single small item stays")
        << QList<double>{500, 2, 498} << 10000.0 << QList<int>{0, 2, 1} << QList<int>{};
    // Total 1 000: weights 1, 3 and 2 are below 0.36% and merge, listed biggest first as indices
    // 2, 3, 0.
    QTest::newRow("small items merge, biggest first")
        << QList<double>{1, 600, 3, 2, 394} << 10000.0 << QList<int>{1, 4} << QList<int>{2, 3, 0};
    QTest::newRow("zero weights merge with the small")
        << QList<double>{0, 900, 1, 99} << 10000.0 << QList<int>{1, 3} << QList<int>{2, 0};
    // 36 of 10 000 is exactly 0.36% and stays; only weights strictly below the share are small.
    QTest::newRow("just at the threshold stays")
        << QList<double>{36, 36, 9928} << 10000.0 << QList<int>{2, 0, 1} << QList<int>{};
    QTest::newRow("nothing to weigh: all small") << QList<double>{0, 0} << 10000.0 << QList<int>{} << QList<int>{0, 1};
    QTest::newRow("empty") << QList<double>{} << 10000.0 << QList<int>{} << QList<int>{};
}

void TestTreemapLayout::mergesWhatCannotBeSeen()
{
    QFETCH(QList<double>, weights);
    QFETCH(double, boundsArea);
    QFETCH(QList<int>, kept);
    QFETCH(QList<int>, merged);
    const TreemapLayout::Split split
        = TreemapLayout::splitSmall(std::vector<double>(weights.begin(), weights.end()), boundsArea, 36.0);
    QCOMPARE(QList<int>(split.kept.begin(), split.kept.end()), kept);
    QCOMPARE(QList<int>(split.merged.begin(), split.merged.end()), merged);
}

// Rows are LOG at index 0, T0 to T29 at indices 1 to 30 and JPG at 31. The total is 800 735 bytes,
// so the biggest tail item of 39 bytes covers about 5.8 of the 120 000 px, well under 36.
void TestTreemapLayout::pictureMergesTheTailIntoOther()
{
    std::vector<TreemapExtension> rows;
    rows.push_back(extension("LOG", 500000));
    for (int i = 0; i < 30; ++i)
        rows.push_back(extension(QStringLiteral("T%1").arg(i), 10 + i, i == 3));
    rows.push_back(extension("JPG", 300000));
    const TreemapInput input = TreemapBuilder::fromRows(rows);
    const QRectF bounds(0, 0, 400, 300);
    const TreemapPicture picture = TreemapPicture::compute(input, bounds, {});

    // The three top-level tiles are LOG, JPG and the merged "other".
    QCOMPARE(picture.topCount(), 3);
    QCOMPARE(picture.merged().size(), size_t(30));
    QCOMPARE(picture.merged().front(), 30); // T29, the biggest of the tail
    QCOMPARE(picture.merged().back(), 1);
    // The tail sums to 30 * 10 + (0 + ... + 29) = 300 + 435 = 735 bytes.
    QCOMPARE(picture.otherBytes(), qint64(30 * 10 + 29 * 30 / 2));
    QVERIFY(picture.otherTile() >= 0);
    const QRectF other = picture.tiles()[size_t(picture.otherTile())].rect;
    const double expected = double(picture.otherBytes()) / double(input.totalBytes) * 400 * 300;
    QVERIFY(std::abs(other.width() * other.height() - expected) <= 0.01 * expected);
    // Merged extensions have no tile of their own; index 5 is T4.
    QCOMPARE(picture.tileOfExtension(5), -1);
    QVERIFY(picture.tileOfExtension(0) >= 0);
    QVERIFY(picture.tileOfExtension(31) >= 0);
}

void TestTreemapLayout::secondLevel_data()
{
    QTest::addColumn<QSizeF>("bounds");
    QTest::addColumn<QList<qint64>>("files"); // the biggest files of the one extension
    QTest::addColumn<qint64>("bytes"); // all its files
    QTest::addColumn<int>("drawn");

    const QList<qint64> five{4000, 3000, 2000, 500, 5};
    // The inner room of 396 x 280 is 110 880 px. A 500-byte file covers 5 544 px there, but a
    // 5-byte file covers about 55, under 64, so 4 files are drawn.
    QTest::newRow("large: every file that covers 64 px") << QSizeF(400, 300) << five << qint64(10000) << 4;
    // Files of 400 and 300 bytes out of 100 000 cover about 444 and 333 px and are drawn; the
    // other 99 300 bytes get no tile.
    QTest::newRow("the rest of the extension is not a file")
        << QSizeF(400, 300) << QList<qint64>{400, 300} << qint64(100000) << 2;
    // An outer width of 67 leaves an inner width of 63, under the 64 needed, so no file is drawn.
    QTest::newRow("too narrow for files") << QSizeF(67, 300) << five << qint64(10000) << 0;
    // An outer height of 59 leaves an inner height of 39 after the label, padding and margin,
    // under the 40 needed.
    QTest::newRow("too low below the label") << QSizeF(400, 59) << five << qint64(10000) << 0;
    // 69 x 61 leaves exactly 65 x 41 = 2 665 px: the 500-byte file covers about 133 and the 5-byte
    // file about 1.3.
    QTest::newRow("just large enough") << QSizeF(69, 61) << five << qint64(10000) << 4;
    QTest::newRow("no files kept") << QSizeF(400, 300) << QList<qint64>{} << qint64(10000) << 0;
}

void TestTreemapLayout::secondLevel()
{
    QFETCH(QSizeF, bounds);
    QFETCH(QList<qint64>, files);
    QFETCH(qint64, bytes);
    QFETCH(int, drawn);
    TreemapExtension e = extension("DAT", bytes);
    for (int i = 0; i < files.size(); ++i)
        e.biggest.push_back({QStringLiteral("/d"), QStringLiteral("f%1.dat").arg(i), files[i]});
    TreemapMetrics metrics; // padding 2, label 16, inner at least 64 x 40
    // The half-pixel offset means the inner rectangle and the tile checks start from a nonzero
    // origin.
    const QRectF outer(QPointF(0.5, 0.5), bounds);
    const TreemapPicture picture = TreemapPicture::compute(TreemapBuilder::fromRows({e}), outer, metrics);
    QCOMPARE(picture.topCount(), 1);
    const TreemapTile &top = picture.tiles().front();
    QCOMPARE(top.childCount, drawn);
    QCOMPARE(int(picture.tiles().size()), 1 + drawn);

    // Padding of 2 on each side plus the 16-pixel label on top gives the room the files share.
    const QRectF inner = outer.adjusted(2, 18, -2, -2);
    std::vector<QRectF> rects;
    std::vector<double> weights;
    for (int c = top.firstChild; c < top.firstChild + top.childCount; ++c) {
        const TreemapTile &tile = picture.tiles()[size_t(c)];
        QCOMPARE(tile.extension, 0);
        QCOMPARE(tile.file, c - top.firstChild); // biggest first
        rects.push_back(tile.rect);
        weights.push_back(double(files[tile.file]));
    }
    // The files take their share of the inner rectangle; the rest of the
    // extension is the remaining room.
    qint64 drawnBytes = 0;
    for (double w : weights)
        drawnBytes += qint64(w);
    if (drawnBytes < bytes) {
        weights.push_back(double(bytes - drawnBytes));
        rects.push_back(QRectF()); // stands for the rest, checked by area below
    }
    double used = 0.0;
    // The last weight stands for the rest of the extension and its rectangle is empty, so the loop
    // leaves it out.
    for (size_t i = 0; i + (drawnBytes < bytes ? 1 : 0) < weights.size(); ++i) {
        const double expected = weights[i] / double(bytes) * inner.width() * inner.height();
        QVERIFY(std::abs(areaOf(rects[i]) - expected) <= 0.01 * expected);
        QVERIFY(inner.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(rects[i]));
        used += areaOf(rects[i]);
    }
    // Together the file tiles must not use more than the inner rectangle.
    QVERIFY(used <= inner.width() * inner.height() * (1 + 1e-9));
}

void TestTreemapLayout::hitTestFindsEveryTile()
{
    std::vector<TreemapExtension> rows;
    QRandomGenerator random(3);
    for (int i = 0; i < 200; ++i) {
        TreemapExtension e = extension(QStringLiteral("E%1").arg(i), 0);
        const int files = 1 + int(random.bounded(40));
        for (int f = 0; f < files; ++f)
            e.biggest.push_back({QStringLiteral("/x"), QStringLiteral("n%1").arg(f), qint64(1000000 / (f + 1 + i))});
        for (const TreemapFile &file : e.biggest)
            e.bytes += file.size;
        e.bytes += qint64(random.bounded(200000));
        rows.push_back(e);
    }
    // Five extensions of 1 to 5 bytes are far too small to see and must end up in the "other"
    // tile.
    for (int i = 1; i <= 5; ++i)
        rows.push_back(extension(QStringLiteral("TINY%1").arg(i), i));
    // The rows are handed over smallest first.
    std::sort(rows.begin(), rows.end(), [](auto &a, auto &b) { return a.bytes < b.bytes; });
    const TreemapPicture picture = TreemapPicture::compute(TreemapBuilder::fromRows(rows), QRectF(0, 0, 1200, 800), {});
    const auto &tiles = picture.tiles();
    QVERIFY(picture.otherTile() >= 0);
    int parents = 0;
    for (int t = 0; t < int(tiles.size()); ++t) {
        const TreemapTile &tile = tiles[size_t(t)];
        if (tile.childCount > 0) {
            ++parents;
            // The label line above the files belongs to the extension.
            QCOMPARE(picture.tileAt(tile.rect.topLeft() + QPointF(tile.rect.width() / 2, 5)), t);
            continue;
        }
        QCOMPARE(picture.tileAt(tile.rect.center()), t);
    }
    // At least four extensions must be large enough to show file tiles.
    QVERIFY(parents > 3);
    QCOMPARE(picture.tileAt(QPointF(-1, 5)), -1);
    // Points left of the bounds or below their bottom edge hit no tile.
    QCOMPARE(picture.tileAt(QPointF(600, 801)), -1);
}

void TestTreemapLayout::buildKeepsTheBiggestFilesInOnePass_data()
{
    QTest::addColumn<int>("keep");
    QTest::addColumn<double>("minFileShare");
    QTest::newRow("a few of each") << 7 << 0.0;
    QTest::newRow("more than the big ones") << 600 << 0.0;
    // About half of each extension's files are below 0.0002 of all bytes.
    QTest::newRow("only files of a share that can be drawn") << 600 << 0.0002;
}

// Two hundred folders of 25 files give 5 000 lines with sizes from 0 to 59 000 in steps of 1 000.
// LOG covers both a.log and b.LOG; d.bak has no row.
void TestTreemapLayout::buildKeepsTheBiggestFilesInOnePass()
{
    QFETCH(int, keep);
    QFETCH(double, minFileShare);
    // Many sizes repeat, so ties must go to the file listed first.
    FileList list;
    QRandomGenerator random(11);
    const QStringList names{"a.log", "b.LOG", "c.tmp", "d.bak", "e.o"};
    for (int folder = 0; folder < 200; ++folder) {
        std::vector<FileList::Entry> entries;
        for (int i = 0; i < 25; ++i)
            entries.push_back(
                {QStringLiteral("%1_%2").arg(i).arg(names[int(random.bounded(5))]), qint64(random.bounded(60)) * 1000});
        list.appendFolder(QStringLiteral("/data/f%1").arg(folder), entries);
    }
    const std::vector<TreemapExtension> rows = {extension("LOG", 0), extension("TMP", 0, true), extension("O", 0)};
    TreemapBuilder::Options options;
    options.filesPerExtension = keep;
    options.minShareForFiles = 0.0;
    options.minFileShare = minFileShare;
    const TreemapInput input = TreemapBuilder::build(rows, list, options);

    QCOMPARE(input.extensions.size(), size_t(3));
    const double floor = minFileShare * double(input.totalBytes);
    for (const TreemapExtension &e : input.extensions) {
        // What a full sort of the extension's lines would give.
        std::vector<std::pair<qint64, int>> all;
        for (int i = 0; i < list.count(); ++i) {
            // Files of size 0 are never candidates, and files below the share floor are left out.
            if (list.extension(i) == e.extension && list.size(i) > 0 && double(list.size(i)) >= floor)
                all.emplace_back(-list.size(i), i);
        }
        std::sort(all.begin(), all.end());
        // Each extension must have well over a hundred candidates, so keeping 7 really truncates
        // the list.
        QVERIFY(all.size() > 100);
        QCOMPARE(e.biggest.size(), std::min<size_t>(size_t(keep), all.size()));
        for (size_t k = 0; k < e.biggest.size(); ++k) {
            QCOMPARE(e.biggest[k].size, -all[k].first);
            QCOMPARE(e.biggest[k].path(), list.path(all[k].second));
        }
    }
    // The selected flag passes from the TMP row into its built extension.
    QVERIFY(input.extensions[1].selected);
}

void TestTreemapLayout::buildCountsTheFilesListedNow()
{
    FileList list;
    list.appendFolder(QStringLiteral("/a"),
                      {{QStringLiteral("x.log"), 100},
                       {QStringLiteral("y.log"), 0},
                       {QStringLiteral("z.jpg"), 5000},
                       {QStringLiteral("w.iso"), 999}});
    // A line added without a folder gets a null folder and its name as the whole path.
    list.appendLine(QStringLiteral("LOG"), QStringLiteral("whole.log"), 40);
    QVERIFY(list.removeFirstPath(QStringLiteral("/a/z.jpg")));

    // The tables' figures are stale: the file list decides.
    std::vector<TreemapExtension> rows = {extension("LOG", 7), extension("JPG", 5000, true), extension("GONE", 5)};
    TreemapBuilder::Options options;
    // LOG holds all 140 of 140 bytes, above the 0.5 share, so its files may be named.
    options.minShareForFiles = 0.5;
    const TreemapInput input = TreemapBuilder::build(rows, list, options);
    // Only lines whose extension has a row count: 100 + 0 + 40 = 140. The JPG file was removed and
    // the ISO file has no row.
    QCOMPARE(input.totalBytes, qint64(140)); // ISO has no row and does not count
    const TreemapExtension &log = input.extensions[0];
    QCOMPARE(log.files, qint64(3));
    // LOG counts x.log, the empty y.log and whole.log: 3 files and 140 bytes, whatever the row's
    // stale 7 said.
    QCOMPARE(log.bytes, qint64(140));
    QCOMPARE(log.biggest.size(), size_t(2)); // the empty file is no candidate
    QCOMPARE(log.biggest[0].path(), QStringLiteral("/a/x.log"));
    QCOMPARE(log.biggest[1].path(), QStringLiteral("whole.log"));
    QVERIFY(log.biggest[1].folder.isNull());
    QCOMPARE(input.extensions[1].files, qint64(0));
    QCOMPARE(input.extensions[1].bytes, qint64(0));
    QCOMPARE(input.extensions[2].bytes, qint64(0));

    // Even where every file may be drawn, an empty file is never one.
    options.minFileShare = 0.0;
    QCOMPARE(TreemapBuilder::build(rows, list, options).extensions[0].biggest.size(), size_t(2));

    // Below the share that can show files, none are named.
    options.minShareForFiles = 1.01;
    // No extension can hold more than all the bytes, so a share of 1.01 is never reached.
    QVERIFY(TreemapBuilder::build(rows, list, options).extensions[0].biggest.empty());
}

void TestTreemapLayout::readsTheTables()
{
    auto available = extensionTable();
    auto selected = extensionTable();
    // Grouped figures such as "1 234 567" are read as plain numbers; a row with an empty extension
    // is still returned.
    fill(*available, {"LOG|12|1 234 567| 50.00", "|3|999|  0.01"});
    QVERIFY(TreemapBuilder::rowsOfTables(*available, *selected).size() == 2);
    fill(*selected, {"JPG|1 000|12 345 678 901|  1.00"});
    // Rows come from the available table first, then the selected one, and only the latter carry
    // selected = true.
    const std::vector<TreemapExtension> rows = TreemapBuilder::rowsOfTables(*available, *selected);
    QCOMPARE(rows.size(), size_t(3));
    QCOMPARE(rows[0].extension, QStringLiteral("LOG"));
    QCOMPARE(rows[0].files, qint64(12));
    QCOMPARE(rows[0].bytes, qint64(1234567));
    QVERIFY(!rows[0].selected);
    QCOMPARE(rows[1].extension, QString());
    QCOMPARE(rows[2].files, qint64(1000));
    // 12 345 678 901 bytes needs more than 32 bits and must be read whole.
    QCOMPARE(rows[2].bytes, qint64(12345678901));
    QVERIFY(rows[2].selected);
    available->clear();
    selected->clear();
    QVERIFY(TreemapBuilder::rowsOfTables(*available, *selected).empty());
}

void TestTreemapLayout::mapsClicksToTableRows()
{
    FakeDialogs dialogs;
    FakeShell shell;
    Workspace ws(dialogs, shell, FileSystem::native());
    ws.fileList.appendFolder(QStringLiteral("/home/u"), {{QStringLiteral("a.txt"), 12}, {QStringLiteral("b.TXT"), 9}});
    ws.fileList.appendFolder(QString(), {{QStringLiteral("root.txt"), 7}});
    ws.fileList.appendFolder(QStringLiteral("/home/u/sub"), {{QStringLiteral("a.txt"), 30}});
    ws.fileList.appendLine(QStringLiteral("TXT"), QStringLiteral("/top.txt"), 3);
    ws.fileList.appendLine(QStringLiteral("TXT"), QStringLiteral("/srv/x/deep.txt"), 4);
    ws.fileList.appendLine(QStringLiteral("TXT"), QStringLiteral("bare.txt"), 5);
    // Its folder's name runs on into a name of the folder above: the file
    // must not be taken for /home/u/sub/a.txt, listed first.
    ws.fileList.appendLine(QStringLiteral("TXT"), QStringLiteral("/home/u/subxa.txt"), 2);
    fill(ws.availableExtensions, {"DOC|1|5| 10.00", "TXT|7|70| 90.00"});
    fill(ws.selectedExtensions, {"LOG|1|1|  0.00"});

    // Table rows are numbered from 1 and 0 means not found: TXT is the second filled row of the
    // available table.
    QCOMPARE(TreemapBuilder::rowOfExtension(ws.availableExtensions, QStringLiteral("TXT")), 2);
    QCOMPARE(TreemapBuilder::rowOfExtension(ws.availableExtensions, QStringLiteral("LOG")), 0);
    QCOMPARE(TreemapBuilder::rowOfExtension(ws.selectedExtensions, QStringLiteral("LOG")), 1);
    // The lookup matches the exact text, so "txt" does not find "TXT".
    QCOMPARE(TreemapBuilder::rowOfExtension(ws.availableExtensions, QStringLiteral("txt")), 0);

    // Every file the treemap can name is found in "Available files" as the
    // listing writes it, whatever its folder looks like.
    ws.chosenExtension = QStringLiteral("TXT");
    // Listing::listChosenExtension writes every TXT line into availableFiles, including the lines
    // without a folder or in the root.
    Listing::listChosenExtension(ws);
    TreemapBuilder::Options options;
    options.minShareForFiles = 0.0;
    const TreemapInput input
        = TreemapBuilder::build(TreemapBuilder::rowsOfTables(ws.availableExtensions, ws.selectedExtensions), ws.fileList, options);
    // Index 1 is TXT because rowsOfTables gives DOC, TXT, then the selected LOG.
    const TreemapExtension &txt = input.extensions[1];
    // All eight TXT lines are candidates: four from folders, four added as bare lines.
    QCOMPARE(txt.biggest.size(), size_t(8));
    QSet<int> rowsFound;
    for (const TreemapFile &file : txt.biggest) {
        const int row = TreemapBuilder::rowOfFile(ws.availableFiles, file.path());
        QVERIFY2(row > 0, qPrintable(file.path()));
        // Every line in the list is a TXT file, so availableFiles row r shows file-list line r -
        // 1.
        QCOMPARE(ws.fileList.path(row - 1), file.path()); // listed in file-list order
        rowsFound.insert(row);
    }
    QCOMPARE(rowsFound.size(), 8);
    QCOMPARE(TreemapBuilder::rowOfFile(ws.availableFiles, QStringLiteral("/home/u/c.txt")), 0);
    // A file named a.txt exists, but in /home/u, not /home, so the lookup must fail.
    QCOMPARE(TreemapBuilder::rowOfFile(ws.availableFiles, QStringLiteral("/home/a.txt")), 0);
    ws.availableFiles.clear();
    QCOMPARE(TreemapBuilder::rowOfFile(ws.availableFiles, QStringLiteral("/home/u/a.txt")), 0);
}

QTEST_GUILESS_MAIN(TestTreemapLayout)
#include "tst_TreemapLayout.moc"
