// TForm1, the main window: its main menu and pop-up menus, each item wired
// to its handler.
#include "windows/MainWindow.h"
#include "settings/StyleTable.h"
#include "shell/WebAddresses.h"
#include "widgets/GridView.h"

#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

namespace {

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
void addSortItems(QMenu *menu, QObject *owner, const QStringList &names, const QStringList &captions, QAction **keys[3])
{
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

    // The menus open from the keyboard too: Alt+F, Alt+S, Alt+H.
    File1 = MainMenu1->addMenu(QStringLiteral("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    Movetotrashinsteadofdeleting1 = addItem(File1, QStringLiteral("Movetotrashinsteadofdeleting1"),
                                            QStringLiteral("Move to trash instead of deleting"));
    Movetotrashinsteadofdeleting1->setCheckable(true);
    connect(Movetotrashinsteadofdeleting1, &QAction::triggered, this, &TForm1::Movetotrashinsteadofdeleting1Click);
    addSeparator(File1, QStringLiteral("N24"));
    Saveextensiontable1
        = addItem(File1, QStringLiteral("Saveextensiontable1"), QStringLiteral("Save extension table..."));
    connect(Saveextensiontable1, &QAction::triggered, this, &TForm1::Saveextensiontable1Click);
    Savefilelist1 = addItem(File1, QStringLiteral("Savefilelist1"), QStringLiteral("Save file list..."));
    connect(Savefilelist1, &QAction::triggered, this, &TForm1::Savefilelist1Click);
    addSeparator(File1, QStringLiteral("N25"));
    Exit1 = addItem(File1, QStringLiteral("Exit1"), QStringLiteral("Exit"));
    connect(Exit1, &QAction::triggered, this, &TForm1::Exit1Click);

    View1 = MainMenu1->addMenu(QStringLiteral("&View"));
    View1->setObjectName(QStringLiteral("View1"));
    Extensionmap1 = addItem(View1, QStringLiteral("Extensionmap1"), QStringLiteral("Extension map"));
    connect(Extensionmap1, &QAction::triggered, this, &TForm1::Extensionmap1Click);
    m_countOnDiskAction = addItem(View1, QStringLiteral("countOnDiskAction"), QStringLiteral("Count space on disk"));
    m_countOnDiskAction->setCheckable(true);
    connect(m_countOnDiskAction, &QAction::triggered, this, &TForm1::setCountOnDisk);

    Style1 = MainMenu1->addMenu(QStringLiteral("&Style"));
    Style1->setObjectName(QStringLiteral("Style1"));
    StyleGroup = new QActionGroup(this);
    StyleGroup->setExclusive(true);
    QAction **styleItems[9]
        = {&AquaGraphite1, &CyanNight1, &EmeraldLightSlate1, &GoldenGraphite1, &IcebergClassico1, &LavenderClassico1,
           &Light1,        &Luna1,      &MetropolisUIBlack1};
    void (TForm1::*styleHandlers[9])() = {&TForm1::AquaGraphite1Click,
                                          &TForm1::CyanNight1Click,
                                          &TForm1::EmeraldLightSlate1Click,
                                          &TForm1::GoldenGraphite1Click,
                                          &TForm1::IcebergClassico1Click,
                                          &TForm1::LavenderClassico1Click,
                                          &TForm1::Light1Click,
                                          &TForm1::Luna1Click,
                                          &TForm1::MetropolisUIBlack1Click};
    for (int i = 0; i < 9; ++i) {
        const QString name = styleName(i);
        QString objectName = name;
        objectName.remove(u' ');
        QAction *item = addItem(Style1, objectName + u'1', name);
        item->setCheckable(true);
        item->setActionGroup(StyleGroup);
        *styleItems[i] = item;
        connect(item, &QAction::triggered, this, styleHandlers[i]);
    }
    IcebergClassico1->setChecked(true);

    Help1 = MainMenu1->addMenu(QStringLiteral("&Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    Manual1 = addItem(Help1, QStringLiteral("Manual1"), QStringLiteral("Manual"));
    Manual1->setShortcut(QKeySequence::HelpContents);
    Manual1->setShortcutContext(Qt::ApplicationShortcut);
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
    Showfileswithextension1
        = addItem(PopupMenu2, QStringLiteral("Showfileswithextension1"), QStringLiteral("Show files with extension"));
    Showstatus1 = addItem(PopupMenu2, QStringLiteral("Showstatus1"), QStringLiteral("Show status"));
    Cleartables1 = addItem(PopupMenu2, QStringLiteral("Cleartables1"), QStringLiteral("Clear tables"));
    connect(Analyzefilesinfo1, &QAction::triggered, this, &TForm1::Analyzefilesinfo1Click);
    connect(Showfileswithextension1, &QAction::triggered, this, &TForm1::Showfileswithextension1Click);
    connect(Showstatus1, &QAction::triggered, this, &TForm1::Showstatus1Click);
    connect(Cleartables1, &QAction::triggered, this, &TForm1::Cleartables1Click);

    const QStringList extensionCaptions
        = {QStringLiteral("Sort by extension"), QStringLiteral("Sort by files"), QStringLiteral("Sort by amount")};
    const QStringList fileCaptions
        = {QStringLiteral("Sort by filename"), QStringLiteral("Sort by directory"), QStringLiteral("Sort by size")};

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Addtoselected1 = addItem(PopupMenu3, QStringLiteral("Addtoselected1"), QStringLiteral("Add to selected"));
    addSeparator(PopupMenu3, QStringLiteral("N6"));
    Addtoselectedall1 = addItem(PopupMenu3, QStringLiteral("Addtoselectedall1"), QStringLiteral("Add all to selected"));
    addSeparator(PopupMenu3, QStringLiteral("N3"));
    Informationaboutthisextension1 = PopupMenu3->addMenu(QStringLiteral("Information about this extension"));
    Informationaboutthisextension1->setObjectName(QStringLiteral("Informationaboutthisextension1"));
    // The captions name the sites, which are kept with the other addresses.
    Viewatreferencesite1 = addItem(Informationaboutthisextension1, QStringLiteral("Viewatreferencesite1"),
                                   QStringLiteral("View at ") + WebAddresses::ReferenceSite1Name);
    Viewatreferencesite2 = addItem(Informationaboutthisextension1, QStringLiteral("Viewatreferencesite2"),
                                   QStringLiteral("View at ") + WebAddresses::ReferenceSite2Name);
    addSeparator(PopupMenu3, QStringLiteral("N23"));
    {
        QAction **keys[3] = {&Sortbyextension1, &Sortbyfiles1, &Sortbyamount1};
        addSortItems(
            PopupMenu3, this,
            {QStringLiteral("Sortbyextension1"), QStringLiteral("Sortbyfiles1"), QStringLiteral("Sortbyamount1")},
            extensionCaptions, keys);
    }
    addSeparator(PopupMenu3, QStringLiteral("N2"));
    Reverseorder1 = addItem(PopupMenu3, QStringLiteral("Reverseorder1"), QStringLiteral("Reverse order"));
    addSeparator(PopupMenu3, QStringLiteral("N7"));
    Refresh1 = addItem(PopupMenu3, QStringLiteral("Refresh1"), QStringLiteral("Refresh"));

    PopupMenu4 = new QMenu(this);
    PopupMenu4->setObjectName(QStringLiteral("PopupMenu4"));
    Removefromselected1
        = addItem(PopupMenu4, QStringLiteral("Removefromselected1"), QStringLiteral("Remove from selected"));
    addSeparator(PopupMenu4, QStringLiteral("N9"));
    Removefromselectedall1
        = addItem(PopupMenu4, QStringLiteral("Removefromselectedall1"), QStringLiteral("Remove all from selected"));
    addSeparator(PopupMenu4, QStringLiteral("N4"));
    {
        QAction **keys[3] = {&Sortbyextension2, &Sortbyfiles2, &Sortbyamount2};
        addSortItems(
            PopupMenu4, this,
            {QStringLiteral("Sortbyextension2"), QStringLiteral("Sortbyfiles2"), QStringLiteral("Sortbyamount2")},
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
    Copypath1 = addItem(PopupMenu5, QStringLiteral("Copypath1"), QStringLiteral("Copy path"));
    addSeparator(PopupMenu5, QStringLiteral("N11"));
    {
        QAction **keys[3] = {&Sortbyfilename1, &Sortbydirectory1, &Sortbysize1};
        addSortItems(
            PopupMenu5, this,
            {QStringLiteral("Sortbyfilename1"), QStringLiteral("Sortbydirectory1"), QStringLiteral("Sortbysize1")},
            fileCaptions, keys);
    }
    addSeparator(PopupMenu5, QStringLiteral("N12"));
    Reverseorder3 = addItem(PopupMenu5, QStringLiteral("Reverseorder3"), QStringLiteral("Reverse order"));
    addSeparator(PopupMenu5, QStringLiteral("N13"));
    Refresh3 = addItem(PopupMenu5, QStringLiteral("Refresh3"), QStringLiteral("Refresh"));

    PopupMenu6 = new QMenu(this);
    PopupMenu6->setObjectName(QStringLiteral("PopupMenu6"));
    Removefromselected2
        = addItem(PopupMenu6, QStringLiteral("Removefromselected2"), QStringLiteral("Remove from selected"));
    addSeparator(PopupMenu6, QStringLiteral("N14"));
    Removeallfromselected1
        = addItem(PopupMenu6, QStringLiteral("Removeallfromselected1"), QStringLiteral("Remove all from selected"));
    addSeparator(PopupMenu6, QStringLiteral("N15"));
    Open2 = addItem(PopupMenu6, QStringLiteral("Open2"), QStringLiteral("Open"));
    Showinfolder2 = addItem(PopupMenu6, QStringLiteral("Showinfolder2"), QStringLiteral("Show in folder"));
    Copypath2 = addItem(PopupMenu6, QStringLiteral("Copypath2"), QStringLiteral("Copy path"));
    addSeparator(PopupMenu6, QStringLiteral("N22"));
    {
        QAction **keys[3] = {&Sortbyfilename2, &Sortbydirectory2, &Sortbysize2};
        addSortItems(
            PopupMenu6, this,
            {QStringLiteral("Sortbyfilename2"), QStringLiteral("Sortbydirectory2"), QStringLiteral("Sortbysize2")},
            fileCaptions, keys);
    }
    addSeparator(PopupMenu6, QStringLiteral("N16"));
    Reverseorder4 = addItem(PopupMenu6, QStringLiteral("Reverseorder4"), QStringLiteral("Reverse order"));
    addSeparator(PopupMenu6, QStringLiteral("N17"));
    Refresh4 = addItem(PopupMenu6, QStringLiteral("Refresh4"), QStringLiteral("Refresh"));

    for (QAction *item : {Reverseorder1, Reverseorder2, Reverseorder3, Reverseorder4})
        item->setCheckable(true); // auto-check: toggles before its handler runs

    const auto wire
        = [this](QAction *item, void (TForm1::*handler)()) { connect(item, &QAction::triggered, this, handler); };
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
    wire(Copypath1, &TForm1::Copypath1Click);
    wire(Sortbyfilename1, &TForm1::Sortbyfilename1Click);
    wire(Sortbydirectory1, &TForm1::Sortbydirectory1Click);
    wire(Sortbysize1, &TForm1::Sortbysize1Click);
    wire(Reverseorder3, &TForm1::Reverseorder3Click);
    wire(Refresh3, &TForm1::Refresh3Click);
    wire(Removefromselected2, &TForm1::StringGrid4DblClick);
    wire(Removeallfromselected1, &TForm1::Removeallfromselected1Click);
    wire(Open2, &TForm1::Open2Click);
    wire(Showinfolder2, &TForm1::Showinfolder2Click);
    wire(Copypath2, &TForm1::Copypath2Click);
    wire(Sortbyfilename2, &TForm1::Sortbyfilename2Click);
    wire(Sortbydirectory2, &TForm1::Sortbydirectory2Click);
    wire(Sortbysize2, &TForm1::Sortbysize2Click);
    wire(Reverseorder4, &TForm1::Reverseorder4Click);
    wire(Refresh4, &TForm1::Refresh4Click);

    StringGrid1->setPopupMenu(PopupMenu3);
    StringGrid2->setPopupMenu(PopupMenu4);
    StringGrid3->setPopupMenu(PopupMenu5);
    StringGrid4->setPopupMenu(PopupMenu6);
}
