/*
 * Builds the program's main window around the Workspace it is given. It has three columns in
 * nested splitters: a folder picker over the list of places, the available and selected extension
 * grids, and the available and selected file grids. The constructor's order matters. The image
 * list comes before the layout because the buttons take their icons from it. The layout comes
 * before the menus because the menus attach popups to its grids. The menus come before the
 * settings because the stored style is matched against the Style items. The Style menu's check
 * mark is the one source of the cell palette and of the name written back when the window closes.
 * A refused write keeps the window open.
 */
#include "app/Unit1.h"
#include "app/ImageList.h"
#include "app/Settings.h"
#include "app/StyleTable.h"
#include "app/Styles.h"
#include "app/Workspace.h"
#include "platform/Dialogs.h"
#include "platform/GridView.h"
#include "scan/Places.h"
#include "scan/ScanController.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A column holder with no margins and 4 pixels between children; callers fill it through its
// layout(). That 4 is part of the 39-pixel allowance in the splitter sizes of buildLayout.
QWidget *plainPanel(QWidget *parent = nullptr)
{
    auto *panel = new QWidget(parent);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    return panel;
}

// Every glyph button is 35 pixels high with a 16×16 icon; that height plus the panel's 4-pixel
// spacing gives the 39 subtracted in the splitter sizes.
QPushButton *glyphButton(const QString &caption, const QIcon &glyph)
{
    auto *button = new QPushButton(glyph, caption);
    button->setFixedHeight(35);
    button->setIconSize(QSize(16, 16));
    return button;
}

// The grid fills the group box with a 4-pixel frame, matching the box of selected places.
QGroupBox *gridBox(const QString &caption, GridView *grid)
{
    auto *box = new QGroupBox(caption);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(grid);
    return box;
}

} // namespace

TForm1::TForm1(Workspace &workspace, QWidget *parent)
    : QMainWindow(parent)
    , ws(workspace)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quorvex"));
    // setFont on the main window reaches every child widget that sets no font of its own, so the
    // whole window uses 8-point Tahoma.
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    setFont(font);

    // The table headers and widths are set up with the tables themselves.
    ws.DeletedFileCount = 0;
    ws.DeletedSize = 0;
    // Must come before buildLayout, which takes the icons of the four glyph buttons from this list
    // by index, 0 to 3.
    ImageList1 = makeImageList1();

    // buildMenus attaches its popup menus to the grids made here, and readSettings needs the Style
    // items made there, so these three calls keep this order.
    buildLayout();
    buildMenus();
    bindStatusBar();

    Scanner = new ScanController(ws, this);

    // Set before readSettings, which derives the settings file path from it; closeEvent derives
    // the same path again.
    ws.ProgramFolder = Settings::programFolder();
    readSettings();

    // Ticks once a second from construction on, for as long as the window lives.
    Timer2 = new QTimer(this);
    Timer2->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, &TForm1::Timer2Timer);
    Timer2->start();

    // The central area gets the 966 × 552 that the splitter sizes in buildLayout are worked out
    // from, plus whatever height the menu bar and status bar ask for.
    resize(966, 552 + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
}

TForm1::~TForm1() = default;

// Only stores the four windows; until it is called those members hold whatever value the class
// gave them.
void TForm1::attachWindows(TForm2 *form2, TAboutBox *aboutBox, TForm5 *form5, TForm4 *form4)
{
    Form2 = form2;
    AboutBox = aboutBox;
    Form5 = form5;
    Form4 = form4;
}

