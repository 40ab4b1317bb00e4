// TablePane: one table of the main window with its box, view and pop-up menu.
#include "windows/TablePane.h"
#include "model/Workspace.h"
#include "platform/PathClipboard.h"
#include "shell/ShellActions.h"
#include "tables/CellLook.h"
#include "tables/Moves.h"
#include "tables/Ordering.h"
#include "widgets/CellPainter.h"
#include "widgets/GridView.h"

#include <QActionGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Gives each menu item an object name so tests and tools can find it by the pane's role, and
// returns the action so the caller can connect it.
QAction *addItem(QMenu *menu, const QString &objectName, const QString &caption)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(objectName);
    return action;
}

} // namespace

// The pane does not hold the table itself: every use goes through grid(), which looks it up in the
// workspace by m_table. m_partner stays null until pair() is called, so moving rows does nothing
// before that.
TablePane::TablePane(Workspace &ws, int table, Kind kind, Side side, const QString &title, const QString &role,
                     QWidget *parent)
    : QGroupBox(title, parent)
    , m_ws(ws)
    , m_table(table)
{
    setObjectName(role + QStringLiteral("Box"));
    m_view = new GridView;
    m_view->setObjectName(role + QStringLiteral("View"));
    m_view->setGrid(&grid());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_view);
    // "Selected" is a highlighted row; the view keeps the highlight in step
    // with what the user does.
    m_view->setDrawCell([this](QPainter &painter, int col, int row, const QRect &rect, bool) {
        // The painter asks grid() on every paint, so it always draws the rows the workspace holds
        // now, even after the grid has been refilled.
        const bool selected = CellLooks::isSelected(grid(), col, row);
        CellPainter::paint(painter, rect, CellLooks::lookOf(m_ws.palette, grid(), col, row, selected));
    });

    m_menu = new QMenu(this);
    m_menu->setObjectName(role + QStringLiteral("Menu"));
    // The side only chooses the captions; the rows always go to m_partner.
    const bool available = side == Side::Available;
    QAction *move = addItem(m_menu, role + QStringLiteral("MoveAction"),
                            available ? tr("&Add to selected") : tr("Re&move from selected"));
    connect(move, &QAction::triggered, this, &TablePane::moveHighlightedRows);
    m_menu->addSeparator();
    QAction *moveAll = addItem(m_menu, role + QStringLiteral("MoveAllAction"),
                               available ? tr("Add a&ll to selected") : tr("Remove a&ll from selected"));
    connect(moveAll, &QAction::triggered, this, &TablePane::moveAllRows);
    // Marks where addSubmenu inserts. For file tables it is moved at 324 to the separator after
    // "Copy path", so submenus come after the file commands and before the order keys.
    m_beforeKeys = m_menu->addSeparator();

    if (kind == Kind::Files) {
        QAction *open = addItem(m_menu, role + QStringLiteral("OpenAction"), tr("&Open"));
        connect(open, &QAction::triggered, this,
                [this] { ShellActions::openCurrentFile(grid(), m_ws.shell, m_ws.dialogs, window()); });
        QAction *show = addItem(m_menu, role + QStringLiteral("ShowInFolderAction"), tr("S&how in folder"));
        connect(show, &QAction::triggered, this,
                [this] { ShellActions::showCurrentFileInFolder(grid(), m_ws.shell, m_ws.dialogs, window()); });
        // "Copy path": the full path of the current file on the clipboard,
        // as its exact bytes.
        QAction *copy = addItem(m_menu, role + QStringLiteral("CopyPathAction"), tr("&Copy path"));
        connect(copy, &QAction::triggered, this, [this] {
            const QString path = ShellActions::currentFilePath(grid());
            // An empty path means there is no current file, and the clipboard is left as it was.
            if (!path.isEmpty())
                QGuiApplication::clipboard()->setMimeData(pathMimeData(path));
        });
        m_beforeKeys = m_menu->addSeparator();
    }

    // Three radio items of one group, the last one checked.
    const QStringList captions = kind == Kind::Extensions
        ? QStringList{tr("Sort by &extension"), tr("Sort by &files"), tr("Sort by amou&nt")}
        : QStringList{tr("Sort by &filename"), tr("Sort by &directory"), tr("Sort by si&ze")};
    const QStringList keyNames = kind == Kind::Extensions
        ? QStringList{QStringLiteral("Extension"), QStringLiteral("Files"), QStringLiteral("Amount")}
        : QStringList{QStringLiteral("Filename"), QStringLiteral("Directory"), QStringLiteral("Size")};
    auto *group = new QActionGroup(this);
    group->setExclusive(true);
    // `i` is captured by value, so each item passes its own index (0, 1 or 2), which is both the
    // index in m_keys and the sort key.
    for (int i = 0; i < 3; ++i) {
        m_keys[i]
            = addItem(m_menu, role + QStringLiteral("SortBy") + keyNames[i] + QStringLiteral("Action"), captions[i]);
        m_keys[i]->setCheckable(true);
        m_keys[i]->setActionGroup(group);
        connect(m_keys[i], &QAction::triggered, this, [this, i] { chooseKey(i); });
    }
    // This default is overridden at once by showOrder at the end of the constructor, which checks
    // the key stored in the workspace.
    m_keys[2]->setChecked(true);
    m_menu->addSeparator();
    m_reverse = addItem(m_menu, role + QStringLiteral("ReverseAction"), tr("&Reverse order"));
    m_reverse->setCheckable(true); // auto-check: toggles before its handler runs
    connect(m_reverse, &QAction::triggered, this, &TablePane::takeDirection);
    m_menu->addSeparator();
    QAction *refresh = addItem(m_menu, role + QStringLiteral("RefreshAction"), tr("Refre&sh"));
    connect(refresh, &QAction::triggered, this, &TablePane::reorder);

    m_view->setPopupMenu(m_menu);
    connect(m_view, &GridView::gridDoubleClicked, this, &TablePane::moveHighlightedRows);
    connect(m_view, &GridView::moveKeyPressed, this, &TablePane::moveHighlightedRows);
    connect(m_view, &GridView::headingClicked, this, &TablePane::orderByColumn);
    // Only shows the stored key and direction; the rows are not reordered here.
    showOrder();
}

