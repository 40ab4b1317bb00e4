#include "model/Workspace.h"

namespace {

const QStringList ExtensionHeaders
    = {QStringLiteral("Extension"), QStringLiteral("Files"), QStringLiteral("Amount"), QStringLiteral("%")};
const QStringList FileHeaders = {QStringLiteral("Filename"), QStringLiteral("Directory"), QStringLiteral("Size")};
const QList<int> ExtensionWidths = {80, 60, 100, 60};
const QList<int> FileWidths = {200, 400, 100};

} // namespace

Workspace::Workspace(Dialogs &dialogs_, Shell &shell_, FileSystem &fileSystem_, QObject *parent)
    : QObject(parent)
    , StringGrid1(ExtensionHeaders, ExtensionWidths)
    , StringGrid2(ExtensionHeaders, ExtensionWidths)
    , StringGrid3(FileHeaders, FileWidths)
    , StringGrid4(FileHeaders, FileWidths)
    , dialogs(dialogs_)
    , shell(shell_)
    , fileSystem(fileSystem_)
{
}

GridModel &Workspace::grid(int table)
{
    switch (table) {
    case 1: return StringGrid1;
    case 2: return StringGrid2;
    case 3: return StringGrid3;
    default: return StringGrid4;
    }
}
