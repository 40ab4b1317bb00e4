#include "scan/ScanController.h"
#include "model/TextHelpers.h"
#include "model/Workspace.h"
#include "scan/ScanChannel.h"
#include "scan/ScanWorker.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QTimer>

#include <thread>

namespace {

// One hand-over holds the GUI thread at most about this long; what is left
// waits for the next turn of the event loop.
constexpr qint64 HandOverBudgetMs = 15;

// How long the search that runs took, for the log. One search runs at a time.
QElapsedTimer searchClock;

} // namespace

// A search's start and end: its places, what it found, how long it took and
// what it could not read. Off unless QT_LOGGING_RULES="quorvex.scan=true".
Q_LOGGING_CATEGORY(lcScan, "quorvex.scan", QtWarningMsg)

ScanController::ScanController(Workspace &ws, QObject *parent)
    : QObject(parent)
    , m_ws(ws)
{
    const unsigned cores = std::thread::hardware_concurrency();
    m_helpers = cores > 2 ? 3 : 1;
    m_reportTimer = new QTimer(this);
    m_reportTimer->setSingleShot(true);
    connect(m_reportTimer, &QTimer::timeout, this, &ScanController::report);
    renew();
}

ScanController::~ScanController()
{
    retire();
}

void ScanController::renew()
{
    m_channel = std::make_shared<ScanChannel>();
    m_channel->batchLines = m_batchLines;
    // Called with the channel's mutex held by the scanner; the GUI side
    // clears it under the same mutex before this object goes away.
    m_channel->notify = [this] { QMetaObject::invokeMethod(this, &ScanController::handOver, Qt::QueuedConnection); };
    m_started = false;
    m_searching = false;
    // A report still due belongs to the walk that was dropped.
    m_reportTimer->stop();
    m_sinceReport.invalidate();
    forgetUnreadable();
}

void ScanController::forgetUnreadable()
{
    if (m_unreadable.isEmpty())
        return;
    m_unreadable.clear();
    Q_EMIT unreadablePartsChanged();
}

void ScanController::retire()
{
    if (!m_channel)
        return;
    {
        std::lock_guard lock(m_channel->mutex);
        m_channel->stop = true;
        m_channel->notify = nullptr;
        m_channel->batches.clear();
        m_channel->interrupt.store(true);
    }
    m_channel->changed.notify_all();
    m_channel.reset();
}

void ScanController::startSearch(const QStringList &places)
{
    m_ws.clearSearch();
    m_extensionKeys.clear();
    forgetUnreadable();
    m_searching = true;
    m_reportTimer->stop();
    m_sinceReport.invalidate();
    qCInfo(lcScan) << "search started over" << places;
    searchClock.start();
    Q_EMIT searchStarted();
    {
        std::lock_guard lock(m_channel->mutex);
        m_channel->places = places;
        ++m_channel->generation;
        m_channel->startPending = true;
        m_channel->interrupt.store(true);
        m_channel->batches.clear();
        m_channel->notifyPending = false;
    }
    m_channel->changed.notify_all();
    if (!m_started) {
        m_started = true;
        ScanWorker::start(m_channel, m_helpers);
    }
}

void ScanController::setBatchLines(std::size_t lines)
{
    m_batchLines = lines;
    std::lock_guard lock(m_channel->mutex);
    m_channel->batchLines = lines;
}

void ScanController::stop()
{
    retire();
    renew();
}

void ScanController::handOver()
{
    if (!m_channel)
        return;
    QElapsedTimer clock;
    clock.start();
    bool handed = false;
    bool finished = false;
    bool unreadable = false;
    for (;;) {
        FileBatch batch;
        {
            std::lock_guard lock(m_channel->mutex);
            if (m_channel->batches.empty()) {
                m_channel->notifyPending = false;
                m_channel->changed.notify_all();
                break;
            }
            if (clock.elapsed() >= HandOverBudgetMs) {
                // Leave the rest for the next turn; notifyPending stays set.
                QMetaObject::invokeMethod(this, &ScanController::handOver, Qt::QueuedConnection);
                break;
            }
            batch = std::move(m_channel->batches.front());
            m_channel->batches.pop_front();
        }
        m_channel->changed.notify_all();
        m_ws.fileList.appendBatch(batch, m_extensionKeys);
        m_ws.totalSize += batch.totalSize;
        if (!batch.unreadable.empty()) {
            m_unreadable.append(batch.unreadable);
            unreadable = true;
        }
        handed = true;
        if (batch.last) {
            finished = true;
            std::lock_guard lock(m_channel->mutex);
            m_channel->notifyPending = false;
            break;
        }
    }
    if (!handed)
        return;
    if (unreadable)
        Q_EMIT unreadablePartsChanged();
    if (finished) {
        m_reportTimer->stop();
        report();
        m_searching = false;
        qCInfo(lcScan) << "search ended:" << m_ws.fileList.count() << "files," << m_ws.totalSize << "bytes in"
                       << searchClock.elapsed() << "ms; not read:" << m_unreadable.count(UnreadableParts::Kind::Folder)
                       << "folders," << m_unreadable.count(UnreadableParts::Kind::File) << "files,"
                       << m_unreadable.count(UnreadableParts::Kind::Leftover) << "left by an interrupted deletion";
        Q_EMIT searchFinished();
        return;
    }
    if (!m_sinceReport.isValid() || m_sinceReport.elapsed() >= ReportIntervalMs)
        report();
    else if (!m_reportTimer->isActive())
        m_reportTimer->start(int(ReportIntervalMs - m_sinceReport.elapsed()));
}

void ScanController::report()
{
    m_sinceReport.start();
    panels.setText(0, tr("Files: ") + groupDigits(intToText(m_ws.fileList.count())));
    panels.setText(1, tr("Amount: ") + groupDigits(int64ToText(m_ws.totalSize)));
    Q_EMIT handedOver();
}
