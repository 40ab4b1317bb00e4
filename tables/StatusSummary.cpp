#include "tables/StatusSummary.h"
#include "model/TextHelpers.h"
#include "model/Workspace.h"

namespace StatusSummary {

qint64 cellNumber(const QString &cell)
{
    return GroupedTextToInt64(cell);
}

namespace {

QString figures(const QString &label, const QString &first, const QString &second)
{
    return label + GroupDigits(first) + QStringLiteral(" / ") + GroupDigits(second);
}

} // namespace

void showStatus(Workspace &ws)
{
    ws.status.setText(0, QString());

    // Under a filter "All" is what passes it: the files of both extension
    // tables, whose rows hold every extension with a file that passes.
    qint64 lines = ws.fileList.count();
    if (ws.filterKeeps && lines > 0) {
        lines = 0;
        for (const GridModel *grid : {&ws.availableExtensions, &ws.selectedExtensions})
            for (int row = 1; !grid->isEmpty() && row < grid->RowCount(); ++row)
                lines += cellNumber(grid->cell(1, row));
    }
    ws.status.setText(1, ws.fileList.count() == 0
                             ? QString()
                             : figures(QStringLiteral("All: "), Int64ToText(lines), Int64ToText(ws.totalSize)));

    const GridModel &extensions = ws.selectedExtensions;
    QString selectedExtensions;
    if (!extensions.isEmpty()) {
        // Summed without sign so absurd cells wrap instead of overflowing.
        quint64 files = 0;
        quint64 amount = 0;
        for (int row = 1; row < extensions.RowCount(); ++row) {
            files += quint64(cellNumber(extensions.cell(1, row)));
            amount += quint64(cellNumber(extensions.cell(2, row)));
        }
        selectedExtensions
            = figures(QStringLiteral("Sel.ext.: "), Int64ToText(qint64(files)), Int64ToText(qint64(amount)));
    }
    ws.status.setText(2, selectedExtensions);

    const GridModel &files = ws.selectedFiles;
    QString selectedFiles;
    if (!files.isEmpty()) {
        quint64 size = 0;
        for (int row = 1; row < files.RowCount(); ++row) {
            // The texts lie wherever they were made: ask for them early.
            if (row + 8 < files.RowCount())
                __builtin_prefetch(files.cell(2, row + 8).constData());
            size += quint64(cellNumber(files.cell(2, row)));
        }
        selectedFiles
            = figures(QStringLiteral("Sel.files: "), IntToText(files.RowCount() - 1), Int64ToText(qint64(size)));
    }
    ws.status.setText(3, selectedFiles);

    // Files moved to the trash are not gone from the disk: they are counted
    // under their own words.
    const qint64 gone = ws.deletedFileCount - ws.trashedFileCount;
    QString deleted = gone == 0
        ? QString()
        : figures(QStringLiteral("Deleted files: "), Int64ToText(gone), Int64ToText(ws.deletedSize - ws.trashedSize));
    if (ws.trashedFileCount > 0) {
        if (!deleted.isEmpty())
            deleted += QStringLiteral("; ");
        deleted += figures(QStringLiteral("Moved to trash: "), Int64ToText(ws.trashedFileCount),
                           Int64ToText(ws.trashedSize));
    }
    // Files a run did not find where they were listed are counted apart.
    if (ws.notFoundFileCount > 0) {
        if (!deleted.isEmpty())
            deleted += QStringLiteral("; ");
        deleted += QStringLiteral("Not found: ") + GroupDigits(Int64ToText(ws.notFoundFileCount));
    }
    ws.status.setText(4, deleted);
}

} // namespace StatusSummary
