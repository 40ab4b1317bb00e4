/*
 * Answers the command line without a window. run walks the argument bytes once and collects the
 * mode, format, filter and places. When none of the report's own arguments appears, it returns
 * nothing so the windows start. Otherwise it checks the combinations and probes each place, then
 * runs one FolderWalk whose batches fill a FileList. It names what could not be read on the error
 * stream, builds exactly one table (the files of one extension, years, or extensions, measured by
 * size or by disk space) and writes it with a flush. The exit status is 2 for a usage error, 1 for
 * unread parts or failed output, and 0 otherwise.
 */
#include "app/ReportMode.h"
#include "model/FileBatch.h"
#include "model/FileList.h"
#include "model/UnreadableParts.h"
#include "platform/DirectoryWalker.h"
#include "platform/PathCodec.h"
#include "platform/Volumes.h"
#include "scan/FolderWalk.h"
#include "tables/Analysis.h"
#include "tables/Export.h"
#include "tables/FileFilter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QLoggingCategory>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <thread>

// The category's default threshold is warnings, so the qCInfo timing and summary lines of a report
// stay silent unless info output is enabled for it.
Q_LOGGING_CATEGORY(lcReport, "quorvex.report", QtWarningMsg)

namespace ReportMode {

namespace {

// QT_TRANSLATE_NOOP only marks the text for the translation tools under the ReportMode context; it
// is translated when printed, through QCoreApplication::translate with the same context.
const char Usage[]
    = QT_TRANSLATE_NOOP("ReportMode",
                        "Usage: quorvex [--help] [--version]\n"
                        "       quorvex --report [--format tsv|csv|json] [--on-disk | FILTER...] PLACE...\n"
                        "       quorvex --report [--format tsv|csv|json] [--on-disk | FILTER...] --list EXT PLACE...\n"
                        "       quorvex --report [--format tsv|csv|json] [FILTER...] --by year PLACE...\n"
                        "\n"
                        "Without options, opens the main window.\n"
                        "\n"
                        "  --report        search the places without a window and print the extension\n"
                        "                  table (extension, files, bytes, share), largest first\n"
                        "  --format FORMAT tsv (the default), csv or json; also --format=FORMAT\n"
                        "  --list EXT      print the files of the extension EXT (path, size) instead;\n"
                        "                  also --list=EXT\n"
                        "  --by year       print the table of years of last modification (year, files,\n"
                        "                  bytes, share), oldest first; --by extension is the default\n"
                        "  --on-disk       count the space files take on disk (their allocated\n"
                        "                  blocks, each file once however many names it has)\n"
                        "                  instead of their sizes; not with --by year or a filter\n"
                        "  -h, --help      print this help and exit\n"
                        "  --version       print the version and exit\n"
                        "  --              the arguments after it are places, even if they start with -\n"
                        "\n"
                        "\n"
                        "FILTER narrows every table to the files that pass all of these:\n"
                        "  --older-than DURATION    modified longer ago than DURATION: a number and\n"
                        "                           d, w, m or y (days, weeks, months, years): 30d, 6m, 2y\n"
                        "  --newer-than DURATION    modified less long ago than DURATION\n"
                        "  --modified-before DATE   modified before DATE: YYYY-MM-DD (its first second)\n"
                        "                           or YYYY-MM-DD HH:MM[:SS], local time\n"
                        "  --modified-after DATE    modified after DATE\n"
                        "  --larger-than SIZE       more than SIZE bytes: a number and B, K or KB, M or MB,\n"
                        "                           G or GB, T or TB (powers of 1000: 10M is 10,000,000\n"
                        "                           bytes), or KiB, MiB, GiB, TiB (powers of 1024)\n"
                        "  --smaller-than SIZE      fewer than SIZE bytes\n"
                        "  --name GLOB              only names that match GLOB (*, ?, [abc], [!abc], \\ to\n"
                        "                           escape; either case); repeat it to keep any of several\n"
                        "  --exclude GLOB           leave out names that match GLOB; repeatable\n"
                        "Shares are of the files that pass. Each option takes its value after it or\n"
                        "after '='.\n"
                        "\n"
                        "Options and places may come in any order. In csv, a name that starts with\n"
                        "=, +, -, @, a tab, a carriage return or ' is written with a ' before it,\n"
                        "which spreadsheets show as text; see man quorvex.\n"
                        "\n"
                        "Only regular files are listed; names starting with a dot are skipped,\n"
                        "symbolic links below a place are not followed, and each folder is searched\n"
                        "once. What cannot be read is named on standard error, and the rest is\n"
                        "still reported. Exit status: 0 on success, 1 when some folder or file\n"
                        "could not be read or the output could not be written, 2 for a missing\n"
                        "or empty place or a wrong option.\n");

// A text of the command line, in the user's language, as the bytes the
// terminal shows: `%1` and `%2` stand for arguments, kept as their bytes.
QByteArray said(const QString &text, const QByteArray &first = {}, const QByteArray &second = {})
{
    // Works on the local 8-bit form of the translated text, so arguments, which may be any bytes
    // (a file name that is not valid UTF-8), are spliced in unchanged instead of going through
    // QString. Only %1 and %2 are placeholders; a '%' before any other character, or at the very
    // end, is copied as it is.
    const QByteArray pattern = text.toLocal8Bit();
    QByteArray message;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        // The ++i also consumes the digit so it is not copied. Only the pattern is scanned, so a
        // "%1" inside an argument is never expanded again. Example: "unknown option '%1'" with
        // first "--x" gives "unknown option '--x'".
        if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == '1' || pattern[i + 1] == '2'))
            message += pattern[++i] == '1' ? first : second;
        else
            message += pattern[i];
    }
    return message;
}

