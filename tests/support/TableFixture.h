#pragma once

#include "model/GridModel.h"

#include <QStringList>
#include <memory>
#include <vector>

// Tables written as lists of rows, each row its cells joined by '|'.
namespace TableFixture {

inline std::unique_ptr<GridModel> extensionTable()
{
    return std::make_unique<GridModel>(QStringList{QStringLiteral("Extension"), QStringLiteral("Files"),
                                                   QStringLiteral("Amount"), QStringLiteral("%")},
                                       QList<int>{80, 60, 100, 60});
}

inline std::unique_ptr<GridModel> fileTable()
{
    return std::make_unique<GridModel>(
        QStringList{QStringLiteral("Filename"), QStringLiteral("Directory"), QStringLiteral("Size")},
        QList<int>{200, 400, 100});
}

inline void fill(GridModel &grid, const QStringList &rows)
{
    grid.clear();
    std::vector<QString> cells;
    for (const QString &row : rows) {
        const QStringList parts = row.split(u'|');
        for (int c = 0; c < grid.ColCount(); ++c)
            cells.push_back(parts.value(c));
    }
    grid.appendRows(std::move(cells));
}

// The data rows; an empty table gives one row of empty cells.
inline QStringList rows(const GridModel &grid)
{
    QStringList out;
    for (int r = 1; r < grid.RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid.ColCount(); ++c)
            cells << grid.cell(c, r);
        out << cells.join(u'|');
    }
    return out;
}

} // namespace TableFixture
