// MainWindow, the main window: its main menu and pop-up menus, each item wired
// to its handler.
#include "windows/MainWindow.h"
#include "settings/StyleTable.h"
#include "shell/WebAddresses.h"
#include "windows/TablePane.h"

#include <QActionGroup>
#include <QKeySequence>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>

namespace {

// Adds an item with its caption and object name and hands it back for the caller to wire.
QAction *addItem(QMenu *menu, const QString &objectName, const QString &caption)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(objectName);
    return action;
}

} // namespace

// Runs after the layout is built, since it uses m_placesList and m_availableExtensionsPane;
// buildFilter then adds to the View menu made here. menuBar() gives the window's own menu bar.
void MainWindow::buildMenus()
{
    QMenuBar *m_menuBar = menuBar();
    m_menuBar->setObjectName(QStringLiteral("menuBar"));

    // The menus open from the keyboard too: Alt+F, Alt+S, Alt+H.
    m_fileMenu = m_menuBar->addMenu(tr("&File"));
    m_fileMenu->setObjectName(QStringLiteral("fileMenu"));
    m_moveToTrashAction
        = addItem(m_fileMenu, QStringLiteral("moveToTrashAction"), tr("Move to trash instead of deleting"));
    // The item is checkable; toggleMoveToTrash makes the check mark follow the choice.
    m_moveToTrashAction->setCheckable(true);
    connect(m_moveToTrashAction, &QAction::triggered, this, &MainWindow::toggleMoveToTrash);
    m_fileMenu->addSeparator();
    m_saveExtensionTableAction
        = addItem(m_fileMenu, QStringLiteral("saveExtensionTableAction"), tr("Save extension table..."));
    connect(m_saveExtensionTableAction, &QAction::triggered, this, &MainWindow::saveExtensionTable);
    m_saveFileListAction = addItem(m_fileMenu, QStringLiteral("saveFileListAction"), tr("Save file list..."));
    connect(m_saveFileListAction, &QAction::triggered, this, &MainWindow::saveFileList);
    m_fileMenu->addSeparator();
    m_exitAction = addItem(m_fileMenu, QStringLiteral("exitAction"), tr("Exit"));
    connect(m_exitAction, &QAction::triggered, this, &MainWindow::exitWithoutSaving);

    m_viewMenu = m_menuBar->addMenu(tr("&View"));
    m_viewMenu->setObjectName(QStringLiteral("viewMenu"));
    m_extensionMapAction = addItem(m_viewMenu, QStringLiteral("extensionMapAction"), tr("Extension map"));
    connect(m_extensionMapAction, &QAction::triggered, this, &MainWindow::showExtensionMap);
    m_countOnDiskAction = addItem(m_viewMenu, QStringLiteral("countOnDiskAction"), tr("Count space on disk"));
    m_countOnDiskAction->setCheckable(true);
    // triggered passes the new check state, so setCountOnDisk gets on or off directly.
    connect(m_countOnDiskAction, &QAction::triggered, this, &MainWindow::setCountOnDisk);

    m_styleMenu = m_menuBar->addMenu(tr("&Style"));
    m_styleMenu->setObjectName(QStringLiteral("styleMenu"));
    // An exclusive group: checking one style unchecks the previous, so at most one style item is
    // checked.
    m_styleGroup = new QActionGroup(this);
    m_styleGroup->setObjectName(QStringLiteral("styleGroup"));
    m_styleGroup->setExclusive(true);
    // Pointers to the member pointers, so the loop fills each member. Item i takes the name
    // styleName(i) and is stored through the i-th pointer, so this order has to match styleName's
    // index order.
    QAction **styleItems[9]
        = {&m_aquaGraphiteAction, &m_cyanNightAction, &m_emeraldLightSlateAction, &m_goldenGraphiteAction, &m_icebergClassicoAction, &m_lavenderClassicoAction,
           &m_lightAction,        &m_lunaAction,      &m_metropolisUIBlackAction};
    for (int i = 0; i < 9; ++i) {
        const QString name = styleName(i);
        // "Metropolis UI Black" is the item "metropolisUIBlackAction".
        QString objectName = name;
        // "Cyan Night" becomes "CyanNight", then "cyanNight", and the item is named
        // "cyanNightAction".
        objectName.remove(u' ');
        objectName[0] = objectName[0].toLower();
        QAction *item = addItem(m_styleMenu, objectName + QStringLiteral("Action"), name);
        item->setCheckable(true);
        item->setActionGroup(m_styleGroup);
        *styleItems[i] = item;
        // Each item captures its own name by value and passes it to useStyle.
        connect(item, &QAction::triggered, this, [this, name] { useStyle(name); });
    }
    // At build time "Iceberg Classico" is checked, the same style m_styleName starts with.
    m_icebergClassicoAction->setChecked(true);

    m_helpMenu = m_menuBar->addMenu(tr("&Help"));
    m_helpMenu->setObjectName(QStringLiteral("helpMenu"));
    m_manualAction = addItem(m_helpMenu, QStringLiteral("manualAction"), tr("Manual"));
    m_manualAction->setShortcut(QKeySequence::HelpContents);
    // The manual's shortcut works whichever window of the program is active, not only in this one.
    m_manualAction->setShortcutContext(Qt::ApplicationShortcut);
    m_helpMenu->addSeparator();
    m_onlineHelpAction = addItem(m_helpMenu, QStringLiteral("onlineHelpAction"), tr("On-line help"));
    m_helpMenu->addSeparator();
    m_aboutAction = addItem(m_helpMenu, QStringLiteral("aboutAction"), tr("About program"));
    connect(m_manualAction, &QAction::triggered, this, &MainWindow::openManual);
    connect(m_onlineHelpAction, &QAction::triggered, this, &MainWindow::openOnlineHelp);
    connect(m_aboutAction, &QAction::triggered, this, &MainWindow::showAbout);

    // The places list's pop-up menu, owned by the window.
    m_placesMenu = new QMenu(this);
    m_placesMenu->setObjectName(QStringLiteral("placesMenu"));
    m_removePlaceAction = addItem(m_placesMenu, QStringLiteral("removePlaceAction"), tr("&Delete from list"));
    m_placesMenu->addSeparator();
    m_clearPlacesAction = addItem(m_placesMenu, QStringLiteral("clearPlacesAction"), tr("&Clear list"));
    connect(m_removePlaceAction, &QAction::triggered, this, &MainWindow::removeSelectedPlace);
    // Delete in the list takes the selected place off it, as the item does.
    m_removePlaceAction->setShortcut(QKeySequence::Delete);
    // Delete acts only while the places list has the focus; the list has to hold the action for
    // the shortcut to work there.
    m_removePlaceAction->setShortcutContext(Qt::WidgetShortcut);
    m_placesList->addAction(m_removePlaceAction);
    connect(m_clearPlacesAction, &QAction::triggered, this, &MainWindow::clearPlaces);

    // "Information about this extension", in the pop-up menu of "Available
    // extensions" before its order keys. "Selected extensions" has no
    // reference-page items: both read table 1. The captions name the sites,
    // which are kept with the other addresses; both start with F, so the
    // items are numbered for their keys.
    m_extensionInfoMenu = new QMenu(tr("&Information about this extension"), this);
    m_extensionInfoMenu->setObjectName(QStringLiteral("extensionInfoMenu"));
    m_firstReferenceSiteAction = addItem(m_extensionInfoMenu, QStringLiteral("firstReferenceSiteAction"),
                                         QStringLiteral("&1 ") + tr("View at ") + WebAddresses::ReferenceSite1Name);
    m_secondReferenceSiteAction = addItem(m_extensionInfoMenu, QStringLiteral("secondReferenceSiteAction"),
                                          QStringLiteral("&2 ") + tr("View at ") + WebAddresses::ReferenceSite2Name);
    connect(m_firstReferenceSiteAction, &QAction::triggered, this, &MainWindow::viewAtFirstReferenceSite);
    connect(m_secondReferenceSiteAction, &QAction::triggered, this, &MainWindow::viewAtSecondReferenceSite);
    // The submenu goes into the pop-up menu of "Available extensions"; the pane places it.
    m_availableExtensionsPane->addSubmenu(m_extensionInfoMenu);
}
