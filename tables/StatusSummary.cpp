#include "tables/StatusSummary.h"
#include "model/TextHelpers.h"
#include "model/Workspace.h"

#include <QCoreApplication>

namespace StatusSummary {

namespace {

QString figures(const QString &label, const QString &first, const QString &second)
{
    return label + groupDigits(first) + QStringLiteral(" / ") + groupDigits(second);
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
                lines += grid->number(1, row);
    }
    ws.status.setText(1,
                      ws.fileList.count() == 0 ? QString()
                                               : figures(QCoreApplication::translate("StatusSummary", "All: "),
                                                         int64ToText(lines), int64ToText(ws.totalSize)));

    const GridModel &extensions = ws.selectedExtensions;
    QString selectedExtensions;
    if (!extensions.isEmpty()) {
        // Summed without sign so absurd cells wrap instead of overflowing.
        quint64 files = 0;
        quint64 amount = 0;
        for (int row = 1; row < extensions.RowCount(); ++row) {
            files += quint64(extensions.number(1, row));
            amount += quint64(extensions.number(2, row));
        }
        selectedExtensions = figures(QCoreApplication::translate("StatusSummary", "Sel.ext.: "),
                                     int64ToText(qint64(files)), int64ToText(qint64(amount)));
    }
    ws.status.setText(2, selectedExtensions);

    const GridModel &files = ws.selectedFiles;
    QString selectedFiles;
    if (!files.isEmpty()) {
        quint64 size = 0;
        for (int row = 1; row < files.RowCount(); ++row)
            size += quint64(files.number(2, row));
        selectedFiles = figures(QCoreApplication::translate("StatusSummary", "Sel.files: "),
                                intToText(files.RowCount() - 1), int64ToText(qint64(size)));
    }
    ws.status.setText(3, selectedFiles);

    // Files moved to the trash are not gone from the disk: they are counted
    // under their own words.
    const qint64 gone = ws.deletedFileCount - ws.trashedFileCount;
    QString deleted = gone == 0 ? QString()
                                : figures(QCoreApplication::translate("StatusSummary", "Deleted files: "),
                                          int64ToText(gone), int64ToText(ws.deletedSize - ws.trashedSize));
    if (ws.trashedFileCount > 0) {
        if (!deleted.isEmpty())
            deleted += QStringLiteral("; ");
        deleted += figures(QCoreApplication::translate("StatusSummary", "Moved to trash: "),
                           int64ToText(ws.trashedFileCount), int64ToText(ws.trashedSize));
    }
    // Files a run did not find where they were listed are counted apart.
    if (ws.notFoundFileCount > 0) {
        if (!deleted.isEmpty())
            deleted += QStringLiteral("; ");
        deleted += QCoreApplication::translate("StatusSummary", "Not found: ")
            + groupDigits(int64ToText(ws.notFoundFileCount));
    }
    ws.status.setText(4, deleted);
}

} // namespace StatusSummary
