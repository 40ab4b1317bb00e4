// The file list folded under a filter, by extension and by year.
#include "tables/FilteredFold.h"
#include "model/FileList.h"
#include "model/FileWeight.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <limits>

namespace {

constexpr qint64 SecondsPerDay = 86400;
// 1970-01-01 as a Julian day.
constexpr qint64 EpochDay = 2440588;

qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Times local time can say; outside them (only absurd stamps) the year is
// counted in UTC days.
constexpr qint64 LocalRange = qint64(1) << 40;

// The first second of `year` in local time.
qint64 startOfYear(int year)
{
    return QDate(year, 1, 1).startOfDay().toSecsSinceEpoch();
}

} // namespace

int FilteredFold::yearOf(qint64 seconds)
{
    if (seconds > -LocalRange && seconds < LocalRange) {
        const QDateTime at = QDateTime::fromSecsSinceEpoch(seconds);
        if (at.isValid())
            return at.date().year();
    }
    const QDate day = QDate::fromJulianDay(EpochDay + floorDiv(seconds, SecondsPerDay));
    return day.isValid() ? day.year()
                         : (seconds < 0 ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max());
}

void FilteredFold::addYear(qint64 modified, qint64 size)
{
    // Files come in runs of a folder, mostly of one year: the span last
    // found answers most of them.
    size_t at = m_lastSpan;
    if (at >= m_spans.size() || modified < m_spans[at].start || modified >= m_spans[at].end) {
        const auto next = std::upper_bound(m_spans.begin(), m_spans.end(), modified,
                                           [](qint64 t, const YearSpan &s) { return t < s.start; });
        if (next != m_spans.begin() && modified < std::prev(next)->end) {
            at = size_t(std::prev(next) - m_spans.begin());
        } else {
            const int year = yearOf(modified);
            YearSpan span{modified, modified + 1, 0};
            if (modified > -LocalRange && modified < LocalRange && year > -9999 && year < 9999) {
                span.start = std::min(modified, startOfYear(year));
                span.end = std::max(modified + 1, startOfYear(year + 1));
            }
            // A year met before under another span (absurd stamps) shares
            // its row.
            span.year = m_years.size();
            for (size_t k = 0; k < m_years.size(); ++k)
                if (m_years[k].year == year)
                    span.year = k;
            if (span.year == m_years.size())
                m_years.push_back({year, 0, 0});
            at = size_t(next - m_spans.begin());
            m_spans.insert(next, span);
        }
        m_lastSpan = at;
    }
    Year &y = m_years[m_spans[at].year];
    ++y.files;
    y.bytes += size;
}

void FilteredFold::add(const FileList &list, const FileFilter::Test &test, int first, int last)
{
    if (last < 0 || last > list.count())
        last = list.count();
    const size_t keys = size_t(list.extensionKeyCount());
    if (files.size() < keys) {
        files.resize(keys, 0);
        bytes.resize(keys, 0);
    }
    for (int i = first; i < last; ++i) {
        const qint64 size = list.size(i);
        const qint64 modified = list.modified(i);
        const qint64 weight = onDisk ? fileWeight(list, i, true) : size;
        ++allFiles;
        allBytes += weight;
        if (test.isSet()
            && (!test.passesSize(size) || !test.passesTime(modified)
                || (test.needsName() && !test.passesName(list, i))))
            continue;
        const int key = list.extensionKey(i);
        if (files[size_t(key)]++ == 0)
            firstSeen.push_back(key);
        bytes[size_t(key)] += weight;
        ++shownFiles;
        shownBytes += weight;
        addYear(modified, weight);
    }
}

std::vector<FilteredFold::Year> FilteredFold::years() const
{
    std::vector<Year> out = m_years;
    std::sort(out.begin(), out.end(), [](const Year &a, const Year &b) { return a.year < b.year; });
    return out;
}
