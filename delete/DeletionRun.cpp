#include "delete/DeletionRun.h"
#include "model/FileWeight.h"
#include "model/TextHelpers.h"
#include "model/Workspace.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QLoggingCategory>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// Why a file chosen from a list made again since is not removed.
QString listRenewed()
{
    return QCoreApplication::translate("DeletionRun", "A new search has listed the files again");
}

} // namespace

// Each file a deletion run could not delete, with the reason. Off unless
// QT_LOGGING_RULES="quorvex.delete=true".
Q_LOGGING_CATEGORY(lcDelete, "quorvex.delete", QtWarningMsg)

// The threads that check and remove a run's files, in order, and report
// each outcome. One moves each file aside and checks it there
// (FileSystem::stageListedFile()), the other removes the files so checked
// and reports, so that the two halves of one file's cost overlap with those
// of the next. The run's thread reads the reports (next()), lets the worker
// go further (allowUpTo()) and answers for a file that stayed (resume()).
//
// Reports keep the files' order, and no file is removed after one that
// waits for the user's word: when a removal fails, the files moved aside
// after it get their names back before it is reported, and the mover starts
// again from it once the user has answered. A file moved aside and not
// removed gets its name back whatever ends the work (stop(), the run's end).
// The threads read only what never changes while they run: the work list's
// paths and what the search saw of them, which the run's thread fills in
// before it allows them.
class DeletionRun::Worker
{
public:
    struct Report
    {
        int index;
        DeleteOutcome outcome;
    };

    Worker(const DeletionRun &run, int allowed)
        : m_run(run)
        , m_allowed(allowed)
    {
        m_mover = std::thread([this] { move(); });
        m_remover = std::thread([this] { remove(); });
    }

    ~Worker() { stop(); }

    // The next report in order, or null when the worker has made none
    // since. Reports are taken from the worker a batch at a time; the
    // returned one stays valid until the next call.
    Report *next()
    {
        if (m_takenAt == m_taken.size()) {
            // The worker goes on into room for about as many as it reported
            // last.
            std::vector<Report> reports;
            reports.reserve(std::max<size_t>(64, m_taken.size()));
            {
                std::lock_guard lock(m_mutex);
                reports.swap(m_reports);
            }
            m_taken = std::move(reports);
            m_takenAt = 0;
        }
        return m_takenAt < m_taken.size() ? &m_taken[m_takenAt++] : nullptr;
    }

    void allowUpTo(int end)
    {
        {
            std::lock_guard lock(m_mutex);
            if (end <= m_allowed)
                return;
            m_allowed = end;
        }
        m_wake.notify_all();
    }

    // For the file the worker waits at: try it again, or go past it (and,
    // with `ignoreAll`, past every later file that stays, without waiting).
    void resume(bool again, bool ignoreAll)
    {
        {
            std::lock_guard lock(m_mutex);
            if (!m_waiting)
                return;
            m_waiting = false;
            if (!again)
                ++m_next;
            m_ignoreAll = m_ignoreAll || ignoreAll;
        }
        m_wake.notify_all();
    }

    // Returns once the worker has finished the file it removes, if any, and
    // every file moved aside and not removed has its name back; it starts no
    // other.
    void stop()
    {
        std::deque<Staged> left;
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            left.swap(m_staged);
        }
        m_wake.notify_all();
        // The files found not there or refused before the first one moved
        // aside are reported, after the one the remover is at.
        size_t told = 0;
        while (told < left.size() && !left[told].aside)
            ++told;
        giveBack(left, false);
        if (m_mover.joinable())
            m_mover.join();
        if (m_remover.joinable())
            m_remover.join();
        std::lock_guard lock(m_mutex);
        for (size_t i = 0; i < told; ++i)
            m_reports.push_back({left[i].index, std::move(left[i].outcome)});
    }

    // Files moved aside and not yet removed, at most.
    static constexpr size_t MostAside = 64;
    // The remover is woken when this many wait, or when the mover stops.
    static constexpr size_t WakeAt = 16;

