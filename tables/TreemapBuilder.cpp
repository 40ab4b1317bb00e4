#include "tables/TreemapBuilder.h"
#include "platform/GridModel.h"
#include "scan/FileList.h"

#include <algorithm>

namespace TreemapBuilder {

namespace {

qint64 groupedNumber(const QString &text)
{
    QString digits = text;
    digits.remove(u' ');
    return digits.toLongLong();
}

void appendRows(std::vector<TreemapExtension> &rows, const GridModel &grid, bool selected)
{
    if (grid.isEmpty())
        return;
    for (int row = 1; row < grid.RowCount(); ++row) {
        TreemapExtension e;
        e.extension = grid.cell(0, row);
        e.files = groupedNumber(grid.cell(1, row));
        e.bytes = groupedNumber(grid.cell(2, row));
        e.selected = selected;
        rows.push_back(std::move(e));
    }
}

// A candidate for an extension's biggest files. The heap keeps the worst
// candidate on top: the smallest, and of equal sizes the one listed last,
// so that ties go to the file listed first.
struct Candidate
{
    qint64 size;
    int line;
};

bool better(const Candidate &a, const Candidate &b)
{
    return a.size > b.size || (a.size == b.size && a.line < b.line);
}

} // namespace

std::vector<TreemapExtension> rowsOfTables(const GridModel &available, const GridModel &selected)
{
    std::vector<TreemapExtension> rows;
    appendRows(rows, available, false);
    appendRows(rows, selected, true);
    return rows;
}

TreemapInput build(std::vector<TreemapExtension> rows, const FileList &list, const Options &options)
{
    // Interned extension key -> row, so the pass compares integers only.
    std::vector<int> rowOfKey(size_t(list.extensionKeyCount()), -1);
    for (size_t r = 0; r < rows.size(); ++r) {
        TreemapExtension &e = rows[r];
        e.files = 0;
        e.bytes = 0;
        e.biggest.clear();
        const int key = list.keyOfExtension(e.extension);
        if (key >= 0 && rowOfKey[size_t(key)] < 0)
            rowOfKey[size_t(key)] = int(r);
    }

    const size_t keep = size_t(std::max(options.filesPerExtension, 0));
    std::vector<std::vector<Candidate>> heaps(rows.size());
    const int lines = list.count();
    for (int i = 0; i < lines; ++i) {
        const int r = rowOfKey[size_t(list.extensionKey(i))];
        if (r < 0)
            continue;
        const qint64 size = list.size(i);
        TreemapExtension &e = rows[size_t(r)];
        ++e.files;
        e.bytes += size;
        if (size <= 0 || keep == 0)
            continue;
        std::vector<Candidate> &heap = heaps[size_t(r)];
        if (heap.size() < keep) {
            heap.push_back({size, i});
            std::push_heap(heap.begin(), heap.end(), better);
        } else if (size > heap.front().size) {
            // A later line never wins a tie: it was listed after the one on top.
            std::pop_heap(heap.begin(), heap.end(), better);
            heap.back() = {size, i};
            std::push_heap(heap.begin(), heap.end(), better);
        }
    }

    TreemapInput input;
    for (const TreemapExtension &e : rows)
        input.totalBytes += e.bytes;
    const double wanted = options.minShareForFiles * double(input.totalBytes);
    for (size_t r = 0; r < rows.size(); ++r) {
        std::vector<Candidate> &heap = heaps[r];
        TreemapExtension &e = rows[r];
        if (heap.empty() || double(e.bytes) < wanted)
            continue;
        std::sort_heap(heap.begin(), heap.end(), better);
        e.biggest.reserve(heap.size());
        for (const Candidate &c : heap) {
            // A file right below the root has an empty folder, which must not
            // read as "no folder".
            const QString *folder = list.folderOf(c.line);
            const QString folderText = !folder ? QString() : folder->isNull() ? QStringLiteral("") : *folder;
            e.biggest.push_back({folderText, list.nameOf(c.line), c.size});
        }
    }
    input.extensions = std::move(rows);
    return input;
}

TreemapInput fromRows(std::vector<TreemapExtension> rows)
{
    TreemapInput input;
    for (const TreemapExtension &e : rows)
        input.totalBytes += e.bytes;
    input.extensions = std::move(rows);
    return input;
}

int rowOfExtension(const GridModel &extensions, const QString &extension)
{
    if (extensions.isEmpty())
        return 0;
    for (int row = 1; row < extensions.RowCount(); ++row) {
        if (extensions.cell(0, row) == extension)
            return row;
    }
    return 0;
}

int rowOfFile(const GridModel &files, const QString &path)
{
    if (files.isEmpty())
        return 0;
    for (int row = 1; row < files.RowCount(); ++row) {
        const QString &name = files.cell(0, row);
        if (!path.endsWith(name))
            continue;
        // The table shows the folder (the root as a lone separator) and the
        // name; a path without any separator shows as itself in both cells.
        const QString &directory = files.cell(1, row);
        const QStringView head = QStringView(path).chopped(name.size());
        const bool joined = directory.endsWith(NativeSeparator)
                                ? head == directory
                                : head.size() == directory.size() + 1 && head.startsWith(directory)
                                      && head.back() == NativeSeparator;
        if (joined || (directory == path && name == path))
            return row;
    }
    return 0;
}

} // namespace TreemapBuilder
