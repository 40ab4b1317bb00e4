#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <vector>

// A table of text cells addressed by column and row, the way the program's
// rules think of its tables: row 0 holds the headers, data rows are 1 to
// RowCount() - 1, and RowCount() is never below 2. An empty table is
// RowCount() 2 with every cell of row 1 empty.
//
// To Qt views the data rows appear as model rows 0 .. RowCount() - 2 and row 0
// as the horizontal header. Changes that touch many rows belong inside a
// Batch: it turns them into one model reset instead of a signal per cell.
//
// A column holds texts or numbers. A number is kept as it is and shown as
// its display text, made from it when it is set: a count or byte count with
// its digits grouped ("4 650 000"), a share in percent with two decimals
// ("  4.65"). Rules read the numbers, never the texts; views ask for them
// under RawValueRole.
//
// The table also keeps the state a grid control would own: the current row
// (Row), the column widths, and the highlighted rows.
class GridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum class Format {
        Text,
        Count, // a qint64, digits grouped
        Percent, // a double, "%6.2f"
    };
    enum Role { RawValueRole = Qt::UserRole };

    // `formats` gives each column's kind; columns without one hold texts.
    GridModel(const QStringList &headers, const QList<int> &widths, const QList<Format> &formats = {},
              QObject *parent = nullptr);

    int RowCount() const { return m_rowCount; }
    int ColCount() const { return m_colCount; }

    // Raising keeps the old rows and adds empty ones; lowering drops the last
    // rows. Values below 2 are taken as 2. A current row that was dropped
    // becomes the new last row.
    void setRowCount(int rows);

    Format format(int col) const { return m_formats.value(col, Format::Text); }

    // The display text of a cell; row 0 holds the headers.
    const QString &cell(int col, int row) const;
    // Sets the text of a cell of a text column, or a header.
    void setCell(int col, int row, const QString &text);
    // The number in a cell of a Count column, or of a data row's cell that
    // was emptied; 0 outside the table.
    qint64 number(int col, int row) const;
    void setNumber(int col, int row, qint64 value);
    // The share in a cell of a Percent column.
    double percent(int col, int row) const;
    void setPercent(int col, int row, double value);
    // Data row `from` written over data row `to`, texts and numbers.
    void copyRow(int from, int to);
    // Empties the cell in column `col` of each data row in `rows` (all >= 1),
    // telling the views once, for the span the rows cover.
    void clearCells(int col, const std::vector<int> &rows);

    // True when the cell in column 1 of row 1 is empty: the table holds no row.
    bool isEmpty() const { return cell(1, 1).isEmpty(); }

    // RowCount 2 and every cell of row 1 empty. Headers stay.
    void clear();

    // Removes data row `row` (>= 1), shifting the rows below it up. Removing
    // the only data row leaves the empty table. The current row keeps its
    // number, so it now names the row that followed the removed one; when the
    // last row goes, it becomes the new last row.
    void removeDataRow(int row);
    // Removes `count` data rows from `first` on in one step, the rows below
    // shifting up; removing every data row leaves the empty table.
    void removeDataRows(int first, int count);

    // Appends data rows taken from `cells` and `numbers`, each row-major,
    // ColCount() entries a row: a text column takes its text from `cells`, a
    // number column its number from `numbers` (as a Percent column's
    // percentBits) and its text from `cells` when that is not null, which
    // must then be the number's display text (a row copied from a table of
    // the same kind), else made from the number. `numbers` may be empty when
    // every column holds texts. An empty table has its blank row 1 replaced.
    void appendRows(std::vector<QString> &&cells, std::vector<qint64> &&numbers = {});

    // A share as the numbers of appendRows() carry it.
    static qint64 percentBits(double value);
    // The display text of a number in a column of `format`.
    static QString displayText(Format format, qint64 number);

    // Puts the data rows in a new order: data row j + 1 takes the cells that
    // data row rows[j] held. `rows` must be a permutation of 1 .. RowCount() - 1.
    // Cells are moved, never copied. RowCount, the current row and the
    // selection stay; views are told that the cells changed.
    void permuteDataRows(const std::vector<int> &rows);

    // Takes data row `from` out and puts it back as data row `to`; the rows
    // between shift by one. Like permuteDataRows, a change of cell texts only.
    void moveDataRow(int from, int to);

    // A stamp, unique among all tables of the process, that changes with
    // every change of the table except two that keep the rows already there
    // in their order: removing a data row, and appending rows to a table
    // that holds rows. A rule that has put the rows in order can tell later
    // that they still are.
    quint64 orderStamp() const { return m_orderStamp; }
    // The rows appended since the stamp last changed and still there; they
    // are the last rows.
    int appendedSinceStamp() const { return m_appendedSinceStamp; }

    // The current row, the row of the current cell. Starts at 1. Only
    // setRow and the clamping to the last row change it, never a view on its
    // own; whenever the views hear of a change of the rows, Row is already
    // inside the table. setRow highlights the new current row alone.
    int Row() const { return m_row; }
    void setRow(int row);

    int colWidth(int col) const { return m_widths.value(col); }
    void setColWidth(int col, int width);

    // The highlighted rows, as a file manager highlights them: any set of
    // data rows, ascending. The view keeps it up to date; the current row is
    // usually one of them, but a Ctrl+click can take it out. A change that
    // removes rows or resets the table leaves the current row alone
    // highlighted (the views hear of it with the change itself); ordering the
    // rows keeps the numbers highlighted, as it keeps Row.
    const std::vector<int> &highlightedRows() const { return m_highlighted; }
    bool isHighlighted(int row) const;
    // Rows outside 1 .. RowCount() - 1 are dropped; the order does not matter.
    void setHighlightedRows(std::vector<int> rows);

    // Collects the changes made while it lives into one model reset. A change
    // of Row inside it is signalled once, after the reset.
    class Batch
    {
    public:
        explicit Batch(GridModel &model);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        GridModel &m_model;
    };

    // QAbstractItemModel
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

