// Saving a table: only over a regular file or where nothing stands, through
// a link to a regular file, never over a device, a FIFO or a folder; and the
// CSV a spreadsheet opens, where no name runs as a formula and every name
// comes back as its exact bytes.
#include "platform/PathCodec.h"
#include "support/CsvReader.h"
#include "support/FileBytes.h"
#include "support/FileSizeLimit.h"
#include "support/TableFixture.h"
#include "support/TempTree.h"
#include "tables/Export.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

enum class AtPath { Nothing, RegularFile, LinkToRegularFile, Fifo, DeviceNode, Folder, LinkToFifo, DanglingLink };

// What stands at a path, a link not followed, and what it leads to.
QByteArray entryAt(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat entry;
    if (::lstat(name.constData(), &entry) != 0)
        return "nothing";
    if (S_ISLNK(entry.st_mode)) {
        char target[4096];
        const ssize_t length = ::readlink(name.constData(), target, sizeof target);
        const QByteArray link = "link to " + QByteArray(target, std::max<ssize_t>(length, 0));
        return ::stat(name.constData(), &entry) == 0 && S_ISREG(entry.st_mode) ? link + ", file: " + readAll(path)
                                                                               : link;
    }
    if (S_ISREG(entry.st_mode))
        return "file: " + readAll(path);
    if (S_ISFIFO(entry.st_mode))
        return "FIFO";
    if (S_ISCHR(entry.st_mode))
        return "device " + QByteArray::number(major(entry.st_rdev)) + ',' + QByteArray::number(minor(entry.st_rdev));
    if (S_ISDIR(entry.st_mode))
        return "folder";
    return "other";
}

QStringList namesIn(const QString &folder)
{
    QStringList names;
    QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        names << name;
    for (const QString &name : QDir(folder + QStringLiteral("/elsewhere"))
                                   .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        names << QStringLiteral("elsewhere/") + name;
    return names;
}

// Names that a spreadsheet would run as formulas, or that a CSV must quote,
// and bytes that are not UTF-8.
const QList<QByteArray> FormulaNames = {
    "=1+2.txt",     "+A1.txt",        "-2.txt",
    "@SUM(A1).txt", "\tTab.txt",      "\rCR.txt",
    "'quoted.txt",  "''two.txt",      "=HYPERLINK(\"x\",\"y\").txt",
    "a,b.txt",      "say \"hi\".txt", "line\nbreak",
    "\xff=.bad",    "=\xff.bad",      "back\\slash",
    "plain.txt",    "x.=1",           "y.-X",
    "z.@A",         "w.'Q",           "v.+",
};

} // namespace

class tst_Export : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void saveReplacesOnlyARegularFile_data();
    void saveReplacesOnlyARegularFile();
    void somethingElsePutInPlaceMeanwhileIsKept();
    void fullDiskKeepsTheOldFile_data();
    void fullDiskKeepsTheOldFile();
    void csvNamesAreTextAndComeBackExactly();
    void controlBytesKeepEachRecordWhole_data();
    void controlBytesKeepEachRecordWhole();
    void tablesGoOutWithTheirNumbers();
};

void tst_Export::saveReplacesOnlyARegularFile_data()
{
    QTest::addColumn<AtPath>("atPath");
    QTest::addColumn<Export::Saved>("saved");
    QTest::newRow("nothing") << AtPath::Nothing << Export::Saved::Yes;
    QTest::newRow("regular file") << AtPath::RegularFile << Export::Saved::Yes;
    QTest::newRow("link to a regular file") << AtPath::LinkToRegularFile << Export::Saved::Yes;
    QTest::newRow("FIFO") << AtPath::Fifo << Export::Saved::NotRegular;
    QTest::newRow("device node") << AtPath::DeviceNode << Export::Saved::NotRegular;
    QTest::newRow("folder") << AtPath::Folder << Export::Saved::NotRegular;
    QTest::newRow("link to a FIFO") << AtPath::LinkToFifo << Export::Saved::NotRegular;
    QTest::newRow("link to nothing") << AtPath::DanglingLink << Export::Saved::NotRegular;
}

