/*
 * Checks the about window that Program builds: its fixed layout, the nine face pictures that look
 * toward the pointer, the timer that picks one of them, and the address label that asks the shell
 * to open a page. Each test builds a Fixture whose Program gets the fake dialogs and shell and the
 * native file system, and then works on the about window that Program owns. The tests expect one
 * face label to be visible at a time; shownPicture reports which one. The gaze is driven either
 * directly through showGazeToward or through the timer and the real pointer.
 */
#include "app/Program.h"
#include "platform/FileSystem.h"
#include "support/FakeDialogs.h"
#include "support/FakeShell.h"
#include "support/WindowParts.h"
#include "widgets/FacePictures.h"
#include "windows/AboutWindow.h"
#include "windows/MainWindow.h"

#include <QCursor>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace WindowParts;

namespace {

// Where the blue irises sit in a picture: the mean of their pixels.
QPointF irisCentre(const QImage &image)
{
    double x = 0, y = 0;
    int n = 0;
    for (int row = 0; row < image.height(); ++row) {
        for (int col = 0; col < image.width(); ++col) {
            const QColor c = image.pixelColor(col, row);
            // A pixel counts as iris when it is strongly blue and low in red and green.
            if (c.blue() > 150 && c.red() < 90 && c.green() < 140) {
                x += col;
                y += row;
                ++n;
            }
        }
    }
    // With no such pixel the result is (-1, -1), which the direction checks below would then
    // reject.
    return n ? QPointF(x / n, y / n) : QPointF(-1, -1);
}

// The nine faces, face1 to face9.
QList<QLabel *> faces(const AboutWindow &about)
{
    return WindowParts::numberedParts<QLabel>(about, QStringLiteral("face%1"), 1);
}

int shownPicture(const AboutWindow &about)
{
    int shown = 0;
    for (int i = 0; i < faces(about).size(); ++i) {
        if (!faces(about)[i]->isHidden()) {
            // A second visible face makes the result -1, so any test expecting a single picture
            // fails.
            if (shown)
                return -1; // more than one
            // The result is 1-based: 0 means no face is visible, and 1 to 9 name the face shown.
            shown = i + 1;
        }
    }
    return shown;
}

} // namespace

class TestAboutWindow : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        FakeDialogs dialogs;
        FakeShell shell;
        Program program{dialogs, shell, FileSystem::native()};
        AboutWindow &about = *program.aboutWindow;
    };

