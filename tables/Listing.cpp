#include "tables/Listing.h"
#include "model/FileWeight.h"
#include "model/TextHelpers.h"
#include "model/Workspace.h"

#include <QSet>

#include <vector>

namespace Listing {

namespace {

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
    std::vector<qint64> numbers;
    numbers.reserve(size_t(matches) * 3);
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
            cells.push_back(fileNameOf(path));
            cells.push_back(lastDirectory);
        }
        cells.emplace_back();
        numbers.insert(numbers.end(), {0, 0, fileWeight(list, i, ws.countOnDisk)});
    }
    ws.availableFiles.appendRows(std::move(cells), std::move(numbers));
}

void followFilter(Workspace &ws)
{
    const FileList &list = ws.fileList;
    GridModel &selected = ws.selectedFiles;
    std::vector<QString> kept;
    std::vector<qint64> keptNumbers;
    QSet<QString> keptPaths;
    for (int row = 1; !selected.isEmpty() && row < selected.RowCount(); ++row) {
        const QString path = selected.cell(1, row) + NativeSeparator + selected.cell(0, row);
        const int line = list.indexOfPath(path);
        if (line < 0 || (ws.filterKeeps && !ws.filterKeeps(list, line)))
            continue;
        keptPaths.insert(path);
        for (int col = 0; col < selected.ColCount(); ++col) {
            kept.push_back(selected.cell(col, row));
            keptNumbers.push_back(selected.number(col, row));
        }
    }
    listChosenExtension(ws);
    if (kept.empty())
        return;
    GridModel &available = ws.availableFiles;
    std::vector<QString> rest;
    std::vector<qint64> restNumbers;
    for (int row = 1; !available.isEmpty() && row < available.RowCount(); ++row) {
        if (keptPaths.contains(available.cell(1, row) + NativeSeparator + available.cell(0, row)))
            continue;
        for (int col = 0; col < available.ColCount(); ++col) {
            rest.push_back(available.cell(col, row));
            restNumbers.push_back(available.number(col, row));
        }
    }
    available.clear();
    if (!rest.empty())
        available.appendRows(std::move(rest), std::move(restNumbers));
    selected.appendRows(std::move(kept), std::move(keptNumbers));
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
                grid->setNumber(2, row, fileWeight(list, line, ws.countOnDisk));
        }
    }
}

} // namespace Listing
