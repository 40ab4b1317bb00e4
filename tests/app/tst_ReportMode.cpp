// The command line: the report of a tree with odd names against the table
// the window shows for it, the formats and their escapes, and the exit
// status of every way to call it wrong.
#include "app/Program.h"
#include "app/ReportMode.h"
#include "model/Workspace.h"
#include "platform/DirectoryWalker.h"
#include "platform/FileSystem.h"
#include "platform/PathCodec.h"
#include "support/CsvReader.h"
#include "support/FakeDialogs.h"
#include "support/FakeShell.h"
#include "support/OrdinaryUser.h"
#include "support/TempTree.h"
#include "support/WindowParts.h"
#include "tables/Export.h"
#include "tables/StatusSummary.h"
#include "widgets/Places.h"
#include "windows/FileListWindow.h"
#include "windows/MainWindow.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace WindowParts;

namespace {

// Runs the command line and gives what it printed and its status.
struct Outcome
{
    // -1 when ReportMode::run gives no value, the case where it would start the windows instead of
    // reporting.
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Calls ReportMode::run in this process with two memory streams in place of standard output and
// error, so a test sees the exact bytes written to each.
Outcome runCommand(const QByteArrayList &arguments)
{
    Outcome o;
    char *outText = nullptr;
    char *errText = nullptr;
    size_t outSize = 0;
    size_t errSize = 0;
    std::FILE *out = open_memstream(&outText, &outSize);
    std::FILE *err = open_memstream(&errText, &errSize);
    const std::optional<int> status = ReportMode::run(arguments, out, err);
    // Closing comes first: open_memstream updates the buffer pointer and size only on a flush or
    // close, so reading them earlier could see stale values.
    std::fclose(out);
    std::fclose(err);
    o.status = status.value_or(-1);
    o.out = QByteArray(outText, qsizetype(outSize));
    o.err = QByteArray(errText, qsizetype(errSize));
    // The memory-stream buffers belong to the caller and are released with free.
    std::free(outText);
    std::free(errText);
    return o;
}

// Creates or truncates the file and fills it with `size` bytes of 'q'. A failing QVERIFY or
// QCOMPARE here returns from this helper only, so the calling test goes on after the failure is
// recorded.
void makeFile(const QByteArray &path, int size)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    const QByteArray data(size, 'q');
    // A short write would leave a smaller file than the sizes the reports are checked against.
    QCOMPARE(::write(fd, data.constData(), size_t(size)), ssize_t(size));
    ::close(fd);
}

// Names a CSV or a TSV must hold with care, and bytes that are not UTF-8.
const QList<QByteArray> OddNames = {
    "plain.txt",       "with,comma.txt",  "with \"quotes\".txt", "line\nbreak.txt", "tab\there.txt",
    "back\\slash.txt", "bad\xff\xfe.txt", "caf\xc3\xa9.TXT",     "x.d\xe9",         "Makefile",
};

// Marks every text of the command line, so that a test sees which words
// went through the translation and which bytes did not.
class MarkingTranslator final : public QTranslator
{
public:
    // A QTranslator with nothing loaded reports itself empty; this one says otherwise, since it
    // translates without any loaded file.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        // A null result leaves other contexts' texts to the next translator or to the source text,
        // so only the report's messages get marks.
        if (qstrcmp(context, "ReportMode") != 0)
            return {};
        // Each translated message becomes its source text between "<<" and ">>", the source read
        // as UTF-8.
        return QStringLiteral("<<") + QString::fromUtf8(source) + QStringLiteral(">>");
    }
};

} // namespace

class tst_ReportMode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void reportMatchesTheWindowsTable_data();
    void reportMatchesTheWindowsTable();
    void listGivesEveryPathsBytes_data();
    void listGivesEveryPathsBytes();
    void csvQuotesWhatItMust_data();
    void csvQuotesWhatItMust();
    void csvNamesAreTextAndComeBackExactly();
    void extensionsMeetOnlyInAnotherCase();
    void unreadablePartsGoToStandardError_data();
    void unreadablePartsGoToStandardError();
    void wrongCallsSayWhyAndExit2_data();
    void wrongCallsSayWhyAndExit2();
    void optionsInAnyOrder_data();
    void optionsInAnyOrder();
    void unwritableOutputExits1_data();
    void unwritableOutputExits1();
    void helpVersionAndNoDisplay();
    void filtersAgreeWithFind_data();
    void filtersAgreeWithFind();
    void yearsAgreeWithFind_data();
    void yearsAgreeWithFind();
    void badFilterValuesNameTheOption_data();
    void badFilterValuesNameTheOption();
    void translatedMessagesKeepArgumentsAsBytes_data();
    void translatedMessagesKeepArgumentsAsBytes();
    void onDiskCountsBlocksOnce();

private:
    // A tree of files with known modification times and sizes.
    void makeAgedTree();
    // Built only when a test first calls makeAgedTree; m_aged stays empty until then.
    TempTree m_agedDir;
    QByteArray m_aged;

    // Holds the tree initTestCase builds, found at m_root.
    TempTree m_dir;
    QByteArray m_root;
};

// Every odd name appears twice: at the tree's top with 1 to 10 bytes in list order, and in sub
// with a hundred times that. Example: plain.txt has 1 byte and sub/plain.txt 100; Makefile has 10
// and sub/Makefile 1000.
void tst_ReportMode::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The tests work in bytes, so the folder's path is encoded once and the tree lives in its
    // "tree" subfolder.
    m_root = PathCodec::encode(m_dir.path()) + "/tree";
    QCOMPARE(::mkdir(m_root.constData(), 0755), 0);
    QCOMPARE(::mkdir((m_root + "/sub").constData(), 0755), 0);
    int size = 1;
    for (const QByteArray &name : OddNames) {
        makeFile(m_root + '/' + name, size);
        makeFile(m_root + "/sub/" + name, size * 100);
        ++size;
    }
}

