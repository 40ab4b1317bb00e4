#pragma once

#include "model/FileList.h"
#include "model/LineListModel.h"
#include "model/StatusPanels.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class StagedRemoval;
class Workspace;
struct DeleteOutcome;

// One deletion run of a deletion window, apart from the window: the files to
// delete, the cursor, the counts, the log and the texts of the window's four
// status panels. A window hands the run's file-system calls to a worker
// thread (startWorker(), then pump() on its timer); tests and tools may step
// it on the calling thread with step() or tick() instead.
//
// A run takes its files at start(), once: either the rows of "Selected files"
// (a deleted row has its Filename cell emptied until finish() drops it, and
// the table's current row follows the run) or, for every extension of
// "Selected extensions" in row order, the files of the file list. Nothing a
// table shows later changes which files the run handles.
class DeletionRun : public QObject
{
    Q_OBJECT

public:
    enum class Source { SelectedFiles, SelectedExtensions };

    // What one step did with the file at the cursor.
    enum class Step {
        Deleted, // gone from disk: logged, counted, its file-list line removed
        NotFound, // not where it was listed: logged and counted apart, its line removed, nothing deleted
        Skipped, // still there, the user chose Ignore: logged and counted
        Retry, // still there, the user chose Retry: nothing changed, same file next time
        Aborted, // still there, the user chose Abort: nothing changed, the run must finish
        Empty, // there was no file to handle: the run must finish
    };

    // What a tick asks of its window.
    enum class Tick { Continue, Finish, Aborted };

    DeletionRun(Workspace &ws, Source source, QObject *parent = nullptr);
    ~DeletionRun() override;

    // What a run of `source` would take if it started now: its files and
    // their bytes as the search listed them.
    struct Preview
    {
        qint64 files = 0;
        qint64 bytes = 0;
    };
    static Preview preview(const Workspace &ws, Source source);
    // The line a confirmation shows under its question, e.g. "23 files,
    // 4 650 000 bytes, deleted permanently." (digits grouped as the tables
    // group them), or "... moved to the trash." when the files go there.
    static QString previewText(const Preview &preview, bool toTrash = false);

    Source source() const { return m_source; }

    // Prepares a run: counts zeroed, log and work list rebuilt, panel 2 (the
    // skipped count of an earlier run) emptied. Panels 0 and 1 keep their old
    // texts until the first file is handled.
    void start();

    // Deletes the file at the cursor, asks Abort/Retry/Ignore/Ignore all
    // (modal to `owner`, naming the file and the reason) when it is still
    // there afterwards, and moves the cursor on. After "Ignore all" every
    // later failure of the run is skipped without asking.
    Step step(QObject *owner);

    // True once the last file has been handled.
    bool atEnd() const { return m_next >= m_total; }

    // Handles files until about `budgetNs` nanoseconds of work are spent
    // (always at least one), so that the event loop gets its turn between
    // ticks while a large run still goes at disk speed.
    //
    // What the views show (log lines, panel texts, progress, the marks in
    // "Selected files") is published at most every PublishIntervalNs, and
    // always before an error box, at the end of the run and at finish():
    // redrawing the windows after every 4 ms tick would cost a third of the
    // run, and no screen shows more than a few dozen frames a second anyway.
    Tick tick(QObject *owner, qint64 budgetNs);
    // The same run with the file-system calls on a worker thread, while this
    // thread keeps the log, the counts, the file list and the tables: the
    // checks and removals cost the most, and they no longer wait for the
    // bookkeeping. startWorker() follows start(); then pump() is called
    // until it answers Finish or Aborted, and finish() ends the run as ever.
    //
    // The worker handles the files in order, at most WorkerLead files ahead
    // of what pump() has recorded, on two threads: one moves each file aside
    // and checks it, the other removes the files so checked, a few behind.
    // It stops at a file that stays: pump() asks the user about it as step()
    // does, with every file after it under its own name, and the answer
    // (Retry, Ignore) reaches the worker only at the next pump(), so that
    // whatever the user asked for while the box waited (Stop, closing the
    // window) comes first. finish() stops the worker after the file it
    // removes, gives every file moved aside and not removed its name back,
    // and records every file it removed.
    void startWorker();
    Tick pump(QObject *owner);
    static constexpr int WorkerLead = 65536;
    // How long one pump() may spend on the worker's reports, and again on
    // looking files up for it.
    static constexpr qint64 PumpBudgetNs = 4'000'000;
    // Files the worker may take when it starts, before the first pump()
    // gives it the full lead (as many as PumpBudgetNs allows looking up).
    static constexpr int WorkerStart = 16384;
    // Files looked up for the worker between two of its allowances.
    static constexpr int FeedSlice = 1024;

