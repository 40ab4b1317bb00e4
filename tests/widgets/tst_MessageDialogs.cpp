// The real message boxes: what they show and which button answers by
// default, driven through the box itself.
#include "widgets/MessageDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Runs `look` on the message box once it shows, then answers it.
void whenShown(const std::function<void(QMessageBox &)> &look)
{
    // A zero-delay single shot runs only when the event loop next turns, which happens inside the
    // box's own modal loop, so the box is already up when the scan runs.
    QTimer::singleShot(0, [look] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            // Only a visible QMessageBox among the top-level widgets counts; the first one found
            // is handed to look, which must answer it or the call under test never returns.
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                look(*box);
                return;
            }
        }
        QFAIL("no message box was shown");
    });
}

} // namespace

class tst_MessageDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void confirmationDefaultsToNo();
    void errorBoxNamesTheFileAsPlainText_data();
    void errorBoxNamesTheFileAsPlainText();
};

void tst_MessageDialogs::confirmationDefaultsToNo()
{
    MessageDialogs dialogs;
    QString detail;
    whenShown([&](QMessageBox &box) {
        detail = box.informativeText();
        // The default button is compared by pointer with the box's No button, so a Yes default
        // fails here before Enter is pressed.
        QCOMPARE(box.defaultButton(), box.button(QMessageBox::No));
        // Enter answers the default button.
        QTest::keyClick(&box, Qt::Key_Return);
    });
    // askYesNo blocks in the box's modal loop, where the callback presses Enter, so the answer
    // returned is the one the default button maps to.
    const DialogAnswer answer
        = dialogs.askYesNo(QStringLiteral("Delete selected files?"),
                           QStringLiteral("3 files, 6 bytes, deleted permanently."), QStringLiteral("Confirmation"));
    QCOMPARE(answer, DialogAnswer::No);
    // The second argument must reach the box as its informative text, which was read while the box
    // was still open.
    QCOMPARE(detail, QStringLiteral("3 files, 6 bytes, deleted permanently."));
}

void tst_MessageDialogs::errorBoxNamesTheFileAsPlainText_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<DialogAnswer>("answer");
    QTest::newRow("Abort") << QStringLiteral("Abort") << DialogAnswer::Abort;
    QTest::newRow("Retry") << QStringLiteral("Retry") << DialogAnswer::Retry;
    QTest::newRow("Ignore") << QStringLiteral("Ignore") << DialogAnswer::Ignore;
    QTest::newRow("Ignore all") << QStringLiteral("Ignore all") << DialogAnswer::IgnoreAll;
}

void tst_MessageDialogs::errorBoxNamesTheFileAsPlainText()
{
    QFETCH(QString, button);
    QFETCH(DialogAnswer, answer);
    MessageDialogs dialogs;
    // A name that would be markup if the box took rich text.
    const QString detail = QStringLiteral("/tmp/<b>bold</b>.txt\nPermission denied");
    // Mnemonic ampersands are removed so that the labels compare equal to the plain names in the
    // rows.
    QStringList buttons;
    bool plain = false;
    whenShown([&](QMessageBox &box) {
        for (QAbstractButton *b : box.buttons())
            buttons << b->text().remove(u'&');
        // Every label of the box shows the name as written.
        for (QLabel *label : box.findChildren<QLabel *>()) {
            // Only a label holding the literal "<b>" sets plain; if no label contains it, plain
            // stays false and the test fails.
            if (label->text().contains(QStringLiteral("<b>")))
                plain = label->textFormat() == Qt::PlainText;
        }
        // Abort is the default in every row, whichever button the row then clicks.
        QCOMPARE(box.defaultButton(), box.button(QMessageBox::Abort));
        for (QAbstractButton *b : box.buttons()) {
            if (b->text().remove(u'&') == button)
                b->click();
        }
    });
    QCOMPARE(dialogs.askAbortRetryIgnore(QStringLiteral("Can't delete file!"), detail, QStringLiteral("Deleting error"),
                                         nullptr),
             answer);
    // Sorting first makes the comparison independent of the order in which the platform lays out
    // the buttons.
    buttons.sort();
    QCOMPARE(buttons,
             (QStringList{QStringLiteral("Abort"), QStringLiteral("Ignore"), QStringLiteral("Ignore all"),
                          QStringLiteral("Retry")}));
    QVERIFY(plain);
}

QTEST_MAIN(tst_MessageDialogs)
#include "tst_MessageDialogs.moc"