private:
    // A file the mover handled: moved aside and checked, or to be removed
    // whole (`aside`), or found not there or refused (`outcome`).
    struct Staged
    {
        int index;
        DeleteOutcome outcome;
        std::unique_ptr<StagedRemoval> aside;
    };

    bool mayMove() const { return !m_waiting && !m_halted && m_next < m_allowed && m_staged.size() < MostAside; }

    void move()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (!m_stopping && !mayMove()) {
                m_wake.notify_all(); // the remover takes what waits
                m_wake.wait(lock, [this] { return m_stopping || mayMove(); });
            }
            if (m_stopping)
                return;
            Staged file{m_next, {}, nullptr};
            // A file that could not be given its name back when it was held
            // back: its turn says where it is.
            const auto left = std::find_if(m_leftAside.begin(), m_leftAside.end(),
                                           [&](const Report &r) { return r.index == file.index; });
            if (left != m_leftAside.end()) {
                file.outcome = std::move(left->outcome);
                m_leftAside.erase(left);
            } else {
                m_moving = true;
                lock.unlock();
                const WorkItem &item = m_run.m_work[size_t(file.index)];
                file.aside = m_run.stageItem(item, file.outcome);
                lock.lock();
                m_moving = false;
            }
            if (m_stopping) {
                lock.unlock();
                m_wake.notify_all(); // a remover that waits for this file goes on
                file.aside.reset(); // its name back; a file it did not move is not reached
                return;
            }
            // Only a file that is still there waits for the user's word.
            const bool stays = !file.aside && file.outcome.result == DeleteOutcome::Result::Failed;
            m_staged.push_back(std::move(file));
            if (stays && !m_ignoreAll)
                m_waiting = true; // until the user has answered
            else
                ++m_next;
            if (m_halted || m_staged.size() % WakeAt == 0)
                m_wake.notify_all();
        }
    }

    void remove()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopping || !m_staged.empty(); });
            if (m_stopping)
                return; // stop() gives back what waits
            Staged file = std::move(m_staged.front());
            m_staged.pop_front();
            if (m_staged.size() == MostAside / 2)
                m_wake.notify_all(); // room for the mover
            lock.unlock();
            DeleteOutcome outcome = file.aside ? m_run.removeStaged(m_run.m_work[size_t(file.index)], *file.aside)
                                               : std::move(file.outcome);
            const bool failedHere = file.aside && outcome.result == DeleteOutcome::Result::Failed;
            file.aside.reset();
            lock.lock();
            if (failedHere && !m_ignoreAll) {
                // The files moved aside after it wait for the user's word
                // about it with their own names, and have their turn after
                // it as ever.
                m_halted = true;
                m_wake.wait(lock, [this] { return !m_moving || m_stopping; });
                std::deque<Staged> after;
                after.swap(m_staged);
                m_next = file.index;
                m_waiting = true;
                m_halted = false;
                lock.unlock();
                giveBack(after, true);
                lock.lock();
            }
            m_reports.push_back({file.index, std::move(outcome)});
        }
    }

    // Gives every file moved aside in `files` its name back. One that cannot
    // have it is said at its turn (`sayAtTurn`), or in the log of the
    // program when the work stops.
    void giveBack(std::deque<Staged> &files, bool sayAtTurn)
    {
        for (Staged &file : files) {
            if (!file.aside)
                continue;
            const QString left = file.aside->giveBack();
            file.aside.reset();
            if (left.isEmpty())
                continue;
            if (!sayAtTurn) {
                qCWarning(lcDelete) << "stopped:" << m_run.m_work[size_t(file.index)].path << left;
                continue;
            }
            std::lock_guard lock(m_mutex);
            m_leftAside.push_back({file.index, {DeleteOutcome::Result::Failed, -1, left}});
        }
    }

    const DeletionRun &m_run;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Staged> m_staged; // in order, for the remover
    std::vector<Report> m_reports;
    std::vector<Report> m_leftAside; // files held back that could not have their names back
    // Taken from m_reports and not yet read; the run's thread's own.
    std::vector<Report> m_taken;
    size_t m_takenAt = 0;
    int m_next = 0; // the next file the mover takes
    int m_allowed;
    bool m_waiting = false; // for the user's word about the file at m_next
    bool m_halted = false; // the remover gives back what waits: the mover takes no file
    bool m_moving = false; // the mover is at a file, outside the lock
    bool m_ignoreAll = false;
    bool m_stopping = false;
    std::thread m_mover;
    std::thread m_remover;
};

