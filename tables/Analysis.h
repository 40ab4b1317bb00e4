#pragma once

#include <QString>

class Workspace;

namespace Analysis {

// Empties the four tables: RowCount 2 and every cell of row 1 empty.
void clearTables(Workspace &ws);

// Empties the four tables and folds the file list into "Available
// extensions": one row per distinct extension, in order of first appearance,
// with the file count, the byte sum and its share of totalSize. The table is
// not ordered here.
void analyzeFileList(Workspace &ws);

// The text of the "%" cell for `amount` bytes of `total`: "%6.2f" of the
// share. A total of 0 has no share; every row then shows "  0.00".
QString shareText(qint64 amount, qint64 total);

} // namespace Analysis