// Frames the message with the program name and the help hint and returns 2, the usage error
// status, so each caller in run can return its result directly.
int fail(std::FILE *err, const QByteArray &message)
{
    const QByteArray text
        = said(QCoreApplication::translate("ReportMode", "quorvex: %1\nTry 'quorvex --help'.\n"), message);
    std::fputs(text.constData(), err);
    return 2;
}

// Writes `bytes` and flushes them; false, having said why on `err`, when the
// output did not take them all (a full disk, a closed pipe).
bool write(std::FILE *out, std::FILE *err, const QByteArray &bytes)
{
    // errno is saved right after fwrite because fflush may overwrite it; a short fwrite is then
    // reported with its own cause rather than with one that fflush left.
    const bool written = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out) == size_t(bytes.size());
    const int writeError = errno;
    if (std::fflush(out) == 0 && written && !std::ferror(out))
        return true;
    // When fwrite took everything, the failure came from fflush or the stream's error flag, so the
    // current errno is the one to name.
    const QByteArray reason = std::strerror(written ? errno : writeError);
    std::fputs(
        said(QCoreApplication::translate("ReportMode", "quorvex: cannot write the output: %1\n"), reason).constData(),
        err);
    return false;
}

// A place as the user named it, made absolute against the current folder,
// kept as its bytes.
QString placeOf(const QByteArray &argument)
{
    // Joining bytes rather than QStrings keeps a relative name intact until the single decode at
    // the end. A leading '/' marks a path that is already absolute and is taken unchanged.
    // Example: "logs" given in /home/u becomes /home/u/logs.
    QByteArray path = argument;
    if (!path.startsWith('/'))
        path = PathCodec::encode(QDir::currentPath()) + '/' + path;
    return PathCodec::decode(path);
}

// The value of an option that takes one: from "--name=VALUE" or from the
// argument after "--name", which `i` then passes. False when there is none.
bool valueOf(const QByteArrayList &arguments, qsizetype &i, const QByteArray &name, QByteArray &value)
{
    // Callers reach this only after isOption matched, so an argument longer than the name can only
    // be the "--name=VALUE" form, and the value starts after the '='. "--format=csv" gives "csv";
    // "--format=" gives an empty value, which counts as present.
    const QByteArray &a = arguments[i];
    if (a.size() > name.size()) {
        value = a.mid(name.size() + 1);
        return true;
    }
    // In the separate form the next argument is taken whatever it is, even one starting with '-'.
    // Advancing `i` makes the loop in run skip it.
    if (i + 1 >= arguments.size())
        return false;
    value = arguments[++i];
    return true;
}