Q_SIGNALS:
    void currentRowChanged(int row);
    void columnWidthChanged(int col, int width);
    // The highlighted rows were set (not for a change of the rows).
    void highlightChanged();

private:
    // Data row `row` (>= 1); the headers are kept apart, so the cells of an
    // empty table's rows can be taken over whole.
    QString *rowPtr(int row) { return m_cells.data() + size_t(row - 1) * size_t(m_colCount); }
    qint64 *numbersPtr(int row) { return m_numbers.data() + size_t(row - 1) * size_t(m_colCount); }
    size_t at(int col, int row) const { return size_t(row - 1) * size_t(m_colCount) + size_t(col); }
    void setDisplay(int col, int row, qint64 number);
    bool batching() const { return m_batchDepth > 0; }
    void touch();
    // Clamps Row to the last row without a signal, while the views are told
    // of a change; tellRowChange signals it once they have been told, or at
    // the end of the batch.
    void keepRowInside();
    void tellRowChange(int rowBefore);
    // Lets go of cells no row holds any more: a large array a slice per
    // turn of the event loop, a small one at once.
    void disposeSoon(std::vector<QString> &&cells);
    void disposeSlice();

    int m_colCount;
    int m_rowCount = 2;
    int m_row = 1;
    int m_batchDepth = 0;
    int m_rowBeforeBatch = 1;
    quint64 m_orderStamp = 0;
    int m_appendedSinceStamp = 0;
    std::vector<QString> m_headers;
    std::vector<QString> m_cells; // data rows 1 .. m_rowCount - 1, row-major
    std::vector<qint64> m_numbers; // beside m_cells; 0 in text columns
    QList<Format> m_formats;
    std::vector<std::vector<QString>> m_doomed;
    QList<int> m_widths;
    std::vector<int> m_highlighted{1};
};
