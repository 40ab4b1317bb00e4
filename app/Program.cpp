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
#include "windows/YearsWindow.h"

Program::Program(Dialogs &dialogs, Shell &shell, FileSystem &fileSystem)
    : ws(std::make_unique<Workspace>(dialogs, shell, fileSystem))
    , scanner(std::make_unique<ScanController>(*ws))
{
    mainWindow = std::make_unique<MainWindow>(*ws, *scanner);
    fileListWindow = std::make_unique<FileListWindow>(*ws, *scanner);
    aboutWindow = std::make_unique<AboutWindow>(shell, dialogs, mainWindow.get());
    deleteExtensionsWindow = std::make_unique<DeleteExtensionsWindow>(*ws);
    deleteFilesWindow = std::make_unique<DeleteFilesWindow>(*ws);
    deleteExtensionsWindow->setAnchor(mainWindow.get());
    deleteFilesWindow->setAnchor(mainWindow.get());
    extensionMapWindow = std::make_unique<ExtensionMapWindow>(*ws);
    yearsWindow = std::make_unique<YearsWindow>();
    wire();
}

void Program::wire()
{
    MainWindow *window = mainWindow.get();

    // Search: the file-list window shows the search; each hand-over
    // rewrites the summary; the end of the walk fills the extension table;
    // Stop empties the tables.
    QObject::connect(window, &MainWindow::searchWindowWanted, fileListWindow.get(), &QDialog::exec);
    QObject::connect(scanner.get(), &ScanController::handedOver, window, &MainWindow::updateStatusSummary);
    QObject::connect(fileListWindow.get(), &FileListWindow::searchEnded, window, &MainWindow::analyzeFileList);
    QObject::connect(fileListWindow.get(), &FileListWindow::searchStopped, window, &MainWindow::searchStopped);

    // Deleting: Yes starts a run in its window, shown modally until it
    // closes; its Finish step ends the run in the tables.
    QObject::connect(window, &MainWindow::fileDeletionWanted, deleteFilesWindow.get(), [filesWindow = deleteFilesWindow.get()] {
        filesWindow->startRun();
        filesWindow->exec();
    });
    QObject::connect(window, &MainWindow::extensionDeletionWanted, deleteExtensionsWindow.get(), [extensionsWindow = deleteExtensionsWindow.get()] {
        extensionsWindow->startRun();
        extensionsWindow->exec();
    });
    QObject::connect(deleteFilesWindow.get(), &DeletionWindow::runEnded, window, &MainWindow::fileDeletionEnded);
    QObject::connect(deleteExtensionsWindow.get(), &DeletionWindow::runEnded, window, &MainWindow::extensionDeletionEnded);

    QObject::connect(window, &MainWindow::aboutWanted, aboutWindow.get(), &QDialog::exec);

    // The extension map shows the extension tables and follows them; its
    // clicks act as clicks on their rows.
    ExtensionMapWindow *map = extensionMapWindow.get();
    QObject::connect(window, &MainWindow::extensionMapWanted, map, [map] {
        map->show();
        map->raise();
        map->activateWindow();
    });
    QObject::connect(window, &MainWindow::extensionTablesChanged, map, &ExtensionMapWindow::refresh);
    QObject::connect(map, &ExtensionMapWindow::extensionClicked, window, &MainWindow::chooseExtension);
    QObject::connect(map, &ExtensionMapWindow::extensionDoubleClicked, window, &MainWindow::moveExtension);
    QObject::connect(map, &ExtensionMapWindow::fileClicked, window, &MainWindow::chooseFile);

    // A filter's words go to the file-list window's title too; the years
    // window shows the years of the files shown, and a year chosen there
    // becomes the filter.
    QObject::connect(window, &MainWindow::filterWordsChanged, fileListWindow.get(), &FileListWindow::setFilterWords);
    YearsWindow *years = yearsWindow.get();
    QObject::connect(window, &MainWindow::yearsWanted, years, [years] {
        years->show();
        years->raise();
        years->activateWindow();
    });
    QObject::connect(window, &MainWindow::yearsChanged, years, &YearsWindow::showYears);
    QObject::connect(years, &YearsWindow::yearChosen, window, &MainWindow::filterToYear);

    // The status bar follows every change of the four tables.
    new StatusFollower(*ws, ws.get());
}

Program::~Program()
{
    // The windows wired to the main window go first.
    yearsWindow.reset();
    extensionMapWindow.reset();
    deleteFilesWindow.reset();
    deleteExtensionsWindow.reset();
    aboutWindow.reset();
    fileListWindow.reset();
    mainWindow.reset();
}
