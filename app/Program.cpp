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
    Form1 = std::make_unique<TForm1>(*ws);
    Form2 = std::make_unique<TForm2>(*ws, *Form1->Scanner);
    AboutBox = std::make_unique<TAboutBox>(shell, dialogs, Form1.get());
    Form5 = std::make_unique<TForm5>(*ws);
    Form4 = std::make_unique<TForm4>(*ws);
    Form5->setAnchor(Form1.get());
    Form4->setAnchor(Form1.get());
    ExtensionMap = std::make_unique<ExtensionMapWindow>(*ws);
    wire();
}

void Program::wire()
{
    TForm1 *form1 = Form1.get();
    ScanController *scanner = Form1->Scanner;

    // Search: the file-list window shows the search; each hand-over
    // rewrites the summary; the end of the walk fills the extension table;
    // Stop empties the tables.
    QObject::connect(form1, &TForm1::searchWindowWanted, Form2.get(), &QDialog::exec);
    QObject::connect(scanner, &ScanController::handedOver, form1, &TForm1::Showstatus1Click);
    QObject::connect(Form2.get(), &TForm2::searchEnded, form1, &TForm1::Analyzefilesinfo1Click);
    QObject::connect(Form2.get(), &TForm2::searchStopped, form1, &TForm1::searchStopped);

    // Deleting: Yes starts a run in its window, shown modally until it
    // closes; its Finish step ends the run in the tables.
    QObject::connect(form1, &TForm1::fileDeletionWanted, Form4.get(), [form4 = Form4.get()] {
        form4->Dowork1Click();
        form4->exec();
    });
    QObject::connect(form1, &TForm1::extensionDeletionWanted, Form5.get(), [form5 = Form5.get()] {
        form5->Dowork1Click();
        form5->exec();
    });
    QObject::connect(Form4.get(), &DeletionWindow::runEnded, form1, &TForm1::fileDeletionEnded);
    QObject::connect(Form5.get(), &DeletionWindow::runEnded, form1, &TForm1::extensionDeletionEnded);

    QObject::connect(form1, &TForm1::aboutWanted, AboutBox.get(), &QDialog::exec);

    // The extension map shows the extension tables and follows them; its
    // clicks act as clicks on their rows.
    ExtensionMapWindow *map = ExtensionMap.get();
    QObject::connect(form1, &TForm1::extensionMapWanted, map, [map] {
        map->show();
        map->raise();
        map->activateWindow();
    });
    QObject::connect(form1, &TForm1::extensionTablesChanged, map, &ExtensionMapWindow::refresh);
    QObject::connect(map, &ExtensionMapWindow::extensionClicked, form1, &TForm1::chooseExtension);
    QObject::connect(map, &ExtensionMapWindow::extensionDoubleClicked, form1, &TForm1::moveExtension);
    QObject::connect(map, &ExtensionMapWindow::fileClicked, form1, &TForm1::chooseFile);

    // The status bar follows every change of the four tables.
    new StatusFollower(*ws, ws.get());
}

Program::~Program()
{
    // The windows wired to the main window go first.
    ExtensionMap.reset();
    Form4.reset();
    Form5.reset();
    AboutBox.reset();
    Form2.reset();
    Form1.reset();
}
