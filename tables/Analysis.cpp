#include "tables/Analysis.h"
#include "model/TextHelpers.h"
#include "model/Workspace.h"

#include <vector>

namespace Analysis {

void clearTables(Workspace &ws)
{
    for (GridModel *grid : {&ws.availableExtensions, &ws.selectedExtensions, &ws.availableFiles, &ws.selectedFiles})
        grid->clear();
}

QString shareText(qint64 amount, qint64 total)
{
    const double share = total == 0 ? 0.0 : double(amount) * 100.0 / double(total);
    return QString::asprintf("%6.2f", share);
}

void analyzeFileList(Workspace &ws)
{
    clearTables(ws);

    // Count per interned extension, remembering the order in which each
    // extension first appears.
    const FileList &list = ws.fileList;
    std::vector<qint64> files;
    std::vector<qint64> amount;
    std::vector<int> order;
    list.tally(files, amount, order);
    if (order.empty())
        return;

    std::vector<QString> cells;
    cells.reserve(order.size() * 4);
    for (int key : order) {
        cells.push_back(list.extensionOfKey(key));
        cells.push_back(GroupDigits(Int64ToText(files[size_t(key)])));
        cells.push_back(GroupDigits(Int64ToText(amount[size_t(key)])));
        cells.push_back(shareText(amount[size_t(key)], ws.totalSize));
    }
    ws.availableExtensions.appendRows(std::move(cells));
}

} // namespace Analysis
