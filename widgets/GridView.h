#pragma once

#include <QTableView>
#include <functional>

class GridModel;
class QMenu;

// A grid control over a GridModel: one header row, rows highlighted as in a
// file manager (a click highlights one row, Ctrl+click toggles one, Shift+click
// extends from the anchor, Ctrl+A highlights all), columns sized by the user,
// no editing. Every cell, the header row included,
// is painted by the draw-cell function when one is set.
//
// The view keeps the model's current row and selection in step with what the
// user does, and follows the model when the program moves the current row.
// The model is the one owner of Row: when a change of the model moves Qt's
// current index (the current row removed, rows inserted above it, a reset),
// the view takes the model's Row and highlight back once the change is done
// and reports no selection.
class GridView : public QTableView
{
    Q_OBJECT

public:
    // Paints one cell: grid column and row (0 = header), its rectangle and
    // whether the cell is selected.
    using DrawCell = std::function<void(QPainter &, int col, int row, const QRect &, bool selected)>;

    explicit GridView(QWidget *parent = nullptr);

    void setGrid(GridModel *grid);
    GridModel *grid() const { return m_grid; }

    void setDrawCell(DrawCell draw);
    const DrawCell &drawCell() const { return m_draw; }

    // The pop-up menu, opened by a right click, the Menu key or Shift+F10. A
    // right click on a row outside the highlight first highlights that row
    // alone; on a highlighted row it keeps the highlight and makes that row
    // current.
    void setPopupMenu(QMenu *menu) { m_popup = menu; }

    // Shows the rows ordered by column `col`, ascending or descending, with
    // an arrow in its heading.
    void setSortMark(int col, bool ascending);

    // True when this control has the keyboard focus.
    bool Focused() const { return hasFocus(); }

Q_SIGNALS:
    // The user selected a cell, with the mouse or the keyboard: a press or a
    // key that makes a cell current, or a click on the cell already current.
    // Never for a change of the model, nor for the release that ends a
    // double click (by then the double click may have moved another row under
    // the pointer).
    void cellSelected();
    // A double click anywhere on the grid, the header row included.
    void gridDoubleClicked();
    // A click on the heading of column `col`; the table's owner orders it
    // and shows the order with setSortMark.
    void headingClicked(int col);
    // Enter, Return or Space: the highlighted rows are to go to the other
    // table.
    void moveKeyPressed();

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void followModelRow(int row);
    void followModelChange();
    void followModelHighlight();
    // Gives the model the rows Qt's selection holds.
    void reportSelection();
    void openPopup(const QPoint &globalPos);
    void applyWidths();

    GridModel *m_grid = nullptr;
    DrawCell m_draw;
    QMenu *m_popup = nullptr;
    bool m_syncing = false;
    // True while Qt handles the user's own mouse or key event: only then is
    // a change of the current index the user's selection.
    bool m_userInput = false;
    bool m_pressCurrentChanged = false;
    bool m_doubleClicked = false;
    // The column of the current cell, kept across a reset, which leaves Qt
    // without a current index.
    int m_column = 0;
};