DeletionRun::DeletionRun(Workspace &ws, Source source, QObject *parent)
    : QObject(parent)
    , m_ws(ws)
    , m_source(source)
{
}

DeletionRun::~DeletionRun()
{
    stopWorker();
}

DeletionRun::Preview DeletionRun::preview(const Workspace &ws, Source source)
{
    Preview p;
    if (source == Source::SelectedFiles) {
        const GridModel &grid = ws.selectedFiles;
        for (int row = 1; row < grid.RowCount(); ++row) {
            if (grid.cell(1, row).isEmpty() || grid.cell(0, row).isEmpty())
                continue;
            ++p.files;
            p.bytes += grid.number(2, row);
        }
        return p;
    }
    // The files of the selected extensions in the file list, each once even
    // when an extension stands twice in the table.
    const FileList &files = ws.fileList;
    std::vector<bool> chosen(size_t(files.extensionKeyCount()), false);
    bool any = false;
    for (int row = 1; row < ws.selectedExtensions.RowCount(); ++row) {
        if (ws.selectedExtensions.cell(1, row).isEmpty())
            continue;
        const int key = files.keyOfExtension(ws.selectedExtensions.cell(0, row));
        if (key >= 0) {
            chosen[size_t(key)] = true;
            any = true;
        }
    }
    if (!any)
        return p;
    for (int i = 0; i < files.count(); ++i) {
        if (chosen[size_t(files.extensionKey(i))] && (!ws.filterKeeps || ws.filterKeeps(files, i))) {
            ++p.files;
            p.bytes += fileWeight(files, i, ws.countOnDisk);
        }
    }
    return p;
}

QString DeletionRun::previewText(const Preview &preview, bool toTrash)
{
    return groupDigits(int64ToText(preview.files)) + (preview.files == 1 ? tr(" file, ") : tr(" files, "))
        + sizeWithBytes(preview.bytes) + QStringLiteral(", ")
        + (toTrash ? tr("moved to the trash.") : tr("deleted permanently."));
}

void DeletionRun::start()
{
    settleRemovals();
    m_deleted = 0;
    m_skipped = 0;
    m_notFound = 0;
    m_next = 0;
    m_ignoreAll = false;
    // A run keeps the way it started with, whatever the menu says later.
    m_toTrash = m_ws.moveToTrash;
    // Each file must still be within the filter it was chosen under when
    // its turn comes.
    m_bounds = m_ws.filterBounds;
    m_pendingLog.clear();
    m_pendingMarks.clear();
    m_log.clear();
    m_sincePublish.start();
    // The run works through the files as they stand now; whatever happens
    // to the tables later, it reads none of their rows again.
    if (m_source == Source::SelectedFiles) {
        takeSelectedFiles();
        m_ws.selectedFiles.setRow(1);
    } else {
        buildWorkList();
    }
    m_total = int(m_work.size());
    m_prepared = 0;
    m_panels.setText(2, QString());
    m_panels.setText(3, QString());
    m_active = true;
    // The files of an extension get their paths when their turn draws near;
    // should the list be made again before, they get them while it is still
    // there, so that every file the run names is named by its path.
    if (m_source == Source::SelectedExtensions && !m_listReset) {
        m_listReset = connect(&m_ws.fileList, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
            const FileList &files = m_ws.fileList;
            for (size_t i = size_t(m_prepared); i < m_work.size(); ++i) {
                WorkItem &item = m_work[i];
                if (item.path.isEmpty())
                    item.path = files.pathOf(item.listed);
            }
        });
    }
}

void DeletionRun::takeSelectedFiles()
{
    m_work.clear();
    const GridModel &grid = m_ws.selectedFiles;
    const FileList::Found noLine = m_ws.fileList.noLine();
    m_work.reserve(size_t(grid.RowCount() - 1));
    for (int row = 1; row < grid.RowCount(); ++row) {
        // The blank row of an empty table is no file: it must never become
        // the path "/".
        if (grid.cell(1, row).isEmpty() || grid.cell(0, row).isEmpty())
            continue;
        const QString path = grid.cell(1, row) + NativeSeparator + grid.cell(0, row);
        const qint64 size = grid.number(2, row);
        // Its line is looked up when the file's turn draws near (prepare()),
        // in the list of this moment: a list made again since makes the
        // handle stale.
        m_work.push_back({path, size, row, noLine});
    }
}

