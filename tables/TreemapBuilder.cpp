#include "tables/TreemapBuilder.h"
#include "model/FileList.h"
#include "model/FileWeight.h"
#include "model/GridModel.h"

#include <algorithm>

namespace TreemapBuilder {

namespace {

void appendRows(std::vector<TreemapExtension> &rows, const GridModel &grid, bool selected)
{
    if (grid.isEmpty())
        return;
    for (int row = 1; row < grid.RowCount(); ++row) {
        TreemapExtension e;
        e.extension = grid.cell(0, row);
        e.files = grid.number(1, row);
        e.bytes = grid.number(2, row);
        e.selected = selected;
        rows.push_back(std::move(e));
    }
}

// A candidate for an extension's biggest files. Of equal sizes, the file
// listed first is the better.
struct Candidate
{
    qint64 size;
    int line;
};

struct Better
{
    bool operator()(const Candidate &a, const Candidate &b) const
    {
        return a.size > b.size || (a.size == b.size && a.line < b.line);
    }
};

// Keeps the best `keep` candidates of one extension, bounded to twice that
// many: when the buffer is full, the best `keep` are selected in linear time
// and the rest dropped. A file enters only when it beats the worst kept
// one, so after the first few files of an extension nearly every line is
// turned away by one comparison of sizes.
void compact(std::vector<Candidate> &best, size_t keep)
{
    std::nth_element(best.begin(), best.begin() + qsizetype(keep - 1), best.end(), Better());
    best.resize(keep);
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
    // The pass works on interned extension keys: per line, it touches only
    // the compact tally of the line's key, and an extension's candidates
    // only for a file that beats the worst one kept.
    struct Tally
    {
        qint64 files = 0;
        qint64 bytes = 0;
        qint64 least = 0; // the worst size kept once `keep` are kept, else 0
        bool wanted = false;
    };
    std::vector<Tally> tallies(size_t(list.extensionKeyCount()));
    std::vector<int> keyOfRow(rows.size(), -1);
    for (size_t r = 0; r < rows.size(); ++r) {
        TreemapExtension &e = rows[r];
        e.files = 0;
        e.bytes = 0;
        e.biggest.clear();
        const int key = list.keyOfExtension(e.extension);
        if (key >= 0 && !tallies[size_t(key)].wanted) {
            tallies[size_t(key)].wanted = true;
            keyOfRow[r] = key;
        }
    }

    const size_t keep = size_t(std::max(options.filesPerExtension, 0));
    std::vector<std::vector<Candidate>> candidates(tallies.size());
    // A file below options.minFileShare of all bytes is never drawn. The
    // share of the bytes seen so far is never more than that of the whole,
    // so comparing with it keeps every file that can be drawn.
    const double floorShare = std::max(options.minFileShare, 0.0);
    qint64 seen = 0;
    const int lines = list.count();
    for (int i = 0; i < lines; ++i) {
        const int key = list.extensionKey(i);
        Tally &tally = tallies[size_t(key)];
        if (!tally.wanted || (options.keeps && !options.keeps(list, i)))
            continue;
        const qint64 size = fileWeight(list, i, options.onDisk);
        ++tally.files;
        tally.bytes += size;
        seen += size;
        // Of equal sizes the earlier line is kept, so a tie with the worst
        // kept file stays out.
        if (size <= tally.least || keep == 0 || double(size) < floorShare * double(seen))
            continue;
        std::vector<Candidate> &best = candidates[size_t(key)];
        best.push_back({size, i});
        if (best.size() == 2 * keep) {
            compact(best, keep);
            tally.least = best[keep - 1].size;
        }
    }
    for (size_t r = 0; r < rows.size(); ++r) {
        if (keyOfRow[r] >= 0) {
            rows[r].files = tallies[size_t(keyOfRow[r])].files;
            rows[r].bytes = tallies[size_t(keyOfRow[r])].bytes;
        }
    }

    TreemapInput input;
    for (const TreemapExtension &e : rows)
        input.totalBytes += e.bytes;
    const double namedFrom = options.minShareForFiles * double(input.totalBytes);
    for (size_t r = 0; r < rows.size(); ++r) {
        TreemapExtension &e = rows[r];
        if (keyOfRow[r] < 0 || double(e.bytes) < namedFrom)
            continue;
        std::vector<Candidate> &best = candidates[size_t(keyOfRow[r])];
        if (best.empty())
            continue;
        if (best.size() > keep)
            compact(best, keep);
        // Files listed early met a lower floor; a file turned away for being
        // worse than one of these is at most as big, so dropping them here
        // leaves exactly the biggest files of at least the final floor.
        const double floor = floorShare * double(input.totalBytes);
        best.erase(
            std::remove_if(best.begin(), best.end(), [floor](const Candidate &c) { return double(c.size) < floor; }),
            best.end());
        std::sort(best.begin(), best.end(), Better());
        e.biggest.reserve(best.size());
        for (const Candidate &c : best) {
            // A file right below the root has an empty folder, which must not
            // read as "no folder".
            QString folder;
            const QString folderText = !list.folderOf(c.line, folder) ? QString()
                : folder.isNull()                                     ? QStringLiteral("")
                                                                      : folder;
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
            : head.size() == directory.size() + 1 && head.startsWith(directory) && head.back() == NativeSeparator;
        if (joined || (directory == path && name == path))
            return row;
    }
    return 0;
}

} // namespace TreemapBuilder
