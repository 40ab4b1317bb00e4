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
    const int lines = list.count();
    int matches = 0;
    for (int i = 0; i < lines; ++i)
        matches += list.extensionKey(i) == key;
    std::vector<QString> cells;
    cells.reserve(size_t(matches) * 3);
    QString lastDirectory;
    for (int i = 0; i < lines; ++i) {
        if (list.extensionKey(i) != key)
            continue;
        const QString path = list.path(i);
        // Files of one folder share one directory text: less memory, and
        // equal directories compare at once when the table is ordered.
        const qsizetype cut = path.lastIndexOf(NativeSeparator);
        const QStringView directory = cut < 0 ? QStringView(path) : QStringView(path).left(cut);
        if (directory != lastDirectory || lastDirectory.isNull()) {
            lastDirectory = directory.toString();
            // A file right below the root would get an empty Directory, which
            // marks an empty table; the root itself names its folder.
            if (lastDirectory.isEmpty() && cut == 0)
                lastDirectory = QString(NativeSeparator);
        }
        cells.push_back(FileNameOf(path));
        cells.push_back(lastDirectory);
        cells.push_back(GroupDigits(Int64ToText(list.size(i))));
    }
    ws.StringGrid3.appendRows(std::move(cells));
}

} // namespace Listing
