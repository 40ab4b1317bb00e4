// Deletion speed against `find DIR -type f -delete` on an identical tree, in
// the same round: deleting every file of selected extensions, and deleting
// the same number of selected files, each from Yes to the deletion window
// closing, with the log on and the real timer path. Each round makes fresh
// trees and runs the measures in a rotating order; the ratios are reported
// as their median and spread over the rounds.
//
//   quorvex-bench-delete [--files N] [--size BYTES] [--in FOLDER] [--rounds N] [--no-file-list-view]
//                        [--only calls|bare|extensions|files] [--look-first]
#include "app/Program.h"
#include "delete/DeletionRun.h"
#include "model/FileBatch.h"
#include "model/TextHelpers.h"
#include "model/Workspace.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "platform/PathCodec.h"
#include "platform/Shell.h"
#include "platform/Volumes.h"
#include "scan/FolderWalk.h"
#include "widgets/MemoView.h"
#include "windows/DeleteExtensionsWindow.h"
#include "windows/DeleteFilesWindow.h"
#include "windows/FileListWindow.h"
#include "windows/MainWindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Declared for tests; the benchmark uses it to measure the removal with the
// look before the move.
namespace RemovalSeam {
void lookUpWithoutBirthTime(bool on);
}

namespace {

// Yes to the confirmation, Ignore to every error box: a run never waits.
class AnswerAll final : public Dialogs
{
public:
    int errors = 0;
    DialogAnswer askYesNo(const QString &, const QString &, const QString &) override { return DialogAnswer::Yes; }
    DialogAnswer askAbortRetryIgnore(const QString &, const QString &, const QString &, QObject *) override
    {
        ++errors;
        return DialogAnswer::Ignore;
    }
    void showError(const QString &, const QString &) override { }
};

class NoShell final : public Shell
{
public:
    bool openFile(const QString &, QObject *) override { return true; }
    bool showInFolder(const QString &, QObject *) override { return true; }
    bool openUrl(const QString &, QObject *) override { return true; }
};

const char *const Extensions[] = {"tmp", "log", "bak", "old"};
constexpr int FilesPerFolder = 1000;

struct Tree
{
    QString root;
    // Per folder: its path and its files, as the scanner hands them over.
    std::vector<std::pair<QString, std::vector<FileList::Entry>>> folders;
};

// Folders of FilesPerFolder files of `size` bytes each, the extensions taking
// turns.
Tree makeTree(const QString &root, int files, int size)
{
    const QByteArray data(size, 'q');
    Tree tree{root, {}};
    QDir().mkpath(root);
    for (int made = 0, folder = 0; made < files; ++folder) {
        const QString dir = root + QStringLiteral("/d%1").arg(folder, 4, 10, QLatin1Char('0'));
        QDir().mkdir(dir);
        std::vector<FileList::Entry> entries;
        for (int i = 0; i < FilesPerFolder && made < files; ++i, ++made) {
            const QString name = QStringLiteral("file%1.%2")
                                     .arg(made, 6, 10, QLatin1Char('0'))
                                     .arg(QLatin1String(Extensions[made % 4]));
            const QByteArray path = PathCodec::encode(QString(dir + u'/' + name));
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                if (size > 0 && ::write(fd, data.constData(), size_t(size)) != size)
                    qFatal("cannot write %s", path.constData());
                ::close(fd);
            }
            entries.push_back({name, size});
        }
        tree.folders.emplace_back(dir, std::move(entries));
    }
    return tree;
}

// Lists the tree as a search does, identities and all: a deletion removes
// only files listed so.
void listTree(Workspace &ws, const Tree &tree)
{
    ws.fileList.clear();
    std::vector<int> keys;
    FolderWalk walk(
        {tree.root}, Volumes::virtualDevices(),
        [&](FileBatch &&batch) {
            ws.fileList.appendBatch(batch, keys);
            return true;
        },
        [] { return false; });
    walk.run();
}

// Wall and processor seconds of one measured stretch.
struct Cost
{
    double wall = 0;
    double cpu = 0;
};

double cpuSeconds(int who)
{
    rusage use{};
    ::getrusage(who, &use);
    return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec)
        + double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

// Times `work`; `who` says whose processor time counts (this process, or
// the children it waited for).
template <typename Work>
Cost measure(int who, Work work)
{
    const double cpu = cpuSeconds(who);
    QElapsedTimer clock;
    clock.start();
    work();
    return {double(clock.nsecsElapsed()) / 1e9, cpuSeconds(who) - cpu};
}

