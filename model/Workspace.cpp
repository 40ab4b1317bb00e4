/*
 * Builds the workspace's four tables with their headers, column widths and cell formats, gives
 * them out by number and forgets the results of a search. The two extension tables share one set
 * of columns and the two file tables another. The header texts are kept untranslated in arrays and
 * go through translated() each time a table is built.
 */
#include "model/Workspace.h"

#include <QCoreApplication>

namespace {

const char *const ExtensionHeaders[]
    = {QT_TRANSLATE_NOOP("Workspace", "Extension"), QT_TRANSLATE_NOOP("Workspace", "Files"),
       QT_TRANSLATE_NOOP("Workspace", "Amount"), QT_TRANSLATE_NOOP("Workspace", "%")};
const char *const FileHeaders[] = {QT_TRANSLATE_NOOP("Workspace", "Filename"),
                                   QT_TRANSLATE_NOOP("Workspace", "Directory"), QT_TRANSLATE_NOOP("Workspace", "Size")};
// Widths and formats line up with the header arrays by position: four columns for extensions,
// three for files.
const QList<int> ExtensionWidths = {80, 60, 100, 60};
const QList<int> FileWidths = {200, 400, 100};
using Format = GridModel::Format;
const QList<Format> ExtensionFormats = {Format::Text, Format::Count, Format::Count, Format::Percent};
const QList<Format> FileFormats = {Format::Text, Format::Text, Format::Count};

// The headers in the user's language, read when a table is made rather
// than when the program loads, so that a translation installed first counts.
template <size_t N>
QStringList translated(const char *const (&texts)[N])
{
    QStringList headers;
    for (const char *text : texts)
        headers << QCoreApplication::translate("Workspace", text);
    return headers;
}

} // namespace

Workspace::Workspace(Dialogs &dialogs_, Shell &shell_, FileSystem &fileSystem_, QObject *parent)
    : QObject(parent)
    , availableExtensions(translated(ExtensionHeaders), ExtensionWidths, ExtensionFormats)
    , selectedExtensions(translated(ExtensionHeaders), ExtensionWidths, ExtensionFormats)
    , availableFiles(translated(FileHeaders), FileWidths, FileFormats)
    , selectedFiles(translated(FileHeaders), FileWidths, FileFormats)
    , dialogs(dialogs_)
    , shell(shell_)
    , fileSystem(fileSystem_)
{
}

GridModel &Workspace::grid(int table)
{
    switch (table) {
    case 1: return availableExtensions;
    case 2: return selectedExtensions;
    case 3: return availableFiles;
    // Any number other than 1, 2 or 3, including 0 and 5, gives the selected files table.
    default: return selectedFiles;
    }
}

void Workspace::clearSearch()
{
    fileList.clear();
    totalSize = 0;
    chosenExtension.clear();
}