// Each of the three formats runs the same comparison.
void tst_ReportMode::reportMatchesTheWindowsTable_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("tsv") << QByteArray("tsv");
    QTest::newRow("csv") << QByteArray("csv");
    QTest::newRow("json") << QByteArray("json");
}

void tst_ReportMode::reportMatchesTheWindowsTable()
{
    QFETCH(QByteArray, format);
    // A place with no --list asks for the extension table.
    const Outcome o = runCommand({"--report", "--format", format, m_root});
    QCOMPARE(o.status, 0);
    // A readable tree gives status 0 and writes nothing to standard error.
    QVERIFY(o.err.isEmpty());

    // What the report says, row by row: extension bytes, files, bytes and
    // the share, as the window's "%" column shows it.
    QList<std::tuple<QByteArray, qint64, qint64, QByteArray>> reported;
    if (format == "json") {
        const QJsonArray rows = QJsonDocument::fromJson(o.out).array();
        QVERIFY(!rows.isEmpty());
        for (const QJsonValue &v : rows) {
            const QJsonObject row = v.toObject();
            // JSON carries the extension as text, so it is turned into bytes and its escapes
            // undone; the share is printed to two decimals to match the window's text.
            reported.append({Export::unescape(row.value(QStringLiteral("extension")).toString().toUtf8()),
                             qint64(row.value(QStringLiteral("files")).toDouble()),
                             qint64(row.value(QStringLiteral("bytes")).toDouble()),
                             QByteArray::number(row.value(QStringLiteral("share")).toDouble(), 'f', 2)});
        }
    } else {
        QList<QByteArray> lines = o.out.split('\n');
        const char separator = format == "csv" ? ',' : '\t';
        // The first line is the header, trimmed so CSV's carriage return does not matter.
        QCOMPARE(lines.takeFirst().trimmed(),
                 format == "csv" ? QByteArray("Extension,Files,Bytes,Share")
                                 : QByteArray("Extension\tFiles\tBytes\tShare"));
        for (QByteArray line : lines) {
            // CSV lines end in CRLF and TSV lines in LF; dropping the CR lets one loop read both.
            if (line.endsWith('\r'))
                line.chop(1);
            if (line.isEmpty())
                continue;
            const QList<QByteArray> fields = line.split(separator);
            // Four fields mean no extension cell held a bare separator.
            QCOMPARE(fields.size(), 4);
            reported.append({Export::unescape(fields[0]), fields[1].toLongLong(), fields[2].toLongLong(), fields[3]});
        }
    }
    // Largest first.
    for (qsizetype i = 1; i < reported.size(); ++i)
        QVERIFY(std::get<2>(reported[i - 1]) >= std::get<2>(reported[i]));

    // The same tree searched through the windows.
    FakeDialogs dialogs;
    FakeShell shell;
    // The same search through the windows, with fake dialogs and shell over the real file system.
    Program program(dialogs, shell, FileSystem::native());
    // The folder is chosen as a QString, decoded from the bytes the report was given.
    part<FolderListBox>(*program.mainWindow, QStringLiteral("folderList"))->setDirectory(PathCodec::decode(m_root));
    part<QPushButton>(*program.mainWindow, QStringLiteral("addPlaceButton"))->click();
    // Armed before the search click, so the file list window is closed 60 seconds later at the
    // latest.
    QTimer::singleShot(60000, program.fileListWindow.get(), &QWidget::close);
    part<QPushButton>(*program.mainWindow, QStringLiteral("searchButton"))->click();
    // Row 0 of the window's extension table is its header, so data starts at row 1; the columns
    // hold extension, files, bytes and share.
    const GridModel &table = program.ws->availableExtensions;
    QList<std::tuple<QByteArray, qint64, qint64, QByteArray>> shown;
    // The extension is encoded back to bytes to meet the unescaped report, and the share is
    // trimmed of padding.
    for (int row = 1; row < table.RowCount(); ++row)
        shown.append({PathCodec::encode(table.cell(0, row)), table.number(1, row), table.number(2, row),
                      table.cell(3, row).trimmed().toLatin1()});
    // Sorted on both sides, so only the sets of rows are compared; their order was checked above.
    std::sort(reported.begin(), reported.end());
    std::sort(shown.begin(), shown.end());
    QCOMPARE(reported, shown);
}

void tst_ReportMode::listGivesEveryPathsBytes_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("tsv") << QByteArray("tsv");
    QTest::newRow("csv") << QByteArray("csv");
    QTest::newRow("json") << QByteArray("json");
}

void tst_ReportMode::listGivesEveryPathsBytes()
{
    // "--list txt" lists the TXT files, whatever case the caller writes;
    // each path read back is the exact bytes on disk.
    QFETCH(QByteArray, format);
    // With this tree, eight names end in ".txt" in some case, each at the top and in sub, so 16
    // paths are expected.
    const Outcome o = runCommand({"--report", "--list", "txt", "--format", format, m_root});
    QCOMPARE(o.status, 0);
    QList<QByteArray> paths;
    if (format == "json") {
        // Each JSON element is an object whose "path" holds the path as text with escapes.
        for (const QJsonValue &v : QJsonDocument::fromJson(o.out).array())
            paths << Export::unescape(v.toObject().value(QStringLiteral("path")).toString().toUtf8());
    } else if (format == "csv") {
        // A small reader of RFC 4180 records.
        const QByteArray &text = o.out;
        // indexOf gives the end of the header; adding 2 skips its CRLF.
        qsizetype i = text.indexOf("\r\n") + 2; // past the header
        while (i < text.size()) {
            QByteArray field;
            // A quoted field: a doubled quote stands for one quote, and a single quote ends the
            // field.
            if (text[i] == '"') {
                ++i;
                for (;; ++i) {
                    if (text[i] == '"' && text[i + 1] == '"') {
                        field += '"';
                        ++i;
                    } else if (text[i] == '"') {
                        ++i;
                        break;
                    } else {
                        field += text[i];
                    }
                }
            } else {
                // An unquoted path runs up to the comma before the size.
                while (text[i] != ',')
                    field += text[i++];
            }
            paths << Export::unescape(field);
            // The next record starts after the CRLF that follows the field, so the size is
            // skipped; a line feed inside a quoted name is no CRLF and does not end the record.
            i = text.indexOf("\r\n", i) + 2;
        }
    } else {
        QList<QByteArray> lines = o.out.split('\n');
        lines.removeFirst();
        for (const QByteArray &line : lines) {
            // The size is the last tab-separated field, so everything before the last tab is the
            // path; the empty element after the final newline is skipped.
            if (!line.isEmpty())
                paths << Export::unescape(line.left(line.lastIndexOf('\t')));
        }
    }
    QList<QByteArray> expected;
    for (const QByteArray &name : OddNames) {
        // The filter of "--list txt" redone here: names that end in ".txt" once lower-cased.
        if (name.toLower().endsWith(".txt")) {
            expected << m_root + '/' + name;
            expected << m_root + "/sub/" + name;
        }
    }
    std::sort(paths.begin(), paths.end());
    std::sort(expected.begin(), expected.end());
    QCOMPARE(paths, expected);
}

