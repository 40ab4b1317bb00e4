// Deletion speed against `find DIR -type f -delete` on a copy of the same
// tree, in the same run: deleting every file of selected extensions, and
// deleting the same number of selected files, each from Yes to the deletion
// window closing, with the log on and the real timer path.
//
//   quorvex-bench-delete [--files N] [--in FOLDER] [--no-file-list-view]
#include "app/Program.h"
#include "model/TextHelpers.h"
#include "windows/MainWindow.h"
#include "model/Workspace.h"
#include "windows/DeleteFilesWindow.h"
#include "windows/DeleteExtensionsWindow.h"
#include "delete/DeletionRun.h"
#include "widgets/MemoView.h"
#include "windows/FileListWindow.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "platform/PathCodec.h"
#include "platform/Shell.h"
#include "platform/Volumes.h"
#include "model/FileBatch.h"
#include "scan/FolderWalk.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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
    void showError(const QString &, const QString &) override {}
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
            const QString name = QStringLiteral("file%1.%2").arg(made, 6, 10, QLatin1Char('0')).arg(
                QLatin1String(Extensions[made % 4]));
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
    return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) + double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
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
    parser.addOption({QStringLiteral("size"), QStringLiteral("Bytes in each file (default 0)."), QStringLiteral("BYTES"),
                      QStringLiteral("0")});
    parser.addOption({QStringLiteral("no-file-list-view"),
                      QStringLiteral("Detach the file-list window's view from the file list.")});
    parser.addOption({QStringLiteral("in"), QStringLiteral("Folder for the trees (default: the temporary folder)."),
                      QStringLiteral("FOLDER"), QDir::tempPath()});
    parser.process(app);
    const int files = parser.value(QStringLiteral("files")).toInt();
    const int size = parser.value(QStringLiteral("size")).toInt();
    QTextStream out(stdout);

    QTemporaryDir base(parser.value(QStringLiteral("in")) + QStringLiteral("/quorvex-bench-XXXXXX"));
    if (!base.isValid() || files <= 0 || size < 0) {
        out << "cannot make the trees\n";
        return 1;
    }
    out << "building five trees of " << files << " files of " << size << " bytes in " << base.path() << Qt::endl;
    const Tree peer = makeTree(base.path() + QStringLiteral("/find"), files, size);
    const Tree floor = makeTree(base.path() + QStringLiteral("/calls"), files, size);
    const Tree core = makeTree(base.path() + QStringLiteral("/core"), files, size);
    const Tree byExtension = makeTree(base.path() + QStringLiteral("/extensions"), files, size);
    const Tree byFile = makeTree(base.path() + QStringLiteral("/files"), files, size);
    ::sync();

    const Cost find = measure(RUSAGE_CHILDREN, [&] {
        QProcess::execute(QStringLiteral("find"),
                          {peer.root, QStringLiteral("-type"), QStringLiteral("f"), QStringLiteral("-delete")});
    });
    if (countFiles(peer.root) != 0) {
        out << "find failed\n";
        return 1;
    }

    // The system calls an extension run makes per file, in its order (one
    // extension after the other, each through every folder), and nothing
    // else: the floor the windows stand on.
    FileSystem &fs = FileSystem::native();
    const Cost calls = measure(RUSAGE_SELF, [&] {
        for (size_t ext = 0; ext < std::size(Extensions); ++ext) {
            for (const auto &[folder, entries] : floor.folders) {
                for (size_t i = ext; i < entries.size(); i += std::size(Extensions)) {
                    const QString path = folder + u'/' + entries[i].name;
                    (void)fs.deleteListedFile(path, {});
                }
            }
        }
        fs.releaseFolders();
    });

    AnswerAll dialogs;
    NoShell shell;
    // The same run stepped without any window: what the windows add.
    Cost bare;
    {
        Workspace coreWs(dialogs, shell, fs);
        listTree(coreWs, core);
        for (const char *ext : Extensions)
            coreWs.StringGrid2.appendRows({QString::fromLatin1(ext).toUpper(), QStringLiteral("1"), QStringLiteral("0"),
                                           QStringLiteral("1")});
        DeletionRun run(coreWs, DeletionRun::Source::SelectedExtensions);
        bare = measure(RUSAGE_SELF, [&] {
            run.start();
            while (run.tick(nullptr, DeletionWindow::TickBudgetNs) == DeletionRun::Tick::Continue) {
            }
            run.finish();
        });
    }

    Program program(dialogs, shell, fs);
    Workspace &ws = *program.ws;
    // Measures what the file-list window's view of the file list costs the
    // runs: it hears of every removed line.
    if (parser.isSet(QStringLiteral("no-file-list-view")))
        program.Form2->Memo1->setModel(nullptr);
    program.Form1->show();

    // Every file of the four extensions.
    listTree(ws, byExtension);
    for (const char *ext : Extensions)
        ws.StringGrid2.appendRows({QString::fromLatin1(ext).toUpper(), IntToText(files / 4), IntToText(files / 4),
                                   QStringLiteral(" 25.00")});
    const Cost byExt = measure(RUSAGE_SELF, [&] { program.Form1->BitBtn2Click(); });
    const int extLeft = countFiles(byExtension.root);

    // The same number of selected files.
    listTree(ws, byFile);
    std::vector<QString> cells;
    cells.reserve(size_t(files) * 3);
    for (const auto &[folder, entries] : byFile.folders) {
        for (const FileList::Entry &e : entries) {
            cells.push_back(e.name);
            cells.push_back(folder);
            cells.push_back(IntToText(e.size));
        }
    }
    ws.StringGrid4.appendRows(std::move(cells));
    const Cost bySel = measure(RUSAGE_SELF, [&] { program.Form1->BitBtn4Click(); });
    const int fileLeft = countFiles(byFile.root);

    // Rates by the clock on the wall, as the user sees them, and by processor
    // time, which a busy machine disturbs less.
    const auto line = [&](const char *what, const Cost &c) {
        out << what << qSetFieldWidth(9) << files / c.wall << qSetFieldWidth(0) << " files/s wall, ratio "
            << (files / c.wall) / (files / find.wall) << "; " << qSetFieldWidth(9) << files / c.cpu
            << qSetFieldWidth(0) << " files/s cpu, ratio " << (files / c.cpu) / (files / find.cpu) << "\n";
    };
    out << Qt::fixed;
    out.setRealNumberPrecision(2);
    out << "find -type f -delete         " << qSetFieldWidth(9) << files / find.wall << qSetFieldWidth(0)
        << " files/s wall;        " << qSetFieldWidth(9) << files / find.cpu << qSetFieldWidth(0) << " files/s cpu\n";
    line("file-system calls only      ", calls);
    line("extension run, no window    ", bare);
    line("selected extensions (Form5) ", byExt);
    line("selected files (Form4)      ", bySel);
    out << "left on disk: " << extLeft << " + " << fileLeft << ", error boxes: " << dialogs.errors
        << ", log lines: " << program.Form5->run().log().count() << " + " << program.Form4->run().log().count()
        << Qt::endl;
    const double need = 0.5 * files / find.wall;
    const bool ok = extLeft == 0 && fileLeft == 0 && files / byExt.wall >= need && files / bySel.wall >= need;
    out << (ok ? "PASS" : "FAIL") << ": both at least half the wall rate of find" << Qt::endl;
    return ok ? 0 : 2;
}
