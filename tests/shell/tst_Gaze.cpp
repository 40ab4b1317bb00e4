/*
 * Tests gazePicture, which picks one of nine pictures from where the pointer lies relative to a
 * rectangle: 5 inside, otherwise 1 to 9 by rows from up-left to down-right. The rectangle includes
 * its left and top edges and excludes its right and bottom ones.
 */
#include "shell/Gaze.h"

#include <QTest>

// The reference rectangle: window corner (200, 150) plus the picture's place
// (5, 16) gives L = 205, T = 166; the picture is 100 x 100.
class TestGaze : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choice_data()
    {
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<int>("picture");
        const int L = 205, T = 166, W = 100, H = 100;
        QTest::newRow("top-left corner is inside") << QPoint(L, T) << 5;
        QTest::newRow("last pixel inside") << QPoint(L + W - 1, T + H - 1) << 5;
        // (305, 266) is past both excluded edges, so it falls down-right.
        QTest::newRow("far corner is outside") << QPoint(L + W, T + H) << 9;
        QTest::newRow("just left, last row") << QPoint(L - 1, T + H - 1) << 4;
        QTest::newRow("up-left") << QPoint(0, 0) << 1;
        QTest::newRow("up") << QPoint(L + 50, T - 1) << 2;
        // x = 305 equals L + W, which already counts as the right column.
        QTest::newRow("up-right") << QPoint(L + W, T - 1) << 3;
        QTest::newRow("right") << QPoint(5000, T + 50) << 6;
        QTest::newRow("down-left") << QPoint(L - 1, T + H) << 7;
        QTest::newRow("down") << QPoint(L, T + H) << 8;
        QTest::newRow("negative screen coordinates") << QPoint(-300, -300) << 1;
    }

    void choice()
    {
        QFETCH(QPoint, pointer);
        QFETCH(int, picture);
        QCOMPARE(gazePicture(pointer, QPoint(200, 150), QPoint(5, 16), QSize(100, 100)), picture);
    }

    // With window (300, 150), L becomes 305 > 250, which gives 4; with window (200, 40) the bottom
    // is 156 <= 200, which gives 8; with window (0, 0) the rectangle runs to (105, 116), which
    // gives 9.
    void movingTheWindowChangesTheChoice()
    {
        const QPoint pointer(250, 200);
        QCOMPARE(gazePicture(pointer, QPoint(200, 150), QPoint(5, 16), QSize(100, 100)), 5);
        QCOMPARE(gazePicture(pointer, QPoint(300, 150), QPoint(5, 16), QSize(100, 100)), 4);
        QCOMPARE(gazePicture(pointer, QPoint(200, 40), QPoint(5, 16), QSize(100, 100)), 8);
        QCOMPARE(gazePicture(pointer, QPoint(0, 0), QPoint(5, 16), QSize(100, 100)), 9);
    }
};

QTEST_APPLESS_MAIN(TestGaze)
#include "tst_Gaze.moc"
