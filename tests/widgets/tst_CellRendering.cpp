#include "model/CellPalette.h"
#include "support/TableFixture.h"
#include "tables/CellLook.h"
#include "widgets/CellPainter.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <algorithm>
#include <climits>

using namespace TableFixture;

namespace {

CellPalette distinctPalette()
{
    CellPalette p;
    p.HeaderBackColor = 0x07648F;
    p.HeaderFontColor = 0xEAEAEA;
    p.SelectedBackColor = 0x0E8CCC;
    p.SelectedFontColor = 0xFFFF00;
    p.CellBackColor = 0x111111;
    p.CellFontColor = 0x00FF00;
    return p;
}

// The box around every pixel of `area` that is not the background.
struct Ink
{
    int left = INT_MAX, right = -1, top = INT_MAX, bottom = -1;
    bool found() const { return right >= 0; }
};

Ink inkOf(const QImage &image, const QRect &area, quint32 back)
{
    Ink ink;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFF) == back)
                continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    }
    return ink;
}

} // namespace

class TestCellRendering : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void looks_data();
    void looks();
    void selectionHoldsTheCurrentCell();
    void paintsMarginAndAlignment_data();
    void paintsMarginAndAlignment();
    void longTextsEndInAnEllipsis_data();
    void longTextsEndInAnEllipsis();
};

void TestCellRendering::looks_data()
{
    QTest::addColumn<bool>("extension");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<quint32>("back");
    QTest::addColumn<quint32>("font");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("alignment");

    const int left = Qt::AlignLeft | Qt::AlignVCenter;
    const int right = Qt::AlignRight | Qt::AlignVCenter;
    QTest::newRow("header, even when selected")
        << true << 2 << 0 << true << 0x07648Fu << 0xEAEAEAu << "Amount" << int(Qt::AlignCenter);
    QTest::newRow("extension left, plain") << true << 0 << 1 << false << 0x111111u << 0x00FF00u << " TXT" << left;
    QTest::newRow("files right, selected") << true << 1 << 1 << true << 0x0E8CCCu << 0xFFFF00u << "1 234 " << right;
    QTest::newRow("share keeps its leading blanks")
        << true << 3 << 1 << false << 0x111111u << 0x00FF00u << "  7.25 " << right;
    QTest::newRow("directory left") << false << 1 << 1 << false << 0x111111u << 0x00FF00u << " /home/u" << left;
    QTest::newRow("size right") << false << 2 << 1 << true << 0x0E8CCCu << 0xFFFF00u << "12 " << right;
    QTest::newRow("empty cell draws a blank") << false << 0 << 2 << false << 0x111111u << 0x00FF00u << " " << left;
}

void TestCellRendering::looks()
{
    QFETCH(bool, extension);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(bool, selected);
    QFETCH(quint32, back);
    QFETCH(quint32, font);
    QFETCH(QString, text);
    QFETCH(int, alignment);
    auto grid = extension ? extensionTable() : fileTable();
    fill(*grid, extension ? QStringList{"TXT|1 234|99|  7.25"} : QStringList{"a|/home/u|12", "|/x|1"});
    const CellLook look = CellLooks::lookOf(distinctPalette(), *grid, col, row, selected);
    QCOMPARE(look.backColor, back);
    QCOMPARE(look.fontColor, font);
    QCOMPARE(look.text, text);
    QCOMPARE(int(look.alignment), alignment);
}

void TestCellRendering::selectionHoldsTheCurrentCell()
{
    auto grid = fileTable();
    fill(*grid, {"a|/d|1", "b|/d|2", "c|/d|3"});
    // A fresh table has its current row highlighted, every cell of it.
    QVERIFY(CellLooks::isSelected(*grid, 0, 1));
    QVERIFY(CellLooks::isSelected(*grid, 2, 1));
    grid->setHighlightedRows({3, 1});
    QVERIFY(CellLooks::isSelected(*grid, 1, 3));
    QVERIFY(!CellLooks::isSelected(*grid, 1, 2));
    QVERIFY(CellLooks::isSelected(*grid, 0, 1));
    QVERIFY(!CellLooks::isSelected(*grid, 0, 0));

    // An empty table's blank row holds the current cell, and still is not
    // drawn as an entry the user has chosen.
    auto empty = fileTable();
    QCOMPARE(empty->Row(), 1);
    QVERIFY(empty->isHighlighted(1));
    QVERIFY(!CellLooks::isSelected(*empty, 0, 1));
}

void TestCellRendering::paintsMarginAndAlignment_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<bool>("inkOnLeft");
    QTest::newRow("left-aligned") << 0 << true;
    QTest::newRow("right-aligned") << 2 << false;
}

