// quorvex-drive: runs the real windows offscreen on the places given, presses
// "Search", waits for the end and prints "Available extensions". Timings and
// memory go to stderr.
#include "DriveOptions.h"
#include "app/Program.h"
#include "model/Workspace.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "platform/PathCodec.h"
#include "platform/ProcessLimits.h"
#include "platform/Shell.h"
#include "scan/ScanController.h"
#include "widgets/Places.h"
#include "windows/FileListWindow.h"
#include "windows/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/resource.h>

namespace {

// No one sits at the screen: every question is answered No and every message
// is printed.
class ConsoleDialogs final : public Dialogs
{
    static const char *name(DialogAnswer answer)
    {
        switch (answer) {
        case DialogAnswer::Yes: return "Yes";
        case DialogAnswer::No: return "No";
        case DialogAnswer::Abort: return "Abort";
        case DialogAnswer::Retry: return "Retry";
        case DialogAnswer::Ignore: return "Ignore";
        case DialogAnswer::IgnoreAll: return "Ignore all";
        case DialogAnswer::Close: return "Close";
        }
        return "?";
    }

public:
    DialogAnswer question = DialogAnswer::No;
    DialogAnswer error = DialogAnswer::Abort;

    DialogAnswer askYesNo(const QString &text, const QString &, const QString &) override
    {
        std::fprintf(stderr, "question answered %s: %s\n", name(question), qPrintable(text));
        return question;
    }
    DialogAnswer askAbortRetryIgnore(const QString &text, const QString &, const QString &, QObject *) override
    {
        std::fprintf(stderr, "error answered %s: %s\n", name(error), qPrintable(text));
        return error;
    }
    void showError(const QString &text, const QString &) override
    {
        std::fprintf(stderr, "error: %s\n", qPrintable(text));
    }
};

class NoShell final : public Shell
{
public:
    bool openFile(const QString &, QObject *) override { return true; }
    bool showInFolder(const QString &, QObject *) override { return true; }
    bool openUrl(const QString &, QObject *) override { return true; }
};

// Resident and peak resident memory of this process, in bytes.
qint64 statusField(const char *name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(int(qstrlen(name))).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// CPU time of the calling thread, user and system, in milliseconds.
std::pair<qint64, qint64> threadCpuMs()
{
    struct rusage use = {};
    if (::getrusage(RUSAGE_THREAD, &use) != 0)
        return {-1, -1};
    const auto ms = [](const timeval &t) { return qint64(t.tv_sec) * 1000 + t.tv_usec / 1000; };
    return {ms(use.ru_utime), ms(use.ru_stime)};
}

int usage(const char *message)
{
    std::fprintf(stderr, "quorvex-drive: %s\nusage: quorvex-drive [OPTION...] PLACE...\n", message);
    for (const DriveOption &o : driveOptions())
        std::fprintf(stderr, "  %s%s  %s\n", qPrintable(o.flag), o.takesValue ? " VALUE" : "", qPrintable(o.help));
    return 2;
}

void printTable(const Workspace &ws)
{
    const GridModel &g = ws.availableExtensions;
    if (g.isEmpty())
        return;
    for (int r = 1; r < g.RowCount(); ++r) {
        QByteArray row;
        for (int c = 0; c < 4; ++c) {
            if (c)
                row.append('\t');
            row.append(PathCodec::encode(g.cell(c, r)));
        }
        row.append('\n');
        std::fwrite(row.constData(), 1, size_t(row.size()), stdout);
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer clock;
    clock.start();
    ProcessLimits::raiseDescriptorLimit(); // as the program does
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // Options first, then the places; "--" ends the options.
    std::vector<std::pair<const DriveOption *, QString>> chosen;
    QStringList places;
    // Arguments are taken as the bytes they are (QApplication has removed its
    // own from argv): a name that is not UTF-8 still stands for its file.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(PathCodec::decode(argv[i], qsizetype(std::strlen(argv[i]))));
    bool optionsEnded = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (!optionsEnded && a == QStringLiteral("--")) {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && a.startsWith(QStringLiteral("--"))) {
            const DriveOption *option = nullptr;
            for (const DriveOption &o : driveOptions()) {
                if (o.flag == a)
                    option = &o;
            }
            if (!option)
                return usage(qPrintable(QStringLiteral("unknown option ") + a));
            QString value;
            if (option->takesValue) {
                if (i + 1 >= args.size())
                    return usage(qPrintable(QStringLiteral("missing value of ") + a));
                value = args[++i];
            }
            chosen.emplace_back(option, value);
            continue;
        }
        // Places are the bytes given; the program works on their text.
        places.append(a);
    }
    if (places.isEmpty())
        return usage("missing PLACE: give at least one folder to search");

    ConsoleDialogs dialogs;
    NoShell shell;
    Program program(dialogs, shell, FileSystem::native());
    MainWindow &form = *program.mainWindow;
    form.show();
    QCoreApplication::processEvents();
    // The empty program is the main window as the user sees it: painted once,
    // so that its own backing store is not counted as the search's.
    form.repaint();
    QCoreApplication::processEvents();
    const qint64 emptyRss = statusField("VmRSS:");
    const qint64 startMs = clock.elapsed();

    for (const QString &p : places) {
        form.findChild<FolderListBox *>(QStringLiteral("folderList"))->setDirectory(p);
        form.findChild<QPushButton *>(QStringLiteral("addPlaceButton"))->click();
    }

    // How long the GUI thread goes without turning its event loop, from
    // "Search" until the file-list window has closed: the first show of the
    // window, every hand-over and the closing analysis are inside.
    QElapsedTimer beat;
    qint64 longestStall = 0;
    qint64 firstGap = -1;
    const auto gapEnds = [&] {
        const qint64 gap = beat.restart();
        if (firstGap < 0)
            firstGap = gap;
        if (gap > 30 && qEnvironmentVariableIsSet("QUORVEX_DRIVE_STALLS"))
            std::fprintf(stderr, "stall %lld ms at %lld ms, %d lines\n", (long long)gap, (long long)clock.elapsed(),
                         program.ws->fileList.count());
        longestStall = std::max(longestStall, gap);
    };
    QTimer heartbeat;
    heartbeat.setInterval(5);
    QObject::connect(&heartbeat, &QTimer::timeout, &heartbeat, gapEnds);
    heartbeat.start();
    const qint64 searchStart = clock.elapsed();
    const auto guiCpuBefore = threadCpuMs();
    beat.start();
    // Shows the file-list window modally; returns when the search has ended,
    // the table is filled and the window is closed.
    form.findChild<QPushButton *>(QStringLiteral("searchButton"))->click();
    gapEnds();
    heartbeat.stop();
    const qint64 endMs = clock.elapsed();
    // What the GUI thread itself spent on the search, beside the walk's threads.
    const auto guiCpuAfter = threadCpuMs();

    // The closing analysis once more, alone, to time it.
    QElapsedTimer analysisClock;
    analysisClock.start();
    form.analyzeFileList();
    const qint64 analysisMs = analysisClock.elapsed();

    // A deletion looks files up by path: the index it needs is part of what
    // a listed file costs.
    QElapsedTimer indexClock;
    indexClock.start();
    if (program.ws->fileList.count() > 0)
        program.ws->fileList.findFirstPath(program.ws->fileList.path(program.ws->fileList.count() - 1));
    const qint64 pathIndexMs = indexClock.elapsed();

    printTable(*program.ws);
    const qint64 peak = statusField("VmHWM:");
    const qint64 files = program.ws->fileList.count();
    std::fprintf(stderr,
                 "files %lld\nstartup_ms %lld\nsearch_ms %lld\ntotal_ms %lld\nanalysis_ms %lld\n"
                 "longest_gui_stall_ms %lld\nfirst_gap_ms %lld\npath_index_ms %lld\nempty_rss_bytes "
                 "%lld\npeak_rss_bytes %lld\nbytes_per_file %.1f\ngui_thread_user_ms %lld\ngui_thread_sys_ms %lld\n",
                 (long long)files, (long long)startMs, (long long)(endMs - searchStart), (long long)endMs,
                 (long long)analysisMs, (long long)longestStall, (long long)firstGap, (long long)pathIndexMs,
                 (long long)emptyRss, (long long)peak, files ? double(peak - emptyRss) / double(files) : 0.0,
                 (long long)(guiCpuAfter.first - guiCpuBefore.first),
                 (long long)(guiCpuAfter.second - guiCpuBefore.second));

    DriveContext context{program, [&] { printTable(*program.ws); },
                         [&](DialogAnswer question, DialogAnswer error) {
                             dialogs.question = question;
                             dialogs.error = error;
                         }};
    for (const auto &[option, value] : chosen) {
        const int code = option->run(context, value);
        if (code != 0)
            return code;
    }
    std::fflush(stdout);
    // The scanner waits for its next search; the process need not wait for it.
    std::_Exit(0);
}
