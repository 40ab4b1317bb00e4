// Speed of the treemap of the extensions with many extensions and files:
// reading the tables and gathering each extension's figures and biggest
// files in one pass over the file list, laying out the picture, and painting
// it. Arguments: the number of files (1,000,000 by default) and of
// extensions (5,000). Prints each figure and its share of the 50 ms the
// whole may take.
#include "model/Workspace.h"
#include "platform/FileSystem.h"
#include "settings/StyleTable.h"
#include "support/FakeDialogs.h"
#include "support/FakeShell.h"
#include "tables/Analysis.h"
#include "tables/TreemapBuilder.h"
#include "widgets/TreemapView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

constexpr double BudgetMs = 50.0;

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// The best of a few runs: the machine is shared, the lowest time is the
// one least disturbed.
double bestOf(int runs, const std::function<void()> &work)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, msSince(timer));
    }
    return best;
}

QString extensionName(int index)
{
    return QStringLiteral("E") + QString::number(index, 36).toUpper();
}

// Extension k is chosen with a weight of 1 / (k + 1): a few extensions hold
// most files, most extensions a handful. Sizes spread from a kilobyte to
// about a gigabyte. The first `extensions` files give every extension one file.
void fillFileList(FileList &list, int files, int extensions, qint64 &total)
{
    std::vector<double> cumulative(static_cast<size_t>(extensions));
    double sum = 0.0;
    for (int k = 0; k < extensions; ++k)
        cumulative[size_t(k)] = (sum += 1.0 / double(k + 1));
    QRandomGenerator random(42);
    int folder = 0;
    total = 0;
    while (list.count() < files) {
        std::vector<FileList::Entry> entries;
        const QString dir
            = QStringLiteral("/srv/data/project%1/part%2/folder%3").arg(folder % 97).arg(folder % 1013).arg(folder);
        for (int i = 0; i < 50 && list.count() + int(entries.size()) < files; ++i) {
            const int n = list.count() + int(entries.size());
            const int k = n < extensions
                ? n
                : int(std::lower_bound(cumulative.begin(), cumulative.end(), random.generateDouble() * sum)
                      - cumulative.begin());
            // Pareto with index 1: most files small, a few huge, as on disks.
            const qint64 size = qint64(1000.0 / (1.0 - random.generateDouble()));
            total += size;
            entries.push_back({QStringLiteral("file%1.%2").arg(n).arg(extensionName(k).toLower()), size});
        }
        list.appendFolder(dir, entries);
        ++folder;
    }
}

void report(const char *what, double ms)
{
    std::printf("%-52s %8.2f ms  %5.1f%% of %.0f ms\n", what, ms, ms * 100.0 / BudgetMs, BudgetMs);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int files = argc > 1 ? std::max(1000, atoi(argv[1])) : 1000000;
    const int extensions = argc > 2 ? std::max(10, atoi(argv[2])) : 5000;

    FakeDialogs dialogs;
    FakeShell shell;
    Workspace ws(dialogs, shell, FileSystem::native());
    QElapsedTimer timer;
    timer.start();
    fillFileList(ws.fileList, files, extensions, ws.totalSize);
    Analysis::analyzeFileList(ws);
    // Every tenth extension moved to "Selected extensions", as the user would.
    {
        std::vector<QString> selected;
        std::vector<qint64> numbers;
        for (int row = 10; row < ws.availableExtensions.RowCount(); row += 10) {
            for (int col = 0; col < 4; ++col) {
                selected.push_back(ws.availableExtensions.cell(col, row));
                numbers.push_back(ws.availableExtensions.number(col, row));
            }
        }
        ws.selectedExtensions.appendRows(std::move(selected), std::move(numbers));
        for (int row = (ws.availableExtensions.RowCount() - 1) / 10 * 10; row >= 10; row -= 10)
            ws.availableExtensions.removeDataRow(row);
    }
    std::printf("file list: %d files, %d extensions (%d selected), made in %.0f ms\n", ws.fileList.count(),
                ws.availableExtensions.RowCount() - 1 + ws.selectedExtensions.RowCount() - 1, ws.selectedExtensions.RowCount() - 1,
                msSince(timer));

    TreemapInput input;
    const double rows = bestOf(5, [&] { (void)TreemapBuilder::rowsOfTables(ws.availableExtensions, ws.selectedExtensions); });
    const double pass = bestOf(5, [&] {
        input = TreemapBuilder::build(TreemapBuilder::rowsOfTables(ws.availableExtensions, ws.selectedExtensions), ws.fileList);
    });
    // The least any one pass must do: read each line's extension and size.
    qint64 sink = 0;
    const double bare = bestOf(5, [&] {
        const FileList &list = ws.fileList;
        std::vector<qint64> bytes(size_t(list.extensionKeyCount()), 0);
        for (int i = 0; i < list.count(); ++i)
            bytes[size_t(list.extensionKey(i))] += list.size(i);
        sink += bytes.front();
    });
    qsizetype named = 0;
    for (const TreemapExtension &e : input.extensions)
        named += qsizetype(e.biggest.size());

    TreemapView view;
    view.setCellPalette(StyleTable[DefaultStyleIndex].palette);
    view.resize(1920, 1080);
    const double layout = bestOf(5, [&] { view.setData(input); });
    const TreemapPicture &picture = view.picture();
    std::printf("picture 1920 x 1080: %d extension tiles, %zu extensions in \"other\", %zu file tiles, "
                "%lld files named\n",
                picture.topCount(), picture.merged().size(), picture.tiles().size() - size_t(picture.topCount()),
                qlonglong(named));

    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    const double paint = bestOf(5, [&] { view.render(&image); });
    QImage sharp(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    sharp.setDevicePixelRatio(2.0);
    const double paint2x = bestOf(5, [&] { view.render(&sharp); });

    std::printf("\n");
    report("reading both extension tables (included below)", rows);
    report("tables + one pass over the files (build)", pass);
    std::printf("%-52s %8.2f ms  build / bare %.2f\n", "  a bare pass summing bytes per extension", bare, pass / bare);
    report("layout and labels at 1920 x 1080 (setData)", layout);
    report("one paint into a 1920 x 1080 image", paint);
    report("one paint at pixel ratio 2 (3840 x 2160)", paint2x);
    report("build + layout + paint", pass + layout + paint);
    report("layout + paint (a resize or a repaint)", layout + paint);
    return sink == -1 ? 1 : 0;
}
