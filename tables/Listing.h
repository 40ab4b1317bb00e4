#pragma once

class Workspace;

// The files of the chosen extension.
namespace Listing {

// Empties "Available files" and "Selected files", then fills "Available
// files" with one row per file-list line whose extension is exactly
// ws.chosenExtension, in file-list order: Filename, Directory, Size grouped
// by blanks. Under a filter (ws.filterKeeps) only the lines it keeps are
// listed. The table is not ordered and the status is not refreshed here.
void listChosenExtension(Workspace &ws);

// After the filter changed: "Selected files" keeps the rows whose file the
// filter keeps, in their order, and "Available files" lists the chosen
// extension's files under it again, without those still selected.
void followFilter(Workspace &ws);

// Writes the Size of every row of "Available files" and "Selected files"
// again in the measure ws.countOnDisk names, from the file each row lists;
// the rows and their order stay.
void remeasureFiles(Workspace &ws);

} // namespace Listing