// Each row pairs a name with the exact CSV field expected: commas, quotes, line feeds and carriage
// returns bring quoting with doubled quotes, a backslash is doubled without quoting, a byte that
// is not UTF-8 becomes a backslash escape in hex, and valid UTF-8 passes unchanged.
void tst_ReportMode::csvQuotesWhatItMust_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("field");
    QTest::newRow("plain") << QStringLiteral("a.txt") << QByteArray("a.txt");
    QTest::newRow("comma") << QStringLiteral("a,b.txt") << QByteArray("\"a,b.txt\"");
    QTest::newRow("quotes") << QStringLiteral("say \"hi\".txt") << QByteArray("\"say \"\"hi\"\".txt\"");
    QTest::newRow("line feed") << QStringLiteral("a\nb") << QByteArray("\"a\nb\"");
    QTest::newRow("carriage return") << QStringLiteral("a\rb") << QByteArray("\"a\rb\"");
    QTest::newRow("backslash") << QStringLiteral("a\\b") << QByteArray("a\\\\b");
    // The name is the QString PathCodec makes of those bytes, as it would for a real path.
    QTest::newRow("not UTF-8") << PathCodec::decode(QByteArray("a\xff.txt")) << QByteArray("a\\xFF.txt");
    QTest::newRow("UTF-8 kept") << QStringLiteral("caf\u00e9") << QByteArray("caf\xc3\xa9");
}

void tst_ReportMode::csvQuotesWhatItMust()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, field);
    const QByteArray csv = Export::writeFiles({{QString(), name, 7}}, Export::Format::Csv, false);
    // One header and one record, each ending in CRLF, with the size 7 after the field.
    QCOMPARE(csv, QByteArray("Path,Size\r\n") + field + ",7\r\n");
}

void tst_ReportMode::unreadablePartsGoToStandardError_data()
{
    QTest::addColumn<QByteArray>("place"); // below the test's folder
    QTest::addColumn<int>("mode"); // of guarded/shut
    QTest::addColumn<bool>("leftover"); // guarded holds a file under a deletion's private name
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("err"); // "@" stands for the test's folder
    QTest::addColumn<QByteArray>("out");

    // The walker's wording for a permission failure, in the local encoding that standard error
    // gets.
    const QByteArray denied = FolderListing::reasonOf(EACCES).toLocal8Bit();
    // The default format is TSV, so the header has tabs.
    const QByteArray table = "Extension\tFiles\tBytes\tShare\n";
    // As du and find do: each on standard error, the rest still reported,
    // and the status says the report is short.
    QTest::newRow("a folder below the place")
        << QByteArray("guarded") << 0 << false << 1 << "quorvex: cannot read '@/guarded/shut': " + denied + "\n"
        << table + "TXT\t1\t3\t100.00\n";
    // The system's reason, not "no folder to search": it is there.
    QTest::newRow("the place itself") << QByteArray("guarded/shut") << 0 << false << 1
                                      << "quorvex: cannot read '@/guarded/shut': " + denied + "\n"
                                      << table;
    // With guarded/shut readable, inside.txt counts too: 2 TXT files of 3 + 4 = 7 bytes; the
    // leftover is reported on standard error and appears in no row, yet the status stays 0.
    QTest::newRow("a file an interrupted deletion left")
        << QByteArray("guarded") << 0755 << true << 0
        << QByteArray("quorvex: '@/guarded/.quorvex-deleting-0123456789abcdef': left by an interrupted deletion\n")
        << table + "TXT\t2\t7\t100.00\n";
}

void tst_ReportMode::unreadablePartsGoToStandardError()
{
    QFETCH(QByteArray, place);
    QFETCH(int, mode);
    QFETCH(bool, leftover);
    QFETCH(int, status);
    QFETCH(QByteArray, err);
    QFETCH(QByteArray, out);
    TempTree dir;
    const QByteArray root = PathCodec::encode(dir.path());
    // The temporary folder is opened to other users so the ordinary identity can reach guarded
    // below it.
    QCOMPARE(::chmod(root.constData(), 0755), 0);
    QCOMPARE(::mkdir((root + "/guarded").constData(), 0755), 0);
    QCOMPARE(::mkdir((root + "/guarded/shut").constData(), 0755), 0);
    makeFile(root + "/guarded/open.txt", 3);
    makeFile(root + "/guarded/shut/inside.txt", 4);
    if (leftover)
        makeFile(root + "/guarded/.quorvex-deleting-0123456789abcdef", 5);
    // Mode 0 in a row shuts the folder; 0755 leaves it readable.
    QCOMPARE(::chmod((root + "/guarded/shut").constData(), mode_t(mode)), 0);
    Outcome o;
    {
        // The report runs under the ordinary identity only inside this block; a process that keeps
        // privileged rights could read a mode-0 folder anyway.
        AsOrdinaryUser user;
        if (!user.active())
            QSKIP("this process cannot take an ordinary user's identity, so no folder is unreadable to it");
        o = runCommand({"--report", root + '/' + place});
    }
    // Reopened so the folder and its file can be removed afterwards.
    QCOMPARE(::chmod((root + "/guarded/shut").constData(), 0755), 0);
    // '@' in the expected text becomes the test's folder.
    QCOMPARE(o.err, err.replace('@', root));
    QCOMPARE(o.status, status);
    QCOMPARE(o.out, out);
}

