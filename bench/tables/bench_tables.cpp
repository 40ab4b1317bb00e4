// Speed of listing, ordering and moving rows, against grep and sort on the
// same data in the same run. Argument: the number of file-list lines
// (1,000,000 by default); half of them have the extension that is listed.
#include "app/Program.h"
#include "model/TextHelpers.h"
#include "model/Workspace.h"
#include "platform/FileSystem.h"
#include "support/FakeDialogs.h"
#include "support/FakeShell.h"
#include "tables/Listing.h"
#include "tables/Ordering.h"
#include "widgets/GridView.h"
#include "windows/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <functional>

namespace {

// Converts nanoseconds to fractional milliseconds, so timings under a millisecond keep their
// digits instead of rounding to 0 or 1.
double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Runs a shell command and returns its wall time in milliseconds.
double timeCommand(const QString &command)
{
    QElapsedTimer timer;
    timer.start();
    // Running through /bin/sh -c lets commands use redirections and an LC_ALL= prefix, and the
    // time includes starting the shell.
    const int code = QProcess::execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    const double ms = msSince(timer);
    // A failing command is only reported. Its time is still returned, so the comparison prints a
    // figure either way.
    if (code != 0)
        std::fprintf(stderr, "command failed (%d): %s\n", code, qPrintable(command));
    return ms;
}

// Any failure to open ends the whole process with status 1. The stream is declared after the file,
// so it is destroyed and flushed before the file closes.
void writeLines(const QString &path, const std::function<void(QTextStream &)> &write)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    QTextStream out(&file);
    write(out);
}

void writeSortTexts(const QString &path, const GridModel &grid, int key)
{
    writeLines(path, [&](QTextStream &out) {
        // Starts at row 1, like every loop over a GridModel here, which also counts its files as
        // RowCount() - 1.
        for (int r = 1; r < grid.RowCount(); ++r)
            out << Ordering::sortText(grid, key, r) << '\n';
    });
}

// Lets the views lay out and paint what changed.
void settle()
{
    // A second pass handles events that were posted while the first pass ran, which one pass would
    // leave queued.
    QApplication::processEvents();
    QApplication::processEvents();
}

