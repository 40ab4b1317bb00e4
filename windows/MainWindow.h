#pragma once

#include <QIcon>
#include <QList>
#include <QMainWindow>

class GridView;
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
class DirectoryListBox;
class ScanController;
class UnreadableButton;
class Workspace;

// TForm1, the main window: the places column, the four tables, the menus and the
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
// MainWindowTables.cpp, MainWindowDeletion.cpp, MainWindowHelp.cpp.
class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    explicit TForm1(Workspace &workspace, QWidget *parent = nullptr);
    ~TForm1() override;

    Workspace &ws;
    ScanController *Scanner = nullptr;
    // The style named in the settings file at start ("Iceberg Classico" when
    // it names none); not changed afterwards.
    QString StyleName = QStringLiteral("Iceberg Classico");

    // Glyphs: "Add to selected places", "Search", "Delete garbage files with
    // selected extensions", "Delete selected files", "Stop".
    QList<QIcon> ImageList1;

    // Layout.
    QSplitter *Splitter3 = nullptr;
    QSplitter *Splitter4 = nullptr;
    QWidget *Panel1 = nullptr;
    QSplitter *Splitter1 = nullptr;
    QWidget *Panel2 = nullptr;
    DriveComboBox *DriveComboBox1 = nullptr;
    DirectoryListBox *DirectoryListBox1 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QWidget *Panel3 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QWidget *Panel4 = nullptr;
    QSplitter *Splitter2 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    GridView *StringGrid1 = nullptr;
    QGroupBox *GroupBox3 = nullptr;
    GridView *StringGrid2 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QWidget *Panel5 = nullptr;
    QSplitter *Splitter5 = nullptr;
    QGroupBox *GroupBox4 = nullptr;
    GridView *StringGrid3 = nullptr;
    QGroupBox *GroupBox5 = nullptr;
    GridView *StringGrid4 = nullptr;
    QPushButton *BitBtn4 = nullptr;
    QList<QLabel *> StatusBar1;
    QTimer *Timer2 = nullptr;

    // MainMenu1.
    QMenu *File1 = nullptr;
    QAction *Movetotrashinsteadofdeleting1 = nullptr;
    QAction *Saveextensiontable1 = nullptr;
    QAction *Savefilelist1 = nullptr;
    QAction *Exit1 = nullptr;
    QMenu *View1 = nullptr;
    QAction *Extensionmap1 = nullptr;
    // View > "Count space on disk": the figures count the blocks files take.
    QAction *m_countOnDiskAction = nullptr;
    QMenu *Style1 = nullptr;
    QActionGroup *StyleGroup = nullptr;
    QAction *AquaGraphite1 = nullptr;
    QAction *CyanNight1 = nullptr;
    QAction *EmeraldLightSlate1 = nullptr;
    QAction *GoldenGraphite1 = nullptr;
    QAction *IcebergClassico1 = nullptr;
    QAction *LavenderClassico1 = nullptr;
    QAction *Light1 = nullptr;
    QAction *Luna1 = nullptr;
    QAction *MetropolisUIBlack1 = nullptr;
    QMenu *Help1 = nullptr;
    QAction *Manual1 = nullptr;
    QAction *Onlinehelp1 = nullptr;
    QAction *Aboutprogram1 = nullptr;

    // PopupMenu1 (places list).
    QMenu *PopupMenu1 = nullptr;
    QAction *Deletefromlist1 = nullptr;
    QAction *Clearlist1 = nullptr;

    // PopupMenu2: commands that handlers run directly; shown by no control.
    QMenu *PopupMenu2 = nullptr;
    QAction *Analyzefilesinfo1 = nullptr;
    QAction *Showfileswithextension1 = nullptr;
    QAction *Showstatus1 = nullptr;
    QAction *Cleartables1 = nullptr;

    // PopupMenu3 ("Available extensions").
    QMenu *PopupMenu3 = nullptr;
    QAction *Addtoselected1 = nullptr;
    QAction *Addtoselectedall1 = nullptr;
    QMenu *Informationaboutthisextension1 = nullptr;
    QAction *Viewatreferencesite1 = nullptr;
    QAction *Viewatreferencesite2 = nullptr;
    QAction *Sortbyextension1 = nullptr;
    QAction *Sortbyfiles1 = nullptr;
    QAction *Sortbyamount1 = nullptr;
    QAction *Reverseorder1 = nullptr;
    QAction *Refresh1 = nullptr;

    // PopupMenu4 ("Selected extensions").
    QMenu *PopupMenu4 = nullptr;
    QAction *Removefromselected1 = nullptr;
    QAction *Removefromselectedall1 = nullptr;
    QAction *Sortbyextension2 = nullptr;
    QAction *Sortbyfiles2 = nullptr;
    QAction *Sortbyamount2 = nullptr;
    QAction *Reverseorder2 = nullptr;
    QAction *Refresh2 = nullptr;

    // PopupMenu5 ("Available files").
    QMenu *PopupMenu5 = nullptr;
    QAction *Addtoselected2 = nullptr;
    QAction *Addtoselectedall2 = nullptr;
    QAction *Open1 = nullptr;
    QAction *Showinfolder1 = nullptr;
    QAction *Copypath1 = nullptr;
    QAction *Sortbyfilename1 = nullptr;
    QAction *Sortbydirectory1 = nullptr;
    QAction *Sortbysize1 = nullptr;
    QAction *Reverseorder3 = nullptr;
    QAction *Refresh3 = nullptr;

    // PopupMenu6 ("Selected files").
    QMenu *PopupMenu6 = nullptr;
    QAction *Removefromselected2 = nullptr;
    QAction *Removeallfromselected1 = nullptr;
    QAction *Open2 = nullptr;
    QAction *Showinfolder2 = nullptr;
    QAction *Copypath2 = nullptr;
    QAction *Sortbyfilename2 = nullptr;
    QAction *Sortbydirectory2 = nullptr;
    QAction *Sortbysize2 = nullptr;
    QAction *Reverseorder4 = nullptr;
    QAction *Refresh4 = nullptr;

    // The style whose menu item is checked, in menu order; "Iceberg Classico"
    // when none is.
    QString checkedStyleName() const;
    // Switches the cell palette to the checked item and the look of every
    // window to `name`.
    void ApplyStyle(const QString &name);

