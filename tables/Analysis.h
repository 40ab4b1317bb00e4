#pragma once

#include <QString>

#include <functional>
#include <vector>

class FileList;
class Workspace;

namespace Analysis {

// Empties the four tables: RowCount 2 and every cell of row 1 empty.
void clearTables(Workspace &ws);

// Empties the four tables and folds the file list into "Available
// extensions": one row per distinct extension, in order of first appearance,
// with the file count, the byte sum and its share of all (the fold's measure
// is ws.countOnDisk; totalSize becomes the fold's total). The table is not
// ordered here.
void analyzeFileList(Workspace &ws);

// Files and bytes of each extension key over the lines listed now, the keys
// in the order each first appears, and the bytes of all; each file weighs
// fileWeight() of `onDisk`.
struct Fold
{
    std::vector<qint64> files;
    std::vector<qint64> bytes;
    std::vector<int> order;
    qint64 total = 0;
};
// With `keeps`, only the lines it keeps are folded.
Fold fold(const FileList &list, bool onDisk, const std::function<bool(const FileList &, int)> &keeps = {});

// Folds the lines listed now into the rows both extension tables hold: each
// row gets the files and bytes still listed with its extension and their
// share of what is left; a row with no file left leaves its table. totalSize
// becomes the bytes of all. The rows keep their order; the caller orders the
// tables again. For after a deletion run, and after the measure changes.
void refold(Workspace &ws);

// The share of `amount` bytes in `total`, in percent; 0 for a total of 0.
double share(qint64 amount, qint64 total);
// The same from a fold made elsewhere (under a filter, in steps): the rows
// of both tables get its figures, a row with none leaves its table, and an
// extension with files and no row in either table is appended to
// "Available extensions" (order of first appearance). totalSize becomes
// its total.
void refold(Workspace &ws, const Fold &folded);

// The text of the "%" cell for `amount` bytes of `total`: "%6.2f" of the
// share. A total of 0 has no share; every row then shows "  0.00".
QString shareText(qint64 amount, qint64 total);

} // namespace Analysis
