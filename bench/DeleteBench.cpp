// Deletion speed against `find DIR -type f -delete` on a copy of the same
// tree, in the same run: deleting every file of selected extensions, and
// deleting the same number of selected files, each from Yes to the deletion
// window closing, with the log on and the real timer path.
//
//   quorvex-bench-delete [--files N] [--in FOLDER]
#include "app/Program.h"
#include "app/TextHelpers.h"
#include "app/Unit1.h"
#include "app/Workspace.h"
#include "delete/Unit4.h"
#include "delete/Unit5.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "platform/PathCodec.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Yes to the confirmation, Ignore to every error box: a run never waits.
class AnswerAll final : public Dialogs
{
public:
    int errors = 0;
    DialogAnswer askYesNo(const QString &, const QString &) override { return DialogAnswer::Yes; }
    DialogAnswer askAbortRetryIgnore(const QString &, const QString &, QObject *) override
    {
        ++errors;
        return DialogAnswer::Ignore;
    }
    void showError(const QString &, const QString &) override {}
};

class NoShell final : public Shell
{
public:
    void openFile(const QString &, QObject *) override {}
    void showInFolder(const QString &, QObject *) override {}
    void openUrl(const QString &, QObject *) override {}
};

const char *const Extensions[] = {"tmp", "log", "bak", "old"};
constexpr int FilesPerFolder = 1000;

struct Tree
{
    QString root;
    // Per folder: its path and its files, as the scanner hands them over.
    std::vector<std::pair<QString, std::vector<FileList::Entry>>> folders;
};

// Folders of FilesPerFolder small files each, the extensions taking turns.
Tree makeTree(const QString &root, int files)
{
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
                (void)::write(fd, "x", 1);
                ::close(fd);
            }
            entries.push_back({name, 1});
        }
        tree.folders.emplace_back(dir, std::move(entries));
    }
    return tree;
}

void listTree(Workspace &ws, const Tree &tree)
{
    ws.fileList.clear();
    for (const auto &[folder, entries] : tree.folders)
        ws.fileList.appendFolder(folder, entries);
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
    parser.addOption({QStringLiteral("in"), QStringLiteral("Folder for the trees (default: the temporary folder)."),
                      QStringLiteral("FOLDER"), QDir::tempPath()});
    parser.process(app);
    const int files = parser.value(QStringLiteral("files")).toInt();
    QTextStream out(stdout);

    QTemporaryDir base(parser.value(QStringLiteral("in")) + QStringLiteral("/quorvex-bench-XXXXXX"));
    if (!base.isValid() || files <= 0) {
        out << "cannot make the trees\n";
        return 1;
    }
    out << "building three trees of " << files << " files in " << base.path() << Qt::endl;
    const Tree peer = makeTree(base.path() + QStringLiteral("/find"), files);
    const Tree byExtension = makeTree(base.path() + QStringLiteral("/extensions"), files);
    const Tree byFile = makeTree(base.path() + QStringLiteral("/files"), files);
    ::sync();

    QElapsedTimer clock;
    clock.start();
    const int findExit = QProcess::execute(QStringLiteral("find"),
                                           {peer.root, QStringLiteral("-type"), QStringLiteral("f"),
                                            QStringLiteral("-delete")});
    const double findSeconds = double(clock.nsecsElapsed()) / 1e9;
    if (findExit != 0 || countFiles(peer.root) != 0) {
        out << "find failed\n";
        return 1;
    }

    AnswerAll dialogs;
    NoShell shell;
    Program program(dialogs, shell, FileSystem::native());
    Workspace &ws = *program.ws;
    program.Form1->show();

    // Every file of the four extensions.
    listTree(ws, byExtension);
    for (const char *ext : Extensions)
        ws.StringGrid2.appendRows({QString::fromLatin1(ext).toUpper(), IntToText(files / 4), IntToText(files / 4),
                                   QStringLiteral(" 25.00")});
    clock.restart();
    program.Form1->BitBtn2Click();
    const double extSeconds = double(clock.nsecsElapsed()) / 1e9;
    const int extLeft = countFiles(byExtension.root);

    // The same number of selected files.
    listTree(ws, byFile);
    std::vector<QString> cells;
    cells.reserve(size_t(files) * 3);
    for (const auto &[folder, entries] : byFile.folders) {
        for (const FileList::Entry &e : entries) {
            cells.push_back(e.name);
            cells.push_back(folder);
            cells.push_back(QStringLiteral("1"));
        }
    }
    ws.StringGrid4.appendRows(std::move(cells));
    clock.restart();
    program.Form1->BitBtn4Click();
    const double fileSeconds = double(clock.nsecsElapsed()) / 1e9;
    const int fileLeft = countFiles(byFile.root);

    const double findRate = files / findSeconds;
    const double extRate = files / extSeconds;
    const double fileRate = files / fileSeconds;
    out << Qt::fixed;
    out.setRealNumberPrecision(0);
    out << "find -type f -delete:        " << findRate << " files/s (" << files << " in ";
    out.setRealNumberPrecision(3);
    out << findSeconds << " s)\n";
    out.setRealNumberPrecision(0);
    out << "selected extensions (Form5): " << extRate << " files/s, ";
    out.setRealNumberPrecision(2);
    out << "ratio " << extRate / findRate << ", left on disk " << extLeft << "\n";
    out.setRealNumberPrecision(0);
    out << "selected files (Form4):      " << fileRate << " files/s, ";
    out.setRealNumberPrecision(2);
    out << "ratio " << fileRate / findRate << ", left on disk " << fileLeft << "\n";
    out << "error boxes: " << dialogs.errors << ", log lines: " << program.Form5->run().log().count() << " + "
        << program.Form4->run().log().count() << Qt::endl;
    const bool ok = extLeft == 0 && fileLeft == 0 && extRate >= 0.5 * findRate && fileRate >= 0.5 * findRate;
    out << (ok ? "PASS" : "FAIL") << ": both at least half the rate of find" << Qt::endl;
    return ok ? 0 : 2;
}
