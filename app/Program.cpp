#include "app/Program.h"
#include "model/Workspace.h"
#include "scan/ScanController.h"
#include "tables/StatusFollower.h"
#include "windows/AboutWindow.h"
#include "windows/DeleteExtensionsWindow.h"
#include "windows/DeleteFilesWindow.h"
#include "windows/ExtensionMapWindow.h"
#include "windows/FileListWindow.h"
#include "windows/MainWindow.h"

Program::Program(Dialogs &dialogs, Shell &shell, FileSystem &fileSystem)
    : ws(std::make_unique<Workspace>(dialogs, shell, fileSystem))
{
    mainWindow = std::make_unique<MainWindow>(*ws);
    fileListWindow = std::make_unique<FileListWindow>(*ws, *mainWindow->m_scanner);
    aboutWindow = std::make_unique<AboutWindow>(shell, dialogs, mainWindow.get());
    deleteExtensionsWindow = std::make_unique<DeleteExtensionsWindow>(*ws);
    deleteFilesWindow = std::make_unique<DeleteFilesWindow>(*ws);
    deleteExtensionsWindow->setAnchor(mainWindow.get());
    deleteFilesWindow->setAnchor(mainWindow.get());
    ExtensionMap = std::make_unique<ExtensionMapWindow>(*ws);
    wire();
}

void Program::wire()
{
    MainWindow *form1 = mainWindow.get();
    ScanController *scanner = mainWindow->m_scanner;

    // Search: the file-list window shows the search; each hand-over
    // rewrites the summary; the end of the walk fills the extension table;
    // Stop empties the tables.
    QObject::connect(form1, &MainWindow::searchWindowWanted, fileListWindow.get(), &QDialog::exec);
    QObject::connect(scanner, &ScanController::handedOver, form1, &MainWindow::updateStatusSummary);
    QObject::connect(fileListWindow.get(), &FileListWindow::searchEnded, form1, &MainWindow::analyzeFileList);
    QObject::connect(fileListWindow.get(), &FileListWindow::searchStopped, form1, &MainWindow::searchStopped);

    // Deleting: Yes starts a run in its window, shown modally until it
    // closes; its Finish step ends the run in the tables.
    QObject::connect(form1, &MainWindow::fileDeletionWanted, deleteFilesWindow.get(), [form4 = deleteFilesWindow.get()] {
        form4->startRun();
        form4->exec();
    });
    QObject::connect(form1, &MainWindow::extensionDeletionWanted, deleteExtensionsWindow.get(), [form5 = deleteExtensionsWindow.get()] {
        form5->startRun();
        form5->exec();
    });
    QObject::connect(deleteFilesWindow.get(), &DeletionWindow::runEnded, form1, &MainWindow::fileDeletionEnded);
    QObject::connect(deleteExtensionsWindow.get(), &DeletionWindow::runEnded, form1, &MainWindow::extensionDeletionEnded);

    QObject::connect(form1, &MainWindow::aboutWanted, aboutWindow.get(), &QDialog::exec);

    // The extension map shows the extension tables and follows them; its
    // clicks act as clicks on their rows.
    ExtensionMapWindow *map = ExtensionMap.get();
    QObject::connect(form1, &MainWindow::extensionMapWanted, map, [map] {
        map->show();
        map->raise();
        map->activateWindow();
    });
    QObject::connect(form1, &MainWindow::extensionTablesChanged, map, &ExtensionMapWindow::refresh);
    QObject::connect(map, &ExtensionMapWindow::extensionClicked, form1, &MainWindow::chooseExtension);
    QObject::connect(map, &ExtensionMapWindow::extensionDoubleClicked, form1, &MainWindow::moveExtension);
    QObject::connect(map, &ExtensionMapWindow::fileClicked, form1, &MainWindow::chooseFile);

    // The status bar follows every change of the four tables.
    new StatusFollower(*ws, ws.get());
}

Program::~Program()
{
    // The windows wired to the main window go first.
    ExtensionMap.reset();
    deleteFilesWindow.reset();
    deleteExtensionsWindow.reset();
    aboutWindow.reset();
    fileListWindow.reset();
    mainWindow.reset();
}
