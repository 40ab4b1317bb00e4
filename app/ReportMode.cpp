#include "app/ReportMode.h"
#include "model/FileBatch.h"
#include "model/FileList.h"
#include "model/UnreadableParts.h"
#include "platform/DirectoryWalker.h"
#include "platform/PathCodec.h"
#include "platform/Volumes.h"
#include "scan/FolderWalk.h"
#include "tables/Export.h"

#include <QCoreApplication>
#include <QDir>

#include <thread>

namespace ReportMode {

namespace {

const char Usage[] = "Usage: quorvex [--help] [--version]\n"
                     "       quorvex --report [--format tsv|csv|json] PLACE...\n"
                     "       quorvex --report [--format tsv|csv|json] --list EXT PLACE...\n"
                     "\n"
                     "Without options, opens the main window.\n"
                     "\n"
                     "  --report        search the places without a window and print the extension\n"
                     "                  table (extension, files, bytes, share), largest first\n"
                     "  --format FORMAT tsv (the default), csv or json\n"
                     "  --list EXT      print the files of the extension EXT (path, size) instead\n"
                     "  --help          print this help and exit\n"
                     "  --version       print the version and exit\n"
                     "\n"
                     "Only regular files are listed; names starting with a dot are skipped,\n"
                     "symbolic links below a place are not followed, and each folder is searched\n"
                     "once. What cannot be read is named on standard error, and the rest is\n"
                     "still reported. Exit status: 0 on success, 1 when some folder or file\n"
                     "could not be read, 2 for a missing place or a wrong option.\n";

int fail(std::FILE *err, const QByteArray &message)
{
    std::fprintf(err, "quorvex: %s\nTry 'quorvex --help'.\n", message.constData());
    return 2;
}

void write(std::FILE *out, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
}

// A place as the user named it, made absolute against the current folder,
// kept as its bytes.
QString placeOf(const QByteArray &argument)
{
    QByteArray path = argument;
    if (!path.startsWith('/'))
        path = PathCodec::encode(QDir::currentPath()) + '/' + path;
    return PathCodec::decode(path);
}

} // namespace

std::optional<int> run(const QByteArrayList &arguments, std::FILE *out, std::FILE *err)
{
    bool report = false;
    bool listing = false;
    QByteArray extension;
    Export::Format format = Export::Format::Tsv;
    QByteArrayList places;
    bool ownArguments = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QByteArray &a = arguments[i];
        if (a == "--help") {
            write(out, Usage);
            return 0;
        }
        if (a == "--version") {
            write(out, "quorvex " + QByteArray(QUORVEX_VERSION) + '\n');
            return 0;
        }
        if (a == "--report") {
            report = ownArguments = true;
        } else if (a == "--format" || a.startsWith("--format=")) {
            ownArguments = true;
            QByteArray value = a.mid(9);
            if (a == "--format") {
                if (++i >= arguments.size())
                    return fail(err, "--format needs a value: tsv, csv or json");
                value = arguments[i];
            }
            if (value == "tsv")
                format = Export::Format::Tsv;
            else if (value == "csv")
                format = Export::Format::Csv;
            else if (value == "json")
                format = Export::Format::Json;
            else
                return fail(err, "unknown format '" + value + "': tsv, csv or json");
        } else if (a == "--list" || a.startsWith("--list=")) {
            ownArguments = listing = true;
            if (a == "--list") {
                if (++i >= arguments.size())
                    return fail(err, "--list needs an extension");
                extension = arguments[i];
            } else {
                extension = a.mid(7);
            }
        } else if (a == "--") {
            places += arguments.mid(i + 1);
            break;
        } else if (a.startsWith("--")) {
            return fail(err, "unknown option '" + a + "'");
        } else if (a.startsWith('-')) {
            // An option of the window system (-platform, -style...): the
            // windows' own, unless a report was asked for.
            if (report)
                return fail(err, "unknown option '" + a + "'");
        } else {
            places += a;
        }
    }
    if (!ownArguments)
        return std::nullopt;
    if (!report)
        return fail(err, "--format and --list go with --report");
    if (places.isEmpty())
        return fail(err, "no place to search");
    QStringList folders;
    for (const QByteArray &place : places) {
        // One that is there but cannot be read is the search's to report.
        FolderListing probe;
        int error = 0;
        if (!probe.open(PathCodec::encode(placeOf(place)), FolderListing::Links::Follow, &error)
            && FolderListing::isGone(error))
            return fail(err, "no folder to search at '" + place + "'");
        folders << placeOf(place);
    }

    // The search, as the window's scanner makes it: the same walk.
    FileList list;
    std::vector<int> keys;
    qint64 total = 0;
    UnreadableParts unreadable;
    FolderWalk walk(
        folders, Volumes::virtualDevices(),
        [&](FileBatch &&batch) {
            total += batch.totalSize;
            list.appendBatch(batch, keys);
            unreadable.append(batch.unreadable);
            return true;
        },
        [] { return false; });
    walk.setHelperThreads(std::thread::hardware_concurrency() > 2 ? 3 : 1);
    walk.run();

    // As du and find say it, each on a line of its own whatever its bytes.
    for (const UnreadableParts::Part &part : unreadable.parts()) {
        const QByteArray path = Export::escapedName(part.path, Export::Format::Tsv);
        const QByteArray reason = part.reason.toLocal8Bit();
        if (part.kind == UnreadableParts::Kind::Leftover)
            std::fprintf(err, "quorvex: '%s': %s\n", path.constData(), reason.constData());
        else
            std::fprintf(err, "quorvex: cannot read '%s': %s\n", path.constData(), reason.constData());
    }
    std::fflush(err);

    if (listing) {
        // EXT as the table spells it: upper-cased as extensions are.
        const QString wanted = FileList::upperExtension(u'.' + PathCodec::decode(extension));
        write(out, Export::writeFiles(Export::filesOf(list, wanted), format, false));
    } else {
        write(out, Export::writeExtensions(Export::extensionsOf(list, total), format));
    }
    std::fflush(out);
    // A file left by an interrupted deletion is news, not a failure.
    const bool complete
        = unreadable.count(UnreadableParts::Kind::Folder) == 0 && unreadable.count(UnreadableParts::Kind::File) == 0;
    return complete ? 0 : 1;
}

} // namespace ReportMode