void TForm1::buildLayout()
{
    // Left column: folder picker over the places list.
    Panel2 = plainPanel();
    DriveComboBox1 = new DriveComboBox;
    DirectoryListBox1 = new DirectoryListBox;
    // Links the drive choice to the folder list below it.
    DriveComboBox1->bind(DirectoryListBox1);
    BitBtn3 = glyphButton(QStringLiteral("Add to selected places"), ImageList1.value(0));
    Panel2->layout()->addWidget(DriveComboBox1);
    Panel2->layout()->addWidget(DirectoryListBox1);
    Panel2->layout()->addWidget(BitBtn3);

    Panel3 = plainPanel();
    GroupBox1 = new QGroupBox(QStringLiteral("Selected places"));
    auto *placesLayout = new QVBoxLayout(GroupBox1);
    placesLayout->setContentsMargins(4, 4, 4, 4);
    ListBox1 = new QListWidget;
    ListBox1->setUniformItemSizes(true);
    ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    placesLayout->addWidget(ListBox1);
    BitBtn1 = glyphButton(QStringLiteral("Search"), ImageList1.value(1));
    Panel3->layout()->addWidget(GroupBox1);
    Panel3->layout()->addWidget(BitBtn1);

    Splitter1 = new QSplitter(Qt::Vertical);
    Splitter1->addWidget(Panel2);
    Splitter1->addWidget(Panel3);
    Splitter1->setChildrenCollapsible(false);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    // 552 − 171 = 381 pixels go to the folder picker and 171 to the places box. With stretch 1 and
    // 0, any later growth goes to the picker.
    Splitter1->setSizes({552 - 171, 171});
    Panel1 = plainPanel();
    Panel1->layout()->addWidget(Splitter1);

    // Middle column: the extension tables.
    StringGrid1 = new GridView;
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGrid(&ws.StringGrid1);
    StringGrid2 = new GridView;
    StringGrid2->setObjectName(QStringLiteral("StringGrid2"));
    StringGrid2->setGrid(&ws.StringGrid2);
    GroupBox2 = gridBox(QStringLiteral("Available extensions"), StringGrid1);
    GroupBox3 = gridBox(QStringLiteral("Selected extensions"), StringGrid2);
    Splitter2 = new QSplitter(Qt::Vertical);
    Splitter2->addWidget(GroupBox2);
    Splitter2->addWidget(GroupBox3);
    Splitter2->setChildrenCollapsible(false);
    Splitter2->setStretchFactor(0, 1);
    Splitter2->setStretchFactor(1, 0);
    // 552 − 233 − 39 = 280 for the available extensions and 233 for the selected ones. The 39
    // leaves room for the 35-pixel delete button and the panel's 4-pixel spacing under the
    // splitter.
    Splitter2->setSizes({552 - 233 - 39, 233});
    BitBtn2 = glyphButton(QStringLiteral("Delete garbage files with selected extensions"), ImageList1.value(2));
    Panel4 = plainPanel();
    Panel4->layout()->addWidget(Splitter2);
    Panel4->layout()->addWidget(BitBtn2);

    // Right column: the file tables.
    StringGrid3 = new GridView;
    StringGrid3->setObjectName(QStringLiteral("StringGrid3"));
    StringGrid3->setGrid(&ws.StringGrid3);
    StringGrid4 = new GridView;
    StringGrid4->setObjectName(QStringLiteral("StringGrid4"));
    StringGrid4->setGrid(&ws.StringGrid4);
    GroupBox4 = gridBox(QStringLiteral("Available files"), StringGrid3);
    GroupBox5 = gridBox(QStringLiteral("Selected files"), StringGrid4);
    Splitter5 = new QSplitter(Qt::Vertical);
    Splitter5->addWidget(GroupBox4);
    Splitter5->addWidget(GroupBox5);
    Splitter5->setChildrenCollapsible(false);
    Splitter5->setStretchFactor(0, 1);
    Splitter5->setStretchFactor(1, 0);
    // As for the extensions: 552 − 230 − 39 = 283 for the available files and 230 for the selected
    // ones, above the 35-pixel button.
    Splitter5->setSizes({552 - 230 - 39, 230});
    BitBtn4 = glyphButton(QStringLiteral("Delete selected files"), ImageList1.value(3));
    Panel5 = plainPanel();
    Panel5->layout()->addWidget(Splitter5);
    Panel5->layout()->addWidget(BitBtn4);

    // Splitter3 sits between the first and second column, Splitter4 between
    // the second and the third.
    Splitter3 = new QSplitter(Qt::Horizontal);
    Splitter3->addWidget(Panel1);
    Splitter3->addWidget(Panel4);
    Splitter3->setChildrenCollapsible(false);
    Splitter3->setSizes({300, 349});
    Splitter4 = new QSplitter(Qt::Horizontal);
    Splitter4->addWidget(Splitter3);
    Splitter4->addWidget(Panel5);
    Splitter4->setChildrenCollapsible(false);
    Splitter4->setStretchFactor(0, 0);
    Splitter4->setStretchFactor(1, 1);
    // The left part covers both inner columns and the handle between them, 649 pixels plus that
    // handle. The file column gets 966 − 649 = 317. Stretch 0 and 1 give any extra width to the
    // file column alone.
    Splitter4->setSizes({300 + 349 + Splitter3->handleWidth(), 966 - 300 - 349});

    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(Splitter4);
    setCentralWidget(central);

    connect(BitBtn3, &QPushButton::clicked, this, &TForm1::BitBtn3Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm1::BitBtn2Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TForm1::BitBtn4Click);
    // A double-click on a place does the same as "Delete from list" in its popup menu.
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TForm1::Deletefromlist1Click);
    // PopupMenu1 is made later, in buildMenus, but the lambda reads the member only when a menu is
    // requested. The point is mapped from viewport coordinates to the screen so the menu opens
    // under the cursor.
    connect(ListBox1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->exec(ListBox1->viewport()->mapToGlobal(at)); });

    connect(StringGrid1, &GridView::cellSelected, this, &TForm1::StringGrid1Click);
    connect(StringGrid2, &GridView::cellSelected, this, &TForm1::StringGrid2Click);
    connect(StringGrid1, &GridView::gridDoubleClicked, this, &TForm1::StringGrid1DblClick);
    connect(StringGrid2, &GridView::gridDoubleClicked, this, &TForm1::StringGrid2DblClick);
    connect(StringGrid3, &GridView::gridDoubleClicked, this, &TForm1::StringGrid3DblClick);
    connect(StringGrid4, &GridView::gridDoubleClicked, this, &TForm1::StringGrid4DblClick);
    using namespace std::placeholders;
    // The five placeholders pass every argument of the grid's draw callback on to the handler of
    // the same grid.
    StringGrid1->setDrawCell(std::bind(&TForm1::StringGrid1DrawCell, this, _1, _2, _3, _4, _5));
    StringGrid2->setDrawCell(std::bind(&TForm1::StringGrid2DrawCell, this, _1, _2, _3, _4, _5));
    StringGrid3->setDrawCell(std::bind(&TForm1::StringGrid3DrawCell, this, _1, _2, _3, _4, _5));
    StringGrid4->setDrawCell(std::bind(&TForm1::StringGrid4DrawCell, this, _1, _2, _3, _4, _5));
}

