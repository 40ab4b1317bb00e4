#pragma once

#include "model/StatusPanels.h"
#include "model/UnreadableParts.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

class QTimer;
class Workspace;
struct ScanChannel;

// The one live scanner, seen from the GUI thread. The scanner thread walks
// the places and queues its lines; the GUI thread takes them in hand-overs
// (handOver()), appends them to the file list and adds their sizes to
// totalSize. Stop abandons the thread: its channel is dropped, so it can
// never touch the program again, and a fresh scanner takes its place. Nobody
// ever waits for a scanner thread.
class ScanController : public QObject
{
    Q_OBJECT

public:
    explicit ScanController(Workspace &ws, QObject *parent = nullptr);
    ~ScanController() override;

    // The texts of the file-list window's status bar: "Files: ", "Amount: "
    // and an empty third panel. Written only by hand-overs: the first of a
    // search and the last at once, those between at most every
    // ReportIntervalMs (each rewrite repaints two windows' status bars).
    static constexpr int ReportIntervalMs = 100;
    StatusPanels panels{3};

    // Starts a new search over `places`: the file list and totalSize start
    // from nothing and the walk starts over, also when a walk is still
    // running (its lines not yet handed over are dropped).
    void startSearch(const QStringList &places);

    // Abandons the running scanner and puts a fresh, not yet started one in
    // its place.
    void stop();

    // The folder hand-over, on the GUI thread: takes the lines queued so far
    // (for at most a few milliseconds at a time, then again from the event
    // loop), and at the end of the walk reports searchFinished().
    void handOver();

    // True from startSearch() until the end of the walk or stop().
    bool isSearching() const { return m_searching; }

    // What the current or last search could not read, as far as handed
    // over; emptied when a search starts and by stop().
    const UnreadableParts &unreadableParts() const { return m_unreadable; }

    // Number of helper threads that look up sizes; for tests and benchmarks.
    void setHelperThreads(int count) { m_helpers = count; }
    // Most lines in one hand-over; for tests that need many hand-overs.
    void setBatchLines(std::size_t lines);

Q_SIGNALS:
    // A new search begins: the window resets its activity bar.
    void searchStarted();
    // Lines were handed over and the panels updated; while lines keep
    // coming, at most every ReportIntervalMs.
    void handedOver();
    // The walk is complete and every line has been handed over.
    void searchFinished();
    // unreadableParts() changed: a hand-over brought some, or they were
    // emptied.
    void unreadablePartsChanged();

private:
    void retire();
    void renew();
    void forgetUnreadable();
    // Rewrites the panels from the list and tells of the hand-over.
    void report();

    Workspace &m_ws;
    std::shared_ptr<ScanChannel> m_channel;
    bool m_started = false;
    bool m_searching = false;
    int m_helpers = 2;
    std::size_t m_batchLines = 2048;
    // The scanner's extension keys of the current search, mapped to the
    // file list's keys.
    std::vector<int> m_extensionKeys;
    UnreadableParts m_unreadable;
    QElapsedTimer m_sinceReport;
    QTimer *m_reportTimer = nullptr;
};
