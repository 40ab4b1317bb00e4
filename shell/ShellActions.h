#pragma once

#include <QString>

class GridModel;
class QObject;
class Shell;

// The rules behind "Open", "Show in folder", the reference pages and the
// help commands. They read one table's current row and hand one request to
// the shell; they change no table and no state. A row with nothing to act on
// (an empty table, an empty cell) makes no call at all.
namespace ShellActions {

// Full path of the file in the current row of a file table ("Directory",
// separator, "Filename"), or the empty text when its "Directory" cell is
// empty.
QString currentFilePath(const GridModel &files);

// Address of the page about `extension` on reference site 1 or 2, or the
// empty text for an empty extension. The extension is lower-cased and then
// percent-encoded as one path segment, so characters such as "/", "?", "#"
// or "%" in a file name cannot turn into another path, a query or a fragment.
QString referencePage(int site, const QString &extension);

// The manual beside the program file.
QString manualPath(const QString &programFolder);

void openCurrentFile(const GridModel &files, Shell &shell, QObject *owner);
void showCurrentFileInFolder(const GridModel &files, Shell &shell, QObject *owner);
// Uses the "Extension" cell of the current row of `extensions`.
void openReferencePage(const GridModel &extensions, int site, Shell &shell, QObject *owner);

} // namespace ShellActions
