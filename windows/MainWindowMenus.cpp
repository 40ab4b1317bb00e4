// MainWindow, the main window: its main menu and pop-up menus, each item wired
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

void MainWindow::buildMenus()
{
    QMenuBar *m_menuBar = menuBar();
    m_menuBar->setObjectName(QStringLiteral("menuBar"));

    // The menus open from the keyboard too: Alt+F, Alt+S, Alt+H.
    m_fileMenu = m_menuBar->addMenu(QStringLiteral("&File"));
    m_fileMenu->setObjectName(QStringLiteral("fileMenu"));
    m_moveToTrashAction = addItem(m_fileMenu, QStringLiteral("moveToTrashAction"),
                                            QStringLiteral("Move to trash instead of deleting"));
    m_moveToTrashAction->setCheckable(true);
    connect(m_moveToTrashAction, &QAction::triggered, this, &MainWindow::toggleMoveToTrash);
    addSeparator(m_fileMenu, QStringLiteral("N24"));
    m_saveExtensionTableAction
        = addItem(m_fileMenu, QStringLiteral("saveExtensionTableAction"), QStringLiteral("Save extension table..."));
    connect(m_saveExtensionTableAction, &QAction::triggered, this, &MainWindow::saveExtensionTable);
    m_saveFileListAction = addItem(m_fileMenu, QStringLiteral("saveFileListAction"), QStringLiteral("Save file list..."));
    connect(m_saveFileListAction, &QAction::triggered, this, &MainWindow::saveFileList);
    addSeparator(m_fileMenu, QStringLiteral("N25"));
    m_exitAction = addItem(m_fileMenu, QStringLiteral("exitAction"), QStringLiteral("Exit"));
    connect(m_exitAction, &QAction::triggered, this, &MainWindow::exitWithoutSaving);

    m_viewMenu = m_menuBar->addMenu(QStringLiteral("&View"));
    m_viewMenu->setObjectName(QStringLiteral("viewMenu"));
    m_extensionMapAction = addItem(m_viewMenu, QStringLiteral("extensionMapAction"), QStringLiteral("Extension map"));
    connect(m_extensionMapAction, &QAction::triggered, this, &MainWindow::showExtensionMap);
    m_countOnDiskAction = addItem(m_viewMenu, QStringLiteral("countOnDiskAction"), QStringLiteral("Count space on disk"));
    m_countOnDiskAction->setCheckable(true);
    connect(m_countOnDiskAction, &QAction::triggered, this, &MainWindow::setCountOnDisk);

    m_styleMenu = m_menuBar->addMenu(QStringLiteral("&Style"));
    m_styleMenu->setObjectName(QStringLiteral("styleMenu"));
    m_styleGroup = new QActionGroup(this);
    m_styleGroup->setExclusive(true);
    QAction **styleItems[9]
        = {&m_aquaGraphiteAction, &m_cyanNightAction, &m_emeraldLightSlateAction, &m_goldenGraphiteAction, &m_icebergClassicoAction, &m_lavenderClassicoAction,
           &m_lightAction,        &m_lunaAction,      &m_metropolisUIBlackAction};
    void (MainWindow::*styleHandlers[9])() = {&MainWindow::useAquaGraphiteStyle,
                                          &MainWindow::useCyanNightStyle,
                                          &MainWindow::useEmeraldLightSlateStyle,
                                          &MainWindow::useGoldenGraphiteStyle,
                                          &MainWindow::useIcebergClassicoStyle,
                                          &MainWindow::useLavenderClassicoStyle,
                                          &MainWindow::useLightStyle,
                                          &MainWindow::useLunaStyle,
                                          &MainWindow::useMetropolisUIBlackStyle};
    for (int i = 0; i < 9; ++i) {
        const QString name = styleName(i);
        QString objectName = name;
        objectName.remove(u' ');
        QAction *item = addItem(m_styleMenu, objectName + u'1', name);
        item->setCheckable(true);
        item->setActionGroup(m_styleGroup);
        *styleItems[i] = item;
        connect(item, &QAction::triggered, this, styleHandlers[i]);
    }
    m_icebergClassicoAction->setChecked(true);

    m_helpMenu = m_menuBar->addMenu(QStringLiteral("&Help"));
    m_helpMenu->setObjectName(QStringLiteral("helpMenu"));
    m_manualAction = addItem(m_helpMenu, QStringLiteral("manualAction"), QStringLiteral("Manual"));
    m_manualAction->setShortcut(QKeySequence::HelpContents);
    m_manualAction->setShortcutContext(Qt::ApplicationShortcut);
    addSeparator(m_helpMenu, QStringLiteral("N18"));
    m_onlineHelpAction = addItem(m_helpMenu, QStringLiteral("onlineHelpAction"), QStringLiteral("On-line help"));
    addSeparator(m_helpMenu, QStringLiteral("N19"));
    m_aboutAction = addItem(m_helpMenu, QStringLiteral("aboutAction"), QStringLiteral("About program"));
    connect(m_manualAction, &QAction::triggered, this, &MainWindow::openManual);
    connect(m_onlineHelpAction, &QAction::triggered, this, &MainWindow::openOnlineHelp);
    connect(m_aboutAction, &QAction::triggered, this, &MainWindow::showAbout);

    m_placesMenu = new QMenu(this);
    m_placesMenu->setObjectName(QStringLiteral("placesMenu"));
    m_removePlaceAction = addItem(m_placesMenu, QStringLiteral("removePlaceAction"), QStringLiteral("Delete from list"));
    addSeparator(m_placesMenu, QStringLiteral("N1"));
    m_clearPlacesAction = addItem(m_placesMenu, QStringLiteral("clearPlacesAction"), QStringLiteral("Clear list"));
    connect(m_removePlaceAction, &QAction::triggered, this, &MainWindow::removeSelectedPlace);
    connect(m_clearPlacesAction, &QAction::triggered, this, &MainWindow::clearPlaces);

    m_commandsMenu = new QMenu(this);
    m_commandsMenu->setObjectName(QStringLiteral("commandsMenu"));
    m_analyzeAction = addItem(m_commandsMenu, QStringLiteral("analyzeAction"), QStringLiteral("Analyze files info"));
    m_listFilesAction
        = addItem(m_commandsMenu, QStringLiteral("listFilesAction"), QStringLiteral("Show files with extension"));
    m_statusSummaryAction = addItem(m_commandsMenu, QStringLiteral("statusSummaryAction"), QStringLiteral("Show status"));
    m_clearTablesAction = addItem(m_commandsMenu, QStringLiteral("clearTablesAction"), QStringLiteral("Clear tables"));
    connect(m_analyzeAction, &QAction::triggered, this, &MainWindow::analyzeFileList);
    connect(m_listFilesAction, &QAction::triggered, this, &MainWindow::listFilesOfCurrentExtension);
    connect(m_statusSummaryAction, &QAction::triggered, this, &MainWindow::updateStatusSummary);
    connect(m_clearTablesAction, &QAction::triggered, this, &MainWindow::clearTables);

    const QStringList extensionCaptions
        = {QStringLiteral("Sort by extension"), QStringLiteral("Sort by files"), QStringLiteral("Sort by amount")};
    const QStringList fileCaptions
        = {QStringLiteral("Sort by filename"), QStringLiteral("Sort by directory"), QStringLiteral("Sort by size")};

    m_availableExtensionsMenu = new QMenu(this);
    m_availableExtensionsMenu->setObjectName(QStringLiteral("availableExtensionsMenu"));
    m_addExtensionsAction = addItem(m_availableExtensionsMenu, QStringLiteral("addExtensionsAction"), QStringLiteral("Add to selected"));
    addSeparator(m_availableExtensionsMenu, QStringLiteral("N6"));
    m_addAllExtensionsAction = addItem(m_availableExtensionsMenu, QStringLiteral("addAllExtensionsAction"), QStringLiteral("Add all to selected"));
    addSeparator(m_availableExtensionsMenu, QStringLiteral("N3"));
    m_extensionInfoMenu = m_availableExtensionsMenu->addMenu(QStringLiteral("Information about this extension"));
    m_extensionInfoMenu->setObjectName(QStringLiteral("extensionInfoMenu"));
    // The captions name the sites, which are kept with the other addresses.
    m_firstReferenceSiteAction = addItem(m_extensionInfoMenu, QStringLiteral("firstReferenceSiteAction"),
                                   QStringLiteral("View at ") + WebAddresses::ReferenceSite1Name);
    m_secondReferenceSiteAction = addItem(m_extensionInfoMenu, QStringLiteral("secondReferenceSiteAction"),
                                   QStringLiteral("View at ") + WebAddresses::ReferenceSite2Name);
    addSeparator(m_availableExtensionsMenu, QStringLiteral("N23"));
    {
        QAction **keys[3] = {&m_sortAvailableExtensionsByNameAction, &m_sortAvailableExtensionsByFilesAction, &m_sortAvailableExtensionsByAmountAction};
        addSortItems(
            m_availableExtensionsMenu, this,
            {QStringLiteral("sortAvailableExtensionsByNameAction"), QStringLiteral("sortAvailableExtensionsByFilesAction"), QStringLiteral("sortAvailableExtensionsByAmountAction")},
            extensionCaptions, keys);
    }
    addSeparator(m_availableExtensionsMenu, QStringLiteral("N2"));
    m_reverseAvailableExtensionsAction = addItem(m_availableExtensionsMenu, QStringLiteral("reverseAvailableExtensionsAction"), QStringLiteral("Reverse order"));
    addSeparator(m_availableExtensionsMenu, QStringLiteral("N7"));
    m_reorderAvailableExtensionsAction = addItem(m_availableExtensionsMenu, QStringLiteral("reorderAvailableExtensionsAction"), QStringLiteral("Refresh"));

    m_selectedExtensionsMenu = new QMenu(this);
    m_selectedExtensionsMenu->setObjectName(QStringLiteral("selectedExtensionsMenu"));
    m_removeExtensionsAction
        = addItem(m_selectedExtensionsMenu, QStringLiteral("removeExtensionsAction"), QStringLiteral("Remove from selected"));
    addSeparator(m_selectedExtensionsMenu, QStringLiteral("N9"));
    m_removeAllExtensionsAction
        = addItem(m_selectedExtensionsMenu, QStringLiteral("removeAllExtensionsAction"), QStringLiteral("Remove all from selected"));
    addSeparator(m_selectedExtensionsMenu, QStringLiteral("N4"));
    {
        QAction **keys[3] = {&m_sortSelectedExtensionsByNameAction, &m_sortSelectedExtensionsByFilesAction, &m_sortSelectedExtensionsByAmountAction};
        addSortItems(
            m_selectedExtensionsMenu, this,
            {QStringLiteral("sortSelectedExtensionsByNameAction"), QStringLiteral("sortSelectedExtensionsByFilesAction"), QStringLiteral("sortSelectedExtensionsByAmountAction")},
            extensionCaptions, keys);
    }
    addSeparator(m_selectedExtensionsMenu, QStringLiteral("N5"));
    m_reverseSelectedExtensionsAction = addItem(m_selectedExtensionsMenu, QStringLiteral("reverseSelectedExtensionsAction"), QStringLiteral("Reverse order"));
    addSeparator(m_selectedExtensionsMenu, QStringLiteral("N8"));
    m_reorderSelectedExtensionsAction = addItem(m_selectedExtensionsMenu, QStringLiteral("reorderSelectedExtensionsAction"), QStringLiteral("Refresh"));

    m_availableFilesMenu = new QMenu(this);
    m_availableFilesMenu->setObjectName(QStringLiteral("availableFilesMenu"));
    m_addFilesAction = addItem(m_availableFilesMenu, QStringLiteral("addFilesAction"), QStringLiteral("Add to selected"));
    addSeparator(m_availableFilesMenu, QStringLiteral("N21"));
    m_addAllFilesAction = addItem(m_availableFilesMenu, QStringLiteral("addAllFilesAction"), QStringLiteral("Add all to selected"));
    addSeparator(m_availableFilesMenu, QStringLiteral("N10"));
    m_openAvailableFileAction = addItem(m_availableFilesMenu, QStringLiteral("openAvailableFileAction"), QStringLiteral("Open"));
    m_showAvailableFileInFolderAction = addItem(m_availableFilesMenu, QStringLiteral("showAvailableFileInFolderAction"), QStringLiteral("Show in folder"));
    m_copyAvailableFilePathAction = addItem(m_availableFilesMenu, QStringLiteral("copyAvailableFilePathAction"), QStringLiteral("Copy path"));
    addSeparator(m_availableFilesMenu, QStringLiteral("N11"));
    {
        QAction **keys[3] = {&m_sortAvailableFilesByNameAction, &m_sortAvailableFilesByFolderAction, &m_sortAvailableFilesBySizeAction};
        addSortItems(
            m_availableFilesMenu, this,
            {QStringLiteral("sortAvailableFilesByNameAction"), QStringLiteral("sortAvailableFilesByFolderAction"), QStringLiteral("sortAvailableFilesBySizeAction")},
            fileCaptions, keys);
    }
    addSeparator(m_availableFilesMenu, QStringLiteral("N12"));
    m_reverseAvailableFilesAction = addItem(m_availableFilesMenu, QStringLiteral("reverseAvailableFilesAction"), QStringLiteral("Reverse order"));
    addSeparator(m_availableFilesMenu, QStringLiteral("N13"));
    m_reorderAvailableFilesAction = addItem(m_availableFilesMenu, QStringLiteral("reorderAvailableFilesAction"), QStringLiteral("Refresh"));

    m_selectedFilesMenu = new QMenu(this);
    m_selectedFilesMenu->setObjectName(QStringLiteral("selectedFilesMenu"));
    m_removeFilesAction
        = addItem(m_selectedFilesMenu, QStringLiteral("removeFilesAction"), QStringLiteral("Remove from selected"));
    addSeparator(m_selectedFilesMenu, QStringLiteral("N14"));
    m_removeAllFilesAction
        = addItem(m_selectedFilesMenu, QStringLiteral("removeAllFilesAction"), QStringLiteral("Remove all from selected"));
    addSeparator(m_selectedFilesMenu, QStringLiteral("N15"));
    m_openSelectedFileAction = addItem(m_selectedFilesMenu, QStringLiteral("openSelectedFileAction"), QStringLiteral("Open"));
    m_showSelectedFileInFolderAction = addItem(m_selectedFilesMenu, QStringLiteral("showSelectedFileInFolderAction"), QStringLiteral("Show in folder"));
    m_copySelectedFilePathAction = addItem(m_selectedFilesMenu, QStringLiteral("copySelectedFilePathAction"), QStringLiteral("Copy path"));
    addSeparator(m_selectedFilesMenu, QStringLiteral("N22"));
    {
        QAction **keys[3] = {&m_sortSelectedFilesByNameAction, &m_sortSelectedFilesByFolderAction, &m_sortSelectedFilesBySizeAction};
        addSortItems(
            m_selectedFilesMenu, this,
            {QStringLiteral("sortSelectedFilesByNameAction"), QStringLiteral("sortSelectedFilesByFolderAction"), QStringLiteral("sortSelectedFilesBySizeAction")},
            fileCaptions, keys);
    }
    addSeparator(m_selectedFilesMenu, QStringLiteral("N16"));
    m_reverseSelectedFilesAction = addItem(m_selectedFilesMenu, QStringLiteral("reverseSelectedFilesAction"), QStringLiteral("Reverse order"));
    addSeparator(m_selectedFilesMenu, QStringLiteral("N17"));
    m_reorderSelectedFilesAction = addItem(m_selectedFilesMenu, QStringLiteral("reorderSelectedFilesAction"), QStringLiteral("Refresh"));

    for (QAction *item : {m_reverseAvailableExtensionsAction, m_reverseSelectedExtensionsAction, m_reverseAvailableFilesAction, m_reverseSelectedFilesAction})
        item->setCheckable(true); // auto-check: toggles before its handler runs

    const auto wire
        = [this](QAction *item, void (MainWindow::*handler)()) { connect(item, &QAction::triggered, this, handler); };
    wire(m_addExtensionsAction, &MainWindow::addHighlightedExtensions);
    wire(m_addAllExtensionsAction, &MainWindow::addAllExtensions);
    wire(m_firstReferenceSiteAction, &MainWindow::viewAtFirstReferenceSite);
    wire(m_secondReferenceSiteAction, &MainWindow::viewAtSecondReferenceSite);
    wire(m_sortAvailableExtensionsByNameAction, &MainWindow::sortAvailableExtensionsByName);
    wire(m_sortAvailableExtensionsByFilesAction, &MainWindow::sortAvailableExtensionsByFiles);
    wire(m_sortAvailableExtensionsByAmountAction, &MainWindow::sortAvailableExtensionsByAmount);
    wire(m_reverseAvailableExtensionsAction, &MainWindow::reverseAvailableExtensions);
    wire(m_reorderAvailableExtensionsAction, &MainWindow::reorderAvailableExtensions);
    wire(m_removeExtensionsAction, &MainWindow::removeHighlightedExtensions);
    wire(m_removeAllExtensionsAction, &MainWindow::removeAllExtensions);
    wire(m_sortSelectedExtensionsByNameAction, &MainWindow::sortSelectedExtensionsByName);
    wire(m_sortSelectedExtensionsByFilesAction, &MainWindow::sortSelectedExtensionsByFiles);
    wire(m_sortSelectedExtensionsByAmountAction, &MainWindow::sortSelectedExtensionsByAmount);
    wire(m_reverseSelectedExtensionsAction, &MainWindow::reverseSelectedExtensions);
    wire(m_reorderSelectedExtensionsAction, &MainWindow::reorderSelectedExtensions);
    wire(m_addFilesAction, &MainWindow::addHighlightedFiles);
    wire(m_addAllFilesAction, &MainWindow::addAllFiles);
    wire(m_openAvailableFileAction, &MainWindow::openAvailableFile);
    wire(m_showAvailableFileInFolderAction, &MainWindow::showAvailableFileInFolder);
    wire(m_copyAvailableFilePathAction, &MainWindow::copyAvailableFilePath);
    wire(m_sortAvailableFilesByNameAction, &MainWindow::sortAvailableFilesByName);
    wire(m_sortAvailableFilesByFolderAction, &MainWindow::sortAvailableFilesByFolder);
    wire(m_sortAvailableFilesBySizeAction, &MainWindow::sortAvailableFilesBySize);
    wire(m_reverseAvailableFilesAction, &MainWindow::reverseAvailableFiles);
    wire(m_reorderAvailableFilesAction, &MainWindow::reorderAvailableFiles);
    wire(m_removeFilesAction, &MainWindow::removeHighlightedFiles);
    wire(m_removeAllFilesAction, &MainWindow::removeAllFiles);
    wire(m_openSelectedFileAction, &MainWindow::openSelectedFile);
    wire(m_showSelectedFileInFolderAction, &MainWindow::showSelectedFileInFolder);
    wire(m_copySelectedFilePathAction, &MainWindow::copySelectedFilePath);
    wire(m_sortSelectedFilesByNameAction, &MainWindow::sortSelectedFilesByName);
    wire(m_sortSelectedFilesByFolderAction, &MainWindow::sortSelectedFilesByFolder);
    wire(m_sortSelectedFilesBySizeAction, &MainWindow::sortSelectedFilesBySize);
    wire(m_reverseSelectedFilesAction, &MainWindow::reverseSelectedFiles);
    wire(m_reorderSelectedFilesAction, &MainWindow::reorderSelectedFiles);

    m_availableExtensionsView->setPopupMenu(m_availableExtensionsMenu);
    m_selectedExtensionsView->setPopupMenu(m_selectedExtensionsMenu);
    m_availableFilesView->setPopupMenu(m_availableFilesMenu);
    m_selectedFilesView->setPopupMenu(m_selectedFilesMenu);
}
