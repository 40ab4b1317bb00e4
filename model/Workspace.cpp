#include "model/Workspace.h"

namespace {

const QStringList ExtensionHeaders
    = {QStringLiteral("Extension"), QStringLiteral("Files"), QStringLiteral("Amount"), QStringLiteral("%")};
const QStringList FileHeaders = {QStringLiteral("Filename"), QStringLiteral("Directory"), QStringLiteral("Size")};
const QList<int> ExtensionWidths = {80, 60, 100, 60};
const QList<int> FileWidths = {200, 400, 100};
using Format = GridModel::Format;
const QList<Format> ExtensionFormats = {Format::Text, Format::Count, Format::Count, Format::Percent};
const QList<Format> FileFormats = {Format::Text, Format::Text, Format::Count};

} // namespace

Workspace::Workspace(Dialogs &dialogs_, Shell &shell_, FileSystem &fileSystem_, QObject *parent)
    : QObject(parent)
    , availableExtensions(ExtensionHeaders, ExtensionWidths, ExtensionFormats)
    , selectedExtensions(ExtensionHeaders, ExtensionWidths, ExtensionFormats)
    , availableFiles(FileHeaders, FileWidths, FileFormats)
    , selectedFiles(FileHeaders, FileWidths, FileFormats)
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
    default: return selectedFiles;
    }
}

void Workspace::clearSearch()
{
    fileList.clear();
    totalSize = 0;
    chosenExtension.clear();
}
