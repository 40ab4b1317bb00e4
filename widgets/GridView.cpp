#include "widgets/GridView.h"
#include "model/GridModel.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <utility>

namespace {

class CellDelegate : public QStyledItemDelegate
{
public:
    explicit CellDelegate(GridView *view)
        : QStyledItemDelegate(view)
        , m_view(view)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!m_view->drawCell()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        m_view->drawCell()(*painter, index.column(), index.row() + 1, option.rect, selected);
        // The current cell of the table that has the keyboard shows a dotted
        // frame in the colour of its text, so it stands out on any cell.
        if (m_view->hasFocus() && index == m_view->currentIndex()) {
            QPen frame(painter->pen().color(), 1, Qt::DotLine);
            painter->setPen(frame);
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
        }
        painter->restore();
    }

private:
    GridView *m_view;
};

class GridHeader : public QHeaderView
{
public:
    explicit GridHeader(GridView *view)
        : QHeaderView(Qt::Horizontal, view)
        , m_view(view)
    {
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        if (!m_view->drawCell()) {
            QHeaderView::paintSection(painter, rect, logicalIndex);
            return;
        }
        painter->save();
        m_view->drawCell()(*painter, logicalIndex, 0, rect, false);
        painter->restore();
    }

private:
    GridView *m_view;
};

} // namespace

GridView::GridView(QWidget *parent)
    : QTableView(parent)
{
    setHorizontalHeader(new GridHeader(this));
    setItemDelegate(new CellDelegate(this));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(18);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setFixedHeight(18);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setMinimumSectionSize(1);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setShowGrid(true);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTabKeyNavigation(false);

    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int width) {
        if (m_grid && !m_syncing)
            m_grid->setColWidth(col, width);
    });
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this] { Q_EMIT gridDoubleClicked(); });
}

void GridView::setGrid(GridModel *grid)
{
    if (m_grid)
        disconnect(m_grid, nullptr, this, nullptr);
    m_grid = grid;
    setModel(grid);
    applyWidths();
    connect(grid, &GridModel::columnWidthChanged, this, [this](int col, int width) {
        if (horizontalHeader()->sectionSize(col) == width)
            return;
        m_syncing = true;
        horizontalHeader()->resizeSection(col, width);
        m_syncing = false;
    });
    connect(grid, &GridModel::currentRowChanged, this, &GridView::followModelRow);
    // Connected after setModel: these run once Qt's views and selection model
    // have dealt with the change.
    connect(grid, &QAbstractItemModel::modelReset, this, &GridView::followModelChange);
    connect(grid, &QAbstractItemModel::rowsInserted, this, &GridView::followModelChange);
    connect(grid, &QAbstractItemModel::rowsRemoved, this, &GridView::followModelChange);
    connect(grid, &QAbstractItemModel::rowsMoved, this, &GridView::followModelChange);
    connect(grid, &QAbstractItemModel::layoutChanged, this, &GridView::followModelChange);
    followModelRow(grid->Row());
}

void GridView::setDrawCell(DrawCell draw)
{
    m_draw = std::move(draw);
    viewport()->update();
    horizontalHeader()->viewport()->update();
}

void GridView::applyWidths()
{
    m_syncing = true;
    for (int c = 0; c < m_grid->ColCount(); ++c)
        horizontalHeader()->resizeSection(c, m_grid->colWidth(c));
    m_syncing = false;
}

void GridView::followModelRow(int row)
{
    // While the view writes the user's row into the model, the model's signal
    // comes back here: the view is already where the user put it.
    if (!m_grid || m_syncing)
        return;
    const QModelIndex target = m_grid->index(row - 1, m_column);
    if (currentIndex() == target)
        return;
    m_syncing = true;
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    scrollTo(target);
    m_syncing = false;
}

void GridView::followModelChange()
{
    if (!m_grid || m_syncing)
        return;
    // Qt moved its current index off a removed row, or lost it in a reset;
    // the current cell is the model's Row, selected. A range the change left
    // around the current cell stays.
    const QModelIndex target = m_grid->index(m_grid->Row() - 1, m_column);
    if (currentIndex() == target && selectionModel()->isSelected(target))
        return;
    m_syncing = true;
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    scrollTo(target);
    m_syncing = false;
}

void GridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (current.isValid())
        m_column = current.column();
    // Qt also moves the current index itself when the model removes the row
    // under it; that is no selection, and the model's Row stays as the model
    // says (followModelChange puts the view back on it).
    if (!m_grid || !current.isValid() || m_syncing || !m_userInput)
        return;
    m_syncing = true;
    m_grid->setRow(current.row() + 1);
    m_syncing = false;
    m_pressCurrentChanged = true;
    // What the handlers then do to this table is the program's doing.
    const QScopedValueRollback<bool> handlers(m_userInput, false);
    Q_EMIT cellSelected();
}

void GridView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QTableView::selectionChanged(selected, deselected);
    if (!m_grid)
        return;
    GridModel::Selection s;
    const QModelIndexList indexes = selectionModel()->selectedIndexes();
    if (indexes.isEmpty()) {
        const QModelIndex cur = currentIndex();
        s.left = s.right = std::max(0, cur.column());
        s.top = s.bottom = m_grid->Row();
    } else {
        s.left = s.right = indexes.first().column();
        s.top = s.bottom = indexes.first().row() + 1;
        for (const QModelIndex &i : indexes) {
            s.left = std::min(s.left, i.column());
            s.right = std::max(s.right, i.column());
            s.top = std::min(s.top, i.row() + 1);
            s.bottom = std::max(s.bottom, i.row() + 1);
        }
    }
    m_grid->setSelection(s);
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    const QScopedValueRollback<bool> user(m_userInput, true);
    QTableView::keyPressEvent(event);
}

void GridView::mousePressEvent(QMouseEvent *event)
{
    // The right button opens the pop-up menu and leaves the current cell alone.
    if (event->button() == Qt::RightButton) {
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    m_pressCurrentChanged = false;
    m_doubleClicked = false;
    const QScopedValueRollback<bool> user(m_userInput, true);
    QTableView::mousePressEvent(event);
}

void GridView::mouseMoveEvent(QMouseEvent *event)
{
    // Dragging a range moves the current cell with the pointer.
    const QScopedValueRollback<bool> user(m_userInput, true);
    QTableView::mouseMoveEvent(event);
}

void GridView::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    // A click on the cell that was already current selects it again. The
    // release of a double click selects nothing: its press was the second
    // click, and the double click has run its command.
    const bool endsDoubleClick = std::exchange(m_doubleClicked, false);
    if (event->button() == Qt::LeftButton && !endsDoubleClick && !m_pressCurrentChanged
        && indexAt(event->position().toPoint()).isValid())
        Q_EMIT cellSelected();
    m_pressCurrentChanged = false;
}

void GridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    {
        // Qt takes a double click without a press before it as a press.
        const QScopedValueRollback<bool> user(m_userInput, true);
        QTableView::mouseDoubleClickEvent(event);
    }
    if (event->button() == Qt::LeftButton) {
        m_doubleClicked = true;
        Q_EMIT gridDoubleClicked();
    }
}

void GridView::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_popup)
        m_popup->exec(event->globalPos());
    event->accept();
}