private Q_SLOTS:
    void windowLayout()
    {
        Fixture f;
        AboutWindow &a = f.about;
        QCOMPARE(a.windowTitle(), QStringLiteral("About program"));
        QCOMPARE(a.size(), QSize(320, 232));
        // Equal minimum and maximum sizes keep the window from being resized.
        QCOMPARE(a.minimumSize(), a.maximumSize());
        QCOMPARE(part<QFrame>(a, QStringLiteral("frame"))->geometry(), QRect(8, 8, 304, 185));
        QCOMPARE(part<QLabel>(a, QStringLiteral("productName"))->text(), QStringLiteral("Quorvex"));
        QCOMPARE(part<QLabel>(a, QStringLiteral("productName"))->pos(), QPoint(111, 21));
        QVERIFY(part<QLabel>(a, QStringLiteral("productName"))->font().bold());
        QCOMPARE(part<QLabel>(a, QStringLiteral("version"))->text(), QStringLiteral("Version 1.1"));
        QCOMPARE(part<QLabel>(a, QStringLiteral("version"))->pos(), QPoint(111, 40));
        QVERIFY(part<QLabel>(a, QStringLiteral("version"))->font().bold());
        QCOMPARE(part<QLabel>(a, QStringLiteral("comments"))->geometry(), QRect(5, 141, 128, 13));
        QCOMPARE(part<QLabel>(a, QStringLiteral("comments"))->textFormat(), Qt::PlainText);
        QCOMPARE(part<QLabel>(a, QStringLiteral("comments"))->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(part<QLabel>(a, QStringLiteral("version"))->width()
                >= part<QLabel>(a, QStringLiteral("version"))->sizeHint().width());
        // The address is drawn in the link colour.
        const QImage drawn = part<QLabel>(a, QStringLiteral("comments"))->grab().toImage();
        // The label's grab is scanned pixel by pixel for the palette's link colour, and the loops
        // stop at the first match.
        const QColor link = part<QLabel>(a, QStringLiteral("comments"))->palette().color(QPalette::Link);
        bool linkColoured = false;
        for (int y = 0; y < drawn.height() && !linkColoured; ++y)
            for (int x = 0; x < drawn.width() && !linkColoured; ++x)
                linkColoured = drawn.pixelColor(x, y).rgb() == link.rgb();
        QVERIFY(linkColoured);
        QCOMPARE(part<QPushButton>(a, QStringLiteral("okButton"))->geometry(), QRect(110, 199, 75, 25));
        QCOMPARE(part<QPushButton>(a, QStringLiteral("okButton"))->text(), QStringLiteral("OK"));
        QVERIFY(part<QPushButton>(a, QStringLiteral("okButton"))->isDefault());
        QCOMPARE(faces(a).size(), 9);
        for (QLabel *image : faces(a)) {
            // All nine faces are stacked at the same place inside the frame, so only which one is
            // visible changes.
            QCOMPARE(image->parentWidget(), part<QFrame>(a, QStringLiteral("frame")));
            QCOMPARE(image->geometry(), QRect(5, 16, 100, 100));
        }
        // Running from creation; no picture before the first tick.
        QVERIFY(part<QTimer>(a, QStringLiteral("gazeTimer"))->isActive());
        QCOMPARE(part<QTimer>(a, QStringLiteral("gazeTimer"))->interval(), 100);
        // The timer has not fired yet, so no face is visible right after construction.
        QCOMPARE(shownPicture(a), 0);
    }

    void picturesLookInReadingOrder()
    {
        QList<QImage> pictures;
        for (int n = 1; n <= 9; ++n) {
            const QImage picture = facePicture(n);
            QCOMPARE(picture.size(), QSize(100, 100));
            QCOMPARE(picture.depth(), 24);
            QVERIFY(!pictures.contains(picture));
            pictures.append(picture);
        }
        const QPointF ahead = irisCentre(pictures[4]);
        QVERIFY(ahead.x() > 40 && ahead.x() < 60);
        for (int n = 1; n <= 9; ++n) {
            const QPointF eyes = irisCentre(pictures[n - 1]);
            // The pictures run in reading order, three per row: for n = 9, dx = 8 % 3 - 1 = 1 and
            // dy = 8 / 3 - 1 = 1, so the eyes sit right of and below those of picture 5.
            const int dx = (n - 1) % 3 - 1, dy = (n - 1) / 3 - 1;
            const double moveX = eyes.x() - ahead.x(), moveY = eyes.y() - ahead.y();
            // On the centre axis the irises stay within one pixel of picture 5; off it they must
            // move more than 5 pixels in the expected direction.
            QVERIFY2(dx == 0 ? qAbs(moveX) < 1 : moveX * dx > 5, qPrintable(QString::number(n)));
            QVERIFY2(dy == 0 ? qAbs(moveY) < 1 : moveY * dy > 5, qPrintable(QString::number(n)));
        }
    }

    void gazeFollowsThePointerAndTheWindow()
    {
        Fixture f;
        f.about.move(300, 200); // L = 305, T = 216
        f.about.showGazeToward(QPoint(305, 216));
        // The face area starts at (305, 216) and is 100 pixels square, so a pointer on it gives
        // the centre face 5; (405, 316) lies right of and below it and gives 9, and (304, 315)
        // lies just left of it with y still in range and gives 4.
        QCOMPARE(shownPicture(f.about), 5);
        f.about.showGazeToward(QPoint(405, 316));
        QCOMPARE(shownPicture(f.about), 9);
        f.about.showGazeToward(QPoint(304, 315));
        QCOMPARE(shownPicture(f.about), 4);
        // The same pointer, the window 100 pixels further left.
        f.about.move(200, 200);
        f.about.showGazeToward(QPoint(304, 315));
        QCOMPARE(shownPicture(f.about), 5);
        f.about.showGazeToward(QPoint(305, 315));
        QCOMPARE(shownPicture(f.about), 6);
    }

    void timerPicksThePictureWhileHidden()
    {
        Fixture f;
        f.about.move(300, 200);
        // The real pointer is moved, and the test is skipped where the platform ignores the move,
        // because the timer reads the pointer.
        QCursor::setPos(10, 10);
        if (QCursor::pos() != QPoint(10, 10))
            QSKIP("This platform cannot place the pointer");
        QVERIFY(f.about.isHidden());
        // QTRY waits for the 100 ms timer to tick; the pointer at (10, 10) is above and left of
        // the window, which gives face 1 even while the window is hidden.
        QTRY_COMPARE(shownPicture(f.about), 1);
        QCursor::setPos(2000, 2000);
        QTRY_COMPARE(shownPicture(f.about), 9);
        QVERIFY(f.about.isHidden());
        // Opened, the box draws the face it picked meanwhile.
        f.about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.about));
        // Once shown, face 9's label draws exactly the stored picture 9 after both are converted
        // to the same format.
        QCOMPARE(faces(f.about)[8]->grab().toImage().convertToFormat(QImage::Format_RGB32),
                 facePicture(9).convertToFormat(QImage::Format_RGB32));
    }

    void clickOnTheAddressOpensTheProductPage()
    {
        Fixture f;
        QTest::mouseClick(part<QLabel>(f.about, QStringLiteral("comments")), Qt::LeftButton);
        // Clicking the address makes exactly one shell call, openUrl with the product page, with
        // the about window as its owner.
        QCOMPARE(f.shell.calls.size(), 1);
        const FakeShell::Call expected{QStringLiteral("openUrl"), QStringLiteral("https://quorvex.github.io/")};
        QCOMPARE(f.shell.calls[0], expected);
        QCOMPARE(f.shell.calls[0].owner, &f.about);
        QTest::mouseClick(part<QLabel>(f.about, QStringLiteral("productName")), Qt::LeftButton);
        // A click on the product name adds no shell call.
        QCOMPARE(f.shell.calls.size(), 1);
    }
};

QTEST_MAIN(TestAboutWindow)
#include "tst_AboutWindow.moc"
