// Refolding under a filter against the search it refolds: searches PLACE
// as the report does (the same walk), then folds the file list in memory
// under each filter, by extension and by year, as the window does when a
// filter changes. Prints the medians of RUNS rounds (5 by default), each
// refold's ratio to the search and its share of the 250 ms a refold may
// take. With --spread-times it first gives every file below PLACE a
// modification time spread over ten years, so that the years and the age
// bounds see a real mix. Then, as the window does it, the tables written
// under each filter by FilterState in steps on the event loop, with the
// largest extension chosen and its files listed: the time from the change
// to the tables written, and the longest the event loop was kept from
// turning meanwhile, against the 30 ms a window may stall.
// Usage: bench_filter [--spread-times] PLACE
#include "model/FileBatch.h"
#include "model/FileList.h"
#include "platform/PathCodec.h"
#include "platform/Volumes.h"
#include "scan/FolderWalk.h"
#include "tables/FileFilter.h"
#include "tables/FilteredFold.h"
#ifdef QUORVEX_BENCH_WINDOW
#include "model/Workspace.h"
#include "platform/FileSystem.h"
#include "support/FakeDialogs.h"
#include "support/FakeShell.h"
#include "tables/Analysis.h"
#include "tables/FilterState.h"
#include "tables/Listing.h"

#include <QEventLoop>
#include <QTimer>
#endif

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <thread>

namespace {

constexpr double BudgetMs = 250.0;
constexpr double StallMs = 30.0;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double timeMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

void spreadTimes(const QByteArray &place)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    quint64 state = 12345;
    qint64 files = 0;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(place.constData(), error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (error || !it->is_regular_file(error) || it->is_symlink(error))
            continue;
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const qint64 t = now - qint64((state >> 33) % (10ull * 365 * 86400));
        const struct timespec stamps[2] = {{t, 0}, {t, 0}};
        ::utimensat(AT_FDCWD, it->path().c_str(), stamps, AT_SYMLINK_NOFOLLOW);
        ++files;
    }
    std::printf("spread the times of %lld files over ten years\n", static_cast<long long>(files));
}

void search(const QString &place, FileList &list)
{
    list.clear();
    std::vector<int> keys;
    FolderWalk walk(
        {place}, Volumes::virtualDevices(),
        [&](FileBatch &&batch) {
            list.appendBatch(batch, keys);
            return true;
        },
        [] { return false; });
    walk.setHelperThreads(std::thread::hardware_concurrency() > 2 ? 3 : 1);
    walk.run();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QByteArrayList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    const bool spread = arguments.removeAll("--spread-times") > 0;
    if (arguments.size() != 1) {
        std::fprintf(stderr, "Usage: bench_filter [--spread-times] PLACE\n");
        return 2;
    }
    const QByteArray place = arguments.front();
    if (spread)
        spreadTimes(place);
    const int runs = std::max(1, std::getenv("RUNS") ? std::atoi(std::getenv("RUNS")) : 5);

    using S = FileFilter::Span;
    std::vector<std::pair<const char *, FileFilter>> filters;
    FileFilter f;
    filters.push_back({"no filter", f});
    f.olderThan = FileFilter::Age{1, S::Years};
    filters.push_back({"older than 1 year", f});
    f = {};
    f.lower = FileFilter::Bytes{10000, true};
    filters.push_back({"at least 10 KB", f});
    f = {};
    f.names = {QStringLiteral("*.log"), QStringLiteral("file_1*")};
    f.excluded = {QStringLiteral("*[05].*")};
    filters.push_back({"names: 2 kept, 1 left out", f});
    f.olderThan = FileFilter::Age{1, S::Years};
    f.newerThan = FileFilter::Age{8, S::Years};
    f.lower = FileFilter::Bytes{1000, true};
    f.upper = FileFilter::Bytes{1000000000, true};
    filters.push_back({"every bound", f});

    FileList list;
    std::vector<double> searches;
    std::vector<std::vector<double>> folds(filters.size());
    qint64 shown[16] = {};
    size_t years = 0;
    const QDateTime now = QDateTime::currentDateTime();
    for (int round = 0; round < runs; ++round) {
        searches.push_back(timeMs([&] { search(PathCodec::decode(place), list); }));
        for (size_t k = 0; k < filters.size(); ++k) {
            folds[k].push_back(timeMs([&] {
                const FilteredFold fold(list, filters[k].second.at(now));
                shown[k] = fold.shownFiles;
                years = std::max(years, fold.years().size());
            }));
        }
    }
    const double searchMs = median(searches);
    std::printf("%d files, %zu years; medians of %d rounds\n", list.count(), years, runs);
    std::printf("%-28s %10.1f ms\n", "search", searchMs);
    bool within = true;
    for (size_t k = 0; k < filters.size(); ++k) {
        const double ms = median(folds[k]);
        within = within && ms <= BudgetMs;
        std::printf("%-28s %10.1f ms  %5.3f of the search  %5.1f%% of %.0f ms  (%lld files pass)\n", filters[k].first,
                    ms, ms / searchMs, ms * 100.0 / BudgetMs, BudgetMs, static_cast<long long>(shown[k]));
    }
#ifdef QUORVEX_BENCH_WINDOW
    {
        FakeDialogs dialogs;
        FakeShell shell;
        Workspace ws(dialogs, shell, FileSystem::native());
        search(PathCodec::decode(place), ws.fileList);
        Analysis::analyzeFileList(ws);
        int largest = 1;
        for (int row = 1; row < ws.availableExtensions.RowCount(); ++row) {
            if (ws.availableExtensions.cell(1, row).size() > ws.availableExtensions.cell(1, largest).size())
                largest = row;
        }
        ws.chosenExtension = ws.availableExtensions.cell(0, largest);
        Listing::listChosenExtension(ws);
        FilterState state(ws);
        std::printf("the window's refold, %s chosen (%d files listed):\n", qPrintable(ws.chosenExtension),
                    ws.availableFiles.RowCount() - 1);
        filters.push_back({"cleared", FileFilter()});
        for (size_t k = 1; k < filters.size(); ++k) {
            std::vector<double> walls;
            std::vector<double> stalls;
            for (int round = 0; round < runs; ++round) {
                // From no filter; the last, from the first filter to none.
                state.setFilter(k + 1 == filters.size() ? filters[1].second : FileFilter());
                state.finish();
                QElapsedTimer beat;
                qint64 longest = 0;
                QTimer heart;
                heart.setInterval(0);
                QObject::connect(&heart, &QTimer::timeout, [&] {
                    longest = std::max(longest, beat.nsecsElapsed());
                    beat.restart();
                });
                QEventLoop loop;
                QObject::connect(&state, &FilterState::applied, &loop, &QEventLoop::quit);
                walls.push_back(timeMs([&] {
                    beat.start();
                    heart.start();
                    state.setFilter(filters[k].second);
                    loop.exec();
                    longest = std::max(longest, beat.nsecsElapsed());
                }));
                stalls.push_back(double(longest) / 1e6);
            }
            const double stall = *std::max_element(stalls.begin(), stalls.end());
            within = within && median(walls) <= BudgetMs;
            std::printf("%-28s %10.1f ms  %5.1f%% of %.0f ms; longest stall %5.1f ms, %5.1f%% of %.0f ms\n",
                        filters[k].first, median(walls), median(walls) * 100.0 / BudgetMs, BudgetMs, stall,
                        stall * 100.0 / StallMs, StallMs);
        }
    }
#endif
    std::printf("%s\n", within ? "every refold within its budget" : "SOME REFOLD OVER ITS BUDGET");
    return within ? 0 : 1;
}
