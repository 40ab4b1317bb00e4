#pragma once

#include "tables/TreemapInput.h"

#include <QString>

#include <functional>
#include <vector>

class FileList;
class GridModel;

// Builds what the treemap draws from the extension tables and the file list,
// and maps what is clicked in it back to rows of the tables.
namespace TreemapBuilder {

// The rows of "Available extensions" and then of "Selected extensions"
// (those marked selected), with Files and Amount read from their grouped
// cells. An empty table gives no row.
std::vector<TreemapExtension> rowsOfTables(const GridModel &available, const GridModel &selected);

struct Options
{
    // Only the lines it keeps are counted and drawn (a filter); none: all.
    std::function<bool(const FileList &, int)> keeps;
    // How many of an extension's biggest files are kept for the second
    // level: about as many as a large rectangle shows legibly.
    int filesPerExtension = 32;
    // Files are kept only for an extension of at least this share of all
    // bytes. Below it, even a full-screen 4K window gives the extension too
    // little room for a second level (about 65 x 65 pixels), so naming its
    // files would be wasted work.
    double minShareForFiles = 0.0005;
    // A file below this share of all bytes is no candidate: in a window of
    // 3840 x 2160 it would cover less than TreemapMetrics::minFileArea (64
    // pixels) even if its extension filled the window, so it is never drawn.
    // Most files of a large list are that small, and turning them away with
    // one comparison keeps the pass fast.
    double minFileShare = 64.0 / (3840.0 * 2160.0);
    // Files weigh the space they take on disk, each once (fileWeight).
    bool onDisk = false;
};

// The rows with the figures of the files listed now, in one pass over
// `list`: each row's Files and Amount become the count and byte sum of the
// lines with its extension (0 and 0 when there is none), totalBytes their
// sum, and the options.filesPerExtension biggest files of each extension
// are kept, in a buffer of at most twice that many per extension; files of
// 0 bytes or below options.minFileShare are never among them. The rows keep
// their order; a second row with an extension already seen gets no lines.
TreemapInput build(std::vector<TreemapExtension> rows, const FileList &list, const Options &options = {});

// The rows as they are, without a second level: totalBytes is their sum.
TreemapInput fromRows(std::vector<TreemapExtension> rows);

// The data row (>= 1) of an extension table whose Extension cell is exactly
// `extension`; 0 when none is.
int rowOfExtension(const GridModel &extensions, const QString &extension);

// The data row (>= 1) of a file table ("Available files") that lists the
// file at `path`, as TreemapFile::path() spells it; 0 when none does.
int rowOfFile(const GridModel &files, const QString &path);

} // namespace TreemapBuilder
