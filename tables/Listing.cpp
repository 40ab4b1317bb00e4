#include "tables/Listing.h"
#include "app/TextHelpers.h"
#include "app/Workspace.h"

#include <vector>

namespace Listing {

void listChosenExtension(Workspace &ws)
{
    ws.StringGrid3.clear();
    ws.StringGrid4.clear();

    const FileList &list = ws.fileList;
    // Extensions are interned: one integer comparison per line. An extension
    // no line ever had lists nothing.
    const int key = list.keyOfExtension(ws.ChosenExtension);
    if (key < 0)
        return;
    std::vector<QString> cells;
    QString lastDirectory;
    const int lines = list.count();
    for (int i = 0; i < lines; ++i) {
        if (list.extensionKey(i) != key)
            continue;
        const QString path = list.path(i);
        QString directory = DirectoryOf(path);
        // A file right below the root would get an empty Directory, which
        // marks an empty table; the root itself names its folder.
        if (directory.isEmpty() && path.startsWith(NativeSeparator))
            directory = QString(NativeSeparator);
        // Files of one folder share one directory text.
        if (directory == lastDirectory)
            directory = lastDirectory;
        else
            lastDirectory = directory;
        cells.push_back(FileNameOf(path));
        cells.push_back(std::move(directory));
        cells.push_back(GroupDigits(Int64ToText(list.size(i))));
    }
    ws.StringGrid3.appendRows(std::move(cells));
}

} // namespace Listing
