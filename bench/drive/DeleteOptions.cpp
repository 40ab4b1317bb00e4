// quorvex-drive options that delete, after the search:
//   --delete-files EXT            chooses EXT in "Available extensions", moves
//                                 all its files to "Selected files" and presses
//                                 "Delete selected files";
//   --delete-extensions EXT[,EXT] moves those extensions to "Selected
//                                 extensions" and presses "Delete garbage files
//                                 with selected extensions".
// The confirmation is answered Yes and every error box Ignore; the deletion
// log is printed to stdout, one line per file, paths as the bytes they stand
// for. EXT is taken as the bytes given, spelt as the table shows it (upper
// case; an empty EXT is the row of files without an extension).
#include "DriveOptions.h"
#include "app/Program.h"
#include "model/Workspace.h"
#include "platform/Dialogs.h"
#include "platform/PathCodec.h"
#include "windows/DeleteExtensionsWindow.h"
#include "windows/DeleteFilesWindow.h"
#include "windows/MainWindow.h"

#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace {

QString extensionArgument(const QString &value)
{
    // The driver hands over its arguments already decoded from their bytes.
    return value;
}

// The row of `extension` in "Available extensions", or 0.
int rowOfExtension(const GridModel &grid, const QString &extension)
{
    for (int row = 1; row < grid.RowCount(); ++row) {
        if (!grid.cell(1, row).isEmpty() && grid.cell(0, row) == extension)
            return row;
    }
    return 0;
}

// Runs `press` (which shows `window` modally) so that a window left open by
// skipped files is closed once its run has finished, then prints the log.
void runAndPrint(DeletionWindow &window, const std::function<void()> &press)
{
    QObject::connect(&window.run(), &DeletionRun::finished, &window, [&window] {
        // Queued: the Finish step is still running when this is heard.
        QTimer::singleShot(0, &window, [&window] {
            if (window.isVisible())
                window.close();
        });
    });
    press();
    QObject::disconnect(&window.run(), &DeletionRun::finished, &window, nullptr);
    const LineListModel &log = window.run().log();
    for (int i = 0; i < log.count(); ++i) {
        const QByteArray line = PathCodec::encode(log.line(i)) + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    }
    std::fflush(stdout);
}

// After a run: "Available extensions" again and the status bar's texts, one
// "status" line per panel that says something, so that a check outside can
// hold them against the disk.
void printAfterRun(DriveContext &context)
{
    context.printExtensionTable();
    const StatusPanels &status = context.program.ws->status;
    for (int panel = 0; panel < status.count(); ++panel) {
        if (!status.text(panel).isEmpty())
            std::printf("status\t%d\t%s\n", panel, PathCodec::encode(status.text(panel)).constData());
    }
    std::fflush(stdout);
}

int deleteFiles(DriveContext &context, const QString &value)
{
    Program &program = context.program;
    Workspace &ws = *program.ws;
    const QString extension = extensionArgument(value);
    const int row = rowOfExtension(ws.availableExtensions, extension);
    if (row == 0) {
        std::fprintf(stderr, "quorvex-drive: no extension \"%s\" in Available extensions\n",
                     PathCodec::encode(extension).constData());
        return 3;
    }
    context.answerWith(DialogAnswer::Yes, DialogAnswer::Ignore);
    program.mainWindow->chooseExtension(ws.availableExtensions.cell(0, row));
    program.mainWindow->findChild<QAction *>(QStringLiteral("availableFilesMoveAllAction"))->trigger();
    runAndPrint(*program.deleteFilesWindow, [&] { program.mainWindow->findChild<QPushButton *>(QStringLiteral("deleteFilesButton"))->click(); });
    printAfterRun(context);
    return 0;
}

int deleteExtensions(DriveContext &context, const QString &value)
{
    Program &program = context.program;
    Workspace &ws = *program.ws;
    const QStringList extensions = value.split(u',');
    for (const QString &given : extensions) {
        const QString extension = extensionArgument(given);
        const int row = rowOfExtension(ws.availableExtensions, extension);
        if (row == 0) {
            std::fprintf(stderr, "quorvex-drive: no extension \"%s\" in Available extensions\n",
                         PathCodec::encode(extension).constData());
            return 3;
        }
        ws.availableExtensions.setRow(row);
        program.mainWindow->findChild<QAction *>(QStringLiteral("availableExtensionsMoveAction"))->trigger();
    }
    context.answerWith(DialogAnswer::Yes, DialogAnswer::Ignore);
    runAndPrint(*program.deleteExtensionsWindow, [&] { program.mainWindow->findChild<QPushButton *>(QStringLiteral("deleteExtensionsButton"))->click(); });
    printAfterRun(context);
    return 0;
}

const DriveOptionRegistrar files({QStringLiteral("--delete-files"), true,
                                  QStringLiteral("delete every file of extension VALUE as selected files"),
                                  deleteFiles});
const DriveOptionRegistrar extensions({QStringLiteral("--delete-extensions"), true,
                                       QStringLiteral("delete every file of the extensions VALUE (EXT[,EXT...])"),
                                       deleteExtensions});

} // namespace