void DeletionRun::buildWorkList()
{
    // One pass over the file list gathers the files of every selected
    // extension; the buckets then follow the rows of the table, so the list
    // runs in row order and, within one extension, in file-list order.
    m_work.clear();
    const GridModel &grid = m_ws.selectedExtensions;
    const FileList &files = m_ws.fileList;
    QHash<int, int> bucketOfKey;
    for (int row = 1; row < grid.RowCount(); ++row) {
        if (grid.cell(1, row).isEmpty())
            continue; // the blank row of an empty table
        const int key = files.keyOfExtension(grid.cell(0, row));
        // A repeated extension would list its files twice and count the
        // second, already deleted, copy as deleted again.
        if (key >= 0 && !bucketOfKey.contains(key))
            bucketOfKey.insert(key, int(bucketOfKey.size()));
    }
    if (bucketOfKey.isEmpty())
        return;
    std::vector<int> bucketByKey(size_t(files.extensionKeyCount()), -1);
    for (auto it = bucketOfKey.cbegin(); it != bucketOfKey.cend(); ++it)
        bucketByKey[size_t(it.key())] = it.value();
    std::vector<std::vector<WorkItem>> buckets(size_t(bucketOfKey.size()));
    // Under a filter, an extension stands for its files that pass it.
    for (int i = 0; i < files.count(); ++i) {
        const int bucket = bucketByKey[size_t(files.extensionKey(i))];
        if (bucket >= 0 && (!m_ws.filterKeeps || m_ws.filterKeeps(files, i)))
            buckets[size_t(bucket)].push_back({QString(), files.size(i), 0, files.foundAt(i)});
    }
    size_t total = 0;
    for (const auto &bucket : buckets)
        total += bucket.size();
    m_work.reserve(total);
    for (auto &bucket : buckets)
        std::move(bucket.begin(), bucket.end(), std::back_inserter(m_work));
}

namespace {

// True when `folder`, the separator and `name` spell `path`.
bool namesPath(QStringView folder, QStringView name, QStringView path)
{
    return path.size() == folder.size() + 1 + name.size() && path.startsWith(folder)
        && path[folder.size()] == NativeSeparator && path.endsWith(name);
}

} // namespace

void DeletionRun::markDeleted()
{
    // A row with an empty Filename is one this run deleted or did not find;
    // finish() drops it.
    if (m_source == Source::SelectedFiles)
        m_pendingMarks.push_back(m_next);
}

void DeletionRun::addLog(const QString &prefix, const QString &path)
{
    m_pendingLog.push_back({prefix, path});
    if (!m_batching)
        m_log.append(std::move(m_pendingLog));
}

void DeletionRun::publish()
{
    m_sincePublish.restart();
    m_log.append(std::move(m_pendingLog));
    m_pendingLog.clear();
    GridModel &grid = m_ws.selectedFiles;
    if (!m_pendingMarks.empty()) {
        // The row the file was taken from while it still names that file;
        // after the table was sorted meanwhile, the row that names it now.
        std::vector<int> rows;
        rows.reserve(m_pendingMarks.size());
        QHash<QString, int> rowOfPath; // made at the first moved row
        for (int item : m_pendingMarks) {
            const WorkItem &w = m_work[size_t(item)];
            if (namesPath(grid.cell(1, w.row), grid.cell(0, w.row), w.path)) {
                rows.push_back(w.row);
                continue;
            }
            if (rowOfPath.isEmpty()) {
                for (int row = 1; row < grid.RowCount(); ++row) {
                    if (!grid.cell(0, row).isEmpty())
                        rowOfPath.insert(grid.cell(1, row) + NativeSeparator + grid.cell(0, row), row);
                }
            }
            const auto found = rowOfPath.constFind(w.path);
            if (found != rowOfPath.cend())
                rows.push_back(found.value());
        }
        grid.clearCells(0, rows);
        m_pendingMarks.clear();
    }
    if (m_next == 0)
        return; // nothing handled yet: the panels keep their texts
    m_panels.setText(0,
                     (m_toTrash ? tr("Moved to trash: ") : tr("Deleted files: ")) + intToText(m_deleted) + tr(" from ")
                         + intToText(m_total));
    // A file not found is not left to delete either: its row and line go.
    m_panels.setText(1, tr("Left: ") + intToText(m_total - m_deleted - m_notFound));
    if (m_skipped > 0)
        m_panels.setText(2, tr("Skipped: ") + intToText(m_skipped));
    if (m_notFound > 0)
        m_panels.setText(3, tr("Not found: ") + intToText(m_notFound));
    // The table's current row follows the cursor, so the user sees where the
    // run stands; set once per tick rather than per file.
    if (m_source == Source::SelectedFiles && !atEnd())
        grid.setRow(m_work[size_t(m_next)].row);
    Q_EMIT progressChanged(m_next);
}

