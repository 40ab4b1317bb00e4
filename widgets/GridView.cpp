#include "widgets/GridView.h"
#include "model/GridModel.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyleOptionHeader>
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
        if (isSortIndicatorShown() && logicalIndex == sortIndicatorSection()) {
            // The column the rows are ordered by, with an arrow for the
            // direction, at the right end of its heading.
            QStyleOptionHeader arrow;
            arrow.initFrom(this);
            const int side = std::min(rect.height() - 6, 10);
            arrow.rect = QRect(rect.right() - side - 3, rect.center().y() - side / 2, side, side);
            arrow.sortIndicator = sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                             : QStyleOptionHeader::SortUp;
            style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &arrow, painter, this);
        }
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
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(-1, Qt::DescendingOrder);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setMinimumSectionSize(1);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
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
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &GridView::headingClicked);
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
    connect(grid, &GridModel::highlightChanged, this, &GridView::followModelHighlight);
    // Connected after setModel: these run once Qt's views and selection model
    // have dealt with the change.
    connect(grid, &QAbstractItemModel::modelReset, this, &GridView::followModelChange);
    connect(grid, &QAbstractItemModel::rowsInserted, this, &GridView::followModelChange);
    connect(grid, &QAbstractItemModel::rowsRemoved, this, &GridView::followModelChange);
    connect(grid, &QAbstractItemModel::rowsMoved, this, &GridView::followModelChange);
    connect(grid, &QAbstractItemModel::layoutChanged, this, &GridView::followModelChange);
    followModelRow(grid->Row());
}

void GridView::setSortMark(int col, bool ascending)
{
    horizontalHeader()->setSortIndicator(col, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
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
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_grid->setHighlightedRows({m_grid->Row()});
    scrollTo(target);
    m_syncing = false;
}

void GridView::followModelChange()
{
    if (!m_grid || m_syncing)
        return;
    // Qt moved its current index off a removed row, or lost it in a reset;
    // the current cell is the model's Row, and the highlight the model's.
    // Rows appended below leave both as they were, and the scroll position
    // too.
    const QModelIndex target = m_grid->index(m_grid->Row() - 1, m_column);
    const bool moved = currentIndex() != target;
    if (moved) {
        const QScopedValueRollback<bool> syncing(m_syncing, true);
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
    }
    followModelHighlight();
    if (moved)
        scrollTo(target);
}

void GridView::followModelHighlight()
{
    if (!m_grid || m_syncing)
        return;
    QItemSelection rows;
    const std::vector<int> &highlighted = m_grid->highlightedRows();
    const int lastColumn = m_grid->ColCount() - 1;
    for (size_t i = 0; i < highlighted.size();) {
        size_t j = i + 1;
        while (j < highlighted.size() && highlighted[j] == highlighted[j - 1] + 1)
            ++j;
        rows.select(m_grid->index(highlighted[i] - 1, 0), m_grid->index(highlighted[j - 1] - 1, lastColumn));
        i = j;
    }
    if (rows == selectionModel()->selection())
        return;
    const QScopedValueRollback<bool> syncing(m_syncing, true);
    selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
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
    // A current row moved with Ctrl and an arrow is not highlighted by it.
    reportSelection();
    m_pressCurrentChanged = true;
    // What the handlers then do to this table is the program's doing.
    const QScopedValueRollback<bool> handlers(m_userInput, false);
    Q_EMIT cellSelected();
}

void GridView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QTableView::selectionChanged(selected, deselected);
    if (!m_grid || m_syncing)
        return;
    reportSelection();
}

void GridView::reportSelection()
{
    std::vector<int> rows;
    for (const QItemSelectionRange &range : selectionModel()->selection()) {
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows.push_back(r + 1);
    }
    const QScopedValueRollback<bool> syncing(m_syncing, true);
    m_grid->setHighlightedRows(std::move(rows));
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (modifiers == Qt::NoModifier && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        event->accept();
        Q_EMIT moveKeyPressed();
        return;
    }
    if ((key == Qt::Key_Menu && modifiers == Qt::NoModifier)
        || (key == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        event->accept();
        const QRect cell = visualRect(currentIndex());
        const QPoint at = cell.isValid() ? cell.bottomLeft() : QPoint(0, 0);
        openPopup(viewport()->mapToGlobal(at));
        return;
    }
    const QScopedValueRollback<bool> user(m_userInput, true);
    QTableView::keyPressEvent(event);
}

void GridView::mousePressEvent(QMouseEvent *event)
{
    // The right button opens the pop-up menu on the row under the pointer:
    // a row outside the highlight is highlighted alone first, a highlighted
    // row becomes current and the highlight stays. It is no click: nothing
    // hears of a selected cell.
    if (event->button() == Qt::RightButton) {
        setFocus(Qt::MouseFocusReason);
        event->accept();
        const QModelIndex index = indexAt(event->position().toPoint());
        if (!m_grid || !index.isValid())
            return;
        // No selection of a cell: an extension's files are not listed again,
        // so the picks in "Selected files" stay for the menu's command.
        const bool highlighted = m_grid->isHighlighted(index.row() + 1);
        const QScopedValueRollback<bool> syncing(m_syncing, true);
        const QItemSelectionModel::SelectionFlags command = highlighted
            ? QItemSelectionModel::NoUpdate
            : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
        selectionModel()->setCurrentIndex(index, command);
        m_grid->setRow(index.row() + 1);
        reportSelection();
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
    // A click on the cell that was already current selects it again. The
    // release of a double click selects nothing: its press was the second
    // click, and the double click has run its command, which may have taken
    // the row away from under the pointer; the highlight stays as it left it.
    const bool endsDoubleClick = std::exchange(m_doubleClicked, false);
    {
        const QScopedValueRollback<bool> syncing(m_syncing, m_syncing || endsDoubleClick);
        QTableView::mouseReleaseEvent(event);
    }
    if (endsDoubleClick)
        followModelHighlight();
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
    QPoint at = event->globalPos();
    if (event->reason() != QContextMenuEvent::Mouse) {
        const QRect cell = visualRect(currentIndex());
        at = viewport()->mapToGlobal(cell.isValid() ? cell.bottomLeft() : QPoint(0, 0));
    }
    openPopup(at);
    event->accept();
}

void GridView::openPopup(const QPoint &globalPos)
{
    if (m_popup)
        m_popup->exec(globalPos);
}