// Matches the exact name or the name followed by '=', so "--bytes" is not taken for "--by" and
// "--names" is not taken for "--name".
bool isOption(const QByteArray &argument, const QByteArray &name)
{
    return argument == name || argument.startsWith(name + '=');
}

// Every name here takes a value, and readFilterOption tries them in this order; isOption keeps any
// two of them from matching the same argument.
const char *const FilterOptions[]
    = {"--older-than",   "--newer-than", "--modified-before", "--modified-after", "--larger-than",
       "--smaller-than", "--name",       "--exclude"};

// Reads a filter option at `i` into `filter`: nothing when `i` is no filter
// option, otherwise an empty text, or what is wrong with its value.
std::optional<QByteArray> readFilterOption(const QByteArrayList &arguments, qsizetype &i, FileFilter &filter)
{
    const QByteArray &a = arguments[i];
    const char *const *found = std::find_if(std::begin(FilterOptions), std::end(FilterOptions),
                                            [&](const char *name) { return isOption(a, name); });
    if (found == std::end(FilterOptions))
        return std::nullopt;
    const QByteArray name = *found;
    QByteArray value;
    if (!valueOf(arguments, i, name, value))
        return said(QCoreApplication::translate("ReportMode", "%1 needs a value"), name);
    // The value is decoded to text for the FileFilter parsers; for --name and --exclude that text
    // is the pattern that is kept.
    const QString text = PathCodec::decode(value);
    QString error;
    // A repeated age, moment or size option overwrites the earlier one. A value its parser rejects
    // leaves the filter as it was and fills `error`.
    if (name == "--older-than" || name == "--newer-than") {
        const std::optional<FileFilter::Age> age = FileFilter::readAge(text, &error);
        if (age)
            (name == "--older-than" ? filter.olderThan : filter.newerThan) = age;
    } else if (name == "--modified-before" || name == "--modified-after") {
        const std::optional<QDateTime> at = FileFilter::readMoment(text, &error);
        if (at && name == "--modified-before")
            filter.before = at;
        else if (at)
            filter.after = FileFilter::Moment{*at, false};
    } else if (name == "--larger-than" || name == "--smaller-than") {
        const std::optional<qint64> bytes = FileFilter::readSize(text, &error);
        if (bytes)
            (name == "--larger-than" ? filter.lower : filter.upper) = FileFilter::Bytes{*bytes, false};
    } else if (text.isEmpty()) {
        error = QCoreApplication::translate("ReportMode", "an empty pattern matches no name");
    } else {
        (name == "--name" ? filter.names : filter.excluded) << text;
    }
    // The empty array means the option was taken. That keeps three outcomes apart for the caller:
    // nullopt for no filter option, empty for taken, and any other value as the message. Example:
    // "--larger-than=10X" gives "--larger-than: " followed by the parser's error.
    return error.isEmpty() ? QByteArray()
                           : said(QCoreApplication::translate("ReportMode", "%1: %2"), name, error.toLocal8Bit());
}

} // namespace