DeleteOutcome DeletionRun::removeItem(const WorkItem &item, const ListedFile &seen) const
{
    // Its line was found when the run took its files. Once the list has been
    // made again by another search, the file was chosen in a list that is
    // gone, and nothing is done to it.
    if (m_ws.fileList.isStale(item.listed))
        return {DeleteOutcome::Result::Failed, -1, listRenewed()};
    return m_toTrash ? m_ws.fileSystem.trashListedFile(item.path, seen)
                     : m_ws.fileSystem.deleteListedFile(item.path, seen);
}

std::unique_ptr<StagedRemoval> DeletionRun::stageItem(const WorkItem &item, DeleteOutcome &outcome) const
{
    // As removeItem(), but a file to delete for good is only moved aside and
    // checked, for the caller to remove; the trash takes a file whole.
    if (m_ws.fileList.isStale(item.listed)) {
        outcome = removeItem(item, item.seen);
        return nullptr;
    }
    if (m_toTrash)
        return std::make_unique<WholeRemoval>([this, &item] { return removeItem(item, item.seen); });
    return m_ws.fileSystem.stageListedFile(item.path, item.seen, outcome);
}

DeleteOutcome DeletionRun::removeStaged(const WorkItem &item, StagedRemoval &staged) const
{
    // Moved aside while the list it was chosen from stood; a new search may
    // have made the list again since.
    if (!m_ws.fileList.isStale(item.listed))
        return staged.remove();
    DeleteOutcome outcome{DeleteOutcome::Result::Failed, -1, listRenewed()};
    const QString left = staged.giveBack();
    if (!left.isEmpty())
        outcome.reason += u'\n' + left;
    return outcome;
}

DeletionRun::Step DeletionRun::step(QObject *owner)
{
    if (!m_active || atEnd())
        return Step::Empty;
    prepare(m_next + 1);
    const WorkItem &item = m_work[size_t(m_next)];
    // The file is removed only while it is the file the search listed, in
    // the folder it was listed in; anything else is a failure for the user
    // to answer.
    return settle(item, removeItem(item, item.seen), owner);
}

DeletionRun::Step DeletionRun::settle(const WorkItem &item, const DeleteOutcome &outcome, QObject *owner)
{
    if (outcome.result == DeleteOutcome::Result::NotFound) {
        // Moved away, or removed by someone else: whichever, it is not where
        // it was listed, and this run did not delete it. Its line and row go,
        // so that the tables stay true to the disk; nothing is counted as
        // deleted.
        addLog(tr("File not found, not deleted: "), item.path);
        qCInfo(lcDelete) << "not found, not deleted:" << item.path;
        m_ws.fileList.removeFound(item.listed);
        ++m_notFound;
        ++m_ws.notFoundFileCount;
        markDeleted();
        ++m_next;
        if (!m_batching)
            publish();
        return Step::NotFound;
    }
    if (!outcome.removed()) {
        m_lastFailure = outcome.reason;
        qCInfo(lcDelete) << "refused:" << item.path << outcome.reason;
        if (!m_ignoreAll) {
            m_askedThisTick = true;
            publish(); // the log shows every file before the one in question
            // The error box's words, then which file and why, as plain text.
            QString detail = item.path;
            if (!outcome.reason.isEmpty())
                detail += u'\n' + outcome.reason;
            const QString text = m_toTrash ? tr("Can't move file to trash!") : tr("Can't delete file!");
            const DialogAnswer answer = m_ws.dialogs.askAbortRetryIgnore(text, detail, tr("Deleting error"), owner);
            if (!m_active)
                return Step::Empty; // the run was finished while the box waited
            if (answer == DialogAnswer::Abort)
                return Step::Aborted;
            if (answer == DialogAnswer::Retry)
                return Step::Retry;
            // "Ignore all": this file and every later failure of the run are
            // skipped without asking again.
            if (answer == DialogAnswer::IgnoreAll)
                m_ignoreAll = true;
        }
        ++m_skipped;
        addLog(tr("File skipped: "), item.path);
        ++m_next;
        if (!m_batching)
            publish();
        return Step::Skipped;
    }
    addLog(outcome.result == DeleteOutcome::Result::Trashed ? tr("File moved to trash: ") : tr("File deleted: "),
           item.path);
    m_ws.fileList.removeFound(item.listed);
    ++m_deleted;
    ++m_ws.deletedFileCount;
    // What the file held when it went; a file already gone counts with the
    // size the search saw.
    const qint64 size = outcome.size >= 0 ? outcome.size : item.size;
    m_ws.deletedSize += size;
    if (outcome.result == DeleteOutcome::Result::Trashed) {
        ++m_ws.trashedFileCount;
        m_ws.trashedSize += size;
    }
    markDeleted();
    ++m_next;
    if (!m_batching)
        publish();
    return Step::Deleted;
}

