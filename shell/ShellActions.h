#pragma once

#include <QString>

class Dialogs;
class GridModel;
class QObject;
class Shell;

// The rules behind "Open", "Show in folder", the reference pages and the
// help commands. They read one table's current row and hand one request to
// the shell; they change no table and no state. A row with nothing to act on
// (an empty table, an empty cell) makes no call at all. When the desktop
// could start nothing for a request, an error box says so, naming the file
// or address.
namespace ShellActions {

// Full path of the file in the current row of a file table ("Directory",
// separator, "Filename"), or the empty text when its "Directory" cell is
// empty or the row is not highlighted.
QString currentFilePath(const GridModel &files);

// Address of the page about `extension` on reference site 1 or 2, or the
// empty text for an empty extension. The extension is lower-cased and then
// percent-encoded as one path segment, so characters such as "/", "?", "#"
// or "%" in a file name cannot turn into another path, a query or a fragment.
QString referencePage(int site, const QString &extension);

// The manual beside the program file.
QString manualPath(const QString &programFolder);

void openCurrentFile(const GridModel &files, Shell &shell, Dialogs &dialogs, QObject *owner);
void showCurrentFileInFolder(const GridModel &files, Shell &shell, Dialogs &dialogs, QObject *owner);
// Uses the "Extension" cell of the current row of `extensions`.
void openReferencePage(const GridModel &extensions, int site, Shell &shell, Dialogs &dialogs, QObject *owner);
// The manual beside the program, and a web page of the program's own.
void openManual(const QString &programFolder, Shell &shell, Dialogs &dialogs, QObject *owner);
void openWebPage(const QString &url, Shell &shell, Dialogs &dialogs, QObject *owner);

// The error box's text when nothing could be started for `what`: a file
// ("openFile"), the file manager ("showInFolder") or a web page ("openUrl").
QString failureText(const QString &what, const QString &target);

} // namespace ShellActions