    // True when the latest tick showed the error box, so that the user had
    // the word in the middle of it.
    bool askedDuringLastTick() const { return m_askedThisTick; }
    // Between start() and finish().
    bool isActive() const { return m_active; }
    static constexpr qint64 PublishIntervalNs = 40'000'000;

    // Ends the run in the tables: drops the rows of deleted files (or the
    // extensions that have no file left) and empties the work list. Returns
    // true when the table keeps rows, which then want ordering again. Running
    // it a second time changes nothing.
    bool finish();

    // The log, one line per handled file.
    LineListModel &log() { return m_log; }
    // Panel 0: deleted count, 1: files left, 2: skipped count, 3: files not
    // found.
    StatusPanels &panels() { return m_panels; }

    int deletedCount() const { return m_deleted; }
    int skippedCount() const { return m_skipped; }
    // Files not found at their turn (moved away, or removed by another
    // program): neither deleted nor left.
    int notFoundCount() const { return m_notFound; }
    // Files in this run, and how many of them have been handled.
    int total() const { return m_total; }
    int handled() const { return m_next; }
    // Files taken at start() and not dropped by finish().
    int workCount() const { return int(m_work.size()); }
    // Why the latest file that could not be deleted stayed, in words for the
    // user; may be empty.
    QString lastFailure() const { return m_lastFailure; }

Q_SIGNALS:
    // The number of handled files, whenever the views are brought up to date.
    void progressChanged(int handled);
    // The run has ended in the tables (emitted once per run, by finish()).
    void finished();

private:
    struct WorkItem
    {
        QString path; // empty until prepare() for "Selected extensions"
        qint64 size; // as the search listed it
        int row; // the row of "Selected files" it came from; 0 for extensions
        FileList::Found listed; // its line in the file list; index -1 until prepare() for "Selected files"
        ListedFile seen = {}; // what the search saw of it, read by prepare()
    };
    class Worker;

    // Deletes or trashes the file of `item` if it is still the file listed.
    // `seen` is what the search saw of it.
    DeleteOutcome removeItem(const WorkItem &item, const ListedFile &seen) const;
    // The same, for the worker: a file to delete for good is moved aside and
    // checked, and returned for its removal; null with `outcome` otherwise.
    std::unique_ptr<StagedRemoval> stageItem(const WorkItem &item, DeleteOutcome &outcome) const;
    // Removes a file stageItem() moved aside, unless its list was made again
    // meanwhile: then it gets its name back and the removal fails.
    DeleteOutcome removeStaged(const WorkItem &item, StagedRemoval &staged) const;
    // Records what became of the file at the cursor: logged, counted and
    // moved past when it was removed or is skipped; otherwise the user is
    // asked (unless "Ignore all" was answered).
    Step settle(const WorkItem &item, const DeleteOutcome &outcome, QObject *owner);
    // Stops the worker after the file it is at and records, asking nothing,
    // every removal it reported that is not recorded yet; finish() and
    // start() begin with it.
    void settleRemovals();
    void stopWorker();
    // Looks up the lines of the files before `end` that have no line yet,
    // and what the search saw of them.
    void prepare(int end);
    // Prepares up to `end` for the worker and lets it take them.
    void feedWorker(int end);
    void takeSelectedFiles();
    void buildWorkList();
    void markDeleted();
    void addLog(const QString &prefix, const QString &path);
    void publish();
    bool compactSelectedFiles();
    bool compactSelectedExtensions();

    Workspace &m_ws;
    Source m_source;
    LineListModel m_log;
    StatusPanels m_panels{4};
    std::vector<WorkItem> m_work;
    std::vector<LineListModel::Line> m_pendingLog;
    std::vector<int> m_pendingMarks; // work items deleted, their rows not yet marked
    QString m_lastFailure;
    QElapsedTimer m_sincePublish;
    bool m_batching = false;
    bool m_active = false; // between start() and finish(): only then may a file be deleted
    bool m_askedThisTick = false;
    bool m_ignoreAll = false; // "Ignore all" was answered in this run
    bool m_toTrash = false; // this run moves files to the trash
    FilterBounds m_bounds; // of the filter the run's files were chosen under
    std::unique_ptr<Worker> m_worker;
    // What the worker is to do with the file it waits at, once pump() comes
    // again: nothing yet, try it again, go past it.
    enum class Resume { None, Again, Next };
    Resume m_resume = Resume::None;
    int m_prepared = 0; // work items whose line, path and `seen` are filled in
    QMetaObject::Connection m_listReset;
    int m_total = 0;
    int m_next = 0; // 0-based index of the next file; table row m_next + 1
    int m_deleted = 0;
    int m_skipped = 0;
    int m_notFound = 0;
};