void report(const char *what, double ours, double peer, double limit)
{
    // A peer time of 0 gives an infinite ratio and so "OVER". For example, 120 ms against 100 ms
    // gives 1.20, which is over a limit of 1.0.
    const double ratio = ours / peer;
    std::printf("%-44s %9.1f ms  peer %9.1f ms  ratio %5.2f  (limit %.1f) %s\n", what, ours, peer, ratio, limit,
                ratio <= limit ? "ok" : "OVER");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // A count below 1000, or text that atoi reads as 0, becomes 1000.
    const int lines = argc > 1 ? std::max(1000, atoi(argv[1])) : 1000000;
    FakeDialogs dialogs;
    FakeShell shell;
    Program program(dialogs, shell, FileSystem::native());
    Workspace &ws = *program.ws;
    MainWindow &form = *program.mainWindow;
    form.show();
    // Settling here keeps the first show and paint of the window out of every later timing.
    settle();

    // The file list: folders of 50 files, every other file a .txt.
    QElapsedTimer timer;
    timer.start();
    // The fixed seed makes each run build the same names and sizes.
    QRandomGenerator random(42);
    const char *others[] = {"log", "dat", "bin", "jpg", "tmp"};
    int folder = 0;
    qint64 total = 0;
    // Whole folders of up to 50 entries are added; the inner bound stops the last folder at
    // exactly `lines`.
    while (ws.fileList.count() < lines) {
        std::vector<FileList::Entry> entries;
        // The moduli make many folders share their upper path parts, while the folder number keeps
        // each leaf unique.
        const QString dir
            = QStringLiteral("/srv/data/project%1/part%2/folder%3").arg(folder % 97).arg(folder % 1013).arg(folder);
        for (int i = 0; i < 50 && ws.fileList.count() + int(entries.size()) < lines; ++i) {
            // Even n gives txt, so half the lines are listed. Odd n takes others[n % 5]; for
            // example, n = 3 gives "jpg" and n = 5 gives "log".
            const int n = folder * 50 + i;
            const QString ext = (n % 2 == 0) ? QStringLiteral("txt") : QString::fromLatin1(others[n % 5]);
            // Up to 1e9 times 1 to 7, so sizes go past 32 bits and need qint64.
            const qint64 size = qint64(random.bounded(1000000000u)) * (1 + n % 7);
            total += size;
            // The random part shuffles the name order, while n keeps every name unique.
            entries.push_back({QStringLiteral("file%1_%2.%3").arg(random.bounded(100000000u)).arg(n).arg(ext), size});
        }
        ws.fileList.appendFolder(dir, entries);
        ++folder;
    }
    // Entries were appended directly, with no search, so the total is set here by hand.
    ws.totalSize = total;
    std::printf("file list: %d lines built in %.0f ms\n", ws.fileList.count(), msSince(timer));

    QTemporaryDir tmp;
    const QString listFile = tmp.filePath(QStringLiteral("filelist.txt"));
    // Writes the list file, one line per entry as the list shows it, for grep to scan.
    writeLines(listFile, [&](QTextStream &out) {
        for (int i = 0; i < ws.fileList.count(); ++i)
            out << ws.fileList.line(i) << '\n';
    });
    writeLines(tmp.filePath(QStringLiteral("pattern")), [](QTextStream &out) { out << "TXT\t\n"; });

    // 1. Listing one extension: filter, fill, order by size.
    ws.chosenExtension = QStringLiteral("TXT");
    // Once by its parts, to see where the time goes; then as the command.
    timer.restart();
    // Timed apart from ordering, so the printout shows where the time of the whole command goes.
    Listing::listChosenExtension(ws);
    const double fillPart = msSince(timer);
    timer.restart();
    form.findChild<QAction *>(QStringLiteral("availableFilesRefreshAction"))->trigger();
    const double orderPart = msSince(timer);
    settle();
    // Clears the table so the timed command below starts from an empty table rather than from the
    // parts' result.
    ws.availableFiles.clear();
    settle();
    timer.restart();
    // Times the command alone; painting is timed separately after it.
    form.chooseExtension(ws.chosenExtension);
    const double listing = msSince(timer);
    timer.restart();
    settle();
    const double listingPaint = msSince(timer);
    const int listed = ws.availableFiles.RowCount() - 1;
    // Writes the listed rows' sort texts under key 2, which is size in keyNames, so sort orders
    // the same strings the table does.
    writeSortTexts(tmp.filePath(QStringLiteral("listed.txt")), ws.availableFiles, 2);
    // LC_ALL=C makes grep and sort compare bytes with no locale rules.
    const double grep = timeCommand(
        QStringLiteral("LC_ALL=C grep -F -f '%1' '%2' > '%3'")
            .arg(tmp.filePath(QStringLiteral("pattern")), listFile, tmp.filePath(QStringLiteral("grep.out"))));
    const double sortListed
        = timeCommand(QStringLiteral("LC_ALL=C sort '%1' > '%2'")
                          .arg(tmp.filePath(QStringLiteral("listed.txt")), tmp.filePath(QStringLiteral("sort.out"))));
    std::printf("listed %d files; grep %.1f ms + sort %.1f ms; views settled in %.1f ms\n", listed, grep, sortListed,
                listingPaint);
    std::printf("  its parts, timed alone: filter and fill %.1f ms, order %.1f ms\n", fillPart, orderPart);
    // With a limit of 1.0, the listing must take no longer than grep and sort together.
    report("list extension (filter, fill, order)", listing, grep + sortListed, 1.0);

    // 2. Reordering a table of every line, under each key, from file-list
    // order each time.
    std::vector<QString> cells;
    std::vector<qint64> numbers;
    // Three cells per line: filename, directory and shown size. numbers runs in parallel, holding
    // 0 for the two text columns and the size for the third.
    cells.reserve(size_t(ws.fileList.count()) * 3);
    numbers.reserve(size_t(ws.fileList.count()) * 3);
    {
        // Fill "Available files" with every line, as a listing would.
        const QString saved = ws.chosenExtension;
        GridModel &grid = ws.availableFiles;
        grid.clear();
        ws.selectedFiles.clear();
        // As the listing does, files of one folder share the directory text.
        QString lastDirectory;
        for (int i = 0; i < ws.fileList.count(); ++i) {
            const QString path = ws.fileList.path(i);
            const qsizetype cut = path.lastIndexOf(u'/');
            // Comparing through a QStringView builds no string per line. Only a new folder gets a
            // new directory text, and the files after it share that one.
            if (QStringView(path).left(cut) != lastDirectory)
                lastDirectory = path.left(cut);
            cells.push_back(path.mid(cut + 1));
            cells.push_back(lastDirectory);
            // The grouped text is what the cell shows; the raw size goes into numbers for
            // ordering.
            cells.push_back(groupedNumber(ws.fileList.size(i)));
            numbers.insert(numbers.end(), {0, 0, ws.fileList.size(i)});
        }
        ws.chosenExtension = saved;
    }
    const char *keyNames[] = {"filename", "directory", "size"};
    // keyNames is indexed by key (0 filename, 1 directory, 2 size); here size runs first.
    for (int key : {2, 0, 1}) {
        ws.availableFiles.clear();
        // Passes copies, so every key starts again from file-list order and the originals stay
        // intact for the next round.
        ws.availableFiles.appendRows(std::vector<QString>(cells), std::vector<qint64>(numbers));
        settle();
        const QString texts = tmp.filePath(QStringLiteral("all%1.txt").arg(key));
        writeSortTexts(texts, ws.availableFiles, key);
        // Set before the timed refresh, so that refresh orders under this key.
        ws.sort[2] = SortState{key, false};
        timer.restart();
        form.findChild<QAction *>(QStringLiteral("availableFilesRefreshAction"))->trigger();
        const double ours = msSince(timer);
        const double peer = timeCommand(
            QStringLiteral("LC_ALL=C sort '%1' > '%2'").arg(texts, tmp.filePath(QStringLiteral("sorted.out"))));
        char label[80];
        // snprintf cuts the label to 79 bytes and a terminator.
        std::snprintf(label, sizeof label, "reorder %d rows by %s", ws.availableFiles.RowCount() - 1, keyNames[key]);
        report(label, ours, peer, 1.0);
    }
    // Puts the sort state back to its default for the sections that follow.
    ws.sort[2] = SortState{};

    // 3. Moves with the views shown: everything from "Available files" to
    // "Selected files", and one row out of a big table.
    form.chooseExtension(QStringLiteral("TXT"));
    settle();
    timer.restart();
    // Timed together with the settle, because the views are shown. The limit here is an absolute
    // 250 ms, not a ratio.
    form.findChild<QAction *>(QStringLiteral("availableFilesMoveAllAction"))->trigger();
    settle();
    const double addAll = msSince(timer);
    std::printf("add all to selected, %d rows: %.1f ms GUI busy (limit 250) %s\n", ws.selectedFiles.RowCount() - 1,
                addAll, addAll <= 250 ? "ok" : "OVER");

    // Moves everything back, so the single moves below work on the full table.
    form.findChild<QAction *>(QStringLiteral("selectedFilesMoveAllAction"))->trigger();
    settle();
    // A row in the middle of the table, away from either end.
    ws.availableFiles.setRow(ws.availableFiles.RowCount() / 2);
    settle();
    double worstOut = 0;
    double worstBack = 0;
    // Each round moves one row out and row 1 of the selected table back, so the table size stays
    // the same. The worst of the five rounds is kept, not their mean.
    for (int i = 0; i < 5; ++i) {
        timer.restart();
        form.findChild<QAction *>(QStringLiteral("availableFilesMoveAction"))->trigger();
        settle();
        worstOut = std::max(worstOut, msSince(timer));
        ws.selectedFiles.setRow(1);
        timer.restart();
        form.findChild<QAction *>(QStringLiteral("selectedFilesMoveAction"))->trigger();
        settle();
        worstBack = std::max(worstBack, msSince(timer));
    }
    std::printf("single move out of a %d-row table: worst %.1f ms of 5 (limit 100) %s\n", ws.availableFiles.RowCount() - 1,
                worstOut, worstOut <= 100 ? "ok" : "OVER");
    std::printf("single move back into it (merge into order): worst %.1f ms of 5\n", worstBack);

    // 4. Every other command on these tables, one at a time, with the views
    // shown: how long each keeps the GUI thread busy.
    form.chooseExtension(QStringLiteral("TXT"));
    settle();
    // Runs in array order, and each command finds the state the earlier ones left. For example,
    // the selected-files sorts follow "add all to selected", so they have rows to order.
    const std::pair<const char *, std::function<void()>> commands[] = {
        {"analysis of the file list", [&] { form.analyzeFileList(); }},
        {"list the extension", [&] { form.chooseExtension(QStringLiteral("TXT")); }},
        {"available files by filename",
         [&] { form.findChild<QAction *>(QStringLiteral("availableFilesSortByFilenameAction"))->trigger(); }},
        {"available files by directory",
         [&] { form.findChild<QAction *>(QStringLiteral("availableFilesSortByDirectoryAction"))->trigger(); }},
        {"available files reversed",
         [&] { form.findChild<QAction *>(QStringLiteral("availableFilesReverseAction"))->trigger(); }},
        {"available files by size",
         [&] { form.findChild<QAction *>(QStringLiteral("availableFilesSortBySizeAction"))->trigger(); }},
        {"add all to selected",
         [&] { form.findChild<QAction *>(QStringLiteral("availableFilesMoveAllAction"))->trigger(); }},
        {"selected files by filename",
         [&] { form.findChild<QAction *>(QStringLiteral("selectedFilesSortByFilenameAction"))->trigger(); }},
        {"selected files by directory",
         [&] { form.findChild<QAction *>(QStringLiteral("selectedFilesSortByDirectoryAction"))->trigger(); }},
        {"selected files by size",
         [&] { form.findChild<QAction *>(QStringLiteral("selectedFilesSortBySizeAction"))->trigger(); }},
        {"status summary", [&] { form.updateStatusSummary(); }},
        {"remove all from selected",
         [&] { form.findChild<QAction *>(QStringLiteral("selectedFilesMoveAllAction"))->trigger(); }},
        {"clear the tables", [&] { form.searchStopped(); }},
    };
    double worst = 0;
    const char *worstName = "";
    // Each time includes the settle that follows the command, because the views are shown.
    for (const auto &[name, run] : commands) {
        timer.restart();
        run();
        settle();
        const double ms = msSince(timer);
        std::printf("  %-32s %7.1f ms\n", name, ms);
        // worstName stays "" only if every command takes 0 ms.
        if (ms > worst) {
            worst = ms;
            worstName = name;
        }
    }
    std::printf("longest single command: %s, %.1f ms (limit 250) %s\n", worstName, worst, worst <= 250 ? "ok" : "OVER");
    return 0;
}
