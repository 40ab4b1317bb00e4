// The walk over real folders: order, filters, links, odd names and sizes,
// the file systems mounted below a place, files an interrupted deletion left.
#include "platform/PrivateName.h"
#include "support/ScanFixture.h"
#include "support/ScopedMount.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

using namespace ScanFixture;

class tst_FolderWalk : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::string root() const { return bytes(m_dir.path()); }
    QString at(const char *relative) const { return m_dir.path() + u'/' + QString::fromUtf8(relative); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        std::filesystem::remove_all(root());
        makeFolder(root());
    }

    void breadthFirstAcrossPlaces()
    {
        // Listing order within a folder is the system's; the test reads it
        // back from the system to know what to expect.
        for (const char *f : {"a/x1", "a/x1/deep", "a/x2", "b/y1"})
            makeFolder(root() + "/" + f);
        makeFile(root() + "/a/top.txt", 3);
        makeFile(root() + "/a/x1/one.doc", 5);
        makeFile(root() + "/a/x1/deep/d.txt", 7);
        makeFile(root() + "/a/x2/two.DOC", 11);
        makeFile(root() + "/b/btop", 13);
        makeFile(root() + "/b/y1/y.tar.gz", 17);

        FileList list;
        walk({at("a"), at("b")}, list);
        const QStringList expected = {
            u"TXT\t"_qs + at("a/top.txt") + u"\t3"_qs,     u"\t"_qs + at("b/btop") + u"\t13"_qs,
            u"DOC\t"_qs + at("a/x1/one.doc") + u"\t5"_qs,  u"DOC\t"_qs + at("a/x2/two.DOC") + u"\t11"_qs,
            u"GZ\t"_qs + at("b/y1/y.tar.gz") + u"\t17"_qs, u"TXT\t"_qs + at("a/x1/deep/d.txt") + u"\t7"_qs,
        };
        QStringList got = lines(list);
        // x1 and x2 are listed in the order the folder lists them.
        FolderListing l;
        QVERIFY(l.open(PathCodec::encode(at("a"))));
        QStringList subOrder;
        FolderListing::Entry e;
        while (l.next(e)) {
            if (e.name[0] == 'x')
                subOrder.append(QString::fromLatin1(e.name));
        }
        QStringList want = expected;
        if (subOrder == QStringList{u"x2"_qs, u"x1"_qs})
            want.swapItemsAt(2, 3);
        QCOMPARE(got, want);

        // Each file knows which part of its path is the place it was found
        // below, however deep it lies.
        QCOMPARE(list.listedOfPath(at("a/x1/deep/d.txt")).placeLength, at("a").size());
        QCOMPARE(list.listedOfPath(at("b/btop")).placeLength, at("b").size());
    }

    void hiddenEmptyMissingAndDoubledPlaces()
    {
        makeFolder(root() + "/p/.hid");
        makeFolder(root() + "/empty");
        makeFolder(root() + "/.hiddenplace");
        makeFile(root() + "/p/.hid/inside.txt");
        makeFile(root() + "/p/.dot.txt");
        makeFile(root() + "/p/seen.txt", 1);
        makeFile(root() + "/.hiddenplace/listed.txt", 2);

        // A place given twice is listed once.
        FileList list;
        walk({at("p"), at("empty"), at("missing"), at("p"), at(".hiddenplace")}, list);
        QCOMPARE(lines(list),
                 QStringList({u"TXT\t"_qs + at("p/seen.txt") + u"\t1"_qs,
                              u"TXT\t"_qs + at(".hiddenplace/listed.txt") + u"\t2"_qs}));

        FileList none;
        walk({at("empty")}, none);
        QCOMPARE(none.count(), 0);
    }

    void linksAreNeitherListedNorEntered()
    {
        makeFolder(root() + "/t/sub");
        makeFolder(root() + "/other");
        makeFile(root() + "/t/sub/f.txt", 4);
        makeFile(root() + "/other/o.txt", 6);
        std::filesystem::create_directory_symlink(root() + "/t", root() + "/t/sub/up");
        std::filesystem::create_directory_symlink(root() + "/t/sub", root() + "/t/sub/me");
        std::filesystem::create_directory_symlink(root() + "/other", root() + "/t/elsewhere");
        std::filesystem::create_symlink(root() + "/other/o.txt", root() + "/t/link.txt");
        std::filesystem::create_symlink(root() + "/nowhere", root() + "/t/broken");
        ::mkfifo((root() + "/t/pipe").c_str(), 0600); // not a regular file

        FileList list;
        walk({at("t")}, list);
        QCOMPARE(lines(list), QStringList(u"TXT\t"_qs + at("t/sub/f.txt") + u"\t4"_qs));

        // A place that is itself a link is entered: the user named it.
        FileList viaLink;
        walk({at("t/elsewhere")}, viaLink);
        QCOMPARE(lines(viaLink), QStringList(u"TXT\t"_qs + at("t/elsewhere/o.txt") + u"\t6"_qs));
    }

    void eachFolderOnce_data()
    {
        QTest::addColumn<QStringList>("places"); // below the test's root
        QTest::addColumn<QStringList>("files"); // every line's path, in order

        QTest::newRow("a place and its subfolder")
            << QStringList{u"n"_qs, u"n/sub"_qs} << QStringList{u"n/top.txt"_qs, u"n/sub/low.txt"_qs};
        QTest::newRow("a subfolder and its place")
            << QStringList{u"n/sub"_qs, u"n"_qs} << QStringList{u"n/sub/low.txt"_qs, u"n/top.txt"_qs};
        QTest::newRow("the same place twice")
            << QStringList{u"n"_qs, u"n"_qs} << QStringList{u"n/top.txt"_qs, u"n/sub/low.txt"_qs};
        // Reached through a link given as a place, then again below the
        // real place: the folder is the same one.
        QTest::newRow("a place through a link, then the real one")
            << QStringList{u"alias"_qs, u"n"_qs} << QStringList{u"alias/top.txt"_qs, u"alias/sub/low.txt"_qs};
    }

    void eachFolderOnce()
    {
        QFETCH(QStringList, places);
        QFETCH(QStringList, files);
        makeFolder(root() + "/n/sub");
        makeFile(root() + "/n/top.txt", 3);
        makeFile(root() + "/n/sub/low.txt", 14);
        std::filesystem::create_directory_symlink(root() + "/n", root() + "/alias");

        QStringList absolute;
        for (const QString &place : places)
            absolute << at(place.toUtf8().constData());
        FileList list;
        walk(absolute, list);
        QStringList paths;
        qint64 total = 0;
        for (int i = 0; i < list.count(); ++i) {
            paths << list.path(i);
            total += list.size(i);
        }
        QStringList want;
        for (const QString &file : files)
            want << at(file.toUtf8().constData());
        QCOMPARE(paths, want);
        QCOMPARE(total, 17);
    }

    void oddNamesAndSizes_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("extension");
        QTest::newRow("tab") << QByteArray("a\tb.txt") << u"TXT"_qs;
        QTest::newRow("line feed") << QByteArray("a\nb.Txt") << u"TXT"_qs;
        QTest::newRow("carriage return") << QByteArray("a\rb") << QString();
        QTest::newRow("invalid utf-8") << QByteArray("bad\xff\xfe.d\xe9") << QString(u"D\xDCE9"_qs);
        QTest::newRow("utf-8") << QByteArray("\xc3\xa9t\xc3\xa9.\xc3\xa9x") << u"\u00C9X"_qs;
        QTest::newRow("wide utf-8") << QByteArray("\xe6\x96\x87.\xe6\x96\x87") << u"\u6587"_qs;
        // Long names are read eight bytes at a time: odd bytes in a later
        // word and in the bytes after the last whole word.
        QTest::newRow("tab in the second word") << QByteArray("abcdefghij\tk.txt") << u"TXT"_qs;
        QTest::newRow("line feed ending a word") << QByteArray("abcdefghijklmno\n") << QString();
        QTest::newRow("utf-8 after the last word") << QByteArray("abcdefghij.\xc3\xa9") << u"\u00C9"_qs;
        QTest::newRow("backslash") << QByteArray("back\\slash.c") << u"C"_qs;
        QTest::newRow("blanks") << QByteArray("  lead and trail.txt  ") << u"TXT  "_qs;
        QTest::newRow("trailing dot") << QByteArray("name.") << QString();
        QTest::newRow("no extension") << QByteArray("Makefile") << QString();
        // Every lower-case letter is raised, the first and last of the
        // alphabet too.
        QTest::newRow("letters a and z") << QByteArray("x.tar.gz") << u"GZ"_qs;
        QTest::newRow("letter a") << QByteArray("x.tar") << u"TAR"_qs;
        QTest::newRow("fifteen bytes") << QByteArray("x.abcdefghijklmno") << u"ABCDEFGHIJKLMNO"_qs;
        QTest::newRow("whole alphabet") << QByteArray("x.abcdefghijklmnopqrstuvwxyz")
                                        << u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"_qs;
    }

    void oddNamesAndSizes()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, extension);
        makeFolder(root() + "/odd");
        makeFile(root() + "/odd/" + name.toStdString(), 9);

        FileList list;
        walk({at("odd")}, list);
        QCOMPARE(list.count(), 1);
        QCOMPARE(list.extension(0), extension);
        QCOMPARE(list.size(0), 9);
        // The path maps back to the very bytes on disk, and the line stays one line.
        QCOMPARE(PathCodec::encode(list.path(0)), PathCodec::encode(at("odd")) + "/" + name);
        QCOMPARE(list.line(0).count(u'\t'), 2);
        QVERIFY(!list.line(0).contains(u'\n') && !list.line(0).contains(u'\r'));
        QCOMPARE(list.indexOfPath(list.path(0)), 0);
    }

    // Extensions met before are known by their bytes; names that differ
    // only late in the extension, or in its length or case, must not be
    // taken for one another.
    void extensionsMetBefore()
    {
        makeFolder(root() + "/ext");
        const std::vector<std::pair<std::string, QString>> files = {
            {"a.abcdefghi", u"ABCDEFGHI"_qs},
            {"b.abcdefghj", u"ABCDEFGHJ"_qs},
            {"c.abcdefgh", u"ABCDEFGH"_qs},
            {"d.ABCDEFGHI", u"ABCDEFGHI"_qs},
            {"e.abcdefghi", u"ABCDEFGHI"_qs},
            {"f.abcdefghijklmno", u"ABCDEFGHIJKLMNO"_qs},
            {"g.abcdefghijklmnp", u"ABCDEFGHIJKLMNP"_qs},
            {"h.", QString()},
            {"i", QString()},
            {"j.abcdefghi.", QString()},
        };
        for (const auto &[name, extension] : files)
            makeFile(root() + "/ext/" + name, 1);
        FileList list;
        walk({at("ext")}, list);
        QCOMPARE(list.count(), int(files.size()));
        for (int i = 0; i < list.count(); ++i) {
            const QString name = list.nameOf(i);
            const auto it = std::find_if(files.begin(), files.end(),
                                         [&](const auto &f) { return QString::fromStdString(f.first) == name; });
            QVERIFY2(it != files.end(), qPrintable(name));
            QCOMPARE(list.extension(i), it->second);
        }
    }

    void leftoversOfAnInterruptedDeletionAreNamed()
    {
        // A deletion's private folder left behind, or a file under such a
        // name, is hidden, so neither listed nor entered, but the user is
        // told of it; names that only look alike are hidden files like any
        // other.
        const std::string folder = std::string(PrivateName::Prefix) + "0123456789abcdef";
        makeFolder(root() + "/p/" + folder);
        makeFile(root() + "/p/" + folder + "/chosen.txt", 4);
        const std::string left = std::string(PrivateName::Prefix) + "00ff00ff00ff00ff";
        makeFile(root() + "/p/" + left, 4);
        makeFile(root() + "/p/.quorvex-deleting-00ff00ff00ff00f", 4);
        makeFile(root() + "/p/.quorvex-deleting-00FF00FF00FF00FF", 4);
        makeFile(root() + "/p/kept.txt", 1);
        FileList list;
        QStringList said = walkSaying({at("p")}, list);
        QCOMPARE(sortedPaths(list), QStringList(at("p/kept.txt")));
        const QString why = u": left by an interrupted deletion"_qs;
        QStringList expected{at("p/") + QString::fromLatin1(folder) + why, at("p/") + QString::fromLatin1(left) + why};
        said.sort();
        expected.sort();
        QCOMPARE(said, expected);
    }

    void fileSystemsBelowAPlace_data()
    {
        QTest::addColumn<QStringList>("mounts"); // at p/m1, p/m2..., each holding x.txt and sub/y.txt once mounted
        QTest::addColumn<bool>("markVirtual"); // the walk is told p/m1's device is a virtual one's
        QTest::addColumn<bool>("during"); // mounted once the walk has started, not before
        QTest::addColumn<QString>("place");
        QTest::addColumn<QStringList>("listed");

        const QStringList both = {u"p/m1/sub/y.txt"_qs, u"p/m1/x.txt"_qs};
        // Each root folder of a tmpfs is inode 1: only the device tells them apart.
        QTest::newRow("two memory file systems") << QStringList{u"tmpfs"_qs, u"tmpfs"_qs} << false << false << u"p"_qs
                                                 << both + QStringList{u"p/m2/sub/y.txt"_qs, u"p/m2/x.txt"_qs};
        QTest::newRow("a message queue file system is not entered")
            << QStringList{u"mqueue"_qs} << false << false << u"p"_qs << QStringList();
        QTest::newRow("nor one mounted while the search runs")
            << QStringList{u"mqueue"_qs} << false << true << u"p"_qs << QStringList();
        // What is mounted there now decides, not what was mounted first.
        QTest::newRow("a memory file system over a message queue mount point")
            << QStringList{u"mqueue+tmpfs"_qs} << false << false << u"p"_qs << both;
        // Such as devtmpfs, which tells its type as tmpfs does.
        QTest::newRow("a file system the mount table names virtual")
            << QStringList{u"tmpfs"_qs} << true << false << u"p"_qs << QStringList();
        // A place is the user's word, but below it the same rule holds.
        QTest::newRow("a place on it: its own files only")
            << QStringList{u"tmpfs"_qs} << true << false << u"p/m1"_qs << QStringList{u"p/m1/x.txt"_qs};
    }

    void fileSystemsBelowAPlace()
    {
        QFETCH(QStringList, mounts);
        QFETCH(bool, markVirtual);
        QFETCH(bool, during);
        QFETCH(QString, place);
        QFETCH(QStringList, listed);
        std::vector<ScopedMount> mounted;
        QString whyNot;
        const auto mountAll = [&] {
            for (qsizetype i = 0; i < mounts.size(); ++i) {
                const std::string at = root() + "/p/m" + std::to_string(i + 1);
                for (const QString &type : mounts[i].split(u'+')) {
                    const QByteArray where = QByteArray::fromStdString(at);
                    mounted.push_back(type == u"tmpfs" ? ScopedMount::tmpfs(where) : ScopedMount::mqueue(where));
                    if (!mounted.back().mounted())
                        whyNot = mounted.back().whyNot();
                }
                // A queue of a message queue file system shows as a regular
                // file; it takes no folder.
                makeFile(at + "/x.txt", 0);
                std::error_code ignored;
                std::filesystem::create_directory(at + "/sub", ignored);
                makeFile(at + "/sub/y.txt", 0);
            }
        };
        for (qsizetype i = 0; i < mounts.size(); ++i)
            makeFolder(root() + "/p/m" + std::to_string(i + 1));
        if (!during)
            mountAll();
        std::vector<quint64> virtualDevices = Volumes::virtualDevices();
        if (markVirtual) {
            struct stat st;
            QCOMPARE(::stat((root() + "/p/m1").c_str(), &st), 0);
            virtualDevices.push_back(quint64(st.st_dev));
        }
        FileList list;
        const QStringList said = walkSaying(
            {at(place.toUtf8().constData())}, list,
            [&](FolderWalk &walk) {
                walk.setStepHook([&](FolderWalk::Step step, const QString &folder) {
                    if (during && step == FolderWalk::Step::Opening && folder == at("p"))
                        mountAll();
                });
            },
            virtualDevices);
        if (!whyNot.isEmpty())
            QSKIP(qPrintable(whyNot));
        QStringList want;
        for (const QString &path : listed)
            want << at(path.toUtf8().constData());
        QCOMPARE(sortedPaths(list), want);
        QCOMPARE(said, QStringList());
    }

    void placeOfOnlyDotsAndTrailingSeparator()
    {
        // Below a place ending in a separator (as the root "/" does) paths
        // have one separator, never "//in"; "..." is an ordinary folder name
        // when given as a place.
        makeFolder(root() + "/.../in");
        makeFile(root() + "/.../in/f.bin", 1);
        FileList list;
        walk({at("...") + u'/'}, list);
        QCOMPARE(lines(list), QStringList(u"BIN\t"_qs + at("...") + u"/in/f.bin\t1"_qs));
    }

    void sizesAbove4GiB()
    {
        makeFolder(root() + "/big");
        const std::uintmax_t size = (std::uintmax_t(5) << 30) + 7;
        makeFile(root() + "/big/huge.img", size);
        FileList list;
        walk({at("big")}, list);
        QCOMPARE(list.count(), 1);
        QCOMPARE(list.size(0), qint64(size));
        QVERIFY(list.line(0).endsWith(QString::number(size)));
    }

    void oddFolderNamesBelowAPlace()
    {
        // Queued folders are kept as the part of their path that differs
        // from the folder queued before: siblings that are prefixes of each
        // other, names that are not UTF-8 (one ends in half a character) and
        // a TAB, two levels deep, each reach back to their bytes on disk.
        const std::vector<std::string> folders
            = {"ab", "abc", "a", "ab/c\xff\xfe", "ab/c\xff\xfe/\xc3", "abc/t\tb", "abc/t\tb/\xe6\x96\x87", "a/ab"};
        for (const std::string &f : folders) {
            makeFolder(root() + "/odd/" + f);
            makeFile(root() + "/odd/" + f + "/x.y", 3);
        }
        FileList list;
        walk({at("odd")}, list);
        QCOMPARE(list.count(), int(folders.size()));
        QSet<QByteArray> paths;
        for (int i = 0; i < list.count(); ++i) {
            paths.insert(PathCodec::encode(list.path(i)));
            QCOMPARE(list.indexOfPath(list.path(i)), i);
        }
        for (const std::string &f : folders)
            QVERIFY(paths.contains(PathCodec::encode(at("odd")) + "/" + QByteArray::fromStdString(f) + "/x.y"));
    }

    void helpersKeepListingOrder()
    {
        // Many folders, tiny batches, several helpers: the order must be the
        // one a single thread gives.
        for (int d = 0; d < 40; ++d) {
            const std::string folder = root() + "/many/d" + std::to_string(d);
            makeFolder(folder + "/inner");
            for (int f = 0; f < 20; ++f)
                makeFile(folder + "/f" + std::to_string(f) + ".x", std::uintmax_t(d * 100 + f));
            makeFile(folder + "/inner/i.y", 1);
        }
        FileList one, many;
        walk({at("many")}, one, 1, 8192);
        walk({at("many")}, many, 3, 7);
        QCOMPARE(one.count(), 40 * 21);
        QCOMPARE(lines(many), lines(one));
    }

    // A level wide enough that its waiting folders fill more than one chunk
    // of the queue: each folder's subfolder still comes, in the same order,
    // after the whole level.
    void aWideLevelKeepsItsOrder()
    {
        const int wide = 3000;
        const std::string padding(40, 'w');
        for (int d = 0; d < wide; ++d) {
            const std::string folder = root() + "/wide/" + padding + std::to_string(d);
            makeFolder(folder + "/sub");
            makeFile(folder + "/top.a", 1);
            makeFile(folder + "/sub/low.b", 2);
        }
        FileList list;
        walk({at("wide")}, list);
        QCOMPARE(list.count(), 2 * wide);
        for (int i = 0; i < wide; ++i) {
            QString upper, lower;
            QVERIFY(list.folderOf(i, upper) && list.folderOf(i + wide, lower));
            QCOMPARE(list.nameOf(i), u"top.a"_qs);
            QCOMPARE(lower, upper + u"/sub"_qs);
        }
    }

    // Each file's modification time and blocks as the system tells them;
    // a file of several names is a first name only where the walk lists it
    // first, across folders and within one.
    void timesBlocksAndFirstNames()
    {
        for (const char *f : {"p/a", "p/b", "p/c"})
            makeFolder(root() + "/" + f);
        const std::string p = root() + "/p";
        makeFile(p + "/top.bin", 10);
        QCOMPARE(::link((p + "/top.bin").c_str(), (p + "/a/ln").c_str()), 0);
        QCOMPARE(::link((p + "/top.bin").c_str(), (p + "/b/ln").c_str()), 0);
        makeFile(p + "/c/one", 3);
        QCOMPARE(::link((p + "/c/one").c_str(), (p + "/c/two").c_str()), 0);
        makeFile(p + "/a/empty");
        makeFile(p + "/a/sparse", 1 << 20);
        {
            std::ofstream out(p + "/a/written", std::ios::binary);
            out << std::string(5000, 'x');
        }
        const auto setTime = [&](const char *name, time_t seconds) {
            const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
            QCOMPARE(::utimensat(AT_FDCWD, (p + "/" + name).c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
        };
        setTime("a/sparse", -1'000'000'000); // 1938
        setTime("a/written", 4'102'444'800); // 2100

        FileList list;
        walk({at("p")}, list, 3, 2);
        QCOMPARE(list.count(), 8);
        int firstOfPair = 0;
        for (int i = 0; i < list.count(); ++i) {
            const QString path = list.path(i);
            struct stat st;
            QVERIFY(::lstat(bytes(path).c_str(), &st) == 0);
            QCOMPARE(list.modified(i), qint64(st.st_mtim.tv_sec));
            QCOMPARE(list.blocksOnDisk(i), quint64(st.st_blocks));
            if (path.endsWith(u"/ln"_qs))
                QVERIFY2(!list.firstName(i), qPrintable(path));
            else if (path.contains(u"/c/"_qs))
                firstOfPair += list.firstName(i) ? 1 : 0;
            else
                QVERIFY2(list.firstName(i), qPrintable(path));
        }
        QCOMPARE(firstOfPair, 1);
        QCOMPARE(list.modified(list.indexOfPath(at("p/a/sparse"))), -1'000'000'000);
        QCOMPARE(list.modified(list.indexOfPath(at("p/a/written"))), 4'102'444'800);
        QVERIFY(list.bytesOnDisk(list.indexOfPath(at("p/a/sparse"))) < 1 << 20);
        QCOMPARE(list.blocksOnDisk(list.indexOfPath(at("p/a/empty"))), 0u);
    }
};

QTEST_GUILESS_MAIN(tst_FolderWalk)
#include "tst_FolderWalk.moc"