void tst_ReportMode::wrongCallsSayWhyAndExit2_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QByteArray>("says");
    QTest::newRow("missing place") << QByteArrayList{"--report", "/nonexistent/place"} << QByteArray("no folder");
    // The path exists and is a file, so the refusal is about its kind, not its absence.
    QTest::newRow("a file as place") << QByteArrayList{"--report", "/proc/self/status"} << QByteArray("no folder");
    QTest::newRow("no place") << QByteArrayList{"--report"} << QByteArray("no place");
    QTest::newRow("unknown option") << QByteArrayList{"--colour"} << QByteArray("unknown option");
    // The place "/" is valid, so only the format is at fault.
    QTest::newRow("bad format") << QByteArrayList{"--report", "--format", "xml", "/"} << QByteArray("unknown format");
    QTest::newRow("format without value") << QByteArrayList{"--report", "--format"} << QByteArray("needs a value");
    QTest::newRow("list without report") << QByteArrayList{"--list", "txt", "/"} << QByteArray("go with --report");
    // Space on disk is not a measure the filters and the years count in.
    QTest::newRow("on disk with a filter")
        << QByteArrayList{"--report", "--on-disk", "--older-than", "1y", "/"} << QByteArray("one measure at a time");
    QTest::newRow("on disk by year") << QByteArrayList{"--report", "--by", "year", "--on-disk", "/"}
                                     << QByteArray("one measure at a time");
    // An empty argument is no place, not the current folder.
    QTest::newRow("empty place") << QByteArrayList{"--report", ""} << QByteArray("empty place ''");
    QTest::newRow("empty place after a folder") << QByteArrayList{"--report", "/", ""} << QByteArray("empty place ''");
    // The window system's options are refused by a report, before or after
    // --report alike.
    QTest::newRow("window option after --report")
        << QByteArrayList{"--report", "-x", "/"} << QByteArray("unknown option '-x'");
    QTest::newRow("window option before --report")
        << QByteArrayList{"-x", "--report", "/"} << QByteArray("unknown option '-x'");
    // "--report" is a switch, so a value after "=" is refused.
    QTest::newRow("value for --report") << QByteArrayList{"--report=yes", "/"} << QByteArray("takes no value");
}

void tst_ReportMode::wrongCallsSayWhyAndExit2()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(QByteArray, says);
    // A wrong call prints nothing to standard output; the error text is shown as the failure
    // message when it lacks the expected words.
    const Outcome o = runCommand(arguments);
    QCOMPARE(o.status, 2);
    QVERIFY(o.out.isEmpty());
    QVERIFY2(o.err.contains(says), o.err.constData());
}

void tst_ReportMode::csvNamesAreTextAndComeBackExactly()
{
    // Names a spreadsheet would run as formulas, in the report's CSV: no
    // cell starts like a formula, and each name read back by the manual's
    // rule (a first single quote dropped, then the escapes undone) is the
    // name's bytes.
    const QByteArray root = PathCodec::encode(m_dir.path()) + "/formulas";
    // A fresh subfolder beside the odd-name tree.
    QCOMPARE(::mkdir(root.constData(), 0755), 0);
    const QList<QByteArray> names
        = {"=1+2.txt", "+A1.txt", "-2.txt",  "@SUM(A1).txt",   "\tTab.txt",       "\rCR.txt",
           "'q.txt",   "''q.txt", "a,b.txt", "say \"hi\".txt", "line\nbreak.txt", "=bad\xff.txt"};
    // The extensions are created in lower case; the report's upper-casing must bring back exactly
    // these texts.
    const QList<QByteArray> extensions = {"=1", "-X", "@A", "'Q", "+"};
    for (const QByteArray &name : names)
        makeFile(root + '/' + name, 1);
    for (const QByteArray &extension : extensions)
        makeFile(root + "/x." + extension.toLower(), 1);

    // "--list txt" picks the twelve names above, all ending in ".txt"; the x.* files are not
    // listed.
    const Outcome list = runCommand({"--report", "--format", "csv", "--list", "txt", root});
    QCOMPARE(list.status, 0);
    QList<QByteArray> paths;
    // mid(1) skips the header record.
    for (const QByteArrayList &record : CsvReader::records(list.out).mid(1)) {
        QVERIFY2(!CsvReader::looksLikeFormula(record[0]), record[0].constData());
        paths << CsvReader::nameOf(record[0]);
    }
    QList<QByteArray> expected;
    for (const QByteArray &name : names)
        expected << root + '/' + name;
    std::sort(paths.begin(), paths.end());
    std::sort(expected.begin(), expected.end());
    QCOMPARE(paths, expected);

    // The table variant, with the "=" form of --format.
    const Outcome table = runCommand({"--report", "--format=csv", root});
    QCOMPARE(table.status, 0);
    QList<QByteArray> shown;
    for (const QByteArrayList &record : CsvReader::records(table.out).mid(1)) {
        QVERIFY2(!CsvReader::looksLikeFormula(record[0]), record[0].constData());
        shown << CsvReader::nameOf(record[0]);
    }
    QList<QByteArray> wanted = extensions;
    // The twelve listed files meet in one TXT row.
    wanted << "TXT";
    std::sort(shown.begin(), shown.end());
    std::sort(wanted.begin(), wanted.end());
    QCOMPARE(shown, wanted);
}