void TablePane::pair(TablePane &available, TablePane &selected)
{
    // One call links both directions.
    available.m_partner = &selected;
    selected.m_partner = &available;
}

GridModel &TablePane::grid() const
{
    return m_ws.grid(m_table);
}

void TablePane::addSubmenu(QMenu *submenu)
{
    // The action after m_beforeKeys, or null when it is last (QList::value), in which case
    // insertMenu appends. The new separator sits after the submenu, so a second call puts its
    // submenu after the first: separator, A, separator, C, separator, keys.
    QAction *before = m_menu->actions().value(m_menu->actions().indexOf(m_beforeKeys) + 1);
    m_menu->insertMenu(before, submenu);
    m_beforeKeys = m_menu->insertSeparator(before);
}

void TablePane::showOrder()
{
    // Tables are numbered from 1, so table 1 uses sort[0]. state.key indexes m_keys and must be 0
    // to 2.
    const SortState &state = m_ws.sort[m_table - 1];
    m_keys[state.key]->setChecked(true);
    m_reverse->setChecked(state.reverse);
    m_view->setSortMark(state.key, Ordering::ascending(state));
}

void TablePane::orderByColumn(int col)
{
    // The share column of an extension table orders as its amount does.
    const int key = std::min(col, 2);
    SortState &state = m_ws.sort[m_table - 1];
    // Clicking the heading of the current key toggles the direction, and a new key always starts
    // unreversed.
    if (state.key == key) {
        state.reverse = !state.reverse;
    } else {
        state.key = key;
        state.reverse = false;
    }
    reorder();
}

void TablePane::reorder()
{
    const SortState &state = m_ws.sort[m_table - 1];
    showOrder();
    // Reorders the workspace grid in place, then tells listeners through reordered().
    Ordering::reorder(grid(), state);
    Q_EMIT reordered();
}

void TablePane::moveHighlightedRows()
{
    // Only the receiving table is reordered, so the new rows take their place under its own key.
    // Nothing happens when there is no partner or Moves reports that nothing moved.
    if (m_partner && Moves::moveHighlightedRows(grid(), m_partner->grid()))
        m_partner->reorder();
}

void TablePane::moveAllRows()
{
    if (m_partner && Moves::moveAllRows(grid(), m_partner->grid()))
        m_partner->reorder();
}

void TablePane::chooseKey(int key)
{
    // Unlike a heading click, choosing a key from the menu keeps the current direction.
    m_ws.sort[m_table - 1].key = key;
    reorder();
}

void TablePane::takeDirection()
{
    // Qt has already toggled the check mark when this runs, so the new direction is read straight
    // from it.
    m_ws.sort[m_table - 1].reverse = m_reverse->isChecked();
    reorder();
}
