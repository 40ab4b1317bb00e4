#include "tables/Listing.h"
#include "model/FileWeight.h"
#include "model/TextHelpers.h"
#include "model/Workspace.h"

#include <QSet>

#include <vector>

namespace Listing {

namespace {

// GroupDigits(Int64ToText(size)) written in one allocation: digits in
// groups of three separated by one blank, when there are 4 to 18 of them.
QString groupedSize(qint64 size)
{
    if (size < 0)
        return GroupDigits(Int64ToText(size));
    char16_t digits[20];
    int count = 0;
    quint64 v = quint64(size);
    do {
        digits[count++] = char16_t(u'0' + v % 10);
        v /= 10;
    } while (v > 0);
    const bool grouped = count > 3 && count <= 18;
    QString text(count + (grouped ? (count - 1) / 3 : 0), Qt::Uninitialized);
    QChar *out = text.data() + text.size();
    for (int i = 0; i < count; ++i) {
        if (grouped && i > 0 && i % 3 == 0)
            *--out = u' ';
        *--out = QChar(digits[i]);
    }
    return text;
}

bool holdsSeparator(const QString &name)
{
    // Where the native separator is the slash, one look is enough.
    return name.contains(u'/') || (NativeSeparator != u'/' && name.contains(NativeSeparator));
}

} // namespace

void listChosenExtension(Workspace &ws)
{
    ws.availableFiles.clear();
    ws.selectedFiles.clear();

    const FileList &list = ws.fileList;
    // Extensions are interned: one integer comparison per line. An extension
    // no line ever had lists nothing.
    const int key = list.keyOfExtension(ws.chosenExtension);
    if (key < 0)
        return;
    const int lines = list.count();
    int matches = 0;
    const auto &keeps = ws.filterKeeps;
    for (int i = 0; i < lines; ++i)
        matches += list.extensionKey(i) == key && (!keeps || keeps(list, i));
    std::vector<QString> cells;
    cells.reserve(size_t(matches) * 3);
    // A file right below the root would get an empty Directory, which marks
    // an empty table; the root itself names its folder.
    const QString root(NativeSeparator);
    QString lastDirectory;
    QString folder;
    for (int i = 0; i < lines; ++i) {
        if (list.extensionKey(i) != key || (keeps && !keeps(list, i)))
            continue;
        QString name = list.nameOf(i);
        if (list.folderOf(i, folder) && !holdsSeparator(name)) {
            // The path is folder, separator, name: the name is the Filename
            // and the folder's own text, shared by all its files, the
            // Directory. Equal directories then also compare at once when
            // the table is ordered.
            cells.push_back(std::move(name));
            cells.push_back(folder.isEmpty() ? root : folder);
        } else {
            const QString path = list.path(i);
            const qsizetype cut = path.lastIndexOf(NativeSeparator);
            const QStringView directory = cut < 0 ? QStringView(path) : QStringView(path).left(cut);
            if (directory != lastDirectory || lastDirectory.isNull()) {
                lastDirectory = directory.toString();
                if (lastDirectory.isEmpty() && cut == 0)
                    lastDirectory = root;
            }
            cells.push_back(FileNameOf(path));
            cells.push_back(lastDirectory);
        }
        cells.push_back(groupedSize(fileWeight(list, i, ws.countOnDisk)));
    }
    ws.availableFiles.appendRows(std::move(cells));
}

void followFilter(Workspace &ws)
{
    const FileList &list = ws.fileList;
    GridModel &selected = ws.selectedFiles;
    std::vector<QString> kept;
    QSet<QString> keptPaths;
    for (int row = 1; !selected.isEmpty() && row < selected.RowCount(); ++row) {
        const QString path = selected.cell(1, row) + NativeSeparator + selected.cell(0, row);
        const int line = list.indexOfPath(path);
        if (line < 0 || (ws.filterKeeps && !ws.filterKeeps(list, line)))
            continue;
        keptPaths.insert(path);
        for (int col = 0; col < selected.ColCount(); ++col)
            kept.push_back(selected.cell(col, row));
    }
    listChosenExtension(ws);
    if (kept.empty())
        return;
    GridModel &available = ws.availableFiles;
    std::vector<QString> rest;
    for (int row = 1; !available.isEmpty() && row < available.RowCount(); ++row) {
        if (keptPaths.contains(available.cell(1, row) + NativeSeparator + available.cell(0, row)))
            continue;
        for (int col = 0; col < available.ColCount(); ++col)
            rest.push_back(available.cell(col, row));
    }
    available.clear();
    if (!rest.empty())
        available.appendRows(std::move(rest));
    selected.appendRows(std::move(kept));
}

void remeasureFiles(Workspace &ws)
{
    const FileList &list = ws.fileList;
    for (GridModel *grid : {&ws.availableFiles, &ws.selectedFiles}) {
        if (grid->isEmpty())
            continue;
        GridModel::Batch batch(*grid);
        for (int row = 1; row < grid->RowCount(); ++row) {
            // Joined as a deletion joins them, to the path the list holds.
            const QString path = grid->cell(1, row) + NativeSeparator + grid->cell(0, row);
            const int line = list.indexOfPath(path);
            if (line >= 0)
                grid->setCell(2, row, groupedSize(fileWeight(list, line, ws.countOnDisk)));
        }
    }
}

} // namespace Listing