public Q_SLOTS:
    // Application shell.
    void Exit1Click();
    // The check mark follows the choice; deletion runs started from now on
    // move files to the desktop trash instead of deleting them.
    void Movetotrashinsteadofdeleting1Click();
    // Save the extension table (or the file table) that had the keyboard
    // last, available or selected, as CSV.
    void Saveextensiontable1Click();
    void Savefilelist1Click();
    void AquaGraphite1Click();
    void CyanNight1Click();
    void EmeraldLightSlate1Click();
    void GoldenGraphite1Click();
    void IcebergClassico1Click();
    void LavenderClassico1Click();
    void Light1Click();
    void Luna1Click();
    void MetropolisUIBlack1Click();

    // Places and search.
    void BitBtn3Click();
    void BitBtn1Click();
    void Deletefromlist1Click();
    void Clearlist1Click();

    // Tables: analysis, ordering, drawing, moves, listing, status.
    void Analyzefilesinfo1Click();
    void Cleartables1Click();
    void Showfileswithextension1Click();
    void Showstatus1Click();
    void Refresh1Click();
    void Refresh2Click();
    void Refresh3Click();
    void Refresh4Click();
    void Sortbyextension1Click();
    void Sortbyfiles1Click();
    void Sortbyamount1Click();
    void Sortbyextension2Click();
    void Sortbyfiles2Click();
    void Sortbyamount2Click();
    void Sortbyfilename1Click();
    void Sortbydirectory1Click();
    void Sortbysize1Click();
    void Sortbyfilename2Click();
    void Sortbydirectory2Click();
    void Sortbysize2Click();
    void Reverseorder1Click();
    void Reverseorder2Click();
    void Reverseorder3Click();
    void Reverseorder4Click();
    void StringGrid1Click();
    void StringGrid2Click();
    void StringGrid1DblClick();
    void StringGrid2DblClick();
    void StringGrid3DblClick();
    void StringGrid4DblClick();
    void Addtoselectedall1Click();
    void Removefromselectedall1Click();
    void Addtoselectedall2Click();
    void Removeallfromselected1Click();
    void StringGrid1DrawCell(QPainter &painter, int col, int row, const QRect &rect, bool selected);
    void StringGrid2DrawCell(QPainter &painter, int col, int row, const QRect &rect, bool selected);
    void StringGrid3DrawCell(QPainter &painter, int col, int row, const QRect &rect, bool selected);
    void StringGrid4DrawCell(QPainter &painter, int col, int row, const QRect &rect, bool selected);
    void Timer2Timer();

    // Deletion.
    void BitBtn2Click();
    void BitBtn4Click();

    // Shell actions and help.
    void Open1Click();
    void Open2Click();
    void Showinfolder1Click();
    void Showinfolder2Click();
    // "Copy path": the full path of the current file as text on the
    // clipboard.
    void Copypath1Click();
    void Copypath2Click();
    // Folders dropped on "Selected places" (from a file manager) are added
    // in the order dropped; a dropped file adds its folder.
    void dropPlaces(const QList<QUrl> &urls);
    void Viewatreferencesite1Click();
    void Viewatreferencesite2Click();
    void Manual1Click();
    void Onlinehelp1Click();
    void Aboutprogram1Click();
    // View > "Extension map".
    void Extensionmap1Click();
    // Counts sizes or space on disk from now on, stores the choice at once
    // and writes every figure again in that measure.
    void setCountOnDisk(bool on);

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

protected:
    // The close query: writes the settings file; a file that cannot be
    // written keeps the window open.
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void buildMenus();
    void bindStatusBar();
    void readSettings();
    void selectStyle(QAction *item, const QString &name);
    // The smallest size at which every button caption and every status text
    // shows whole.
    void keepReadable();
    // After a deletion run: the extension tables' figures from what is
    // still listed, both tables ordered again.
    void refoldExtensions();
    // Which table of each pair had the keyboard last: 1 or 2, 3 or 4.
    int m_statusLeast = 0; // the status bar's smallest width when last worked out
    // What the last search could not read, at the status bar's right end.
    UnreadableButton *m_unreadableButton = nullptr;
    int m_extensionTable = 1;
    int m_fileTable = 3;
    // Follows the application's focus; ended with this window.
    QMetaObject::Connection m_focusWatch;
};
