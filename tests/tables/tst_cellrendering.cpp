/*
 * Checks how CellLooks::lookOf turns a palette, a table cell and its selection state into a look
 * of colours, padded text and alignment, and how CellLooks::isSelected follows the table's
 * selection. It then checks that CellPainter::paint draws such a look. The painted cell is
 * background wherever there is no text, and the text sits one blank in from the aligned border and
 * is centred vertically. Text too wide for the cell is cut with a trailing ellipsis, while the
 * cell's own text is left as it was.
 */
#include "TableFixture.h"
#include "app/CellPalette.h"
#include "tables/CellLook.h"
#include "tables/CellPainter.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace TableFixture;

namespace {

// Every colour role is different, so a header, selected or plain colour used in the wrong place
// fails a comparison. The pixel scans below treat 0x111111 as background.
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
    // Row 0 is the header and keeps header colours and centring even when selected. Left-aligned
    // cells gain one leading blank and right-aligned ones one trailing blank. For example, "
    // 7.25" keeps its own two blanks and becomes "  7.25 ", and an empty name becomes " ".
    QTest::newRow("header, even when selected")
        << true << 2 << 0 << true << 0x07648Fu << 0xEAEAEAu << "Amount" << int(Qt::AlignCenter);
    QTest::newRow("extension left, plain") << true << 0 << 1 << false << 0x111111u << 0x00FF00u << " TXT" << left;
    QTest::newRow("files right, selected") << true << 1 << 1 << true << 0x0E8CCCu << 0xFFFF00u << "1 234 " << right;
    QTest::newRow("share keeps its leading blanks") << true << 3 << 1 << false << 0x111111u << 0x00FF00u << "  7.25 " << right;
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
    // Each string is one data row with cells split at '|', starting at row 1. The file table's row
    // 2 therefore has an empty first cell.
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
    // A fresh table has the current cell (0, 1) selected.
    QVERIFY(CellLooks::isSelected(*grid, 0, 1));
    QVERIFY(!CellLooks::isSelected(*grid, 1, 1));
    // The checks below show that this rectangle covers columns 0 to 1 and rows 2 to 3. It also
    // replaces the current-cell selection, so (0, 1) is no longer selected.
    grid->setSelection({0, 2, 1, 3});
    QVERIFY(CellLooks::isSelected(*grid, 1, 3));
    QVERIFY(!CellLooks::isSelected(*grid, 2, 2));
    QVERIFY(!CellLooks::isSelected(*grid, 0, 1));
    QVERIFY(!CellLooks::isSelected(*grid, 0, 0));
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
    // The image starts black, so any pixel the painter leaves untouched counts as ink. The check
    // on pixel (0, 0) then shows that the background fill reached the corner.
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
            // The mask drops the alpha byte of RGB32 pixels so they compare with the 24-bit
            // palette value.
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
    // This measures a blank in a fresh painter's default font, the same font CellPainter::paint
    // draws with when given a plain painter.
    const int blank = QFontMetrics(QPainter(&image).font()).horizontalAdvance(u' ');
    if (inkOnLeft) {
        // The margin may be one blank minus a pixel of antialiasing, and is bounded above by three
        // blanks plus two pixels of leeway. On the right, 199 is the last column of the 200-pixel
        // image.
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

void TestCellRendering::longTextsEndInAnEllipsis()
{
    // Painting an elided text gives the same pixels as painting the text that
    // QFontMetrics cuts; the cell text itself is untouched.
    auto grid = fileTable();
    const QString longDirectory = QStringLiteral("/a/very/long/directory/path/that/cannot/fit");
    fill(*grid, {"a|" + longDirectory + "|1"});
    const CellLook look = CellLooks::lookOf(distinctPalette(), *grid, 1, 1, false);
    QImage painted(60, 18, QImage::Format_RGB32);
    QImage expected(60, 18, QImage::Format_RGB32);
    {
        QPainter painter(&painted);
        CellPainter::paint(painter, painted.rect(), look);
    }
    {
        QPainter painter(&expected);
        painter.fillRect(expected.rect(), QColor::fromRgb(look.backColor));
        painter.setPen(QColor::fromRgb(look.fontColor));
        // The expected image elides to the full 60-pixel width with ElideRight and the look's
        // alignment. Equal images therefore show that paint cuts the text the same way.
        const QString cut = painter.fontMetrics().elidedText(look.text, Qt::ElideRight, 60);
        QVERIFY(cut.endsWith(QChar(0x2026)));
        painter.drawText(expected.rect(), int(look.alignment), cut);
    }
    QCOMPARE(painted, expected);
    // The elision happens only while painting: the table still holds the full path.
    QCOMPARE(grid->cell(1, 1), longDirectory);
}

QTEST_MAIN(TestCellRendering)
#include "tst_cellrendering.moc"
