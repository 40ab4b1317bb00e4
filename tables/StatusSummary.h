#pragma once

#include <QString>

class Workspace;

// The texts of the main window's status bar: the whole file list, the
// selected extensions, the selected files and what was deleted so far.
namespace StatusSummary {

// The number in a table cell: blanks removed, then read as a 64-bit integer
// (leading white space, an optional sign, the digits up to the first other
// character; no digits read as 0).
qint64 cellNumber(const QString &cell);

// Rewrites panels 0 to 4 from the current data; panel 5 is left alone.
void showStatus(Workspace &ws);

} // namespace StatusSummary
