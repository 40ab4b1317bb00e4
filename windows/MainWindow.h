#pragma once

#include "delete/DeletionRun.h"
#include "tables/FilteredFold.h"

#include <QIcon>
#include <QList>
#include <QMainWindow>

class GridView;
class TablePane;
class QAction;
class QActionGroup;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QPainter;
class QPushButton;
class QSplitter;
class QTimer;
class QUrl;
class DriveComboBox;
class FilterBar;
class FilterState;
class QToolBar;
class FolderListBox;
class ScanController;
class UnreadableButton;
class Workspace;

// MainWindow, the main window: the places column, the four tables, the menus and the
// status bar. Its handlers are thin: each reads what it needs from the
// widgets and calls one rule of core on the workspace.
//
// It knows no other window. When another window is to be shown it says so
// by a signal (searchWindowWanted() and the like), and what other windows
// report comes in through its slots; the program wires both.
//
// Its handlers are spread over files by subject, all in windows/:
// MainWindow.cpp (layout, status bar, styles, settings, closing),
// MainWindowMenus.cpp, MainWindowPlaces.cpp (places and Search),
// MainWindowTables.cpp, MainWindowDeletion.cpp, MainWindowHelp.cpp. Each of
// the four tables is a TablePane with its own menu, order and moves.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // `scanner` runs the searches this window starts; the program owns it.
    MainWindow(Workspace &workspace, ScanController &scanner, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The style whose menu item is checked, in menu order; "Iceberg Classico"
    // when none is.
    QString checkedStyleName() const;
    // The style named in the settings file at start.
    const QString &styleAtStart() const { return m_styleName; }
    // The glyphs of the window's buttons and of "Stop".
    const QList<QIcon> &glyphs() const { return m_glyphs; }

public Q_SLOTS:
    // The end of a search: "Available extensions" from the file list.
    void analyzeFileList();
    // The status bar from the tables (the scanner's hand-overs call it).
    void updateStatusSummary();
    // What the extension map asks for: the same as a click or a double
    // click on the extension's row, and a click on a file drawn in it makes
    // that file the current row of "Available files".
    void chooseExtension(const QString &extension);
    void moveExtension(const QString &extension);
    void chooseFile(const QString &extension, const QString &path);
    // What the other windows report.
    // "Stop" in the file-list window: the tables are emptied, the summary
    // rewritten.
    void searchStopped();
    // The Finish step of a deletion window: the table of the run is ordered
    // again when it keeps rows, and the summary rewritten; after an
    // extension run the available files are listed again.
    void fileDeletionEnded(bool rowsKept);
    void extensionDeletionEnded(bool rowsKept);
    // A year chosen in the years window: the filter keeps that year's files
    // (its other bounds stay).
    void filterToYear(int year);

Q_SIGNALS:
    // Search has woken the scanner: the file-list window is to show the
    // search, modally.
    void searchWindowWanted();
    // Yes to a deletion's confirmation: that deletion window is to run,
    // modally.
    void fileDeletionWanted();
    void extensionDeletionWanted();
    // "About program".
    void aboutWanted();
    // View > "Extension map".
    void extensionMapWanted();
    // The extension tables or the file list changed (an analysis, a move, a
    // deletion, emptied tables): pictures of them are due to follow.
    void extensionTablesChanged();
    // The tables follow a filter now: its words and figures ("Filter: ...
    // — 12 of 40 files, 8.1 GB of 9.0 GB"), empty with none, and the
    // years of the files shown.
    void filterWordsChanged(const QString &summary);
    void yearsChanged(const std::vector<FilteredFold::Year> &years, qint64 bytes, const QString &summary);
    // View > "Years".
    void yearsWanted();

protected:
    // The close query: writes the settings file; a file that cannot be
    // written keeps the window open.
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Application shell.
    void exitWithoutSaving();
    // The check mark follows the choice; deletion runs started from now on
    // move files to the desktop trash instead of deleting them.
    void toggleMoveToTrash();
    // Save the extension table (or the file table) that had the keyboard
    // last, available or selected, as CSV.
    void saveExtensionTable();
    void saveFileList();
    // A Style menu item: its check mark, the cell palette and the look of
    // every window follow `name` (one of the nine in menu order).
    void useStyle(const QString &name);
    // Places and search.
    void addHighlightedFolder();
    void startSearch();
    void removeSelectedPlace();
    void clearPlaces();
    // Tables: emptying, listing, width linking. Each table orders and moves
    // its own rows (TablePane).
    void clearTables();
    void listFilesOfCurrentExtension();
    void listFilesOfAvailableExtension();
    void listFilesOfSelectedExtension();
    void linkColumnWidths();
    // Deletion.
    // "Delete garbage files with selected extensions" or "Delete selected
    // files": asks first, then the program shows that deletion window.
    void confirmDeletion(DeletionRun::Source source);
    // Shell actions and help.
    // Folders dropped on "Selected places" (from a file manager) are added
    // in the order dropped; a dropped file adds its folder.
    void dropPlaces(const QList<QUrl> &urls);
    void viewAtFirstReferenceSite();
    void viewAtSecondReferenceSite();
    void openManual();
    void openOnlineHelp();
    void showAbout();
    // View > "Extension map".
    void showExtensionMap();
    // Counts sizes or space on disk from now on, stores the choice at once
    // and writes every figure again in that measure.
    void setCountOnDisk(bool on);

    // Switches the cell palette to the checked item and the look of every
    // window to `name`.
    void applyStyle(const QString &name);

    Workspace &ws;
    ScanController *m_scanner = nullptr;
    // The style named in the settings file at start ("Iceberg Classico" when
    // it names none); not changed afterwards.
    QString m_styleName = QStringLiteral("Iceberg Classico");

    // Glyphs: "Add to selected places", "Search", "Delete garbage files with
    // selected extensions", "Delete selected files", "Stop".
    QList<QIcon> m_glyphs;

    // Layout.
    QSplitter *m_windowSplitter = nullptr;
    QSplitter *m_tablesSplitter = nullptr;
    QWidget *m_placesColumn = nullptr;
    QSplitter *m_placesSplitter = nullptr;
    QWidget *m_folderPanel = nullptr;
    DriveComboBox *m_driveBox = nullptr;
    FolderListBox *m_folderList = nullptr;
    QPushButton *m_addPlaceButton = nullptr;
    QWidget *m_placesPanel = nullptr;
    QGroupBox *m_placesBox = nullptr;
    QListWidget *m_placesList = nullptr;
    QPushButton *m_searchButton = nullptr;
    QWidget *m_extensionsColumn = nullptr;
    QSplitter *m_extensionsSplitter = nullptr;
    TablePane *m_availableExtensionsPane = nullptr;
    GridView *m_availableExtensionsView = nullptr;
    TablePane *m_selectedExtensionsPane = nullptr;
    GridView *m_selectedExtensionsView = nullptr;
    QPushButton *m_deleteExtensionsButton = nullptr;
    QWidget *m_filesColumn = nullptr;
    QSplitter *m_filesSplitter = nullptr;
    TablePane *m_availableFilesPane = nullptr;
    GridView *m_availableFilesView = nullptr;
    TablePane *m_selectedFilesPane = nullptr;
    GridView *m_selectedFilesView = nullptr;
    QPushButton *m_deleteFilesButton = nullptr;
    QList<QLabel *> m_statusPanels;
    QTimer *m_widthLinkTimer = nullptr;

    // m_menuBar.
    QMenu *m_fileMenu = nullptr;
    QAction *m_moveToTrashAction = nullptr;
    QAction *m_saveExtensionTableAction = nullptr;
    QAction *m_saveFileListAction = nullptr;
    QAction *m_exitAction = nullptr;
    QMenu *m_viewMenu = nullptr;
    QAction *m_extensionMapAction = nullptr;
    // View > "Count space on disk": the figures count the blocks files take.
    QAction *m_countOnDiskAction = nullptr;
    QMenu *m_styleMenu = nullptr;
    QActionGroup *m_styleGroup = nullptr;
    QAction *m_aquaGraphiteAction = nullptr;
    QAction *m_cyanNightAction = nullptr;
    QAction *m_emeraldLightSlateAction = nullptr;
    QAction *m_goldenGraphiteAction = nullptr;
    QAction *m_icebergClassicoAction = nullptr;
    QAction *m_lavenderClassicoAction = nullptr;
    QAction *m_lightAction = nullptr;
    QAction *m_lunaAction = nullptr;
    QAction *m_metropolisUIBlackAction = nullptr;
    QMenu *m_helpMenu = nullptr;
    QAction *m_manualAction = nullptr;
    QAction *m_onlineHelpAction = nullptr;
    QAction *m_aboutAction = nullptr;

    // m_placesMenu (places list).
    QMenu *m_placesMenu = nullptr;
    QAction *m_removePlaceAction = nullptr;
    QAction *m_clearPlacesAction = nullptr;

    // "Information about this extension" in the pop-up menu of "Available
    // extensions".
    QMenu *m_extensionInfoMenu = nullptr;
    QAction *m_firstReferenceSiteAction = nullptr;
    QAction *m_secondReferenceSiteAction = nullptr;

    void buildLayout();
    void buildMenus();
    void bindStatusBar();
    void readSettings();
    // The smallest size at which every button caption and every status text
    // shows whole.
    void keepReadable();
    // After a deletion run: the extension tables' figures from what is
    // still listed, both tables ordered again.
    void refoldExtensions();
    // The filter bar (View > "Filter"), the filter and the years
    // (MainWindowFilter.cpp).
    void buildFilter();
    void filterApplied();
    void refoldUnderFilter();
    QStringList selectedExtensionNames() const;
    QToolBar *m_filterToolBar = nullptr;
    FilterBar *m_filterBar = nullptr;
    FilterState *m_filterState = nullptr;
    QAction *m_filterAction = nullptr;
    QAction *m_yearsAction = nullptr;
    bool m_yearsWanted = false;
    int m_statusLeast = 0; // the status bar's smallest width when last worked out
    // What the last search could not read, at the status bar's right end.
    UnreadableButton *m_unreadableButton = nullptr;
    // Which table of each pair had the keyboard last: 1 or 2, 3 or 4.
    int m_extensionTable = 1;
    int m_fileTable = 3;
    // Follows the application's focus; ended with this window.
    QMetaObject::Connection m_focusWatch;
};
