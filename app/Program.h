#pragma once

#include <memory>

class Dialogs;
class ExtensionMapWindow;
class FileSystem;
class ScanController;
class Shell;
class AboutWindow;
class MainWindow;
class FileListWindow;
class DeleteFilesWindow;
class DeleteExtensionsWindow;
class Workspace;
class YearsWindow;

// The five windows and the data they share, created in the program's order:
// the main window, the file-list window, About, the extension deletion
// window and the file deletion window. No window knows another: this is the
// one place where what one window says is wired to what another does. Tests
// build one with fake dialogs and shell; the program entry builds one with
// the real ones.
class Program
{
public:
    Program(Dialogs &dialogs, Shell &shell, FileSystem &fileSystem);
    ~Program();

    std::unique_ptr<Workspace> ws;
    // The searches: started by the main window, shown by the file-list
    // window. It outlives both.
    std::unique_ptr<ScanController> scanner;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<FileListWindow> fileListWindow;
    std::unique_ptr<AboutWindow> aboutWindow;
    std::unique_ptr<DeleteExtensionsWindow> deleteExtensionsWindow;
    std::unique_ptr<DeleteFilesWindow> deleteFilesWindow;
    // The extension map of the View menu.
    std::unique_ptr<ExtensionMapWindow> extensionMapWindow;
    // View > "Years".
    std::unique_ptr<YearsWindow> yearsWindow;

private:
    void wire();
};
