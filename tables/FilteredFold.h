#pragma once

#include "tables/FileFilter.h"

#include <QtGlobal>

#include <vector>

class FileList;

// The file list folded under a filter: files and bytes of each extension
// key and of each year of last modification (local time) among the files
// that pass, and the totals shown and whole. A fold may be made in steps
// (add() over consecutive ranges of lines), so that a window can refold a
// large list without stalling.
class FilteredFold
{
public:
    struct Year
    {
        int year = 0;
        qint64 files = 0;
        qint64 bytes = 0;
    };

    FilteredFold() = default;
    FilteredFold(const FileList &list, const FileFilter::Test &test) { add(list, test, 0, -1); }

    // Folds lines `first` to `last` - 1 (-1: to the end) of `list`.
    void add(const FileList &list, const FileFilter::Test &test, int first, int last);

    // Files and bytes by extension key (sized to the list's keys when
    // folded), and the keys in the order their first passing file came.
    // With `onDisk` set before folding, bytes count the space files take
    // (fileWeight); the filter's size bounds always read the size.
    bool onDisk = false;
    std::vector<qint64> files;
    std::vector<qint64> bytes;
    std::vector<int> firstSeen;
    qint64 shownFiles = 0;
    qint64 shownBytes = 0;
    qint64 allFiles = 0;
    qint64 allBytes = 0;

    // The years of the files shown, oldest first.
    std::vector<Year> years() const;

    // The year of a time in seconds since the epoch, in local time, for any
    // time a file list keeps.
    static int yearOf(qint64 seconds);

private:
    // Each year met, and the seconds each spans in local time, ordered by
    // start: the years of a list are few, so a file's year is found by a
    // short search, the calendar asked once a year.
    struct YearSpan
    {
        qint64 start;
        qint64 end; // exclusive
        size_t year; // in m_years
    };
    std::vector<Year> m_years;
    std::vector<YearSpan> m_spans;
    size_t m_lastSpan = 0;
    void addYear(qint64 modified, qint64 size);
};
