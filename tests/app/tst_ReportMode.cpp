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
#include "tables/Export.h"
#include "tables/StatusSummary.h"
#include "widgets/Places.h"
#include "windows/FileListWindow.h"
#include "windows/MainWindow.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs the command line and gives what it printed and its status.
struct Outcome
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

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
    std::fclose(out);
    std::fclose(err);
    o.status = status.value_or(-1);
    o.out = QByteArray(outText, qsizetype(outSize));
    o.err = QByteArray(errText, qsizetype(errSize));
    std::free(outText);
    std::free(errText);
    return o;
}

void makeFile(const QByteArray &path, int size)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    const QByteArray data(size, 'q');
    QCOMPARE(::write(fd, data.constData(), size_t(size)), ssize_t(size));
    ::close(fd);
}

// Names a CSV or a TSV must hold with care, and bytes that are not UTF-8.
const QList<QByteArray> OddNames = {
    "plain.txt",       "with,comma.txt",  "with \"quotes\".txt", "line\nbreak.txt", "tab\there.txt",
    "back\\slash.txt", "bad\xff\xfe.txt", "caf\xc3\xa9.TXT",     "x.d\xe9",         "Makefile",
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
    void onDiskCountsBlocksOnce();

private:
    TempTree m_dir;
    QByteArray m_root;
};

void tst_ReportMode::initTestCase()
{
    QVERIFY(m_dir.isValid());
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
    const Outcome o = runCommand({"--report", "--format", format, m_root});
    QCOMPARE(o.status, 0);
    QVERIFY(o.err.isEmpty());

    // What the report says, row by row: extension bytes, files, bytes and
    // the share, as the window's "%" column shows it.
    QList<std::tuple<QByteArray, qint64, qint64, QByteArray>> reported;
    if (format == "json") {
        const QJsonArray rows = QJsonDocument::fromJson(o.out).array();
        QVERIFY(!rows.isEmpty());
        for (const QJsonValue &v : rows) {
            const QJsonObject row = v.toObject();
            reported.append({Export::unescape(row.value(QStringLiteral("extension")).toString().toUtf8()),
                             qint64(row.value(QStringLiteral("files")).toDouble()),
                             qint64(row.value(QStringLiteral("bytes")).toDouble()),
                             QByteArray::number(row.value(QStringLiteral("share")).toDouble(), 'f', 2)});
        }
    } else {
        QList<QByteArray> lines = o.out.split('\n');
        const char separator = format == "csv" ? ',' : '\t';
        QCOMPARE(lines.takeFirst().trimmed(),
                 format == "csv" ? QByteArray("Extension,Files,Bytes,Share")
                                 : QByteArray("Extension\tFiles\tBytes\tShare"));
        for (QByteArray line : lines) {
            if (line.endsWith('\r'))
                line.chop(1);
            if (line.isEmpty())
                continue;
            const QList<QByteArray> fields = line.split(separator);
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
    Program program(dialogs, shell, FileSystem::native());
    program.mainWindow->m_folderList->setDirectory(PathCodec::decode(m_root));
    program.mainWindow->addHighlightedFolder();
    QTimer::singleShot(60000, program.fileListWindow.get(), &QWidget::close);
    program.mainWindow->startSearch();
    const GridModel &table = program.ws->availableExtensions;
    QList<std::tuple<QByteArray, qint64, qint64, QByteArray>> shown;
    for (int row = 1; row < table.RowCount(); ++row)
        shown.append({PathCodec::encode(table.cell(0, row)), StatusSummary::cellNumber(table.cell(1, row)),
                      StatusSummary::cellNumber(table.cell(2, row)), table.cell(3, row).trimmed().toLatin1()});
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
    const Outcome o = runCommand({"--report", "--list", "txt", "--format", format, m_root});
    QCOMPARE(o.status, 0);
    QList<QByteArray> paths;
    if (format == "json") {
        for (const QJsonValue &v : QJsonDocument::fromJson(o.out).array())
            paths << Export::unescape(v.toObject().value(QStringLiteral("path")).toString().toUtf8());
    } else if (format == "csv") {
        // A small reader of RFC 4180 records.
        const QByteArray &text = o.out;
        qsizetype i = text.indexOf("\r\n") + 2; // past the header
        while (i < text.size()) {
            QByteArray field;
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
                while (text[i] != ',')
                    field += text[i++];
            }
            paths << Export::unescape(field);
            i = text.indexOf("\r\n", i) + 2;
        }
    } else {
        QList<QByteArray> lines = o.out.split('\n');
        lines.removeFirst();
        for (const QByteArray &line : lines) {
            if (!line.isEmpty())
                paths << Export::unescape(line.left(line.lastIndexOf('\t')));
        }
    }
    QList<QByteArray> expected;
    for (const QByteArray &name : OddNames) {
        if (name.toLower().endsWith(".txt")) {
            expected << m_root + '/' + name;
            expected << m_root + "/sub/" + name;
        }
    }
    std::sort(paths.begin(), paths.end());
    std::sort(expected.begin(), expected.end());
    QCOMPARE(paths, expected);
}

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
    QTest::newRow("not UTF-8") << PathCodec::decode(QByteArray("a\xff.txt")) << QByteArray("a\\xFF.txt");
    QTest::newRow("UTF-8 kept") << QStringLiteral("caf\u00e9") << QByteArray("caf\xc3\xa9");
}