void tst_Export::saveReplacesOnlyARegularFile()
{
    // A regular file is replaced whole; a link stays and the file it leads
    // to is replaced in its own folder. Anything else is left exactly as it
    // was, and no file is left behind beside it.
    QFETCH(AtPath, atPath);
    QFETCH(Export::Saved, saved);
    TempTree dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("table.csv"));
    const QByteArray name = QFile::encodeName(path);
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("elsewhere")));
    const QByteArray old("old bytes\n");
    switch (atPath) {
    case AtPath::Nothing: break;
    case AtPath::RegularFile: QVERIFY(writeAll(path, old)); break;
    case AtPath::LinkToRegularFile:
        QVERIFY(writeAll(dir.filePath(QStringLiteral("elsewhere/real.csv")), old));
        QCOMPARE(::symlink("elsewhere/real.csv", name.constData()), 0);
        break;
    case AtPath::Fifo: QCOMPARE(::mkfifo(name.constData(), 0644), 0); break;
    case AtPath::DeviceNode:
        // A node with the numbers of /dev/null, the test's own: a faulty
        // save replaces only this one.
        if (::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP("no device node can be made here");
        break;
    case AtPath::Folder: QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("table.csv"))); break;
    case AtPath::LinkToFifo:
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("elsewhere/fifo"))).constData(), 0644), 0);
        QCOMPARE(::symlink("elsewhere/fifo", name.constData()), 0);
        break;
    case AtPath::DanglingLink: QCOMPARE(::symlink("elsewhere/none.csv", name.constData()), 0); break;
    }
    const QByteArray before = entryAt(path);
    QStringList names = namesIn(dir.path());
    if (atPath == AtPath::Nothing)
        names = QStringList{QStringLiteral("table.csv")} + names;
    names.sort();

    const QByteArray bytes("Extension,Files,Bytes,Share\r\nTXT,1,5,100.00\r\n");
    QCOMPARE(Export::save(path, bytes), saved);

    QByteArray expected = before;
    if (atPath == AtPath::Nothing || atPath == AtPath::RegularFile)
        expected = "file: " + bytes;
    else if (atPath == AtPath::LinkToRegularFile)
        expected = "link to elsewhere/real.csv, file: " + bytes;
    QCOMPARE(entryAt(path), expected);
    QStringList after = namesIn(dir.path());
    after.sort();
    QCOMPARE(after, names);
}

void tst_Export::somethingElsePutInPlaceMeanwhileIsKept()
{
    // A FIFO put where the file stood, after the new file was written and
    // before it replaces the old one, is left as it is.
    TempTree dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("table.csv"));
    QVERIFY(writeAll(path, "old bytes\n"));
    Export::setBeforeReplace([](const QString &target) {
        QVERIFY(QFile::remove(target));
        QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0644), 0);
    });
    const Export::Saved saved = Export::save(path, "new bytes\n");
    Export::setBeforeReplace({});
    QCOMPARE(saved, Export::Saved::NotRegular);
    QCOMPARE(entryAt(path), QByteArray("FIFO"));
    QCOMPARE(namesIn(dir.path()), QStringList{QStringLiteral("table.csv")}); // no new file left beside it
}

void tst_Export::fullDiskKeepsTheOldFile_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("limit");
    // Within QFileDevice's 16 KiB write buffer, only the last flush before
    // the replace meets the full disk.
    QTest::newRow("last buffered flush") << 3000 << 1024;
    QTest::newRow("a write on the way") << 200000 << 65536;
}

void tst_Export::fullDiskKeepsTheOldFile()
{
    // A save that could not write all of the new file fails and leaves the
    // old one whole, with nothing beside it.
    QFETCH(int, size);
    QFETCH(int, limit);
    TempTree dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("table.csv"));
    const QByteArray old("old bytes\n");
    QVERIFY(writeAll(path, old));
    Export::Saved saved = Export::Saved::Yes;
    {
        FileSizeLimit full{rlim_t(limit)};
        if (!full.active())
            QSKIP("the limit on file size cannot be lowered here");
        saved = Export::save(path, QByteArray(size, 'x'));
    }
    QCOMPARE(saved, Export::Saved::Failed);
    QCOMPARE(entryAt(path), "file: " + old);
    QCOMPARE(namesIn(dir.path()), QStringList{QStringLiteral("table.csv")});
}

void tst_Export::csvNamesAreTextAndComeBackExactly()
{
    // Each table as the window saves it and as the report prints it: no
    // cell opens as a formula, and every name read back by the manual's rule
    // is the name's bytes.
    std::vector<Export::FileRow> files;
    std::vector<Export::ExtensionRow> extensions;
    for (const QByteArray &bytes : FormulaNames) {
        const QString text = PathCodec::decode(bytes);
        files.push_back({PathCodec::decode("/p/" + bytes), text, 1});
        extensions.push_back({text, 1, 1, 1.0});
    }
    // Each table and what its first column holds for a name.
    const struct
    {
        const char *what;
        QByteArray csv;
        QByteArray (*first)(const QByteArray &name);
    } tables[] = {
        {"file table", Export::writeFiles(files, Export::Format::Csv, true), [](const QByteArray &n) { return n; }},
        {"report's file list", Export::writeFiles(files, Export::Format::Csv, false),
         [](const QByteArray &n) { return "/p/" + n + '/' + n; }},
        {"extension table", Export::writeExtensions(extensions, Export::Format::Csv),
         [](const QByteArray &n) { return n; }},
    };
    for (const auto &table : tables) {
        QList<QByteArrayList> records = CsvReader::records(table.csv);
        QCOMPARE(records.size(), qsizetype(FormulaNames.size()) + 1);
        records.removeFirst();
        for (qsizetype i = 0; i < records.size(); ++i) {
            for (const QByteArray &cell : records[i])
                QVERIFY2(!CsvReader::looksLikeFormula(cell), table.what);
            QCOMPARE(CsvReader::nameOf(records[i][0]), table.first(FormulaNames[i]));
        }
    }
    const QList<QByteArrayList> fileTable = CsvReader::records(tables[0].csv);
    for (qsizetype i = 0; i < FormulaNames.size(); ++i)
        QCOMPARE(CsvReader::nameOf(fileTable[i + 1][1]), "/p/" + FormulaNames[i]);
    // TSV and JSON stay exact: no quote is added.
    QVERIFY(Export::writeFiles({{QString(), QStringLiteral("=1"), 1}}, Export::Format::Tsv, false).contains("\n=1\t"));
    QVERIFY(Export::writeFiles({{QString(), QStringLiteral("=1"), 1}}, Export::Format::Json, false).contains("\"=1\""));
}

