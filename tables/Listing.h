#pragma once

class Workspace;

// The files of the chosen extension.
namespace Listing {

// Empties "Available files" and "Selected files", then fills "Available
// files" with one row per file-list line whose extension is exactly
// ws.chosenExtension, in file-list order: Filename, Directory, Size grouped
// by blanks. The table is not ordered and the status is not refreshed here.
void listChosenExtension(Workspace &ws);

// Writes the Size of every row of "Available files" and "Selected files"
// again in the measure ws.countOnDisk names, from the file each row lists;
// the rows and their order stay.
void remeasureFiles(Workspace &ws);

} // namespace Listing
