#pragma once

#include "tables/FileFilter.h"
#include "tables/FilteredFold.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

class Workspace;

// The filter the tables are shown under, and the refold it drives. Setting
// a filter folds the file list in memory again, no new search, in short
// steps on the event loop so the window never stalls; when the fold is
// complete the tables are written from it at once: the extension tables
// with shares of what passes (a row with no file that passes leaves its
// table, an extension that passes again comes back to "Available
// extensions"), the selected files that no longer pass leave, "Available
// files" is listed again, and the workspace gets the filter's test and the
// bounds a deletion checks each file against. The status bar's last panel
// says the filter in words with its figures; with no filter it is empty and
// the tables are as an unfiltered search leaves them.
class FilterState : public QObject
{
    Q_OBJECT

public:
    explicit FilterState(Workspace &ws, QObject *parent = nullptr);

    const FileFilter &filter() const { return m_filter; }
    bool isSet() const { return m_filter.isSet(); }

    // Starts a refold under `filter`, the ages counted back from now.
    void setFilter(const FileFilter &filter);
    // Starts a refold under the same filter, ages from now again: after a
    // search or a deletion, and when the measure changed. With no filter
    // and nothing filtered it only renews the years.
    void refold();
    // Gives the workspace the filter's test at once, ages from now; the
    // tables are not rewritten (for a fold the caller makes next).
    void renew();
    // A search starts: the tables are emptied and filled again at its end;
    // until then nothing is filtered and no words are shown.
    void pause();
    // Completes a refold under way now (before a deletion is confirmed).
    void finish();
    bool isFolding() const { return m_folding; }

    // The fold the tables were last written from.
    const FilteredFold &folded() const { return m_done; }
    // "Filter: modified before 2025-12-17 — 12 345 of 968 930 files, 8.1 GB
    // of 1.0 TB"; empty with no filter.
    QString summary() const;
    // The line under a confirmation to delete extensions under the filter:
    // "23 files of BAK modified before 2025-12-17, 4 650 000 bytes, deleted
    // permanently."
    QString previewText(qint64 files, const QStringList &extensions, qint64 bytes, bool toTrash) const;

    // Seams for tests: the clock ages are counted from, and how many lines
    // a step folds at most (a step also ends after a few milliseconds).
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    int linesPerStep = 1 << 16;

Q_SIGNALS:
    // The tables, the status panel and the years follow the fold just made.
    void applied();

private:
    void start();
    void step();
    void apply();

    Workspace &m_ws;
    FileFilter m_filter;
    FileFilter::Test m_test;
    FilteredFold m_fold;
    FilteredFold m_done;
    int m_next = 0;
    int m_lines = 0;
    bool m_folding = false;
    // The tables were last written under a filter: clearing it rewrites them.
    bool m_tablesFiltered = false;
    QTimer m_timer;
};