void tst_ReportMode::extensionsMeetOnlyInAnotherCase()
{
    // The search's own upper-casing (plain ASCII at once, the rest through
    // the file list) agrees, and joins only the same letters in another
    // case: "ss" and "SS" meet, "ß" stays apart, as do "ı" from "i".
    const QByteArray root = PathCodec::encode(m_dir.path()) + "/cases";
    QCOMPARE(::mkdir(root.constData(), 0755), 0);
    // Extensions in pairs that differ in case, plus some with no such partner.
    for (const char *name : {"a.\xc3\x9f", "b.SS", "c.ss", "d.\xc4\xb1", "e.i", "f.I", "g.\xef\xac\x80", "h.FF",
                             "i.jpg", "j.JPG", "k.\xc3\xa9", "l.\xc3\x89"})
        makeFile(root + '/' + name, 1);
    // The default TSV table; mid(1) below drops its header.
    const Outcome o = runCommand({"--report", root});
    QCOMPARE(o.status, 0);
    QMap<QByteArray, QByteArray> files;
    for (const QByteArray &line : o.out.split('\n').mid(1)) {
        // The first cell is the extension and the second its file count, kept as text.
        if (!line.isEmpty())
            files.insert(line.split('\t')[0], line.split('\t')[1]);
    }
    // SS, I, JPG and the last pair each count 2 files; every other key counts 1, showing it was
    // joined with nothing.
    const QMap<QByteArray, QByteArray> expected = {
        {"\xc3\x9f", "1"},     {"SS", "2"}, {"\xc4\xb1", "1"}, {"I", "2"},
        {"\xef\xac\x80", "1"}, {"FF", "1"}, {"JPG", "2"},      {"\xc3\x89", "2"},
    };
    QCOMPARE(files, expected);
}

void tst_ReportMode::optionsInAnyOrder_data()
{
    // Options and places in any order, options with "=" or a separate
    // value, places after "--": the same report.
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::newRow("places first") << QByteArrayList{"PLACE", "--list", "txt", "--format", "csv", "--report"};
    QTest::newRow("with =") << QByteArrayList{"--report", "--format=csv", "--list=txt", "PLACE"};
    QTest::newRow("mixed") << QByteArrayList{"--list=txt", "PLACE", "--report", "--format", "csv"};
    QTest::newRow("after --") << QByteArrayList{"--format=csv", "--report", "--list", "txt", "--", "PLACE"};
}

void tst_ReportMode::optionsInAnyOrder()
{
    QFETCH(QByteArrayList, arguments);
    // PLACE marks where the tree's path goes.
    std::replace(arguments.begin(), arguments.end(), QByteArray("PLACE"), m_root);
    // The plain spelling of the same call, checked to give a CSV file list.
    const Outcome canonical = runCommand({"--report", "--format", "csv", "--list", "txt", m_root});
    QCOMPARE(canonical.status, 0);
    QVERIFY(canonical.out.startsWith("Path,Size\r\n"));
    const Outcome o = runCommand(arguments);
    QCOMPARE(o.status, 0);
    QCOMPARE(o.err, QByteArray());
    // Equal bytes, not just equal rows.
    QCOMPARE(o.out, canonical.out);
}

void tst_ReportMode::unwritableOutputExits1_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::newRow("extension table") << QByteArrayList{"--report", "ROOT"};
    QTest::newRow("file list") << QByteArrayList{"--report", "--list", "txt", "ROOT"};
    QTest::newRow("help") << QByteArrayList{"--help"};
    QTest::newRow("version") << QByteArrayList{"--version"};
}

void tst_ReportMode::unwritableOutputExits1()
{
    // A full disk (/dev/full) takes nothing: said, with status 1, as a
    // script must learn that its report is not whole.
    QFETCH(QByteArrayList, arguments);
    std::replace(arguments.begin(), arguments.end(), QByteArray("ROOT"), m_root);
    // Writes to /dev/full fail with ENOSPC; where it cannot be opened the row is skipped.
    std::FILE *full = std::fopen("/dev/full", "w");
    if (!full)
        QSKIP("no /dev/full here");
    char *errText = nullptr;
    size_t errSize = 0;
    std::FILE *err = open_memstream(&errText, &errSize);
    // Standard error goes to memory, so only the output stream fails.
    const std::optional<int> status = ReportMode::run(arguments, full, err);
    std::fclose(err);
    std::fclose(full);
    const QByteArray said(errText, qsizetype(errSize));
    std::free(errText);
    QCOMPARE(status.value_or(-1), 1);
    // One message with the system's reason, and status 1 as for a short report.
    QCOMPARE(said, QByteArray("quorvex: cannot write the output: ") + std::strerror(ENOSPC) + '\n');
}

void tst_ReportMode::helpVersionAndNoDisplay()
{
    const Outcome help = runCommand({"--help"});
    QCOMPARE(help.status, 0);
    QVERIFY(help.out.startsWith("Usage: quorvex"));
    // The short option gives the same text.
    QCOMPARE(runCommand({"-h"}).out, help.out);
    const Outcome version = runCommand({"--version"});
    QCOMPARE(version.status, 0);
    // The version line uses the build's version macro.
    QCOMPARE(version.out, QByteArray("quorvex " QUORVEX_VERSION "\n"));
    // Without options the windows start.
    QVERIFY(!ReportMode::run({}, stdout, stderr).has_value());
    QVERIFY(!ReportMode::run({"-platform", "xcb"}, stdout, stderr).has_value());

    // The program itself, with no display at all.
    QProcess program;
    // With DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM removed, the program has no display to
    // reach.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(env);
    // The built program is started through its path macro with the tree as its place.
    program.start(QStringLiteral(QUORVEX_PROGRAM), {QStringLiteral("--report"), QFile::decodeName(m_root)});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // A report needs no display: it exits 0 and prints the TSV header.
    QVERIFY(program.readAllStandardOutput().startsWith("Extension\tFiles\tBytes\tShare\n"));

    // The windows need one: the program says so and fails, without a crash.
    program.start(QStringLiteral(QUORVEX_PROGRAM), QStringList{});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    // NormalExit with code 1 tells a clean failure from a crash.
    QCOMPARE(program.exitCode(), 1);
    QVERIFY(program.readAllStandardError().contains("quorvex: no display"));
}