void tst_ReportMode::csvQuotesWhatItMust()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, field);
    const QByteArray csv = Export::writeFiles({{QString(), name, 7}}, Export::Format::Csv, false);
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

    const QByteArray denied = FolderListing::reasonOf(EACCES).toLocal8Bit();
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
    QCOMPARE(::chmod(root.constData(), 0755), 0);
    QCOMPARE(::mkdir((root + "/guarded").constData(), 0755), 0);
    QCOMPARE(::mkdir((root + "/guarded/shut").constData(), 0755), 0);
    makeFile(root + "/guarded/open.txt", 3);
    makeFile(root + "/guarded/shut/inside.txt", 4);
    if (leftover)
        makeFile(root + "/guarded/.quorvex-deleting-0123456789abcdef", 5);
    QCOMPARE(::chmod((root + "/guarded/shut").constData(), mode_t(mode)), 0);
    Outcome o;
    {
        AsOrdinaryUser user;
        if (!user.active())
            QSKIP("this process cannot take an ordinary user's identity, so no folder is unreadable to it");
        o = runCommand({"--report", root + '/' + place});
    }
    QCOMPARE(::chmod((root + "/guarded/shut").constData(), 0755), 0);
    QCOMPARE(o.err, err.replace('@', root));
    QCOMPARE(o.status, status);
    QCOMPARE(o.out, out);
}

void tst_ReportMode::wrongCallsSayWhyAndExit2_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QByteArray>("says");
    QTest::newRow("missing place") << QByteArrayList{"--report", "/nonexistent/place"} << QByteArray("no folder");
    QTest::newRow("a file as place") << QByteArrayList{"--report", "/proc/self/status"} << QByteArray("no folder");
    QTest::newRow("no place") << QByteArrayList{"--report"} << QByteArray("no place");
    QTest::newRow("unknown option") << QByteArrayList{"--colour"} << QByteArray("unknown option");
    QTest::newRow("bad format") << QByteArrayList{"--report", "--format", "xml", "/"} << QByteArray("unknown format");
    QTest::newRow("format without value") << QByteArrayList{"--report", "--format"} << QByteArray("needs a value");
    QTest::newRow("list without report") << QByteArrayList{"--list", "txt", "/"} << QByteArray("go with --report");
    // An empty argument is no place, not the current folder.
    QTest::newRow("empty place") << QByteArrayList{"--report", ""} << QByteArray("empty place ''");
    QTest::newRow("empty place after a folder") << QByteArrayList{"--report", "/", ""} << QByteArray("empty place ''");
    // The window system's options are refused by a report, before or after
    // --report alike.
    QTest::newRow("window option after --report")
        << QByteArrayList{"--report", "-x", "/"} << QByteArray("unknown option '-x'");
    QTest::newRow("window option before --report")
        << QByteArrayList{"-x", "--report", "/"} << QByteArray("unknown option '-x'");
    QTest::newRow("value for --report") << QByteArrayList{"--report=yes", "/"} << QByteArray("takes no value");
}

