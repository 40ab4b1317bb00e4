// What a search could not read, summed up in the words the windows show.
#include "model/UnreadableParts.h"

#include <QTest>

class tst_UnreadableParts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void summary_data();
    void summary();
    void listingNamesEachPartWithItsReason();
};

void tst_UnreadableParts::summary_data()
{
    QTest::addColumn<int>("folders");
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("leftovers");
    QTest::addColumn<QString>("summary");
    // A clean search says nothing at all.
    QTest::newRow("none") << 0 << 0 << 0 << QString();
    QTest::newRow("one folder") << 1 << 0 << 0 << QStringLiteral("1 folder could not be read");
    QTest::newRow("folders") << 3 << 0 << 0 << QStringLiteral("3 folders could not be read");
    QTest::newRow("files") << 0 << 2 << 0 << QStringLiteral("2 files could not be read");
    QTest::newRow("both") << 1 << 2 << 0 << QStringLiteral("1 folder and 2 files could not be read");
    QTest::newRow("left by a deletion") << 0 << 0 << 1 << QStringLiteral("1 file left by an interrupted deletion");
    QTest::newRow("all of them") << 2 << 1 << 3
                                 << QStringLiteral("2 folders and 1 file could not be read; "
                                                   "3 files left by an interrupted deletion");
}

void tst_UnreadableParts::summary()
{
    QFETCH(int, folders);
    QFETCH(int, files);
    QFETCH(int, leftovers);
    QFETCH(QString, summary);
    // Mixed, as a walk meets them.
    std::vector<UnreadableParts::Part> parts;
    for (int i = 0; i < std::max({folders, files, leftovers}); ++i) {
        if (i < leftovers)
            parts.push_back({QStringLiteral("/p/.left"), QStringLiteral("x"), UnreadableParts::Kind::Leftover});
        if (i < files)
            parts.push_back({QStringLiteral("/p/file"), QStringLiteral("x"), UnreadableParts::Kind::File});
        if (i < folders)
            parts.push_back({QStringLiteral("/p/folder"), QStringLiteral("x"), UnreadableParts::Kind::Folder});
    }
    UnreadableParts unreadable;
    unreadable.append(parts);
    QCOMPARE(unreadable.summary(), summary);
    QCOMPARE(unreadable.isEmpty(), summary.isEmpty());
}

void tst_UnreadableParts::listingNamesEachPartWithItsReason()
{
    // In the order met, across hand-overs; names as they are, colons and all.
    UnreadableParts unreadable;
    unreadable.append(
        {{QStringLiteral("/p/a: b"), QStringLiteral("Permission denied"), UnreadableParts::Kind::Folder}});
    unreadable.append(
        {{QStringLiteral("/p/<i>x</i>"), QStringLiteral("Input/output error"), UnreadableParts::Kind::File}});
    QCOMPARE(unreadable.listing(), QStringLiteral("/p/a: b: Permission denied\n/p/<i>x</i>: Input/output error\n"));
    unreadable.clear();
    QVERIFY(unreadable.isEmpty());
    QCOMPARE(unreadable.listing(), QString());
}

QTEST_GUILESS_MAIN(tst_UnreadableParts)
#include "tst_UnreadableParts.moc"