std::optional<int> run(const QByteArrayList &arguments, std::FILE *out, std::FILE *err)
{
    bool report = false;
    bool listing = false;
    QByteArray extension;
    FileFilter filter;
    bool byYear = false;
    Export::Format format = Export::Format::Tsv;
    QByteArrayList places;
    // Options of the window system (-platform, -style...) are the windows'
    // own; a report refuses them wherever they stand.
    QByteArray windowOption;
    // Set by every argument that belongs to the report mode. Only when it stays false does run
    // return nothing and leave the arguments, places and window options included, to the windows.
    bool ownArguments = false;
    bool onDisk = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QByteArray &a = arguments[i];
        // "-h", "--help" and "--version" answer as soon as the loop reaches them, so an argument
        // after them is never checked. One before them that fails still ends the run with 2 first.
        if (a == "-h")
            return write(out, err, said(QCoreApplication::translate("ReportMode", Usage))) ? 0 : 1;
        // --on-disk has no '=' form: "--on-disk=1" falls through to the unknown-option branch.
        if (a == "--on-disk") {
            ownArguments = onDisk = true;
        } else if (isOption(a, "--help") || isOption(a, "--version") || isOption(a, "--report")) {
            // "--help=x", "--version=x" and "--report=x" are refused and name only the part before
            // the '='.
            if (a.contains('='))
                return fail(err,
                            said(QCoreApplication::translate("ReportMode", "option '%1' takes no value"),
                                 a.left(a.indexOf('='))));
            if (a == "--help")
                return write(out, err, said(QCoreApplication::translate("ReportMode", Usage))) ? 0 : 1;
            if (a == "--version")
                return write(out, err, "quorvex " + QByteArray(QUORVEX_VERSION) + '\n') ? 0 : 1;
            report = ownArguments = true;
        } else if (isOption(a, "--format")) {
            ownArguments = true;
            QByteArray value;
            if (!valueOf(arguments, i, "--format", value))
                return fail(
                    err, said(QCoreApplication::translate("ReportMode", "--format needs a value: tsv, csv or json")));
            // The format is compared as exact bytes, so "CSV" is refused as an unknown format.
            if (value == "tsv")
                format = Export::Format::Tsv;
            else if (value == "csv")
                format = Export::Format::Csv;
            else if (value == "json")
                format = Export::Format::Json;
            else
                return fail(
                    err,
                    said(QCoreApplication::translate("ReportMode", "unknown format '%1': tsv, csv or json"), value));
        } else if (isOption(a, "--list")) {
            ownArguments = listing = true;
            if (!valueOf(arguments, i, "--list", extension))
                return fail(err, said(QCoreApplication::translate("ReportMode", "--list needs an extension")));
        } else if (const std::optional<QByteArray> wrong = readFilterOption(arguments, i, filter)) {
            ownArguments = true;
            if (!wrong->isEmpty())
                return fail(err, *wrong);
        } else if (isOption(a, "--by")) {
            ownArguments = true;
            QByteArray value;
            if (!valueOf(arguments, i, "--by", value))
                return fail(err,
                            said(QCoreApplication::translate("ReportMode", "--by needs a value: year or extension")));
            if (value != "year" && value != "extension")
                return fail(
                    err,
                    said(QCoreApplication::translate("ReportMode", "--by: unknown table '%1': year or extension"),
                         value));
            byYear = value == "year";
        } else if (a == "--") {
            places += arguments.mid(i + 1);
            break;
        } else if (a.startsWith("--")) {
            return fail(err, said(QCoreApplication::translate("ReportMode", "unknown option '%1'"), a));
        } else if (a.startsWith('-')) {
            if (windowOption.isEmpty())
                windowOption = a;
        } else {
            places += a;
        }
    }
    if (!ownArguments)
        return std::nullopt;
    // The checks run in this order, so with several mistakes the message names the first of them:
    // no --report, then --list with --by year, then --on-disk with a year table or filter, then a
    // window option, then no place.
    if (!report)
        return fail(err,
                    said(QCoreApplication::translate(
                        "ReportMode", "--format, --list, --by, --on-disk and the filter options go with --report")));
    if (listing && byYear)
        return fail(
            err, said(QCoreApplication::translate("ReportMode", "--list and --by year go apart: one table at a time")));
    if (onDisk && (byYear || filter.isSet()))
        return fail(
            err,
            said(QCoreApplication::translate(
                "ReportMode", "--on-disk goes without --by year and the filter options: one measure at a time")));
    if (!windowOption.isEmpty())
        return fail(err, said(QCoreApplication::translate("ReportMode", "unknown option '%1'"), windowOption));
    if (places.isEmpty())
        return fail(err, said(QCoreApplication::translate("ReportMode", "no place to search")));
    QStringList folders;
    // A place that cannot be opened for any reason other than being gone passes this probe. A
    // folder that exists but is unreadable is then named by the walk and gives status 1, not 2.
    for (const QByteArray &place : places) {
        // An empty argument names no folder; taken as a relative path it
        // would search the current one.
        if (place.isEmpty())
            return fail(err,
                        said(QCoreApplication::translate("ReportMode",
                                                         "empty place '': name a folder ('.' for the current one)")));
        // One that is there but cannot be read is the search's to report.
        FolderListing probe;
        int error = 0;
        if (!probe.open(PathCodec::encode(placeOf(place)), FolderListing::Links::Follow, &error)
            && FolderListing::isGone(error))
            return fail(err, said(QCoreApplication::translate("ReportMode", "no folder to search at '%1'"), place));
        folders << placeOf(place);
    }

    qCInfo(lcReport) << "report:" << arguments << "over" << folders;
    QElapsedTimer clock;
    clock.start();

    // The search, as the window's scanner makes it: the same walk.
    FileList list;
    std::vector<int> keys;
    qint64 total = 0;
    UnreadableParts unreadable;
    // Every batch is taken: its byte total goes into `total`, its files into `list` and its
    // unreadable parts into `unreadable` for the messages below.
    FolderWalk walk(
        folders, Volumes::virtualDevices(),
        [&](FileBatch &&batch) {
            total += batch.totalSize;
            list.appendBatch(batch, keys);
            unreadable.append(batch.unreadable);
            return true;
        },
        [] { return false; });
    // Three helper threads when the machine reports more than two hardware threads, otherwise one.
    // hardware_concurrency returns 0 when it cannot tell, which also gives one.
    walk.setHelperThreads(std::thread::hardware_concurrency() > 2 ? 3 : 1);
    walk.run();

    // As du and find say it, each on a line of its own whatever its bytes.
    for (const UnreadableParts::Part &part : unreadable.parts()) {
        const QByteArray path = Export::escapedName(part.path, Export::Format::Tsv);
        const QByteArray reason = part.reason.toLocal8Bit();
        // A Leftover part is printed without "cannot read" and, as the check before the exit
        // status shows, does not make the status 1.
        if (part.kind == UnreadableParts::Kind::Leftover)
            std::fputs(said(QCoreApplication::translate("ReportMode", "quorvex: '%1': %2\n"), path, reason).constData(),
                       err);
        else
            std::fputs(said(QCoreApplication::translate("ReportMode", "quorvex: cannot read '%1': %2\n"), path, reason)
                           .constData(),
                       err);
    }
    // Flushing here makes the messages come out before the table is written.
    std::fflush(err);

    QByteArray table;
    // The filter is fixed at one moment taken after the walk, so an age such as 30d counts back
    // from when the search ended, the same for every file.
    const FileFilter::Test test = filter.at(QDateTime::currentDateTime());
    if (listing) {
        // EXT as the table spells it: upper-cased as extensions are.
        const QString wanted = FileList::upperExtension(u'.' + PathCodec::decode(extension));
        // --on-disk and the filter options cannot both be set at this point, so at most one of the
        // two measures applies to the listed files.
        table = Export::writeFiles(test.isSet() ? Export::filesOf(list, wanted, test)
                                                : Export::filesOf(list, wanted, onDisk),
                                   format, false);
    } else if (byYear) {
        table = Export::writeYears(Export::yearsOf(list, test), format);
    } else if (test.isSet()) {
        table = Export::writeExtensions(Export::extensionsOf(list, test), format);
    } else {
        // The total handed over matches the measure of the rows: allocated space from
        // Analysis::fold when counting on disk, otherwise the sizes summed over the batches.
        const qint64 measured = onDisk ? Analysis::fold(list, true).total : total;
        table = Export::writeExtensions(Export::extensionsOf(list, measured, onDisk), format);
    }
    qCInfo(lcReport) << "searched:" << list.count() << "files," << total << "bytes in" << clock.elapsed() << "ms;"
                     << unreadable.parts().size() << "parts not read";
    // Output that fails to write gives status 1 even when the search read everything.
    if (!write(out, err, table)) {
        qCInfo(lcReport) << "the table could not be written";
        return 1;
    }
    // A file left by an interrupted deletion is news, not a failure.
    const bool complete
        = unreadable.count(UnreadableParts::Kind::Folder) == 0 && unreadable.count(UnreadableParts::Kind::File) == 0;
    return complete ? 0 : 1;
}

} // namespace ReportMode
