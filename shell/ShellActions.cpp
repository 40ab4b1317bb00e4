#include "shell/ShellActions.h"
#include "model/TextHelpers.h"
#include "model/GridModel.h"
#include "platform/PathCodec.h"
#include "platform/Shell.h"
#include "shell/WebAddresses.h"

namespace ShellActions {

QString currentFilePath(const GridModel &files)
{
    const int row = files.Row();
    const QString &directory = files.cell(1, row);
    if (directory.isEmpty())
        return {};
    return directory + NativeSeparator + files.cell(0, row);
}

QString referencePage(int site, const QString &extension)
{
    if (extension.isEmpty())
        return {};
    // Names may hold bytes that are not text; the address carries the
    // original bytes, each one percent-encoded unless it is unreserved.
    const QString segment = QString::fromLatin1(PathCodec::encode(extension.toLower()).toPercentEncoding());
    if (site == 1)
        return WebAddresses::ReferenceSite1Root + QStringLiteral("extension/") + segment;
    return WebAddresses::ReferenceSite2Root + segment + QStringLiteral("-file-extension");
}

QString manualPath(const QString &programFolder)
{
#ifdef Q_OS_WIN
    return programFolder + QStringLiteral("\\Quorvex.chm");
#else
    return programFolder + QStringLiteral("/Quorvex.html");
#endif
}

void openCurrentFile(const GridModel &files, Shell &shell, QObject *owner)
{
    const QString path = currentFilePath(files);
    if (!path.isEmpty())
        shell.openFile(path, owner);
}

void showCurrentFileInFolder(const GridModel &files, Shell &shell, QObject *owner)
{
    const QString path = currentFilePath(files);
    if (!path.isEmpty())
        shell.showInFolder(path, owner);
}

void openReferencePage(const GridModel &extensions, int site, Shell &shell, QObject *owner)
{
    const QString address = referencePage(site, extensions.cell(0, extensions.Row()));
    if (!address.isEmpty())
        shell.openUrl(address, owner);
}

} // namespace ShellActions
