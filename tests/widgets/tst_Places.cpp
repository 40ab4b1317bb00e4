// The folder picker from the keyboard: type-ahead finds a folder by its name,
// Enter opens it.
#include "support/TempTree.h"
#include "widgets/Places.h"

#include <QDir>
#include <QTest>

class tst_Places : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typeAheadAndEnterOpenAFolder();
};

void tst_Places::typeAheadAndEnterOpenAFolder()
{
    TempTree dir;
    for (const char *name : {"alpha", "beta", "gamma/inner"})
        QVERIFY(QDir(dir.path()).mkpath(QString::fromLatin1(name)));
    FolderListBox box;
    box.setDirectory(dir.path());
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setFocus();
    // The rows name the folders as they are; the indent is only drawn.
    const QList<QListWidgetItem *> gamma = box.findItems(QStringLiteral("gamma"), Qt::MatchExactly);
    QCOMPARE(gamma.size(), 1);
    QVERIFY(gamma.first()->data(FolderListBox::DepthRole).toInt() > 0);

    QTest::keyClicks(&box, QStringLiteral("ga"));
    QCOMPARE(box.currentItem(), gamma.first());
    QCOMPARE(box.highlightedFolder(), dir.path() + QStringLiteral("/gamma"));
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(box.Directory(), dir.path() + QStringLiteral("/gamma"));
    QCOMPARE(box.findItems(QStringLiteral("inner"), Qt::MatchExactly).size(), 1);
}

QTEST_MAIN(tst_Places)
#include "tst_Places.moc"