void TestCellRendering::paintsMarginAndAlignment()
{
    QFETCH(int, col);
    QFETCH(bool, inkOnLeft);
    auto grid = fileTable();
    fill(*grid, {"WWW|/d|888"});
    const CellPalette palette = distinctPalette();
    QImage image(200, 18, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        CellPainter::paint(painter, image.rect(), CellLooks::lookOf(palette, *grid, col, 1, false));
    }
    // Background everywhere the text is not; text ink only on the aligned
    // side, one blank away from the border, in the middle rows.
    int firstInk = -1, lastInk = -1, topInk = 18, bottomInk = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const quint32 rgb = image.pixel(x, y) & 0xFFFFFF;
            if (rgb == palette.CellBackColor)
                continue;
            firstInk = firstInk < 0 ? x : std::min(firstInk, x);
            lastInk = std::max(lastInk, x);
            topInk = std::min(topInk, y);
            bottomInk = std::max(bottomInk, y);
        }
    }
    QVERIFY(firstInk >= 0);
    const int blank = QFontMetrics(QPainter(&image).font()).horizontalAdvance(u' ');
    if (inkOnLeft) {
        QVERIFY2(firstInk >= blank - 1 && firstInk < 3 * blank + 2, qPrintable(QString::number(firstInk)));
        QVERIFY(lastInk < 100);
    } else {
        QVERIFY2(lastInk <= 199 - blank + 1 && lastInk > 199 - 3 * blank - 2, qPrintable(QString::number(lastInk)));
        QVERIFY(firstInk > 100);
    }
    // Vertically centred: the ink sits about as far from the top as from the bottom.
    QVERIFY(qAbs(topInk - (17 - bottomInk)) <= 3);
    QCOMPARE(image.pixel(0, 0) & 0xFFFFFF, palette.CellBackColor);
}

void TestCellRendering::longTextsEndInAnEllipsis_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("cut");
    QTest::newRow("long directory, left-aligned") << 1 << "/a/very/long/directory/path/that/cannot/fit" << true;
    QTest::newRow("long size, right-aligned") << 2 << "123 456 789 012 345 678 901" << true;
    QTest::newRow("a directory that fits is drawn whole") << 1 << "/home/u" << false;
}

void TestCellRendering::longTextsEndInAnEllipsis()
{
    QFETCH(int, col);
    QFETCH(QString, text);
    QFETCH(bool, cut);
    auto grid = fileTable();
    fill(*grid, {"a|" + text + u'|' + text});
    const CellPalette palette = distinctPalette();
    const CellLook look = CellLooks::lookOf(palette, *grid, col, 1, false);

    // The cell inside a larger image whose other pixels are a colour the
    // painter never uses: anything drawn past the cell shows.
    const QRect cell(10, 6, 90, 18);
    const quint32 outside = 0xFF00FF;
    QImage image(cell.right() + 1 + 60, cell.bottom() + 1 + 6, QImage::Format_RGB32);
    image.fill(outside);
    QFont font;
    int textWidth = 0, letterWidth = 0;
    {
        QPainter painter(&image);
        font = painter.font();
        textWidth = painter.fontMetrics().horizontalAdvance(look.text);
        letterWidth = painter.fontMetrics().horizontalAdvance(u'W');
        CellPainter::paint(painter, cell, look);
    }
    QCOMPARE(textWidth > cell.width() + 20, cut);

    const Ink ink = inkOf(image, cell, look.backColor);
    QVERIFY(ink.found());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!cell.contains(x, y))
                QVERIFY2((image.pixel(x, y) & 0xFFFFFF) == outside,
                         qPrintable(QStringLiteral("drawn at %1,%2").arg(x).arg(y)));
        }
    }

    // Where three dots stand when drawn alone in such a cell, in whatever
    // font the test machine has: the dots of an ellipsis sit on the baseline,
    // below every letter and digit.
    QImage dotsImage(cell.size(), QImage::Format_RGB32);
    dotsImage.fill(look.backColor);
    {
        QPainter painter(&dotsImage);
        painter.setFont(font);
        painter.setPen(QColor::fromRgb(look.fontColor));
        painter.drawText(dotsImage.rect(), Qt::AlignLeft | Qt::AlignVCenter, QString(QChar(0x2026)));
    }
    const Ink dots = inkOf(dotsImage, dotsImage.rect(), look.backColor);
    QVERIFY(dots.found());
    QVERIFY2(ink.top < cell.top() + dots.top - 2, "the letters stand higher than the dots");

    // The last ink of the cell, as wide as the dots less a column for a
    // different sub-pixel position: dots only for a cut text, more for one
    // drawn whole.
    const Ink tail = inkOf(
        image, QRect(QPoint(ink.right - (dots.right - dots.left) + 1, cell.top()), QPoint(ink.right, cell.bottom())),
        look.backColor);
    const bool tailIsDots = tail.top >= cell.top() + dots.top - 1 && tail.bottom <= cell.top() + dots.bottom + 1;
    QCOMPARE(tailIsDots, cut);
    if (cut) {
        // The cell is filled to its end: what is left is narrower than a letter.
        QVERIFY2(cell.right() - ink.right <= letterWidth + 2, qPrintable(QString::number(ink.right)));
    }
    QCOMPARE(grid->cell(col, 1), text);
}

QTEST_MAIN(TestCellRendering)
#include "tst_CellRendering.moc"
