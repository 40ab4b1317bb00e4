#pragma once

#include <QString>

class Workspace;

// The texts of the main window's status bar: the whole file list, the
// selected extensions, the selected files and what was deleted so far.
namespace StatusSummary {

// Rewrites panels 0 to 4 from the current data; panel 5 is left alone.
void showStatus(Workspace &ws);

} // namespace StatusSummary