int countFiles(const QString &root)
{
    QProcess find;
    find.start(QStringLiteral("find"), {root, QStringLiteral("-type"), QStringLiteral("f")});
    find.waitForFinished(-1);
    return int(find.readAllStandardOutput().count('\n'));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("files"), QStringLiteral("Files per tree (default 100000)."), QStringLiteral("N"),
                      QStringLiteral("100000")});
    parser.addOption({QStringLiteral("size"), QStringLiteral("Bytes in each file (default 0)."),
                      QStringLiteral("BYTES"), QStringLiteral("0")});
    parser.addOption({QStringLiteral("look-first"),
                      QStringLiteral("Take every volume for one without birth times, so that each file is also "
                                     "looked at before its move into the private folder.")});
    parser.addOption({QStringLiteral("no-file-list-view"),
                      QStringLiteral("Detach the file-list window's view from the file list.")});
    parser.addOption({QStringLiteral("in"), QStringLiteral("Folder for the trees (default: the temporary folder)."),
                      QStringLiteral("FOLDER"), QDir::tempPath()});
    parser.addOption({QStringLiteral("rounds"), QStringLiteral("Rounds of fresh trees (default 5)."),
                      QStringLiteral("N"), QStringLiteral("5")});
    parser.addOption({QStringLiteral("only"),
                      QStringLiteral("Run find and this one measure alone (calls, bare, extensions or files), e.g. "
                                     "under a profiler."),
                      QStringLiteral("MEASURE")});
    parser.process(app);
    const int files = parser.value(QStringLiteral("files")).toInt();
    const int size = parser.value(QStringLiteral("size")).toInt();
    QTextStream out(stdout);

    QTemporaryDir base(parser.value(QStringLiteral("in")) + QStringLiteral("/quorvex-bench-XXXXXX"));
    if (!base.isValid() || files <= 0 || size < 0) {
        out << "cannot make the trees\n";
        return 1;
    }
    const int rounds = std::max(1, parser.value(QStringLiteral("rounds")).toInt());
    out << rounds << " rounds; in each, fresh trees of " << files << " files of " << size << " bytes in " << base.path()
        << ", the runs in a rotating order" << Qt::endl;

    AnswerAll dialogs;
    NoShell shell;
    FileSystem &fs = FileSystem::native();
    Program program(dialogs, shell, fs);
    Workspace &ws = *program.ws;
    // Measures what the file-list window's view of the file list costs the
    // runs: it hears of every removed line.
    // The look-ups of the search and of the runs alike.
    RemovalSeam::lookUpWithoutBirthTime(parser.isSet(QStringLiteral("look-first")));
    if (parser.isSet(QStringLiteral("no-file-list-view")))
        program.fileListWindow->findChild<MemoView *>(QStringLiteral("lines"))->setModel(nullptr);
    program.mainWindow->show();

    enum Kind { Find, Calls, Bare, deleteExtensionsWindow, deleteFilesWindow, Kinds };
    const char *names[Kinds]
        = {"find -type f -delete        ", "file-system calls only      ", "extension run, no window    ",
           "selected extensions (deleteExtensionsWindow) ", "selected files (deleteFilesWindow)      "};
    std::vector<Cost> costs[Kinds];
    int only = Kinds;
    if (parser.isSet(QStringLiteral("only"))) {
        const QStringList keys{QString(), QStringLiteral("calls"), QStringLiteral("bare"), QStringLiteral("extensions"),
                               QStringLiteral("files")};
        only = int(keys.indexOf(parser.value(QStringLiteral("only"))));
        if (only <= Find) {
            out << "--only takes calls, bare, extensions or files\n";
            return 1;
        }
    }
    int left = 0;

    for (int round = 0; round < rounds; ++round) {
        Tree trees[Kinds];
        for (int k = 0; k < Kinds; ++k)
            if (only == Kinds || k == Find || k == only)
                trees[k] = makeTree(base.path() + QStringLiteral("/r%1-%2").arg(round).arg(k), files, size);
        ::sync();
        for (int step = 0; step < Kinds; ++step) {
            const int k = (step + round) % Kinds;
            if (only != Kinds && k != Find && k != only) {
                costs[k].push_back({1, 1});
                continue;
            }
            const Tree &tree = trees[k];
            switch (k) {
            case Find:
                costs[k].push_back(measure(RUSAGE_CHILDREN, [&] {
                    QProcess::execute(
                        QStringLiteral("find"),
                        {tree.root, QStringLiteral("-type"), QStringLiteral("f"), QStringLiteral("-delete")});
                }));
                break;
            case Calls: {
                // What a run asks of the system per file and nothing else,
                // one file after the other on this thread (the move into the
                // private folder, the look there and the unlink, in an
                // extension run's order; with --look-first, a look before
                // the move): what the runs' two threads overlap.
                Workspace calls(dialogs, shell, fs);
                listTree(calls, tree);
                std::vector<std::vector<int>> byExtension(std::size(Extensions));
                for (int i = 0; i < calls.fileList.count(); ++i)
                    byExtension[size_t(calls.fileList.extensionKey(i)) % std::size(Extensions)].push_back(i);
                std::vector<std::pair<QString, ListedFile>> work;
                for (const auto &lines : byExtension) {
                    for (int i : lines)
                        work.push_back({calls.fileList.path(i), calls.fileList.listedOf(calls.fileList.foundAt(i))});
                }
                costs[k].push_back(measure(RUSAGE_SELF, [&] {
                    for (const auto &[path, listed] : work)
                        (void)fs.deleteListedFile(path, listed);
                    fs.releaseFolders();
                }));
                break;
            }
            case Bare: {
                // The same run with its worker, pumped at the windows' interval but
                // without any window: what the windows add.
                Workspace bare(dialogs, shell, fs);
                listTree(bare, tree);
                for (const char *ext : Extensions)
                    bare.selectedExtensions.appendRows(
                        {QString::fromLatin1(ext).toUpper(), QString(), QString(), QString()},
                        {0, 1, 0, GridModel::percentBits(1.0)});
                DeletionRun run(bare, DeletionRun::Source::SelectedExtensions);
                costs[k].push_back(measure(RUSAGE_SELF, [&] {
                    run.start();
                    run.startWorker();
                    while (run.pump(nullptr) == DeletionRun::Tick::Continue)
                        std::this_thread::sleep_for(std::chrono::milliseconds(DeletionWindow::TimerInterval));
                    run.finish();
                }));
                break;
            }
            case deleteExtensionsWindow:
                listTree(ws, tree);
                ws.selectedExtensions.clear();
                for (const char *ext : Extensions)
                    ws.selectedExtensions.appendRows(
                        {QString::fromLatin1(ext).toUpper(), QString(), QString(), QString()},
                        {0, files / 4, files / 4, GridModel::percentBits(25.0)});
                costs[k].push_back(measure(RUSAGE_SELF, [&] { program.mainWindow->findChild<QPushButton *>(QStringLiteral("deleteExtensionsButton"))->click(); }));
                break;
            case deleteFilesWindow: {
                listTree(ws, tree);
                ws.selectedFiles.clear();
                std::vector<QString> cells;
                std::vector<qint64> numbers;
                cells.reserve(size_t(files) * 3);
                numbers.reserve(size_t(files) * 3);
                for (const auto &[folder, entries] : tree.folders) {
                    for (const FileList::Entry &e : entries) {
                        cells.insert(cells.end(), {e.name, folder, QString()});
                        numbers.insert(numbers.end(), {0, 0, e.size});
                    }
                }
                ws.selectedFiles.appendRows(std::move(cells), std::move(numbers));
                costs[k].push_back(measure(RUSAGE_SELF, [&] { program.mainWindow->findChild<QPushButton *>(QStringLiteral("deleteFilesButton"))->click(); }));
                break;
            }
            }
            if (k != Calls)
                left += countFiles(tree.root);
        }
        QDir(base.path()).removeRecursively();
        QDir().mkpath(base.path());
    }

    // Ratios to find in each round (a run and find measured side by side),
    // then their median and spread; wall clock as the user sees it, and
    // processor time, which a busy machine disturbs less.
    const auto ratios = [&](int k, bool wall) {
        std::vector<double> r;
        for (int i = 0; i < rounds; ++i) {
            const double mine = wall ? costs[k][size_t(i)].wall : costs[k][size_t(i)].cpu;
            const double theirs = wall ? costs[Find][size_t(i)].wall : costs[Find][size_t(i)].cpu;
            r.push_back(theirs / mine);
        }
        std::sort(r.begin(), r.end());
        return r;
    };
    out << Qt::fixed;
    out.setRealNumberPrecision(2);
    std::vector<double> findRates;
    for (const Cost &c : costs[Find])
        findRates.push_back(files / c.wall);
    std::sort(findRates.begin(), findRates.end());
    out << names[Find] << " median " << findRates[findRates.size() / 2] << " files/s wall\n";
    double worstMedian = 1e9;
    for (int k = Calls; k < Kinds; ++k) {
        if (only != Kinds && k != only)
            continue;
        const std::vector<double> w = ratios(k, true);
        const std::vector<double> c = ratios(k, false);
        out << names[k] << " ratio to find, wall: median " << w[w.size() / 2] << " (" << w.front() << " to " << w.back()
            << "); cpu: median " << c[c.size() / 2] << " (" << c.front() << " to " << c.back() << ")\n";
        if (k == deleteExtensionsWindow || k == deleteFilesWindow)
            worstMedian = std::min(worstMedian, w[w.size() / 2]);
    }
    out << "left on disk: " << left << ", error boxes: " << dialogs.errors << Qt::endl;
    if (only != Kinds)
        return left == 0 && dialogs.errors == 0 ? 0 : 2; // one measure: no verdict on both windows
    // Each file costs a move into the private folder and a look besides
    // find's one unlink, which a run overlaps with the unlinks on a second
    // thread: the bar is 0.6 of find's rate.
    const bool ok = left == 0 && dialogs.errors == 0 && worstMedian >= 0.6;
    out << (ok ? "PASS" : "FAIL") << ": both windows at least 0.6 of find's rate (median, wall)" << Qt::endl;
    return ok ? 0 : 2;
}
