// MainWindow, the main window: the filter bar (View > "Filter"), the tables
// following the filter, and View > "Years".
#include "model/Workspace.h"
#include "scan/ScanController.h"
#include "tables/FilterState.h"
#include "widgets/FilterBar.h"
#include "windows/MainWindow.h"
#include "windows/TablePane.h"

#include <QLabel>
#include <QMenu>
#include <QToolBar>

// Needs m_viewMenu from buildMenus and m_scanner already set, since it adds its items to the View
// menu and listens to the scanner; the filter state is parented to the window.
void MainWindow::buildFilter()
{
    m_filterState = new FilterState(ws, this);
    m_filterState->setObjectName(QStringLiteral("filterState"));
    m_filterBar = new FilterBar;
    // Hidden until asked for: without a filter the window is as it always
    // was.
    m_filterToolBar = new QToolBar(tr("Filter"), this);
    m_filterToolBar->setObjectName(QStringLiteral("filterToolBar"));
    m_filterToolBar->setMovable(false);
    m_filterToolBar->setFloatable(false);
    m_filterToolBar->addWidget(m_filterBar);
    addToolBar(Qt::TopToolBarArea, m_filterToolBar);
    m_filterToolBar->hide();

    m_viewMenu->addSeparator();
    m_filterAction = m_viewMenu->addAction(tr("&Filter"));
    m_filterAction->setObjectName(QStringLiteral("filterAction"));
    m_filterAction->setCheckable(true);
    m_filterAction->setShortcut(QKeySequence::Find);
    // The item and the bar follow each other both ways: the check shows or hides the bar, and the
    // check mark follows the bar when it is shown another way, as filterToYear does.
    connect(m_filterAction, &QAction::toggled, m_filterToolBar, &QToolBar::setVisible);
    connect(m_filterToolBar, &QToolBar::visibilityChanged, m_filterAction, &QAction::setChecked);
    m_yearsAction = m_viewMenu->addAction(tr("&Years"));
    m_yearsAction->setObjectName(QStringLiteral("yearsAction"));
    // After this item has been chosen once, refoldUnderFilter refolds even when no filter is set,
    // so the years keep following the tables.
    connect(m_yearsAction, &QAction::triggered, this, [this] {
        m_yearsWanted = true;
        Q_EMIT yearsWanted();
        m_filterState->refold();
    });

    // A search starting pauses the filter state's work.
    connect(m_scanner, &ScanController::searchStarted, m_filterState, &FilterState::pause);
    connect(m_filterBar, &FilterBar::filterChanged, m_filterState, &FilterState::setFilter);
    connect(m_filterState, &FilterState::applied, this, &MainWindow::filterApplied);
}

// The filter state is renewed at once; a refold is started only when a filter is set or the years
// have been asked for.
void MainWindow::refoldUnderFilter()
{
    // The test at once, for the fold the caller makes next; the words and
    // years follow in steps.
    m_filterState->renew();
    if (m_filterState->isSet() || m_yearsWanted)
        m_filterState->refold();
}

// All four tables are ordered again before the status bar and the summary are rewritten; the sixth
// status panel carries the whole summary as its tooltip.
void MainWindow::filterApplied()
{
    m_selectedExtensionsPane->reorder();
    m_availableExtensionsPane->reorder();
    m_availableFilesPane->reorder();
    m_selectedFilesPane->reorder();
    updateStatusSummary();
    const QString summary = m_filterState->summary();
    m_filterBar->showSummary(summary);
    m_statusPanels.value(5)->setToolTip(summary);
    Q_EMIT filterWordsChanged(summary);
    Q_EMIT yearsChanged(m_filterState->folded().years(), m_filterState->folded().shownBytes, summary);
    Q_EMIT extensionTablesChanged();
}

// Starts from the filter the bar reads, or from the current one when the bar gives none. The
// relative bounds are dropped so that only the year bounds the dates: from the start of that
// year's first day up to the same moment a year later.
void MainWindow::filterToYear(int year)
{
    FileFilter filter = m_filterBar->readFilter().value_or(m_filterState->filter());
    filter.olderThan.reset();
    filter.newerThan.reset();
    const QDateTime start = QDate(year, 1, 1).startOfDay();
    filter.after = FileFilter::Moment{start, true};
    filter.before = start.addYears(1);
    m_filterBar->showFilter(filter);
    m_filterToolBar->show();
    m_filterState->setFilter(filter);
}

// Row 0 is skipped and names come from column 0; an empty table gives no names whatever its row
// count.
QStringList MainWindow::selectedExtensionNames() const
{
    QStringList names;
    for (int row = 1; !ws.selectedExtensions.isEmpty() && row < ws.selectedExtensions.RowCount(); ++row)
        names << ws.selectedExtensions.cell(0, row);
    return names;
}