void DeletionRun::startWorker()
{
    stopWorker();
    m_worker = std::make_unique<Worker>(*this, 0);
    m_resume = Resume::None;
    // The first files now, so that the worker is busy while the window is
    // first shown; the next pump() gives it the full lead.
    feedWorker(std::min(m_total, WorkerStart));
}

void DeletionRun::feedWorker(int end)
{
    // A slice at a time, each allowed at once, so that the worker goes on
    // while the rest is looked up; and for a few milliseconds at most, so
    // that the window keeps answering: the worker is far enough ahead to
    // wait for the next pump.
    QElapsedTimer clock;
    clock.start();
    while (m_prepared < end) {
        prepare(std::min(end, m_prepared + FeedSlice));
        m_worker->allowUpTo(m_prepared);
        if (clock.nsecsElapsed() >= PumpBudgetNs)
            break;
    }
}

void DeletionRun::prepare(int end)
{
    // A file's line and what the search saw of it are read here, on the
    // list's own thread, before the file's turn (and before the worker may
    // take it).
    const FileList &files = m_ws.fileList;
    for (; m_prepared < end; ++m_prepared) {
        WorkItem &item = m_work[size_t(m_prepared)];
        if (item.listed.index < 0 && !files.isStale(item.listed))
            item.listed = files.findFirstPath(item.path);
        else if (item.path.isEmpty())
            item.path = files.pathOf(item.listed);
        item.seen = files.listedOf(item.listed);
        item.seen.bounds = m_bounds;
    }
}

DeletionRun::Tick DeletionRun::pump(QObject *owner)
{
    m_askedThisTick = false;
    if (!m_active || !m_worker)
        return Tick::Finish;
    // The answer to the latest box, held back until now: whatever the user
    // asked for while the box waited has been handled first.
    if (m_resume != Resume::None) {
        m_worker->resume(m_resume == Resume::Again, m_ignoreAll);
        m_resume = Resume::None;
    }
    m_batching = true;
    Tick result = Tick::Continue;
    // Reports are read for a few milliseconds at most, so that a window
    // whose thread fell behind the worker still answers the user; the rest
    // wait for the next pump.
    QElapsedTimer clock;
    clock.start();
    for (int read = 1;; ++read) {
        if (read % 256 == 0 && clock.nsecsElapsed() >= PumpBudgetNs)
            break;
        const Worker::Report *report = m_worker->next();
        if (!report)
            break;
        Q_ASSERT(report->index == m_next);
        const Step done = settle(m_work[size_t(report->index)], report->outcome, owner);
        if (done == Step::Empty) {
            m_batching = false;
            return Tick::Finish; // finished while the box waited
        }
        if (done == Step::Aborted) {
            result = Tick::Aborted;
            break;
        }
        if (done == Step::Retry) {
            m_resume = Resume::Again;
            break; // the worker waits: nothing follows this report
        }
        if (done == Step::Skipped && m_askedThisTick)
            m_resume = Resume::Next;
    }
    m_batching = false;
    if (result == Tick::Continue && atEnd())
        result = Tick::Finish;
    if (result == Tick::Continue)
        feedWorker(std::min(m_total, m_next + WorkerLead));
    if (result != Tick::Continue || m_sincePublish.nsecsElapsed() >= PublishIntervalNs)
        publish();
    return result;
}

