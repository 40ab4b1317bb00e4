#pragma once

#include "platform/FilterBounds.h"
#include "tables/NameGlob.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <limits>

#include <optional>
#include <vector>

class FileList;

// What a filter lets through of the files a search listed: their last
// modification (before or after a moment, older or newer than a span back
// from now), their size (bounds in bytes) and their names (patterns to keep
// and to leave out). Every bound is as its words say: "before" and "older
// than", "after" and "newer than", "larger than" and "smaller than" leave
// out the bound itself, "since", "at least" and "at most" keep it. A filter
// with nothing set lets every file through.
//
// Sizes are written with decimal units, as file managers show them: 1 KB
// is 1000 bytes, 1 MB 1000 KB, 1 GB 1000 MB ("10M" is 10 MB); KiB, MiB and
// GiB are the binary ones. Moments are in local time.
class FileFilter
{
public:
    enum class Span { Days, Weeks, Months, Years };
    struct Age
    {
        int count = 0;
        Span span = Span::Days;
        bool operator==(const Age &) const = default;
    };
    struct Moment
    {
        QDateTime at;
        bool inclusive = false; // "since" rather than "after"
        bool operator==(const Moment &) const = default;
    };
    struct Bytes
    {
        qint64 bytes = 0;
        bool inclusive = true; // "at least" / "at most" rather than "larger" / "smaller than"
        bool operator==(const Bytes &) const = default;
    };

    std::optional<QDateTime> before; // modified before, exclusive
    std::optional<Moment> after;
    std::optional<Age> olderThan;
    std::optional<Age> newerThan;
    std::optional<Bytes> lower; // at least / larger than
    std::optional<Bytes> upper; // at most / smaller than
    QStringList names; // keep only names matching one of these (none: every name)
    QStringList excluded; // leave out names matching one of these

    bool isSet() const;
    bool operator==(const FileFilter &) const = default;

    // The filter in words, empty when nothing is set: "modified before
    // 2025-12-17, at least 10 MB, named *.log or cache*, not named *.tmp".
    QString words() const;

    // The filter made concrete at `now` (spans back from it, moments as
    // seconds): what decides for each file.
    class Test
    {
    public:
        bool passes(qint64 modified, qint64 size, QStringView name) const;
        // The same for line `i` of `list`; its name is read only when a
        // pattern needs it.
        bool passes(const FileList &list, int i) const;
        bool passesTime(qint64 modified) const { return modified >= m_earliest && modified <= m_latest; }
        bool passesSize(qint64 size) const { return size >= m_smallest && size <= m_largest; }
        bool passesName(QStringView name) const;
        // The same for the name of line `i` of `list`, matched as stored.
        bool passesName(const FileList &list, int i) const;
        bool needsName() const { return !m_names.empty() || !m_excluded.empty(); }
        bool isSet() const { return m_set; }

        // The time and size bounds, for a deletion to check again.
        FilterBounds bounds() const { return {m_earliest, m_latest, m_smallest, m_largest}; }

        // Why a file of this time and size does not pass, in words for an
        // error box ("modified 2026-12-17 14:02", "size 12 345 bytes");
        // empty when it passes both.
        QString whyNot(qint64 modified, qint64 size) const;

    private:
        friend class FileFilter;
        bool m_set = false;
        qint64 m_earliest = std::numeric_limits<qint64>::min();
        qint64 m_latest = std::numeric_limits<qint64>::max();
        qint64 m_smallest = std::numeric_limits<qint64>::min();
        qint64 m_largest = std::numeric_limits<qint64>::max();
        std::vector<NameGlob> m_names;
        std::vector<NameGlob> m_excluded;
    };
    Test at(const QDateTime &now) const;

    // The readers of the texts a user types, as the command line takes
    // them. Each gives nothing, with the reason in `error`, for a text it
    // cannot read.
    // "10M", "10 MB", "1.5G", "512", "4KiB": bytes, decimal units (B, K/KB,
    // M/MB, G/GB, T/TB) or binary ones (KiB, MiB, GiB, TiB), any case.
    static std::optional<qint64> readSize(const QString &text, QString *error = nullptr);
    // "30d", "2w", "6m", "2y" (also "30 days", "1 month"...).
    static std::optional<Age> readAge(const QString &text, QString *error = nullptr);
    // "2025-12-17", "2025-12-17 14:02", "2025-12-17T14:02:30", local time.
    static std::optional<QDateTime> readMoment(const QString &text, QString *error = nullptr);

    // Texts shown for a filter and its figures.
    static QString sizeWords(qint64 bytes); // "10 MB", "1.5 GB", "12 345 B"
    static QString momentWords(const QDateTime &at); // "2025-12-17", "2025-12-17 14:02"
    static QString ageWords(const Age &age); // "30 days", "1 year"
    // A size rounded for a summary, decimal units: "8.1 GB", "512 B".
    static QString shortSize(qint64 bytes);
    // "Filter: WORDS — 12 345 of 968 930 files, 8.1 GB of 1.0 TB".
    QString summary(qint64 files, qint64 allFiles, qint64 bytes, qint64 allBytes) const;
};