// A sparse image takes its blocks, not its size; two names of one file
// take its blocks once.
void tst_ReportMode::onDiskCountsBlocksOnce()
{
    TempTree dir;
    const QByteArray root = PathCodec::encode(dir.path());
    const QByteArray image = root + "/disk.img";
    const int fd = ::open(image.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    // Setting 1 GiB with ftruncate writes no data, so the file is sparse.
    QCOMPARE(::ftruncate(fd, off_t(1) << 30), 0);
    ::close(fd);
    makeFile(root + "/a.bin", 20000);
    // b.bin is a second name for a.bin's data.
    QCOMPARE(::link((root + "/a.bin").constData(), (root + "/b.bin").constData()), 0);
    struct stat imageStat = {};
    struct stat fileStat = {};
    QCOMPARE(::stat(image.constData(), &imageStat), 0);
    QCOMPARE(::stat((root + "/a.bin").constData(), &fileStat), 0);
    // st_blocks counts 512-byte units, so this is the space allocated.
    const qint64 imageBytes = qint64(imageStat.st_blocks) * 512;
    const qint64 fileBytes = qint64(fileStat.st_blocks) * 512;
    // Guards the premise: the image must take less room than its size.
    QVERIFY(imageBytes < (qint64(1) << 30));

    // Finds the 4-cell row of `extension` and gives its files and bytes; (-1, -1) when there is
    // none.
    const auto bytesOf = [](const QByteArray &out, const QByteArray &extension) {
        for (const QByteArray &line : out.split('\n')) {
            const QList<QByteArray> cells = line.split('\t');
            if (cells.size() == 4 && cells[0] == extension)
                return std::make_pair(cells[1].toLongLong(), cells[2].toLongLong());
        }
        return std::make_pair(qint64(-1), qint64(-1));
    };
    const Outcome bySize = runCommand({"--report", root});
    QCOMPARE(bySize.status, 0);
    // By size every name counts: the image's full 2^30 bytes, and BIN 2 files of 20000 = 40000
    // bytes.
    QCOMPARE(bytesOf(bySize.out, "IMG"), std::make_pair(qint64(1), qint64(1) << 30));
    QCOMPARE(bytesOf(bySize.out, "BIN"), std::make_pair(qint64(2), qint64(40000)));
    const Outcome onDisk = runCommand({"--report", "--on-disk", root});
    QCOMPARE(onDisk.status, 0);
    QCOMPARE(bytesOf(onDisk.out, "IMG"), std::make_pair(qint64(1), imageBytes));
    // On disk BIN still counts 2 files, but its blocks only once.
    QCOMPARE(bytesOf(onDisk.out, "BIN"), std::make_pair(qint64(2), fileBytes));
}

void tst_ReportMode::makeAgedTree()
{
    // Later calls reuse the tree.
    if (!m_aged.isEmpty())
        return;
    QVERIFY(m_agedDir.isValid());
    m_aged = PathCodec::encode(m_agedDir.path());
    QCOMPARE(::mkdir((m_aged + "/sub").constData(), 0755), 0);
    // Days back from now, one in the future and one before 1970; none
    // within days of a bound the tests ask for, so that the report and find
    // agree however long apart they run.
    const QDateTime now = QDateTime::currentDateTime();
    // Nine times: seven days back, one 40 days ahead and one before the epoch, which gives a
    // negative second count.
    const QList<qint64> times = {
        now.addDays(-1).toSecsSinceEpoch(),
        now.addDays(-10).toSecsSinceEpoch(),
        now.addDays(-45).toSecsSinceEpoch(),
        now.addDays(-100).toSecsSinceEpoch(),
        now.addDays(-250).toSecsSinceEpoch(),
        now.addDays(-500).toSecsSinceEpoch(),
        now.addDays(-1000).toSecsSinceEpoch(),
        now.addDays(40).toSecsSinceEpoch(),
        QDateTime(QDate(1965, 3, 1), QTime(12, 0)).toSecsSinceEpoch(),
    };
    // Sizes one byte around 1000 and 1000000, so strict and inclusive bounds and decimal units
    // differ by a file. Nine times by seven sizes make the 63 files the filters are checked
    // against.
    const QList<qint64> sizes = {0, 999, 1000, 1001, 999999, 1000000, 1000001};
    int n = 0;
    for (qint64 t : times) {
        for (qint64 size : sizes) {
            // The name cycles three prefixes and two cases of its extension, so patterns and
            // "--list dat" must ignore case. Example: n = 4 gives X-4.DAT at the top; n = 5 gives
            // sub/x-5.dat.
            const QByteArray name = (n % 3 == 0       ? "cache-"
                                         : n % 3 == 1 ? "X-"
                                                      : "x-")
                + QByteArray::number(n) + (n % 4 == 0 ? ".DAT" : ".dat");
            const QByteArray path = m_aged + (n % 2 ? "/sub/" : "/") + name;
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            QVERIFY(fd >= 0);
            // ftruncate gives the size without writing data.
            QCOMPARE(::ftruncate(fd, off_t(size)), 0);
            // The same time goes to access and modification.
            const struct timespec stamps[2] = {{t, 0}, {t, 0}};
            QCOMPARE(::futimens(fd, stamps), 0);
            ::close(fd);
            ++n;
        }
    }
}

namespace {

// The lines find prints for `arguments` over `root`, sorted.
QByteArrayList findLines(const QByteArray &root, const QStringList &arguments, const QString &format)
{
    // find lists regular files under root, filtered by `arguments` and printed with `format`.
    QProcess find;
    find.start(QStringLiteral("find"),
               QStringList{QString::fromLocal8Bit(root), QStringLiteral("-type"), QStringLiteral("f")} + arguments
                   + QStringList{QStringLiteral("-printf"), format});
    // A failure becomes a single line holding find's error, so the comparison shows why.
    if (!find.waitForFinished(60000) || find.exitCode() != 0)
        return {"find failed: " + find.readAllStandardError()};
    QByteArrayList lines = find.readAllStandardOutput().split('\n');
    // The final newline leaves an empty element.
    lines.removeAll(QByteArray());
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The days back from now as find's -newermt reads them, and as a date.
QString dateDaysAgo(int days)
{
    // The local date in ISO form, which both -newermt and the report's date options take.
    return QDate::currentDate().addDays(-days).toString(Qt::ISODate);
}

} // namespace

void tst_ReportMode::filtersAgreeWithFind_data()
{
    QTest::addColumn<QByteArrayList>("options");
    QTest::addColumn<QStringList>("find");

    const QString date = dateDaysAgo(200);
    // Each row pairs report options with find predicates that select the same files; find joins
    // its predicates with AND.
    QTest::newRow("no filter") << QByteArrayList{} << QStringList{};
    // "Older than" is the negation of -newermt.
    QTest::newRow("older than 30d") << QByteArrayList{"--older-than", "30d"}
                                    << QStringList{"!", "-newermt", "30 days ago"};
    QTest::newRow("older than 2y") << QByteArrayList{"--older-than=2y"} << QStringList{"!", "-newermt", "2 years ago"};
    QTest::newRow("newer than 6m") << QByteArrayList{"--newer-than", "6m"} << QStringList{"-newermt", "6 months ago"};
    QTest::newRow("newer than 2w") << QByteArrayList{"--newer-than", "2w"} << QStringList{"-newermt", "2 weeks ago"};
    QTest::newRow("modified before") << QByteArrayList{"--modified-before", date.toLatin1()}
                                     << QStringList{"!", "-newermt", date};
    QTest::newRow("modified after, with a time")
        << QByteArrayList{"--modified-after", date.toLatin1() + " 12:30"} << QStringList{"-newermt", date + " 12:30"};
    QTest::newRow("larger than 1000") << QByteArrayList{"--larger-than", "1000"} << QStringList{"-size", "+1000c"};
    // 1K is 1000 bytes, and "-size +Nc" means more than N bytes.
    QTest::newRow("larger than 1K") << QByteArrayList{"--larger-than", "1K"} << QStringList{"-size", "+1000c"};
    QTest::newRow("smaller than 1M") << QByteArrayList{"--smaller-than=1M"} << QStringList{"-size", "-1000000c"};
    // 0.5 KiB is 512 bytes.
    QTest::newRow("smaller than 0.5 KiB")
        << QByteArrayList{"--smaller-than", "0.5KiB"} << QStringList{"-size", "-512c"};
    // --name matches regardless of case, like -iname.
    QTest::newRow("name") << QByteArrayList{"--name", "CACHE*"} << QStringList{"-iname", "CACHE*"};
    // Several --name patterns join with OR; each --exclude pattern removes its own matches.
    QTest::newRow("two names") << QByteArrayList{"--name", "cache-1*", "--name", "x-2?.dat"}
                               << QStringList{"(", "-iname", "cache-1*", "-o", "-iname", "x-2?.dat", ")"};
    QTest::newRow("exclude") << QByteArrayList{"--exclude", "*-1*", "--exclude=*[05].dat"}
                             << QStringList{"!", "-iname", "*-1*", "!", "-iname", "*[05].dat"};
    // All filters together narrow to their intersection.
    QTest::newRow("every option") << QByteArrayList{"--older-than",
                                                    "30d",
                                                    "--newer-than",
                                                    "2y",
                                                    "--modified-before",
                                                    date.toLatin1(),
                                                    "--modified-after",
                                                    dateDaysAgo(800).toLatin1(),
                                                    "--larger-than",
                                                    "999",
                                                    "--smaller-than",
                                                    "1000001",
                                                    "--name",
                                                    "x*",
                                                    "--exclude",
                                                    "*3*"}
                                  << QStringList{"!",     "-newermt", "30 days ago", "-newermt",  "2 years ago",
                                                 "!",     "-newermt", date,          "-newermt",  dateDaysAgo(800),
                                                 "-size", "+999c",    "-size",       "-1000001c", "-iname",
                                                 "x*",    "!",        "-iname",      "*3*"};
}

void tst_ReportMode::filtersAgreeWithFind()
{
    QFETCH(QByteArrayList, options);
    QFETCH(QStringList, find);
    makeAgedTree();

    // Every file ends in .dat in some case, so "--list dat" alone lists all 63.
    const Outcome o = runCommand(QByteArrayList{"--report", "--list", "dat"} + options + QByteArrayList{m_aged});
    QCOMPARE(o.status, 0);
    QByteArrayList lines = o.out.split('\n');
    // The TSV list header, then "path\tsize" lines, the same shape as find's "%p\t%s".
    QCOMPARE(lines.takeFirst(), QByteArray("Path\tSize"));
    lines.removeAll(QByteArray());
    std::sort(lines.begin(), lines.end());

    const QByteArrayList expected = findLines(m_aged, find, QStringLiteral("%p\t%s\n"));
    QCOMPARE(lines, expected);
    // Each filter leaves some files in and some out (but none at all).
    if (!find.isEmpty())
        QVERIFY(!expected.isEmpty() && expected.size() < 63);
}

void tst_ReportMode::yearsAgreeWithFind_data()
{
    QTest::addColumn<QByteArrayList>("options");
    QTest::addColumn<QStringList>("find");
    QTest::newRow("every file") << QByteArrayList{} << QStringList{};
    QTest::newRow("older than 30d, at least 1000 bytes")
        << QByteArrayList{"--older-than", "30d", "--larger-than", "999"}
        << QStringList{"!", "-newermt", "30 days ago", "-size", "+999c"};
}

void tst_ReportMode::yearsAgreeWithFind()
{
    QFETCH(QByteArrayList, options);
    QFETCH(QStringList, find);
    makeAgedTree();

    const Outcome o = runCommand(QByteArrayList{"--report", "--by", "year"} + options + QByteArrayList{m_aged});
    QCOMPARE(o.status, 0);
    // find's %TY is the year in local time.
    QMap<int, std::pair<qint64, qint64>> years;
    qint64 total = 0;
    // Each line is a year and a size.
    for (const QByteArray &line : findLines(m_aged, find, QStringLiteral("%TY %s\n"))) {
        const QList<QByteArray> fields = line.split(' ');
        auto &year = years[fields.value(0).toInt()];
        ++year.first;
        year.second += fields.value(1).toLongLong();
        total += fields.value(1).toLongLong();
    }
    QByteArray expected = "Year\tFiles\tBytes\tShare\n";
    // QMap iterates by ascending year, so the report must list years ascending too; the share is
    // each year's bytes over the total, to two decimals.
    for (auto it = years.cbegin(); it != years.cend(); ++it)
        expected += QByteArray::number(it.key()) + '\t' + QByteArray::number(it.value().first) + '\t'
            + QByteArray::number(it.value().second) + '\t'
            + QByteArray::number(double(it.value().second) * 100.0 / double(total), 'f', 2) + '\n';
    QCOMPARE(o.out, expected);
    // The file dated before the epoch gets its own year.
    QVERIFY(years.contains(1965));
}

void tst_ReportMode::badFilterValuesNameTheOption_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QByteArray>("says");
    QTest::newRow("duration without unit")
        << QByteArrayList{"--older-than", "30"} << QByteArray("--older-than: '30' is not a duration");
    QTest::newRow("duration unknown unit")
        << QByteArrayList{"--newer-than=3q"} << QByteArray("--newer-than: '3q' is not a duration");
    QTest::newRow("no such date") << QByteArrayList{"--modified-before", "2025-02-30"}
                                  << QByteArray("--modified-before: '2025-02-30' is not a date");
    QTest::newRow("date in another order") << QByteArrayList{"--modified-after", "17/12/2025"}
                                           << QByteArray("--modified-after: '17/12/2025' is not a date");
    QTest::newRow("size unknown unit") << QByteArrayList{"--larger-than", "10Q"}
                                       << QByteArray("--larger-than: '10Q': unknown unit 'Q'");
    QTest::newRow("negative size") << QByteArrayList{"--smaller-than", "-1"}
                                   << QByteArray("--smaller-than: '-1' is not a size");
    QTest::newRow("empty name") << QByteArrayList{"--name="} << QByteArray("--name: an empty pattern");
    QTest::newRow("exclude without value") << QByteArrayList{"--exclude"} << QByteArray("--exclude needs a value");
    QTest::newRow("by what") << QByteArrayList{"--by", "month"} << QByteArray("--by: unknown table 'month'");
    QTest::newRow("by and list") << QByteArrayList{"--by", "year", "--list", "txt"}
                                 << QByteArray("--list and --by year go apart");
}

void tst_ReportMode::badFilterValuesNameTheOption()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(QByteArray, says);
    // The place comes first; the expected words name the option, not the place.
    const Outcome o = runCommand(QByteArrayList{"--report", "/nonexistent"} + arguments);
    QCOMPARE(o.status, 2);
    QVERIFY(o.out.isEmpty());
    QVERIFY2(o.err.contains(says), o.err.constData());

    // Without --report they are refused all the same.
    QCOMPARE(runCommand(arguments.mid(0, 2) + QByteArrayList{"/"}).status, 2);
}