void tst_ReportMode::wrongCallsSayWhyAndExit2()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(QByteArray, says);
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
    QCOMPARE(::mkdir(root.constData(), 0755), 0);
    const QList<QByteArray> names
        = {"=1+2.txt", "+A1.txt", "-2.txt",  "@SUM(A1).txt",   "\tTab.txt",       "\rCR.txt",
           "'q.txt",   "''q.txt", "a,b.txt", "say \"hi\".txt", "line\nbreak.txt", "=bad\xff.txt"};
    const QList<QByteArray> extensions = {"=1", "-X", "@A", "'Q", "+"};
    for (const QByteArray &name : names)
        makeFile(root + '/' + name, 1);
    for (const QByteArray &extension : extensions)
        makeFile(root + "/x." + extension.toLower(), 1);

    const Outcome list = runCommand({"--report", "--format", "csv", "--list", "txt", root});
    QCOMPARE(list.status, 0);
    QList<QByteArray> paths;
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

    const Outcome table = runCommand({"--report", "--format=csv", root});
    QCOMPARE(table.status, 0);
    QList<QByteArray> shown;
    for (const QByteArrayList &record : CsvReader::records(table.out).mid(1)) {
        QVERIFY2(!CsvReader::looksLikeFormula(record[0]), record[0].constData());
        shown << CsvReader::nameOf(record[0]);
    }
    QList<QByteArray> wanted = extensions;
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
    for (const char *name : {"a.\xc3\x9f", "b.SS", "c.ss", "d.\xc4\xb1", "e.i", "f.I", "g.\xef\xac\x80", "h.FF",
                             "i.jpg", "j.JPG", "k.\xc3\xa9", "l.\xc3\x89"})
        makeFile(root + '/' + name, 1);
    const Outcome o = runCommand({"--report", root});
    QCOMPARE(o.status, 0);
    QMap<QByteArray, QByteArray> files;
    for (const QByteArray &line : o.out.split('\n').mid(1)) {
        if (!line.isEmpty())
            files.insert(line.split('\t')[0], line.split('\t')[1]);
    }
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
    std::replace(arguments.begin(), arguments.end(), QByteArray("PLACE"), m_root);
    const Outcome canonical = runCommand({"--report", "--format", "csv", "--list", "txt", m_root});
    QCOMPARE(canonical.status, 0);
    QVERIFY(canonical.out.startsWith("Path,Size\r\n"));
    const Outcome o = runCommand(arguments);
    QCOMPARE(o.status, 0);
    QCOMPARE(o.err, QByteArray());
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
    std::FILE *full = std::fopen("/dev/full", "w");
    if (!full)
        QSKIP("no /dev/full here");
    char *errText = nullptr;
    size_t errSize = 0;
    std::FILE *err = open_memstream(&errText, &errSize);
    const std::optional<int> status = ReportMode::run(arguments, full, err);
    std::fclose(err);
    std::fclose(full);
    const QByteArray said(errText, qsizetype(errSize));
    std::free(errText);
    QCOMPARE(status.value_or(-1), 1);
    QCOMPARE(said, QByteArray("quorvex: cannot write the output: ") + std::strerror(ENOSPC) + '\n');
}

void tst_ReportMode::helpVersionAndNoDisplay()
{
    const Outcome help = runCommand({"--help"});
    QCOMPARE(help.status, 0);
    QVERIFY(help.out.startsWith("Usage: quorvex"));
    QCOMPARE(runCommand({"-h"}).out, help.out);
    const Outcome version = runCommand({"--version"});
    QCOMPARE(version.status, 0);
    QCOMPARE(version.out, QByteArray("quorvex " QUORVEX_VERSION "\n"));
    // Without options the windows start.
    QVERIFY(!ReportMode::run({}, stdout, stderr).has_value());
    QVERIFY(!ReportMode::run({"-platform", "xcb"}, stdout, stderr).has_value());

    // The program itself, with no display at all.
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(QUORVEX_PROGRAM), {QStringLiteral("--report"), QFile::decodeName(m_root)});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(program.readAllStandardOutput().startsWith("Extension\tFiles\tBytes\tShare\n"));

    // The windows need one: the program says so and fails, without a crash.
    program.start(QStringLiteral(QUORVEX_PROGRAM), QStringList{});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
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
    QCOMPARE(::ftruncate(fd, off_t(1) << 30), 0);
    ::close(fd);
    makeFile(root + "/a.bin", 20000);
    QCOMPARE(::link((root + "/a.bin").constData(), (root + "/b.bin").constData()), 0);
    struct stat imageStat = {};
    struct stat fileStat = {};
    QCOMPARE(::stat(image.constData(), &imageStat), 0);
    QCOMPARE(::stat((root + "/a.bin").constData(), &fileStat), 0);
    const qint64 imageBytes = qint64(imageStat.st_blocks) * 512;
    const qint64 fileBytes = qint64(fileStat.st_blocks) * 512;
    QVERIFY(imageBytes < (qint64(1) << 30));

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
    QCOMPARE(bytesOf(bySize.out, "IMG"), std::make_pair(qint64(1), qint64(1) << 30));
    QCOMPARE(bytesOf(bySize.out, "BIN"), std::make_pair(qint64(2), qint64(40000)));
    const Outcome onDisk = runCommand({"--report", "--on-disk", root});
    QCOMPARE(onDisk.status, 0);
    QCOMPARE(bytesOf(onDisk.out, "IMG"), std::make_pair(qint64(1), imageBytes));
    QCOMPARE(bytesOf(onDisk.out, "BIN"), std::make_pair(qint64(2), fileBytes));
}

QTEST_MAIN(tst_ReportMode)
#include "tst_ReportMode.moc"