// What a window's table holds goes out as its numbers, whatever its texts
// show: every digit of a size, the share before it was rounded for display.
void tst_Export::tablesGoOutWithTheirNumbers()
{
    auto extensions = TableFixture::extensionTable();
    QVERIFY(Export::extensionRows(*extensions).empty()); // the blank row is no extension
    extensions->appendRows({QStringLiteral("IMG"), QString(), QString(), QString()},
                           {0, 3000000000, Q_INT64_C(9223372036854775807), GridModel::percentBits(99.975)});
    const std::vector<Export::ExtensionRow> rows = Export::extensionRows(*extensions);
    QCOMPARE(rows.size(), size_t(1));
    QCOMPARE(rows[0].extension, QStringLiteral("IMG"));
    QCOMPARE(rows[0].files, qint64(3000000000));
    QCOMPARE(rows[0].bytes, Q_INT64_C(9223372036854775807));
    QCOMPARE(rows[0].share, 99.975);

    auto files = TableFixture::fileTable();
    files->appendRows({QStringLiteral("a.iso"), QStringLiteral("/d"), QString()}, {0, 0, 5368709120});
    const std::vector<Export::FileRow> fileRows = Export::fileRows(*files);
    QCOMPARE(fileRows.size(), size_t(1));
    QCOMPARE(fileRows[0].path(), QStringLiteral("/d/a.iso"));
    QCOMPARE(fileRows[0].size, qint64(5368709120));
}

QTEST_GUILESS_MAIN(tst_Export)
void tst_Export::controlBytesKeepEachRecordWhole_data()
{
    QTest::addColumn<Export::Format>("format");
    QTest::addColumn<QByteArray>("name");
    for (const char *name : {"a\tb.txt", "a\nb.txt", "a\rb.txt", "a\x01b.txt",
                             "a\x1f"
                             "b.txt",
                             "a\x7f"
                             "b.txt"}) {
        const QByteArray bytes(name);
        const QByteArray shown = QByteArray::number(quint8(bytes[1]), 16).rightJustified(2, '0');
        QTest::addRow("tsv, 0x%s", shown.constData()) << Export::Format::Tsv << bytes;
        QTest::addRow("csv, 0x%s", shown.constData()) << Export::Format::Csv << bytes;
        QTest::addRow("json, 0x%s", shown.constData()) << Export::Format::Json << bytes;
    }
}

void tst_Export::controlBytesKeepEachRecordWhole()
{
    // A file's name may hold any byte but "/" and 0: in every format the
    // file stays one record, read back by the format's own rules, and its
    // name comes back exactly.
    QFETCH(Export::Format, format);
    QFETCH(QByteArray, name);
    const QByteArray out = Export::writeFiles({{QString(), PathCodec::decode(name), 7}}, format, false);
    QByteArrayList names;
    if (format == Export::Format::Json) {
        // Strings hold no control character unescaped, however lenient a
        // reader may be; only the line breaks between entries stand raw.
        for (const char c : out)
            QVERIFY2(quint8(c) >= 0x20 || c == '\n', out.toHex(' ').constData());
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(out, &error);
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        for (const QJsonValue &v : doc.array())
            names << Export::unescape(v.toObject().value(QStringLiteral("path")).toString().toUtf8());
    } else if (format == Export::Format::Csv) {
        QList<QByteArrayList> records = CsvReader::records(out);
        QCOMPARE(records.size(), 2);
        QCOMPARE(records[1].size(), 2);
        names << Export::unescape(records[1][0]);
    } else {
        // As text readers take it, a carriage return ends a line too.
        QByteArrayList lines = QByteArray(out).replace('\r', '\n').split('\n');
        QCOMPARE(lines.size(), 3); // the header, the file, and nothing after the last line break
        const QByteArrayList fields = lines[1].split('\t');
        QCOMPARE(fields.size(), 2);
        names << Export::unescape(fields[0]);
    }
    QCOMPARE(names, QByteArrayList{name});
}

#include "tst_Export.moc"
