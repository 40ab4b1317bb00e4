#pragma once

#include <QGroupBox>
#include <QStringList>

class GridModel;
class GridView;
class QAction;
class QMenu;
class Workspace;

// One table of the main window: its titled box, the grid view, and the
// pop-up menu with the table's own commands: moving the highlighted rows or
// all rows to the other table of its pair, ordering (three keys and "Reverse
// order", kept in the workspace, which a click on a column heading also
// chooses), "Refresh", and for the file tables "Open",
// "Show in folder" and "Copy path". The main window makes four of them and
// pairs the available table of each kind with the selected one.
class TablePane : public QGroupBox
{
    Q_OBJECT

public:
    enum class Kind { Extensions, Files };
    enum class Side { Available, Selected };

    // Table `table` (1 to 4) of the workspace. `role` names the pane's parts
    // for tests and tools: "availableFiles" gives "availableFilesView",
    // "availableFilesMenu", "availableFilesMoveAction"...
    TablePane(Workspace &ws, int table, Kind kind, Side side, const QString &title, const QString &role,
              QWidget *parent = nullptr);

    // The moves of each pane go to the other one.
    static void pair(TablePane &available, TablePane &selected);

    GridView *view() const { return m_view; }
    GridModel &grid() const;
    QMenu *menu() const { return m_menu; }

    // Puts `submenu` and a separator before the order keys (the extension's
    // reference pages).
    void addSubmenu(QMenu *submenu);

public Q_SLOTS:
    // Orders the table by its key and direction and shows both in the menu.
    void reorder();
    // "Add to selected" / "Remove from selected" and a double click: the
    // highlighted rows go to the other table, which is ordered again.
    void moveHighlightedRows();
    // "Add all to selected" / "Remove all from selected".
    void moveAllRows();

Q_SIGNALS:
    // The table has been ordered again.
    void reordered();

private:
    // A click on a column's heading: orders by that column, or reverses the
    // order when the table is already ordered by it.
    void orderByColumn(int col);
    // The key and direction in the menu and as the arrow of a heading.
    void showOrder();
    void chooseKey(int key);
    void takeDirection();

    Workspace &m_ws;
    const int m_table;
    GridView *m_view = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_keys[3] = {};
    QAction *m_reverse = nullptr;
    QAction *m_beforeKeys = nullptr;
    TablePane *m_partner = nullptr;
};
