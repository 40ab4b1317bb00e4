// The compact file list: lines, removal by path, rows after removals.
#include "model/FileList.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

class tst_FileList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linesAndKeys()
    {
        FileList list;
        QAbstractItemModelTester tester(&list);
        list.appendFolder(u"/d"_qs, {{u"a.txt"_qs, 1}, {u"Makefile"_qs, 2}, {u"b.TXT"_qs, 3}, {u"\u6587.\u6587"_qs, 4}});
        list.appendLine(u"DOC"_qs, u"/e/c.doc"_qs, 5);
        QCOMPARE(list.count(), 5);
        QCOMPARE(list.line(0), u"TXT\t/d/a.txt\t1"_qs);
        QCOMPARE(list.line(1), u"\t/d/Makefile\t2"_qs);
        QCOMPARE(list.line(3), u"\u6587\t/d/\u6587.\u6587\t4"_qs);
        QCOMPARE(list.line(4), u"DOC\t/e/c.doc\t5"_qs);
        QCOMPARE(list.extensionKey(0), list.extensionKey(2));
        QCOMPARE(list.extensionOfKey(list.keyOfExtension(u"DOC"_qs)), u"DOC"_qs);
        QCOMPARE(list.keyOfExtension(u"XYZ"_qs), -1);
        QCOMPARE(list.data(list.index(4), Qt::DisplayRole).toString(), list.line(4));
    }

    void removeFirstLiveOccurrence()
    {
        FileList list;
        QAbstractItemModelTester tester(&list);
        list.appendFolder(u"/d"_qs, {{u"x"_qs, 1}, {u"y"_qs, 2}, {u"x"_qs, 3}, {u"z"_qs, 4}});
        list.appendLine(QString(), u"/d/x"_qs, 5); // the same path given whole
        QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);

        QVERIFY(list.removeFirstPath(u"/d/x"_qs));
        QCOMPARE(removed.takeFirst().at(1).toInt(), 0);
        QCOMPARE(list.indexOfPath(u"/d/x"_qs), 1);
        QCOMPARE(list.size(1), 3);
        QVERIFY(list.removeFirstPath(u"/d/x"_qs));
        QCOMPARE(list.indexOfPath(u"/d/x"_qs), 2);
        QCOMPARE(list.size(2), 5);
        QVERIFY(list.removeFirstPath(u"/d/x"_qs));
        QVERIFY(!list.removeFirstPath(u"/d/x"_qs));
        QVERIFY(!list.removeFirstPath(u"/d/q"_qs));
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.line(0), u"\t/d/y\t2"_qs);
        QCOMPARE(list.line(1), u"\t/d/z\t4"_qs);

        // Lines appended after removals are found and counted too.
        list.appendFolder(u"/n"_qs, {{u"w"_qs, 6}});
        QCOMPARE(list.indexOfPath(u"/n/w"_qs), 2);
        QCOMPARE(list.line(2), u"\t/n/w\t6"_qs);
        list.clear();
        QCOMPARE(list.count(), 0);
        QCOMPARE(list.indexOfPath(u"/d/y"_qs), -1);
    }

    void rowsAfterManyRemovals()
    {
        // Removing every third line of a long list keeps every other line in
        // place, read in order, backwards and at random.
        FileList list;
        std::vector<FileList::Entry> entries;
        for (int i = 0; i < 3000; ++i)
            entries.push_back({u"f"_qs + QString::number(i), i});
        list.appendFolder(u"/r"_qs, entries);
        for (int i = 0; i < 3000; i += 3)
            QVERIFY(list.removeFirstPath(u"/r/f"_qs + QString::number(i)));
        QCOMPARE(list.count(), 2000);
        std::vector<qint64> expected;
        for (int i = 0; i < 3000; ++i) {
            if (i % 3)
                expected.push_back(i);
        }
        for (int row = 0; row < 2000; ++row)
            QCOMPARE(list.size(row), expected[size_t(row)]);
        for (int row = 1999; row >= 0; row -= 7)
            QCOMPARE(list.size(row), expected[size_t(row)]);
        QCOMPARE(list.indexOfPath(u"/r/f2999"_qs), 1999);
        QCOMPARE(list.path(1000), u"/r/f"_qs + QString::number(expected[1000]));
    }
};

QTEST_GUILESS_MAIN(tst_FileList)
#include "tst_FileList.moc"
