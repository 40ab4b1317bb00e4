#pragma once

#include "model/GridModel.h"
#include "model/TextHelpers.h"

#include <QStringList>
#include <memory>
#include <vector>

// Tables written as lists of rows, each row its cells joined by '|'.
namespace TableFixture {

inline std::unique_ptr<GridModel> extensionTable()
{
    return std::make_unique<GridModel>(QStringList{QStringLiteral("Extension"), QStringLiteral("Files"),
                                                   QStringLiteral("Amount"), QStringLiteral("%")},
                                       QList<int>{80, 60, 100, 60},
                                       QList<GridModel::Format>{GridModel::Format::Text, GridModel::Format::Count,
                                                                GridModel::Format::Count, GridModel::Format::Percent});
}

inline std::unique_ptr<GridModel> fileTable()
{
    return std::make_unique<GridModel>(
        QStringList{QStringLiteral("Filename"), QStringLiteral("Directory"), QStringLiteral("Size")},
        QList<int>{200, 400, 100},
        QList<GridModel::Format>{GridModel::Format::Text, GridModel::Format::Text, GridModel::Format::Count});
}

// The number a fixture's text stands for in a number column of `grid`.
inline qint64 numberOf(const GridModel &grid, int col, const QString &text)
{
    if (grid.format(col) == GridModel::Format::Percent)
        return GridModel::percentBits(text.trimmed().toDouble());
    return groupedTextToInt64(text);
}

// Appends rows written as their cells, row-major: a number column's cell
// keeps its text and holds the number the text stands for.
inline void append(GridModel &grid, std::vector<QString> cells)
{
    std::vector<qint64> numbers(cells.size(), 0);
    for (size_t i = 0; i < cells.size(); ++i) {
        const int col = int(i % size_t(grid.ColCount()));
        if (grid.format(col) != GridModel::Format::Text)
            numbers[i] = numberOf(grid, col, cells[i]);
        if (cells[i].isNull())
            cells[i] = QLatin1String("");
    }
    grid.appendRows(std::move(cells), std::move(numbers));
}

// Sets a cell from a fixture's text, a number column's as a number, shown
// as the table shows it.
inline void set(GridModel &grid, int col, int row, const QString &text)
{
    if (grid.format(col) == GridModel::Format::Text)
        grid.setCell(col, row, text);
    else
        grid.setNumber(col, row, numberOf(grid, col, text));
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
    append(grid, std::move(cells));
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
