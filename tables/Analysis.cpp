/*
 * Builds the extension tables of the workspace from its file list and brings them up to date after
 * the list or the measure changes. fold() does the counting: per extension key it gathers files
 * and bytes, notes the order in which keys first appear, and sums the total. analyzeFileList()
 * empties all four tables and appends one row per folded key. The refold() overloads keep the rows
 * already shown and rewrite their figures in place, and the second one also appends extensions
 * that no table shows yet. Every path sets ws.totalSize to the fold's total.
 */
#include "tables/Analysis.h"
#include "model/FileWeight.h"
#include "model/TextHelpers.h"
#include "model/Workspace.h"

namespace Analysis {

void clearTables(Workspace &ws)
{
    for (GridModel *grid : {&ws.availableExtensions, &ws.selectedExtensions, &ws.availableFiles, &ws.selectedFiles})
        grid->clear();
}

double share(qint64 amount, qint64 total)
{
    // The zero check keeps an empty list from dividing by zero. For example, 250 bytes of 1000
    // gives 25.0.
    return total == 0 ? 0.0 : double(amount) * 100.0 / double(total);
}

QString shareText(qint64 amount, qint64 total)
{
    // Goes through the grid's own Percent formatting, so this text matches what a "%" cell shows
    // for the same share.
    return GridModel::displayText(GridModel::Format::Percent, GridModel::percentBits(share(amount, total)));
}

Fold fold(const FileList &list, bool onDisk, const std::function<bool(const FileList &, int)> &keeps)
{
    Fold out;
    // With neither an on-disk measure nor a filter, FileList::tally() counts everything. Otherwise
    // each line is weighed one by one.
    if (!onDisk && !keeps) {
        list.tally(out.files, out.bytes, out.order);
    } else {
        // Both vectors are sized to the key count, so a line's key can index them directly. Keys
        // with no kept line stay at 0.
        out.files.assign(size_t(list.extensionKeyCount()), 0);
        out.bytes.assign(size_t(list.extensionKeyCount()), 0);
        const int lines = list.count();
        for (int i = 0; i < lines; ++i) {
            if (keeps && !keeps(list, i))
                continue;
            const size_t key = size_t(list.extensionKey(i));
            // The post-increment compares the old count, so only a key's first kept file pushes it
            // onto order. For example, the keys 2, 0, 2 give the order {2, 0}.
            if (out.files[key]++ == 0)
                out.order.push_back(int(key));
            out.bytes[key] += fileWeight(list, i, onDisk);
        }
    }
    // Only keys in order are summed; those are exactly the keys with at least one kept file.
    for (int key : out.order)
        out.total += out.bytes[size_t(key)];
    return out;
}

void analyzeFileList(Workspace &ws)
{
    clearTables(ws);

    const FileList &list = ws.fileList;
    const Fold folded = fold(list, ws.countOnDisk, ws.filterKeeps);
    ws.totalSize = folded.total;
    // With nothing folded, the tables stay as clearTables() left them.
    if (folded.order.empty())
        return;

    // Each row takes four slots. The extension text goes in cells slot 0, and the files, bytes and
    // percent bits go in numbers slots 1 to 3. The remaining cells stay empty and numbers slot 0
    // stays 0. Three extensions therefore make 12 entries in each vector.
    std::vector<QString> cells(folded.order.size() * 4);
    std::vector<qint64> numbers(folded.order.size() * 4, 0);
    size_t at = 0;
    for (int key : folded.order) {
        cells[at] = list.extensionOfKey(key);
        numbers[at + 1] = folded.files[size_t(key)];
        numbers[at + 2] = folded.bytes[size_t(key)];
        numbers[at + 3] = GridModel::percentBits(share(folded.bytes[size_t(key)], folded.total));
        at += 4;
    }
    ws.availableExtensions.appendRows(std::move(cells), std::move(numbers));
}

namespace {

// Rewrites the figures of every row of an extension table from `folded` and
// drops the rows with no file left, keeping the order of the rest.
void refoldTable(GridModel &grid, const FileList &list, const Fold &folded)
{
    if (grid.isEmpty())
        return;
    GridModel::Batch batch(grid);
    // Rows are compacted in place. Row 0 is the header, so writing starts at 1. For example, with
    // rows A (3 files), B (0) and C (2), A stays at row 1, C moves to row 2, and the row count
    // becomes 3.
    int write = 1;
    for (int row = 1; row < grid.RowCount(); ++row) {
        const int key = list.keyOfExtension(grid.cell(0, row));
        // An extension the list no longer knows (key -1) counts as having no files, so its row is
        // dropped.
        const qint64 files = key < 0 ? 0 : folded.files[size_t(key)];
        if (files == 0)
            continue;
        const qint64 bytes = folded.bytes[size_t(key)];
        if (write != row)
            grid.setCell(0, write, grid.cell(0, row));
        grid.setNumber(1, write, files);
        grid.setNumber(2, write, bytes);
        grid.setPercent(3, write, share(bytes, folded.total));
        ++write;
    }
    // When no row is kept, clear() restores the empty table's blank row rather than leaving only
    // the header.
    if (write == 1)
        grid.clear();
    else
        grid.setRowCount(write);
}

} // namespace

void refold(Workspace &ws)
{
    // The fold is made again with the workspace's current measure and filter.
    const Fold folded = fold(ws.fileList, ws.countOnDisk, ws.filterKeeps);
    ws.totalSize = folded.total;
    refoldTable(ws.availableExtensions, ws.fileList, folded);
    refoldTable(ws.selectedExtensions, ws.fileList, folded);
}

void refold(Workspace &ws, const Fold &folded)
{
    ws.totalSize = folded.total;
    refoldTable(ws.availableExtensions, ws.fileList, folded);
    refoldTable(ws.selectedExtensions, ws.fileList, folded);
    // Marks every key that still has a row in either table after the rewrite, so it is not
    // appended a second time.
    std::vector<bool> shown(folded.files.size(), false);
    for (const GridModel *grid : {&ws.availableExtensions, &ws.selectedExtensions}) {
        for (int row = 1; !grid->isEmpty() && row < grid->RowCount(); ++row) {
            const int key = ws.fileList.keyOfExtension(grid->cell(0, row));
            // A key found from a cell's text is bounds-checked before it indexes a vector sized by
            // the fold.
            if (key >= 0 && size_t(key) < shown.size())
                shown[size_t(key)] = true;
        }
    }
    std::vector<QString> cells;
    std::vector<qint64> numbers;
    for (int key : folded.order) {
        if (shown[size_t(key)] || folded.files[size_t(key)] == 0)
            continue;
        const qint64 bytes = folded.bytes[size_t(key)];
        // The same four-slot layout as analyzeFileList(): empty cells after the extension, and 0
        // in numbers slot 0.
        cells.insert(cells.end(), {ws.fileList.extensionOfKey(key), QString(), QString(), QString()});
        numbers.insert(numbers.end(),
                       {0, folded.files[size_t(key)], bytes, GridModel::percentBits(share(bytes, folded.total))});
    }
    if (!cells.empty())
        ws.availableExtensions.appendRows(std::move(cells), std::move(numbers));
}

} // namespace Analysis