namespace {

// The object name lets each item be found by name, for instance with findChild.
QAction *addItem(QMenu *menu, const QString &objectName, const QString &caption)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(objectName);
    return action;
}

QAction *addSeparator(QMenu *menu, const QString &objectName)
{
    QAction *action = menu->addSeparator();
    action->setObjectName(objectName);
    return action;
}

// Three radio items of one group, the last one checked, then "Reverse order".
void addSortItems(QMenu *menu, QObject *owner, const QStringList &names, const QStringList &captions,
                  QAction **keys[3])
{
    // The group belongs to `owner`. Exclusive checking lets exactly one of the three sort items
    // stay checked, and `keys` receives them in the order of `names`. `names` and `captions` need
    // at least three entries each.
    auto *group = new QActionGroup(owner);
    group->setExclusive(true);
    for (int i = 0; i < 3; ++i) {
        QAction *item = addItem(menu, names[i], captions[i]);
        item->setCheckable(true);
        item->setActionGroup(group);
        *keys[i] = item;
    }
    (*keys[2])->setChecked(true);
}

} // namespace

void TForm1::buildMenus()
{
    QMenuBar *MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));

    File1 = MainMenu1->addMenu(QStringLiteral("File"));
    File1->setObjectName(QStringLiteral("File1"));
    Exit1 = addItem(File1, QStringLiteral("Exit1"), QStringLiteral("Exit"));
    connect(Exit1, &QAction::triggered, this, &TForm1::Exit1Click);

    Style1 = MainMenu1->addMenu(QStringLiteral("Style"));
    Style1->setObjectName(QStringLiteral("Style1"));
    StyleGroup = new QActionGroup(this);
    StyleGroup->setExclusive(true);
    // The item pointers, the handlers and styleName(i) must all follow the same index order.
    // checkedStyleName and ApplyStyle also rely on it through the order of StyleGroup's actions.
    QAction **styleItems[9] = {&AquaGraphite1, &CyanNight1, &EmeraldLightSlate1, &GoldenGraphite1, &IcebergClassico1,
                               &LavenderClassico1, &Light1, &Luna1, &MetropolisUIBlack1};
    void (TForm1::*styleHandlers[9])() = {
        &TForm1::AquaGraphite1Click, &TForm1::CyanNight1Click, &TForm1::EmeraldLightSlate1Click,
        &TForm1::GoldenGraphite1Click, &TForm1::IcebergClassico1Click, &TForm1::LavenderClassico1Click,
        &TForm1::Light1Click, &TForm1::Luna1Click, &TForm1::MetropolisUIBlack1Click};
    for (int i = 0; i < 9; ++i) {
        const QString name = styleName(i);
        QString objectName = name;
        // The object name is the style name without spaces plus '1': a name "A B" gives "AB1".
        objectName.remove(u' ');
        QAction *item = addItem(Style1, objectName + u'1', name);
        item->setCheckable(true);
        item->setActionGroup(StyleGroup);
        *styleItems[i] = item;
        connect(item, &QAction::triggered, this, styleHandlers[i]);
    }
    // The check mark before any setting is read; readSettings moves it when the stored name
    // matches an item.
    IcebergClassico1->setChecked(true);

    Help1 = MainMenu1->addMenu(QStringLiteral("Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    Manual1 = addItem(Help1, QStringLiteral("Manual1"), QStringLiteral("Manual"));
    addSeparator(Help1, QStringLiteral("N18"));
    Onlinehelp1 = addItem(Help1, QStringLiteral("Onlinehelp1"), QStringLiteral("On-line help"));
    addSeparator(Help1, QStringLiteral("N19"));
    Aboutprogram1 = addItem(Help1, QStringLiteral("Aboutprogram1"), QStringLiteral("About program"));
    connect(Manual1, &QAction::triggered, this, &TForm1::Manual1Click);
    connect(Onlinehelp1, &QAction::triggered, this, &TForm1::Onlinehelp1Click);
    connect(Aboutprogram1, &QAction::triggered, this, &TForm1::Aboutprogram1Click);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Deletefromlist1 = addItem(PopupMenu1, QStringLiteral("Deletefromlist1"), QStringLiteral("Delete from list"));
    addSeparator(PopupMenu1, QStringLiteral("N1"));
    Clearlist1 = addItem(PopupMenu1, QStringLiteral("Clearlist1"), QStringLiteral("Clear list"));
    connect(Deletefromlist1, &QAction::triggered, this, &TForm1::Deletefromlist1Click);
    connect(Clearlist1, &QAction::triggered, this, &TForm1::Clearlist1Click);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Analyzefilesinfo1 = addItem(PopupMenu2, QStringLiteral("Analyzefilesinfo1"), QStringLiteral("Analyze files info"));
    Showfileswithextension1 = addItem(PopupMenu2, QStringLiteral("Showfileswithextension1"),
                                      QStringLiteral("Show files with extension"));
    Showstatus1 = addItem(PopupMenu2, QStringLiteral("Showstatus1"), QStringLiteral("Show status"));
    Cleartables1 = addItem(PopupMenu2, QStringLiteral("Cleartables1"), QStringLiteral("Clear tables"));
    connect(Analyzefilesinfo1, &QAction::triggered, this, &TForm1::Analyzefilesinfo1Click);
    connect(Showfileswithextension1, &QAction::triggered, this, &TForm1::Showfileswithextension1Click);
    connect(Showstatus1, &QAction::triggered, this, &TForm1::Showstatus1Click);
    connect(Cleartables1, &QAction::triggered, this, &TForm1::Cleartables1Click);

    const QStringList extensionCaptions = {QStringLiteral("Sort by extension"), QStringLiteral("Sort by files"),
                                           QStringLiteral("Sort by amount")};
    const QStringList fileCaptions = {QStringLiteral("Sort by filename"), QStringLiteral("Sort by directory"),
                                      QStringLiteral("Sort by size")};

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Addtoselected1 = addItem(PopupMenu3, QStringLiteral("Addtoselected1"), QStringLiteral("Add to selected"));
    addSeparator(PopupMenu3, QStringLiteral("N6"));
    Addtoselectedall1 = addItem(PopupMenu3, QStringLiteral("Addtoselectedall1"), QStringLiteral("Add all to selected"));
    addSeparator(PopupMenu3, QStringLiteral("N3"));
    Informationaboutthisextension1 = PopupMenu3->addMenu(QStringLiteral("Information about this extension"));
    Informationaboutthisextension1->setObjectName(QStringLiteral("Informationaboutthisextension1"));
    Viewatreferencesite1 = addItem(Informationaboutthisextension1, QStringLiteral("Viewatreferencesite1"), QString());
    Viewatreferencesite2 = addItem(Informationaboutthisextension1, QStringLiteral("Viewatreferencesite2"), QString());
    addSeparator(PopupMenu3, QStringLiteral("N23"));
    {
        QAction **keys[3] = {&Sortbyextension1, &Sortbyfiles1, &Sortbyamount1};
        addSortItems(PopupMenu3, this,
                     {QStringLiteral("Sortbyextension1"), QStringLiteral("Sortbyfiles1"),
                      QStringLiteral("Sortbyamount1")},
                     extensionCaptions, keys);
    }
    addSeparator(PopupMenu3, QStringLiteral("N2"));
    Reverseorder1 = addItem(PopupMenu3, QStringLiteral("Reverseorder1"), QStringLiteral("Reverse order"));
    addSeparator(PopupMenu3, QStringLiteral("N7"));
    Refresh1 = addItem(PopupMenu3, QStringLiteral("Refresh1"), QStringLiteral("Refresh"));

    PopupMenu4 = new QMenu(this);
    PopupMenu4->setObjectName(QStringLiteral("PopupMenu4"));
    Removefromselected1 = addItem(PopupMenu4, QStringLiteral("Removefromselected1"),
                                  QStringLiteral("Remove from selected"));
    addSeparator(PopupMenu4, QStringLiteral("N9"));
    Removefromselectedall1 = addItem(PopupMenu4, QStringLiteral("Removefromselectedall1"),
                                     QStringLiteral("Remove all from selected"));
    addSeparator(PopupMenu4, QStringLiteral("N4"));
    {
        QAction **keys[3] = {&Sortbyextension2, &Sortbyfiles2, &Sortbyamount2};
        addSortItems(PopupMenu4, this,
                     {QStringLiteral("Sortbyextension2"), QStringLiteral("Sortbyfiles2"),
                      QStringLiteral("Sortbyamount2")},
                     extensionCaptions, keys);
    }
    addSeparator(PopupMenu4, QStringLiteral("N5"));
    Reverseorder2 = addItem(PopupMenu4, QStringLiteral("Reverseorder2"), QStringLiteral("Reverse order"));
    addSeparator(PopupMenu4, QStringLiteral("N8"));
    Refresh2 = addItem(PopupMenu4, QStringLiteral("Refresh2"), QStringLiteral("Refresh"));

    PopupMenu5 = new QMenu(this);
    PopupMenu5->setObjectName(QStringLiteral("PopupMenu5"));
    Addtoselected2 = addItem(PopupMenu5, QStringLiteral("Addtoselected2"), QStringLiteral("Add to selected"));
    addSeparator(PopupMenu5, QStringLiteral("N21"));
    Addtoselectedall2 = addItem(PopupMenu5, QStringLiteral("Addtoselectedall2"), QStringLiteral("Add all to selected"));
    addSeparator(PopupMenu5, QStringLiteral("N10"));
    Open1 = addItem(PopupMenu5, QStringLiteral("Open1"), QStringLiteral("Open"));
    Showinfolder1 = addItem(PopupMenu5, QStringLiteral("Showinfolder1"), QStringLiteral("Show in folder"));
    addSeparator(PopupMenu5, QStringLiteral("N11"));
    {
        QAction **keys[3] = {&Sortbyfilename1, &Sortbydirectory1, &Sortbysize1};
        addSortItems(PopupMenu5, this,
                     {QStringLiteral("Sortbyfilename1"), QStringLiteral("Sortbydirectory1"),
                      QStringLiteral("Sortbysize1")},
                     fileCaptions, keys);
    }
    addSeparator(PopupMenu5, QStringLiteral("N12"));
    Reverseorder3 = addItem(PopupMenu5, QStringLiteral("Reverseorder3"), QStringLiteral("Reverse order"));
    addSeparator(PopupMenu5, QStringLiteral("N13"));
    Refresh3 = addItem(PopupMenu5, QStringLiteral("Refresh3"), QStringLiteral("Refresh"));

    PopupMenu6 = new QMenu(this);
    PopupMenu6->setObjectName(QStringLiteral("PopupMenu6"));
    Removefromselected2 = addItem(PopupMenu6, QStringLiteral("Removefromselected2"),
                                  QStringLiteral("Remove from selected"));
    addSeparator(PopupMenu6, QStringLiteral("N14"));
    Removeallfromselected1 = addItem(PopupMenu6, QStringLiteral("Removeallfromselected1"),
                                     QStringLiteral("Remove all from selected"));
    addSeparator(PopupMenu6, QStringLiteral("N15"));
    Open2 = addItem(PopupMenu6, QStringLiteral("Open2"), QStringLiteral("Open"));
    Showinfolder2 = addItem(PopupMenu6, QStringLiteral("Showinfolder2"), QStringLiteral("Show in folder"));
    addSeparator(PopupMenu6, QStringLiteral("N22"));
    {
        QAction **keys[3] = {&Sortbyfilename2, &Sortbydirectory2, &Sortbysize2};
        addSortItems(PopupMenu6, this,
                     {QStringLiteral("Sortbyfilename2"), QStringLiteral("Sortbydirectory2"),
                      QStringLiteral("Sortbysize2")},
                     fileCaptions, keys);
    }
    addSeparator(PopupMenu6, QStringLiteral("N16"));
    Reverseorder4 = addItem(PopupMenu6, QStringLiteral("Reverseorder4"), QStringLiteral("Reverse order"));
    addSeparator(PopupMenu6, QStringLiteral("N17"));
    Refresh4 = addItem(PopupMenu6, QStringLiteral("Refresh4"), QStringLiteral("Refresh"));

    for (QAction *item : {Reverseorder1, Reverseorder2, Reverseorder3, Reverseorder4})
        item->setCheckable(true); // auto-check: toggles before its handler runs

    // Each menu item is connected to a handler of this window, which receives it on triggered.
    const auto wire = [this](QAction *item, void (TForm1::*handler)()) {
        connect(item, &QAction::triggered, this, handler);
    };
    // "Add to selected" and "Remove from selected" reuse the double-click handler of their grid,
    // so the menu item and a double-click act alike.
    wire(Addtoselected1, &TForm1::StringGrid1DblClick);
    wire(Addtoselectedall1, &TForm1::Addtoselectedall1Click);
    wire(Viewatreferencesite1, &TForm1::Viewatreferencesite1Click);
    wire(Viewatreferencesite2, &TForm1::Viewatreferencesite2Click);
    wire(Sortbyextension1, &TForm1::Sortbyextension1Click);
    wire(Sortbyfiles1, &TForm1::Sortbyfiles1Click);
    wire(Sortbyamount1, &TForm1::Sortbyamount1Click);
    wire(Reverseorder1, &TForm1::Reverseorder1Click);
    wire(Refresh1, &TForm1::Refresh1Click);
    wire(Removefromselected1, &TForm1::StringGrid2DblClick);
    wire(Removefromselectedall1, &TForm1::Removefromselectedall1Click);
    wire(Sortbyextension2, &TForm1::Sortbyextension2Click);
    wire(Sortbyfiles2, &TForm1::Sortbyfiles2Click);
    wire(Sortbyamount2, &TForm1::Sortbyamount2Click);
    wire(Reverseorder2, &TForm1::Reverseorder2Click);
    wire(Refresh2, &TForm1::Refresh2Click);
    wire(Addtoselected2, &TForm1::StringGrid3DblClick);
    wire(Addtoselectedall2, &TForm1::Addtoselectedall2Click);
    wire(Open1, &TForm1::Open1Click);
    wire(Showinfolder1, &TForm1::Showinfolder1Click);
    wire(Sortbyfilename1, &TForm1::Sortbyfilename1Click);
    wire(Sortbydirectory1, &TForm1::Sortbydirectory1Click);
    wire(Sortbysize1, &TForm1::Sortbysize1Click);
    wire(Reverseorder3, &TForm1::Reverseorder3Click);
    wire(Refresh3, &TForm1::Refresh3Click);
    wire(Removefromselected2, &TForm1::StringGrid4DblClick);
    wire(Removeallfromselected1, &TForm1::Removeallfromselected1Click);
    wire(Open2, &TForm1::Open2Click);
    wire(Showinfolder2, &TForm1::Showinfolder2Click);
    wire(Sortbyfilename2, &TForm1::Sortbyfilename2Click);
    wire(Sortbydirectory2, &TForm1::Sortbydirectory2Click);
    wire(Sortbysize2, &TForm1::Sortbysize2Click);
    wire(Reverseorder4, &TForm1::Reverseorder4Click);
    wire(Refresh4, &TForm1::Refresh4Click);

    // Each grid gets its own popup: PopupMenu3 and 5 for the available extensions and files, 4 and
    // 6 for the selected ones.
    StringGrid1->setPopupMenu(PopupMenu3);
    StringGrid2->setPopupMenu(PopupMenu4);
    StringGrid3->setPopupMenu(PopupMenu5);
    StringGrid4->setPopupMenu(PopupMenu6);
}

void TForm1::bindStatusBar()
{
    // Six panels in this order. The signal's panel index picks the label by the order added here,
    // and panels 0 to 4 centre their text while the last one aligns it left.
    const int widths[6] = {100, 300, 300, 300, 300, 50};
    for (int i = 0; i < 6; ++i) {
        auto *panel = new QLabel;
        panel->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        panel->setTextFormat(Qt::PlainText);
        panel->setFixedWidth(widths[i]);
        panel->setAlignment(i < 5 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        statusBar()->addWidget(panel);
        StatusBar1.append(panel);
    }
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    // Panel texts arrive only through the status object's textChanged signal and are shown as
    // plain text.
    connect(&ws.status, &StatusPanels::textChanged, this,
            [this](int panel, const QString &text) { StatusBar1.value(panel)->setText(text); });
}

void TForm1::Exit1Click()
{
    // Ends the program without the close query, so the settings stay as stored.
    QCoreApplication::exit(0);
}

// The checked style is written first. When that fails, the error is shown and the close is
// ignored, so the window stays open and nothing ends. Only a successful write lets the application
// exit with 0.
void TForm1::closeEvent(QCloseEvent *event)
{
    const QString file = Settings::filePath(ws.ProgramFolder);
    if (!Settings::writeStyle(file, checkedStyleName())) {
        ws.dialogs.showError(QStringLiteral("Unable to write to %1").arg(file), QStringLiteral("Quorvex"));
        event->ignore();
        return;
    }
    event->accept();
    QCoreApplication::exit(0);
}

// Finds the checked item's index among StyleGroup's actions and turns it into its style name; with
// no item checked it gives the default style.
QString TForm1::checkedStyleName() const
{
    const QList<QAction *> items = StyleGroup->actions();
    for (int i = 0; i < items.size(); ++i) {
        if (items[i]->isChecked())
            return styleName(i);
    }
    return styleName(DefaultStyleIndex);
}

// The palette comes from StyleTable at the checked index. With nothing checked the palette keeps
// its old value, yet paletteChanged is still emitted. The four grids and their headers are then
// repainted so the new colours show at once.
void TForm1::ApplyStyle(const QString &name)
{
    // The cell palette follows the check mark, not the name.
    const QList<QAction *> items = StyleGroup->actions();
    for (int i = 0; i < items.size(); ++i) {
        if (items[i]->isChecked()) {
            ws.palette = StyleTable[size_t(i)].palette;
            break;
        }
    }
    Q_EMIT ws.paletteChanged();
    Styles::trySetStyle(name, ws.dialogs);
    for (GridView *grid : {StringGrid1, StringGrid2, StringGrid3, StringGrid4}) {
        grid->viewport()->update();
        grid->horizontalHeader()->viewport()->update();
    }
}

// The default is set first so that readStyle has a fallback for a missing file or key. The stored
// name is matched with exact, case-sensitive equality. A name that matches no item leaves the
// check where buildMenus put it, so the palette follows that item while ApplyStyle still receives
// the stored name.
void TForm1::readSettings()
{
    ws.StyleName = styleName(DefaultStyleIndex);
    ws.StyleName = Settings::readStyle(Settings::filePath(ws.ProgramFolder), ws.StyleName);
    const QList<QAction *> items = StyleGroup->actions();
    for (int i = 0; i < items.size(); ++i) {
        if (styleName(i) == ws.StyleName) {
            items[i]->setChecked(true);
            break;
        }
    }
    ApplyStyle(ws.StyleName);
}

// The check must be set before ApplyStyle, which reads the palette from the checked item rather
// than from `name`.
void TForm1::selectStyle(QAction *item, const QString &name)
{
    item->setChecked(true);
    ApplyStyle(name);
}

// Each handler passes the index of its own position in the Style menu; these indexes must stay in
// the order buildMenus uses for the items.
void TForm1::AquaGraphite1Click() { selectStyle(AquaGraphite1, styleName(0)); }
void TForm1::CyanNight1Click() { selectStyle(CyanNight1, styleName(1)); }
void TForm1::EmeraldLightSlate1Click() { selectStyle(EmeraldLightSlate1, styleName(2)); }
void TForm1::GoldenGraphite1Click() { selectStyle(GoldenGraphite1, styleName(3)); }
void TForm1::IcebergClassico1Click() { selectStyle(IcebergClassico1, styleName(4)); }
void TForm1::LavenderClassico1Click() { selectStyle(LavenderClassico1, styleName(5)); }
void TForm1::Light1Click() { selectStyle(Light1, styleName(6)); }
void TForm1::Luna1Click() { selectStyle(Luna1, styleName(7)); }
void TForm1::MetropolisUIBlack1Click() { selectStyle(MetropolisUIBlack1, styleName(8)); }