// A translated message says the user's arguments as they typed them: bytes
// that are not UTF-8 and a "%2" in a name stay as they are.
void tst_ReportMode::translatedMessagesKeepArgumentsAsBytes_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QByteArray>("message");
    // A byte that is not UTF-8 and a "%2" in the option's name.
    QTest::newRow("unknown option") << QByteArrayList{"--report", "--x\xff%2y", "/"}
                                    << QByteArray("<<unknown option '--x\xff%2y'>>");
    QTest::newRow("missing place") << QByteArrayList{"--report", "/nonexistent/\xfe%1"}
                                   << QByteArray("<<no folder to search at '/nonexistent/\xfe%1'>>");
    QTest::newRow("unknown format") << QByteArrayList{"--report", "--format", "%2\xe9", "/"}
                                    << QByteArray("<<unknown format '%2\xe9': tsv, csv or json>>");
    // The option's name and the filter's own words, side by side.
    QTest::newRow("bad filter value") << QByteArrayList{"--report", "--larger-than", "9ZB", "/"}
                                      << QByteArray("<<%1: %2>>")
                                             .replace("%1", "--larger-than")
                                             .replace(
                                                 "%2",
                                                 "'9ZB': unknown unit 'ZB' (B, KB, MB, GB, TB, or KiB, MiB, GiB, TiB)");
}

void tst_ReportMode::translatedMessagesKeepArgumentsAsBytes()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(QByteArray, message);
    MarkingTranslator marks;
    // The translator holds for every translate call until it is removed below.
    QVERIFY(QCoreApplication::installTranslator(&marks));
    const Outcome o = runCommand(arguments);
    // Help runs while the translator is in place, so its first line is marked too.
    const Outcome help = runCommand({"--help"});
    // Removed before any comparison, since a failing QCOMPARE returns at once and would leave the
    // translator installed for later tests.
    QCoreApplication::removeTranslator(&marks);
    QCOMPARE(o.status, 2);
    // The whole of standard error is one marked text, prefix, message and help hint together, with
    // the message marked again inside.
    QCOMPARE(o.err, "<<quorvex: " + message + "\nTry 'quorvex --help'.\n>>");
    QVERIFY(help.out.startsWith("<<Usage: quorvex"));
}

QTEST_MAIN(tst_ReportMode)
#include "tst_ReportMode.moc"
