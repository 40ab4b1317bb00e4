// The filter the tables are shown under, and its refold in steps.
#include "tables/FilterState.h"
#include "model/TextHelpers.h"
#include "model/Workspace.h"
#include "tables/Analysis.h"
#include "tables/Listing.h"

#include <QElapsedTimer>

namespace {

// A step gives the event loop back after this long, well inside a frame.
constexpr qint64 StepMilliseconds = 8;

} // namespace

FilterState::FilterState(Workspace &ws, QObject *parent)
    : QObject(parent)
    , m_ws(ws)
{
    // A single-shot timer with no interval runs each step once pending events are handled; step()
    // starts it again while lines remain, so the fold goes on only while that chain lasts.
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &FilterState::step);
}

void FilterState::setFilter(const FileFilter &filter)
{
    m_filter = filter;
    start();
}

void FilterState::refold()
{
    start();
}

void FilterState::renew()
{
    if (!m_filter.isSet()) {
        m_ws.filterKeeps = {};
        m_ws.filterBounds = {};
        return;
    }
    // The test is captured by value, so the workspace keeps bounds made at this one moment until
    // the next renew, refold or pause.
    const FileFilter::Test test = m_filter.at(clock());
    m_ws.filterKeeps = [test](const FileList &list, int i) { return test.passes(list, i); };
    m_ws.filterBounds = test.bounds();
}

void FilterState::pause()
{
    m_timer.stop();
    m_folding = false;
    m_ws.filterKeeps = {};
    m_ws.filterBounds = {};
    m_ws.status.setText(5, QString());
}

void FilterState::start()
{
    // The test is made once per fold, so every step measures ages from the same moment.
    m_test = m_filter.at(clock());
    m_fold = FilteredFold();
    m_fold.onDisk = m_ws.countOnDisk;
    m_next = 0;
    m_lines = m_ws.fileList.count();
    m_folding = true;
    m_timer.start();
}

void FilterState::step()
{
    if (!m_folding)
        return;
    // Lines came or went meanwhile (a search, a deletion): fold again.
    if (m_ws.fileList.count() != m_lines) {
        start();
        return;
    }
    QElapsedTimer watch;
    watch.start();
    // At most 8192 lines go between looks at the clock, and at most linesPerStep per step; the
    // floor of 1 keeps a zero setting moving. With 65536, a step folds up to eight chunks unless 8
    // ms pass first.
    const int chunk = std::max(1, std::min(linesPerStep, 8192));
    int budget = std::max(1, linesPerStep);
    while (m_next < m_lines && budget > 0) {
        const int last = std::min({m_lines, m_next + chunk, m_next + budget});
        m_fold.add(m_ws.fileList, m_test, m_next, last);
        budget -= last - m_next;
        m_next = last;
        if (watch.elapsed() >= StepMilliseconds)
            break;
    }
    if (m_next < m_lines) {
        m_timer.start();
        return;
    }
    apply();
}

void FilterState::finish()
{
    if (!m_folding)
        return;
    m_timer.stop();
    if (m_ws.fileList.count() != m_lines)
        start();
    m_timer.stop();
    m_fold.add(m_ws.fileList, m_test, m_next, m_lines);
    m_next = m_lines;
    apply();
}

void FilterState::apply()
{
    m_folding = false;
    m_timer.stop();
    // The finished fold moves to m_done, and m_fold is reset so that no stale figures are left in
    // it.
    m_done = std::move(m_fold);
    m_fold = FilteredFold();
    const bool set = m_filter.isSet();
    if (set) {
        const FileFilter::Test test = m_test;
        m_ws.filterKeeps = [test](const FileList &list, int i) { return test.passes(list, i); };
        m_ws.filterBounds = test.bounds();
    } else {
        m_ws.filterKeeps = {};
        m_ws.filterBounds = {};
    }
    // With no filter now and none when the tables were last written, the tables are left as the
    // search wrote them; only the status panel and the signal follow.
    if (set || m_tablesFiltered) {
        Analysis::Fold tables;
        tables.files = m_done.files;
        tables.bytes = m_done.bytes;
        tables.order = m_done.firstSeen;
        tables.total = m_done.shownBytes;
        Analysis::refold(m_ws, tables);
        Listing::followFilter(m_ws);
        m_tablesFiltered = set;
    }
    m_ws.status.setText(5, summary());
    Q_EMIT applied();
}

QString FilterState::summary() const
{
    if (!m_filter.isSet())
        return QString();
    return m_filter.summary(m_done.shownFiles, m_done.allFiles, m_done.shownBytes, m_done.allBytes);
}

QString FilterState::previewText(qint64 files, const QStringList &extensions, qint64 bytes, bool toTrash) const
{
    return groupDigits(int64ToText(files)) + (files == 1 ? tr(" file of ") : tr(" files of "))
        + extensions.join(QStringLiteral(", ")) + u' ' + m_filter.words() + QStringLiteral(", ") + sizeWithBytes(bytes)
        + QStringLiteral(", ") + (toTrash ? tr("moved to the trash.") : tr("deleted permanently."));
}
