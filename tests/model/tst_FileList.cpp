// The compact file list: lines, removal by path, rows after removals.
#include "model/FileBatch.h"
#include "model/FileList.h"
#include "platform/PathCodec.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <limits>

// Each private slot is a test that QTest runs on its own, and each `_data` slot feeds rows to the
// slot of the same name through QFETCH. Every test builds its own FileList, so no state carries
// from one test to the next.
class tst_FileList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each line reads as the upper-case extension, a tab, the whole path, a tab and the size.
    // Folder and name are joined with a slash, and a name with no dot, such as Makefile, leaves
    // the extension field empty.
    void linesAndKeys()
    {
        FileList list;
        // The tester watches the model for the whole test and turns inconsistent row signals or
        // data into test failures.
        QAbstractItemModelTester tester(&list);
        list.appendFolder(u"/d"_qs,
                          {{u"a.txt"_qs, 1}, {u"Makefile"_qs, 2}, {u"b.TXT"_qs, 3}, {u"\u6587.\u6587"_qs, 4}});
        // appendLine takes the extension as already given and the path whole, instead of a folder
        // and a name.
        list.appendLine(u"DOC"_qs, u"/e/c.doc"_qs, 5);
        QCOMPARE(list.count(), 5);
        QCOMPARE(list.line(0), u"TXT\t/d/a.txt\t1"_qs);
        QCOMPARE(list.line(1), u"\t/d/Makefile\t2"_qs);
        // The extension characters have no case, so the upper-case form is the same text.
        QCOMPARE(list.line(3), u"\u6587\t/d/\u6587.\u6587\t4"_qs);
        QCOMPARE(list.line(4), u"DOC\t/e/c.doc\t5"_qs);
        // Rows 0 and 2 come from a.txt and b.TXT; both extensions read as TXT, so they share one
        // key.
        QCOMPARE(list.extensionKey(0), list.extensionKey(2));
        QCOMPARE(list.extensionOfKey(list.keyOfExtension(u"DOC"_qs)), u"DOC"_qs);
        // An extension that no line has is answered with -1, not a new key.
        QCOMPARE(list.keyOfExtension(u"XYZ"_qs), -1);
        QCOMPARE(list.data(list.index(4), Qt::DisplayRole).toString(), list.line(4));
    }

    // Three lines carry the path /d/x: rows 0 and 2 from the folder, and row 4 from appendLine.
    // Each removal takes the earliest one still present. After the first removal the row of size 3
    // moves up to row 1. After the second, the appended one of size 5 sits at row 2, behind y and
    // z.
    void removeFirstLiveOccurrence()
    {
        FileList list;
        QAbstractItemModelTester tester(&list);
        list.appendFolder(u"/d"_qs, {{u"x"_qs, 1}, {u"y"_qs, 2}, {u"x"_qs, 3}, {u"z"_qs, 4}});
        list.appendLine(QString(), u"/d/x"_qs, 5); // the same path given whole
        // rowsRemoved carries parent, first and last, so at(1) is the first removed row.
        QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);

        QVERIFY(list.removeFirstPath(u"/d/x"_qs));
        QCOMPARE(removed.takeFirst().at(1).toInt(), 0);
        QCOMPARE(list.indexOfPath(u"/d/x"_qs), 1);
        QCOMPARE(list.size(1), 3);
        QVERIFY(list.removeFirstPath(u"/d/x"_qs));
        QCOMPARE(list.indexOfPath(u"/d/x"_qs), 2);
        QCOMPARE(list.size(2), 5);
        QVERIFY(list.removeFirstPath(u"/d/x"_qs));
        // No live /d/x is left, so the call returns false; an unknown path does the same on the
        // next line.
        QVERIFY(!list.removeFirstPath(u"/d/x"_qs));
        QVERIFY(!list.removeFirstPath(u"/d/q"_qs));
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.line(0), u"\t/d/y\t2"_qs);
        QCOMPARE(list.line(1), u"\t/d/z\t4"_qs);

        // Lines appended after removals are found and counted too.
        list.appendFolder(u"/n"_qs, {{u"w"_qs, 6}});
        // Rows y and z remain, so the appended w becomes row 2 and is found by path like the older
        // lines.
        QCOMPARE(list.indexOfPath(u"/n/w"_qs), 2);
        QCOMPARE(list.line(2), u"\t/n/w\t6"_qs);
        // clear() drops every line and the path look-up with them, so the old paths are answered
        // with -1.
        list.clear();
        QCOMPARE(list.count(), 0);
        QCOMPARE(list.indexOfPath(u"/d/y"_qs), -1);
    }

    // A Found handle comes from a row (foundAt) or a path (findFirstPath) and names one line.
    // Removing through it still works after other lines are removed or appended. A second removal
    // through the same handle leaves every other line in place.
    void handlesFollowTheirLineUntilCleared()
    {
        FileList list;
        list.appendFolder(u"/a"_qs, {{u"x"_qs, 1}, {u"y"_qs, 2}, {u"z"_qs, 3}});
        const FileList::Found y = list.foundAt(1);
        const FileList::Found z = list.findFirstPath(u"/a/z"_qs);
        list.removeFound(y);
        list.removeFound(y); // a removed line stays removed; no other goes
        list.appendFolder(u"/b"_qs, {{u"w"_qs, 4}});
        // z is removed after /b was appended, so the handle held through that append; x stays at
        // row 0 and w follows at row 1.
        list.removeFound(z);
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.path(0), u"/a/x"_qs);
        QCOMPARE(list.path(1), u"/b/w"_qs);

        // After clear() a handle of the old list names nothing, even where
        // the new list has a line in the same place.
        const FileList::Found x = list.foundAt(0);
        list.clear();
        list.appendFolder(u"/a"_qs, {{u"x"_qs, 1}, {u"y"_qs, 2}});
        // The old handle for x names nothing once the list is cleared, so the new row 0 survives
        // and the count stays 2.
        list.removeFound(x);
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.path(0), u"/a/x"_qs);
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
        // Removes sizes 0, 3, ..., 2997, that is 1000 lines out of 3000.
        for (int i = 0; i < 3000; i += 3)
            QVERIFY(list.removeFirstPath(u"/r/f"_qs + QString::number(i)));
        // expected lists the surviving sizes in row order: row 0 is 1, row 1 is 2, row 2 is 4, and
        // in general row r holds 3*(r/2) + 1 + r%2.
        QCOMPARE(list.count(), 2000);
        std::vector<qint64> expected;
        for (int i = 0; i < 3000; ++i) {
            if (i % 3)
                expected.push_back(i);
        }
        for (int row = 0; row < 2000; ++row)
            QCOMPARE(list.size(row), expected[size_t(row)]);
        // Walking back from the end by 7 reads rows out of order after the forward pass.
        for (int row = 1999; row >= 0; row -= 7)
            QCOMPARE(list.size(row), expected[size_t(row)]);
        // 2999 % 3 == 2, so f2999 survives and, as the last line, lands on row 1999.
        QCOMPARE(list.indexOfPath(u"/r/f2999"_qs), 1999);
        // By the formula, row 1000 holds 3*500 + 1 = 1501, so its path is /r/f1501.
        QCOMPARE(list.path(1000), u"/r/f"_qs + QString::number(expected[1000]));
    }

    // The compact store keeps sizes in 40 bits and extension keys in 15; the
    // rest goes elsewhere and must read back the same.
    void fieldsBeyondTheCompactWidths_data()
    {
        // The rows sit on both sides of 2^40 - 1, the value the row names call the marker. They
        // also cover zero, the largest qint64 and a negative size.
        QTest::addColumn<qint64>("size");
        QTest::newRow("zero") << qint64(0);
        QTest::newRow("2^32") << (qint64(1) << 32);
        QTest::newRow("largest kept in place") << (qint64(1) << 40) - 2;
        QTest::newRow("the marker value itself") << (qint64(1) << 40) - 1;
        QTest::newRow("above 2^40") << (qint64(1) << 40) + 3;
        QTest::newRow("2^48") << (qint64(1) << 48);
        QTest::newRow("largest") << std::numeric_limits<qint64>::max();
        QTest::newRow("negative") << qint64(-5);
    }

    // The size under test sits between two ordinary lines, so a value kept out of place must not
    // disturb its neighbours.
    void fieldsBeyondTheCompactWidths()
    {
        QFETCH(qint64, size);
        FileList list;
        list.appendFolder(u"/d"_qs, {{u"a.x"_qs, 7}, {u"b.x"_qs, size}, {u"c.x"_qs, 9}});
        QCOMPARE(list.size(0), 7);
        QCOMPARE(list.size(1), size);
        QCOMPARE(list.size(2), 9);
        // The line text must print the full size, and lineLength must agree with it even when the
        // size is long.
        QCOMPARE(list.line(1), u"X\t/d/b.x\t"_qs + QString::number(size));
        QCOMPARE(list.lineLength(1), list.line(1).size());
        // After row 0 goes, the unusual size is read at row 0, so it follows its line when rows
        // shift.
        QVERIFY(list.removeFirstPath(u"/d/a.x"_qs));
        QCOMPARE(list.size(0), size);
    }

    // The longest line of a range, as the file-list window measures it: the
    // first of the longest, before and after lines are removed.
    void longestLineOfARange()
    {
        // The list has 3 + 1 + 3 + 2 = 9 lines from different folders, including a deep folder, a
        // negative size and a size of 2^45.
        FileList list;
        list.appendFolder(u"/a"_qs, {{u"x.txt"_qs, 5}, {u"longer.jpeg"_qs, 123456789}, {u"y"_qs, 1}});
        list.appendLine(u"TMP"_qs, u"/whole/path/z.tmp"_qs, 12);
        list.appendFolder(u"/a/deeper/still"_qs, {{u"q.c"_qs, 0}, {u"r.c"_qs, 0}, {u"\u00e9.c"_qs, -3}});
        list.appendFolder(u"/b"_qs, {{u"w"_qs, qint64(1) << 45}, {u"v.longextension"_qs, 2}});
        // The reference answer clamps first at 0 and stops at count. It returns -1 when no row is
        // in range, for example when first equals count. Only a strictly longer line replaces
        // best, so ties keep the first line.
        const auto expected = [&](int first, int last) {
            int best = -1;
            for (int i = std::max(first, 0); i <= last && i < list.count(); ++i) {
                if (best < 0 || list.line(i).size() > list.line(best).size())
                    best = i;
            }
            return best;
        };
        // The ranges are checked on the full list and again after /a/x.txt is gone; the loop ends
        // right after removing /b/w.
        for (const QString &removed : {u"/a/x.txt"_qs, u"/b/w"_qs}) {
            // first runs from -1 to count and last up to count, so ranges that start before row 0
            // or end past the last row are checked too.
            for (int first = -1; first <= list.count(); ++first) {
                for (int last = first; last <= list.count(); ++last)
                    QCOMPARE(list.longestLine(first, last), expected(first, last));
            }
            QVERIFY(list.removeFirstPath(removed));
        }
    }

    // Lines that come in a scanner's batches: the view's question about a
    // batch, and the closing tally, are answered from what was noted while
    // appending; both must agree with the lines themselves, also once lines
    // are removed.
    void batchesAgreeWithTheirLines()
    {
        // One file as a test batch describes it: a name, the batch's extension key and a size.
        struct File
        {
            QString name; // Latin-1 names are kept as bytes, others as UTF-16
            quint32 key;
            qint64 size;
        };
        // Builds a FileBatch whose names sit one after another in one byte buffer. An item's
        // nameEnd is the buffer's length after its name, and folderEnds holds the item count after
        // each folder's files.
        const auto makeBatch = [](const std::vector<std::pair<QString, std::vector<File>>> &folders,
                                  std::vector<QString> newExtensions, quint32 firstNew) {
            FileBatch batch;
            batch.newExtensions = std::move(newExtensions);
            batch.firstNewExtension = firstNew;
            for (const auto &[folder, files] : folders) {
                batch.addFolder(folder, {});
                for (const File &f : files) {
                    FileBatch::Item item;
                    item.size = f.size;
                    item.extension = f.key;
                    // A name whose characters all fit in one byte is stored one byte per
                    // character.
                    if (std::all_of(f.name.begin(), f.name.end(), [](QChar c) { return c.unicode() <= 0xFF; })) {
                        for (QChar c : f.name)
                            batch.names.push_back(char(c.unicode()));
                    } else {
                        // Any other name is stored as its raw UTF-16 units, two bytes each, and
                        // the item's extension key carries the WideName flag.
                        batch.names.append(reinterpret_cast<const char *>(f.name.utf16()), size_t(f.name.size()) * 2);
                        item.extension |= FileBatch::WideName;
                    }
                    item.nameEnd = quint32(batch.names.size());
                    batch.items.push_back(item);
                }
                batch.folderEnds.push_back(quint32(batch.items.size()));
            }
            return batch;
        };
        // Checks lineLength against the real line text for every row in the range, and checks
        // longestLine against the first longest line.
        const auto checkLongest = [](const FileList &list, int first, int last) {
            int best = -1;
            for (int i = first; i <= last; ++i) {
                QCOMPARE(list.lineLength(i), list.line(i).size());
                if (best < 0 || list.line(i).size() > list.line(best).size())
                    best = i;
            }
            QCOMPARE(list.longestLine(first, last), best);
        };
        const auto checkTally = [](const FileList &list) {
            // The expected tallies get one slot per extension key, so every key a line uses can be
            // indexed.
            std::vector<qint64> files, bytes, wantFiles(size_t(list.extensionKeyCount())),
                wantBytes(size_t(list.extensionKeyCount()));
            std::vector<int> order, wantOrder;
            for (int i = 0; i < list.count(); ++i) {
                const int key = list.extensionKey(i);
                // The post-increment is zero only on a key's first line, so wantOrder lists keys
                // in the order they first appear by row.
                if (wantFiles[size_t(key)]++ == 0)
                    wantOrder.push_back(key);
                wantBytes[size_t(key)] += list.size(i);
            }
            list.tally(files, bytes, order);
            QCOMPARE(files, wantFiles);
            QCOMPARE(bytes, wantBytes);
            QCOMPARE(order, wantOrder);
        };

        FileList list;
        // The hand-made line takes row 0, so the first batch's lines are rows 1 to 5.
        list.appendLine(u"LOG"_qs, u"/by/hand.log"_qs, 7);
        std::vector<int> keys;
        // Ties go to the first line.
        list.appendBatch(makeBatch({{u"/a"_qs, {{u"x.txt"_qs, 0, 10}, {u"y.txt"_qs, 0, 99}, {u"zz.c"_qs, 1, 99}}},
                                    {u"/a/b"_qs, {{u"q"_qs, 2, 5}, {u"r"_qs, 2, 5}}}},
                                   {u"TXT"_qs, u"C"_qs, QString()}, 0),
                         keys);
        QCOMPARE(list.count(), 6);
        // Rows 1 and 2, TXT\t/a/x.txt\t10 and TXT\t/a/y.txt\t99, are both 15 characters long, so
        // the answer is row 1.
        checkLongest(list, 1, 5);
        checkTally(list);
        // A batch that brings a key of its own, a name that is not Latin-1,
        // and two longest lines: a short path with a long size first.
        list.appendBatch(makeBatch({{u"/c"_qs, {{u"\u6587.\u6587"_qs, 3, -3}, {u"w"_qs, 2, qint64(1) << 45}, {u"t.txt"_qs, 0, 1}}},
                                    {u"/a/b/long/er"_qs, {{u"s.c"_qs, 1, 0}}}},
                                   {u"\u6587"_qs}, 3),
                         keys);
        // The wide name reads back as text, and its extension is upper-cased as it stands.
        QCOMPARE(list.line(6), u"\u6587\t/c/\u6587.\u6587\t-3"_qs);
        // Row 7, \t/c/w\t35184372088832, and row 9, C\t/a/b/long/er/s.c\t0, are both 20 characters
        // long, so row 7 wins the tie.
        checkLongest(list, 6, 9);
        checkTally(list);
        // Once a line has gone, the answers come from the lines as they are.
        QVERIFY(list.removeFirstPath(u"/a/y.txt"_qs));
        checkTally(list);
        // After /a/y.txt went, rows shifted down by one, so this batch's two lines are rows 9 and
        // 10.
        list.appendBatch(makeBatch({{u"/d"_qs, {{u"longest-of-all.txt"_qs, 0, 1}, {u"u.c"_qs, 1, 2}}}}, {}, 4), keys);
        checkLongest(list, 9, 10);
        checkTally(list);
        QVERIFY(list.removeFirstPath(u"/by/hand.log"_qs));
        checkTally(list);
        // The tally is also checked on an empty list, and then on a batch appended after clear().
        list.clear();
        checkTally(list);
        list.appendBatch(makeBatch({{u"/e"_qs, {{u"a.c"_qs, 1, 1}}}}, {}, 4), keys);
        checkLongest(list, 0, 0);
        checkTally(list);
    }

    // Each of the 0x7FFF + 40 lines brings a new extension, so line k gets key k. The checked keys
    // cross the 15-bit width of the compact store.
    void extensionKeysBeyondTheFastPath()
    {
        FileList list;
        const int keys = 0x7FFF + 40;
        for (int k = 0; k < keys; ++k)
            list.appendLine(u"E"_qs + QString::number(k), u"/p/"_qs + QString::number(k), k);
        QCOMPARE(list.extensionKeyCount(), keys);
        for (int k : {0, 0x7FFE, 0x7FFF, 0x8000, keys - 1}) {
            QCOMPARE(list.extensionKey(k), k);
            QCOMPARE(list.extension(k), u"E"_qs + QString::number(k));
            QCOMPARE(list.line(k), u"E%1\t/p/%1\t%1"_qs.arg(k));
        }
        std::vector<qint64> files, bytes;
        std::vector<int> order;
        list.tally(files, bytes, order);
        QCOMPARE(int(order.size()), keys);
        // Key k first appears on row k, so the order of first appearance is simply 0, 1, 2, ...
        QCOMPARE(order[0x7FFF], 0x7FFF);
        // Line k has size k, so the byte tally for key 0x8000 is 0x8000.
        QCOMPARE(bytes[0x8000], 0x8000);
        QCOMPARE(list.indexOfPath(u"/p/32800"_qs), 32800);
    }

    // upperExtension takes the text after the last dot. Each character is upper-cased only when it
    // maps to a single character; otherwise it stays as it is.
    void upperExtensionIsOneCharacterForOne_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("upper");
        QTest::newRow("ascii") << u"a.jpg"_qs << u"JPG"_qs;
        QTest::newRow("last dot counts") << u"b.tAr.gZ"_qs << u"GZ"_qs;
        QTest::newRow("no dot") << u"Makefile"_qs << QString();
        QTest::newRow("accent") << u"c.\u00e9t\u00e9"_qs << u"\u00c9T\u00c9"_qs;
        QTest::newRow("sharp s stays") << u"d.ma\u00df"_qs << u"MA\u00df"_qs;
        QTest::newRow("dotless i stays") << u"e.\u0131n"_qs << u"\u0131N"_qs;
        QTest::newRow("ligature stays") << u"f.\ufb00"_qs << u"\ufb00"_qs;
        QTest::newRow("long s stays") << u"g.\u017f"_qs << u"\u017f"_qs;
        QTest::newRow("final sigma stays") << u"h.\u03c3\u03c2"_qs << u"\u03a3\u03c2"_qs;
        // A character outside the first plane is a surrogate pair, and it maps to the pair of its
        // upper-case form.
        QTest::newRow("outside the first plane") << u"i.\U00010428"_qs << u"\U00010400"_qs;
        // These names come through PathCodec::decode, and the byte the codec keeps as an escape
        // must come out unchanged in the upper-case form.
        QTest::newRow("escaped byte kept") << PathCodec::decode("j.x\xff") << PathCodec::decode("X\xff");
        QTest::newRow("escaped byte after a pair")
            << PathCodec::decode("k.\xf0\x90\x90\xa8\xff") << PathCodec::decode("\xf0\x90\x90\x80\xff");
    }

    void upperExtensionIsOneCharacterForOne()
    {
        QFETCH(QString, name);
        QFETCH(QString, upper);
        QCOMPARE(FileList::upperExtension(name), upper);
    }

    void extensionsMeetOnlyInAnotherCase_data()
    {
        // Two extensions share a row only when they are the same letters in
        // another case: full case mapping would make "SS" of "ß", "I" of "ı".
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("same");
        QTest::newRow("jpg, JPG") << u"jpg"_qs << u"JPG"_qs << true;
        QTest::newRow("\u00e9, \u00c9") << u"\u00e9"_qs << u"\u00c9"_qs << true;
        QTest::newRow("\u03c3, \u03a3") << u"\u03c3"_qs << u"\u03a3"_qs << true;
        QTest::newRow("\u00df, ss") << u"\u00df"_qs << u"ss"_qs << false;
        QTest::newRow("\u00df, SS") << u"\u00df"_qs << u"SS"_qs << false;
        QTest::newRow("\u0131, i") << u"\u0131"_qs << u"i"_qs << false;
        QTest::newRow("\ufb00, ff") << u"\ufb00"_qs << u"ff"_qs << false;
        QTest::newRow("\u017f, s") << u"\u017f"_qs << u"s"_qs << false;
        QTest::newRow("\u03c2, \u03c3") << u"\u03c2"_qs << u"\u03c3"_qs << false;
        // The Kelvin sign lowercases to k, but k uppercases to K, so comparing upper-case forms
        // keeps the two apart.
        QTest::newRow("Kelvin sign, k") << u"\u212a"_qs << u"k"_qs << false;
    }

    void extensionsMeetOnlyInAnotherCase()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, same);
        QCOMPARE(FileList::upperExtension(u"a."_qs + first) == FileList::upperExtension(u"b."_qs + second), same);
    }

    void namesAtTheLengthLimit_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qsizetype>("kept");
        // MaxNameUnits is the longest name kept; longer names are cut to that many UTF-16 units.
        const qsizetype limit = FileList::MaxNameUnits;
        QTest::newRow("empty") << QString() << qsizetype(0);
        QTest::newRow("254 units") << QString(254, u'c') << qsizetype(254);
        QTest::newRow("255 units") << QString(255, u'c') << qsizetype(255);
        QTest::newRow("wide 300 units") << QString(300, QChar(0x6587)) << qsizetype(300);
        QTest::newRow("at the limit") << QString(limit, u'a') << limit;
        QTest::newRow("wide at the limit") << QString(limit, QChar(0x6587)) << limit;
        QTest::newRow("beyond the limit is cut") << QString(limit + 3, u'b') << limit;
        // A lone 0xDCFF unit counts as one unit, so all 4 units of the name are kept.
        QTest::newRow("an escaped byte") << (u"x"_qs + QChar(0xDCFF) + u".y"_qs) << qsizetype(4);
    }

    void namesAtTheLengthLimit()
    {
        QFETCH(QString, name);
        QFETCH(qsizetype, kept);
        FileList list;
        std::vector<FileList::Entry> entries;
        for (int i = 0; i < 70; ++i)
            entries.push_back({u"n%1"_qs.arg(i), i}); // the name below starts past a group of 64
        // These 70 lines put the /d lines at rows 70 to 72. Removing all 70 then moves them to
        // rows 0 to 2.
        list.appendFolder(u"/e"_qs, entries);
        list.appendFolder(u"/d"_qs, {{u"before"_qs, 1}, {name, 2}, {u"after"_qs, 3}});
        for (int i = 0; i < 70; ++i)
            list.removeFirstPath(u"/e/n%1"_qs.arg(i));
        QCOMPARE(list.count(), 3);
        QCOMPARE(list.nameOf(1), name.left(kept));
        QCOMPARE(list.nameOf(0), u"before"_qs);
        QCOMPARE(list.nameOf(2), u"after"_qs);
        QCOMPARE(list.path(1), u"/d/"_qs + name.left(kept));
        QCOMPARE(list.indexOfPath(u"/d/after"_qs), 2);
        // A cut name is stored shorter than the given one, so the path lookup with the full name
        // is checked only when nothing was cut.
        if (kept == name.size())
            QCOMPARE(list.indexOfPath(u"/d/"_qs + name), 1);
    }

    void foldersAndLongRuns()
    {
        // Folder texts stored as the part that differs from the folder
        // before, read back in any order; a folder of many files, some names
        // twice, found by path line by line.
        FileList list;
        QStringList folders;
        for (int f = 0; f < 40; ++f) {
            // f % 7 == 3 gives folders with a non-Latin-1 name at f = 3, 10, 17, 24, 31 and 38.
            QString folder = f % 7 == 3 ? u"/r/\u6587%1"_qs.arg(f) : u"/r/a/b%1"_qs.arg(f);
            // Folder 5 extends folder 4's /r/a/b4, and folder 6 is shorter than any before it, so
            // the stored differences both grow and shrink.
            if (f == 5)
                folder = u"/r/a/b4/deeper"_qs;
            if (f == 6)
                folder = u"/r"_qs;
            // A null folder gives the path /f9, with nothing before the slash.
            if (f == 9)
                folder = QString(); // the root's files: "/name"
            folders.append(folder);
            list.appendFolder(folder, {{u"f%1"_qs.arg(f), f}});
        }
        std::vector<FileList::Entry> many;
        // Names n0 to n89 come first, then n0 to n9 again with sizes 90 to 99, so each name's
        // first occurrence is at row 40 + i.
        for (int i = 0; i < 100; ++i)
            many.push_back({u"n%1"_qs.arg(i % 90), i});
        list.appendFolder(u"/big"_qs, many);
        for (int f = 39; f >= 0; f -= 3)
            QCOMPARE(list.path(f), folders[f] + u"/f%1"_qs.arg(f));
        for (int f = 0; f < 40; ++f) {
            QString folder;
            QVERIFY(list.folderOf(f, folder));
            QCOMPARE(folder, folders[f]);
            // For the root folder, folderOf gives an empty string that still compares equal to the
            // null one it was listed with, but is not itself null.
            QCOMPARE(folder.isNull(), false);
            QCOMPARE(list.indexOfPath(folders[f] + u"/f%1"_qs.arg(f)), f);
        }
        for (int i = 0; i < 90; ++i)
            QCOMPARE(list.indexOfPath(u"/big/n%1"_qs.arg(i)), 40 + i);
        // A folder wide enough that its look-up narrows in several steps:
        // every name is found at its line, and names beside them are not.
        std::vector<FileList::Entry> wide;
        for (int i = 0; i < 5000; ++i)
            wide.push_back({u"w%1.dat"_qs.arg(i), i});
        // 140 lines come before /wide: 40 single files and 100 in /big.
        const int wideAt = list.count();
        list.appendFolder(u"/wide"_qs, wide);
        for (int i = 0; i < 5000; ++i) {
            QCOMPARE(list.indexOfPath(u"/wide/w%1.dat"_qs.arg(i)), wideAt + i);
            // Dropping the last character must not match any line, even though the shorter name is
            // a prefix of a real one.
            QCOMPARE(list.indexOfPath(u"/wide/w%1.da"_qs.arg(i)), -1);
        }
        // Folders first searched in another order than they were listed.
        std::vector<FileList::Entry> more(wide.begin(), wide.begin() + 40);
        list.appendFolder(u"/x"_qs, more);
        list.appendFolder(u"/y"_qs, more);
        // /x and /y hold the same 40 names, and /y is searched first, backwards by 3.
        const int yAt = list.count() - 40;
        for (int i = 39; i >= 0; i -= 3) {
            QCOMPARE(list.indexOfPath(u"/y/w%1.dat"_qs.arg(i)), yAt + i);
            QCOMPARE(list.indexOfPath(u"/x/w%1.dat"_qs.arg(i)), yAt - 40 + i);
        }
        QCOMPARE(list.indexOfPath(u"/big/n7"_qs), 47);
        QVERIFY(list.removeFirstPath(u"/big/n3"_qs));
        // Row 43's n3 is gone, so the look-up reaches the second n3, the one of size 93.
        QCOMPARE(list.size(list.indexOfPath(u"/big/n3"_qs)), 93);
        QCOMPARE(list.indexOfPath(u"/big/n90"_qs), -1);
        // Lines that come after a look-up are found as well.
        list.appendFolder(u"/big"_qs, {{u"n3"_qs, 500}});
        list.appendLine(QString(), u"/big/late"_qs, 501);
        QVERIFY(list.removeFirstPath(u"/big/n3"_qs));
        QVERIFY(list.removeFirstPath(u"/big/n3"_qs));
        QCOMPARE(list.size(list.indexOfPath(u"/big/late"_qs)), 501);
        // For a line given by appendLine, listedOf reports 0 in its file field.
        QCOMPARE(list.listedOf(list.findFirstPath(u"/big/late"_qs)).file, quint64(0));
    }

    // Time, blocks and first name of each line, read back in any order: at
    // the edges of a group of 64 records, after reads in between appends,
    // and for values that do not fit the short forms.
    void attributesOfEachLine_data()
    {
        // Each row sets the values for the odd lines: size, modification time, blocks on disk, and
        // whether the name is the file's first.
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("modified");
        QTest::addColumn<quint64>("blocks");
        QTest::addColumn<bool>("firstName");
        QTest::newRow("ordinary") << qint64(5000) << qint64(1'700'000'000) << quint64(16) << true;
        QTest::newRow("empty") << qint64(0) << qint64(1'700'000'000) << quint64(0) << true;
        QTest::newRow("empty, space kept") << qint64(0) << qint64(1'700'000'000) << quint64(8) << true;
        QTest::newRow("sparse") << qint64(1) << qint64(1'700'000'000) << quint64(0) << true;
        QTest::newRow("sparse, huge") << (qint64(1) << 50) << qint64(0) << quint64(8) << true;
        // Half of 2 TiB taken: what 1 TiB, where sizes stop fitting in place,
        // would imply.
        QTest::newRow("huge, half taken") << (qint64(1) << 41) << qint64(1'700'000'000) << (quint64(1) << 31) << true;
        QTest::newRow("before 1970") << qint64(10) << qint64(-2'000'000'000) << quint64(8) << true;
        QTest::newRow("far future") << qint64(10) << qint64(32'503'680'000) << quint64(8) << true;
        QTest::newRow("second name") << qint64(4096) << qint64(1'700'000'000) << quint64(8) << false;
        QTest::newRow("size beyond the compact width")
            << std::numeric_limits<qint64>::max() << qint64(1) << quint64(0) << true;
    }

    void attributesOfEachLine()
    {
        QFETCH(qint64, size);
        QFETCH(qint64, modified);
        QFETCH(quint64, blocks);
        QFETCH(bool, firstName);
        FileList list;
        // The odd line stands first, last and on either side of a group's
        // edge; the others have times that go back and forth.
        const std::vector<int> odd = {0, 63, 64, 127, 150, 199};
        std::vector<FileList::Attributes> want;
        const auto append = [&](int k) {
            const bool isOdd = std::find(odd.begin(), odd.end(), k) != odd.end();
            const qint64 lineSize = isOdd ? size : k * 1000;
            FileList::Attributes a;
            // The other lines get times that swing back and forth: k = 3 gives 1,600,000,000 -
            // 23,757 and k = 4 gives 1,600,000,000 + 31,676. Every fifth line is not a first name.
            a.modified = isOdd ? modified : 1'600'000'000 + (k % 3 == 0 ? -k : k) * 7919;
            a.blocks = isOdd ? blocks : FileList::impliedBlocks(lineSize);
            a.firstName = isOdd ? firstName : k % 5 != 0;
            list.appendLine(u"X"_qs, u"/d/"_qs + QString::number(k), lineSize, a);
            want.push_back(a);
            // A reader between appends must not change what is written.
            if (k % 7 == 0)
                (void)list.modified(k / 2);
        };
        // Every seventh append first reads the time of an earlier row.
        for (int k = 0; k < 200; ++k)
            append(k);
        const auto check = [&](int k) {
            QCOMPARE(list.modified(k), want[size_t(k)].modified);
            QCOMPARE(list.blocksOnDisk(k), want[size_t(k)].blocks);
            QCOMPARE(list.bytesOnDisk(k), want[size_t(k)].blocks * 512);
            QCOMPARE(list.firstName(k), want[size_t(k)].firstName);
        };
        for (int k = 199; k >= 0; --k)
            check(k);
        for (int k = 0; k < 200; ++k)
            check(k);
        // Rows shift when lines go; each keeps its own attributes.
        QVERIFY(list.removeFirstPath(u"/d/63"_qs));
        // Row 63 was an odd line, so removing it shifts the old row 64 to row 63, and the expected
        // values move with it.
        want.erase(want.begin() + 63);
        for (int k : {62, 63, 64, 198})
            check(k);
    }

    // Seventy items fill one folder, past the first group of 64. Times are a day before 1970 plus
    // k, row 65 has no blocks and row 66 is not a first name. The single-letter names repeat every
    // 26 items.
    void attributesFromABatch()
    {
        FileBatch batch;
        batch.newExtensions = {u"A"_qs};
        batch.addFolder(u"/f"_qs, {});
        for (int k = 0; k < 70; ++k) {
            FileBatch::Item item;
            item.size = 100;
            item.modified = -86400 + k;
            item.blocks = k == 65 ? 0 : 8;
            item.firstName = k != 66;
            batch.names.push_back(char('a' + k % 26));
            item.nameEnd = quint32(batch.names.size());
            batch.items.push_back(item);
        }
        batch.folderEnds.push_back(quint32(batch.items.size()));
        FileList list;
        std::vector<int> keys;
        list.appendBatch(batch, keys);
        QCOMPARE(list.count(), 70);
        QCOMPARE(list.modified(0), -86400);
        QCOMPARE(list.modified(69), -86400 + 69);
        QCOMPARE(list.blocksOnDisk(65), 0u);
        QCOMPARE(list.blocksOnDisk(64), 8u);
        QVERIFY(!list.firstName(66));
        QVERIFY(list.firstName(65));
        // Lines appended by hand are their size's blocks and first names.
        list.appendFolder(u"/g"_qs, {{u"h"_qs, 4097}});
        // The test expects 4097 bytes to give 16 blocks, 8192 bytes, with a first name and time 0
        // when a line is appended without attributes.
        QCOMPARE(list.blocksOnDisk(70), 16u);
        QVERIFY(list.firstName(70));
        QCOMPARE(list.modified(70), 0);
    }
};

// QTEST_GUILESS_MAIN provides main, which runs every test slot with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(tst_FileList)
#include "tst_FileList.moc"
