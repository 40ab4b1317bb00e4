#include "tables/StatusFollower.h"
#include "model/Workspace.h"
#include "tables/StatusSummary.h"

StatusFollower::StatusFollower(Workspace &ws, QObject *parent)
    : QObject(parent)
    , m_ws(ws)
{
    for (int table = 1; table <= 4; ++table) {
        GridModel *grid = &ws.grid(table);
        connect(grid, &GridModel::rowsInserted, this, &StatusFollower::changed);
        connect(grid, &GridModel::rowsRemoved, this, &StatusFollower::changed);
        connect(grid, &GridModel::modelReset, this, &StatusFollower::changed);
        connect(grid, &GridModel::dataChanged, this, &StatusFollower::changed);
    }
}

void StatusFollower::changed()
{
    // A move of many rows, or a deletion run clearing rows as it goes, is one
    // rewrite: the summary reads every selected row, so once per change
    // would cost the square of the rows.
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(this, &StatusFollower::rewrite, Qt::QueuedConnection);
}

void StatusFollower::rewrite()
{
    m_pending = false;
    StatusSummary::showStatus(m_ws);
}