void DeletionRun::stopWorker()
{
    if (m_worker)
        m_worker->stop();
}

void DeletionRun::settleRemovals()
{
    if (!m_worker)
        return;
    m_worker->stop();
    // A file that stayed and was not answered for is left as it is, unlogged,
    // like every file the run did not reach.
    m_batching = true;
    while (const Worker::Report *report = m_worker->next()) {
        if (report->index != m_next || report->outcome.result == DeleteOutcome::Result::Failed)
            break;
        settle(m_work[size_t(report->index)], report->outcome, nullptr);
    }
    m_batching = false;
    m_worker.reset();
}

DeletionRun::Tick DeletionRun::tick(QObject *owner, qint64 budgetNs)
{
    QElapsedTimer clock;
    clock.start();
    m_batching = true;
    m_askedThisTick = false;
    Tick result = Tick::Continue;
    for (;;) {
        const Step done = step(owner);
        if (done == Step::Aborted) {
            result = Tick::Aborted;
            break;
        }
        if (done == Step::Empty || atEnd()) {
            result = Tick::Finish;
            break;
        }
        // Retry tries the same file again on the next tick, after the event
        // loop has had its turn.
        if (done == Step::Retry || clock.nsecsElapsed() >= budgetNs)
            break;
    }
    m_batching = false;
    if (result != Tick::Continue || m_sincePublish.nsecsElapsed() >= PublishIntervalNs)
        publish();
    return result;
}

bool DeletionRun::finish()
{
    const bool wasActive = m_active;
    settleRemovals(); // the files the worker removed before it stopped
    if (m_active)
        publish(); // whatever a stopped run did is shown and marked
    m_active = false;
    m_ws.fileSystem.releaseFolders();
    m_work.clear();
    m_work.shrink_to_fit();
    const bool rowsKept = m_source == Source::SelectedFiles ? compactSelectedFiles() : compactSelectedExtensions();
    if (wasActive)
        Q_EMIT finished();
    return rowsKept;
}

namespace {

// Moves every row for which `keep` holds up to the next free row, in order,
// and drops the rest; an empty result is the empty table. Returns true when
// rows are left.
template <typename Keep>
bool compactRows(GridModel &grid, Keep keep)
{
    if (grid.isEmpty())
        return false;
    int firstDropped = 0;
    for (int row = 1; row < grid.RowCount() && firstDropped == 0; ++row) {
        if (!keep(row))
            firstDropped = row;
    }
    if (firstDropped == 0)
        return !grid.isEmpty();
    GridModel::Batch batch(grid);
    int write = firstDropped;
    for (int row = firstDropped + 1; row < grid.RowCount(); ++row) {
        if (!keep(row))
            continue;
        grid.copyRow(row, write);
        ++write;
    }
    if (write == 1) {
        grid.clear();
        return false;
    }
    grid.setRowCount(write);
    return true;
}

} // namespace

bool DeletionRun::compactSelectedFiles()
{
    GridModel &grid = m_ws.selectedFiles;
    return compactRows(grid, [&grid](int row) { return !grid.cell(0, row).isEmpty(); });
}

bool DeletionRun::compactSelectedExtensions()
{
    // An extension stays while the file list still has a file of it (skipped,
    // or not reached before Stop); its Files, Amount and % stay as they were.
    GridModel &grid = m_ws.selectedExtensions;
    const FileList &files = m_ws.fileList;
    std::vector<bool> present(size_t(files.extensionKeyCount()), false);
    for (int i = 0; i < files.count(); ++i)
        present[size_t(files.extensionKey(i))] = true;
    return compactRows(grid, [&](int row) {
        if (grid.cell(1, row).isEmpty())
            return false;
        const int key = files.keyOfExtension(grid.cell(0, row));
        return key >= 0 && present[size_t(key)];
    });
}
