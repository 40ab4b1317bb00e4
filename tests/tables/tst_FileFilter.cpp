// The filter's rules: each bound at its edge, inclusive or exclusive as its
// words say, spans back from a given now, sizes with their units, name
// patterns with sets and escapes in either case, every bound at once; the
// texts users type and the words shown; the fold of a file list under a
// filter, by extension and by year in local time.
#include "model/FileList.h"
#include "tables/Export.h"
#include "tables/FileFilter.h"
#include "tables/FilteredFold.h"

#include <QTest>

#include <ctime>

namespace {

// A zone nine hours ahead of UTC, so that a year counted in UTC rather than
// local time shows.
const bool InTokyoTime = [] {
    // Runs during static initialisation, before any test, so every local time built below uses
    // this zone. POSIX reverses the sign, so "JST-9" means nine hours ahead of UTC. tzset makes
    // the C library read the new TZ at once.
    qputenv("TZ", "JST-9");
    ::tzset();
    // The value is never read; the lambda runs only for its side effect on the environment.
    return true;
}();

// A QDateTime built from a date and a time alone is in local time, so under the zone set above.
// Hour, minute and second default to midnight.
QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// Gives the seconds since the epoch for a local moment. For example, 2024-01-01 08:00 here is
// 2023-12-31 23:00 UTC, so the count falls in 2023 if it is read in UTC.
qint64 secs(const QDateTime &at)
{
    return at.toSecsSinceEpoch();
}

// Sets only the before bound and leaves all others unset. The rows below expect a file modified at
// the moment itself to fail, so this bound is exclusive.
FileFilter before(const QDateTime &at)
{
    FileFilter f;
    f.before = at;
    return f;
}

// The flag chooses between two edges. True keeps the moment itself and is worded "since"; false
// drops it and is worded "after".
FileFilter after(const QDateTime &at, bool inclusive)
{
    FileFilter f;
    f.after = FileFilter::Moment{at, inclusive};
    return f;
}

// The age is measured back from the now given to at(), not from the clock. A file exactly at the
// cut is not older.
FileFilter older(int count, FileFilter::Span span)
{
    FileFilter f;
    f.olderThan = FileFilter::Age{count, span};
    return f;
}

// Also exclusive at the cut. The rows expect a file dated after now to count as newer.
FileFilter newer(int count, FileFilter::Span span)
{
    FileFilter f;
    f.newerThan = FileFilter::Age{count, span};
    return f;
}

// Either bound may be left empty. Each Bytes carries an inclusive flag: true reads "at least" or
// "at most", false reads "larger than" or "smaller than".
FileFilter sizes(std::optional<FileFilter::Bytes> lower, std::optional<FileFilter::Bytes> upper)
{
    FileFilter f;
    f.lower = lower;
    f.upper = upper;
    return f;
}

// Any one pattern in names is enough to pass. A match in excluded fails the file even when a name
// matched, and an empty names list lets every name through.
FileFilter named(const QStringList &names, const QStringList &excluded = {})
{
    FileFilter f;
    f.names = names;
    f.excluded = excluded;
    return f;
}

// With the rows' now of 2026-12-17 12:00, the age bounds allow 2016-12-17 to 2026-11-17. The date
// bounds are tighter, so the window is after 2020-01-01 and before 2026-01-01. Sizes from 1000 up
// to but not including 1000000 pass.
FileFilter everything()
{
    FileFilter f;
    f.before = local(2026, 1, 1);
    f.after = FileFilter::Moment{local(2020, 1, 1), false};
    f.olderThan = FileFilter::Age{30, FileFilter::Span::Days};
    f.newerThan = FileFilter::Age{10, FileFilter::Span::Years};
    f.lower = FileFilter::Bytes{1000, true};
    f.upper = FileFilter::Bytes{1000000, false};
    f.names = {QStringLiteral("*.log"), QStringLiteral("cache*")};
    f.excluded = {QStringLiteral("*old*")};
    return f;
}

} // namespace

// Needed so a FileFilter can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(FileFilter)

class tst_FileFilter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest pairs each _data slot with the slot of the same name without the suffix, and runs the
    // test once per row.
    void passesExactlyAsTheWordsSay_data();
    void passesExactlyAsTheWordsSay();
    void readsWhatUsersType_data();
    void readsWhatUsersType();
    void refusesWhatItCannotRead_data();
    void refusesWhatItCannotRead();
    void saysItInWords_data();
    void saysItInWords();
    void whyNotNamesTheFailingBound();
    void foldCountsOnlyWhatPasses();
    void yearsAreLocalAndInOrder();
};

void tst_FileFilter::passesExactlyAsTheWordsSay_data()
{
    QTest::addColumn<FileFilter>("filter");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<qint64>("modified");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("passes");

    using S = FileFilter::Span;
    using B = FileFilter::Bytes;
    // A fixed now keeps every span cut the same on each run. The variable day is exactly one year
    // and twelve hours earlier, at local midnight.
    const QDateTime now = local(2026, 12, 17, 12, 0);
    const QDateTime day = local(2025, 12, 17);
    const qint64 kb = 1000;
    // The argument at defaults to an invalid QDateTime, which stands for the shared now. Only the
    // month-end rows pass their own.
    const auto row = [&](const char *tag, const FileFilter &f, qint64 modified, qint64 size, const char *name,
                         bool passes, QDateTime at = {}) {
        QTest::newRow(tag) << f << (at.isValid() ? at : now) << modified << size << QString::fromUtf8(name) << passes;
    };

    // An empty filter passes anything: a negative (pre-1970) time, size zero, and 2^60 seconds.
    row("none: anything", FileFilter(), -5000000, 0, "x", true);
    row("none: the far future", FileFilter(), qint64(1) << 60, 1, "x", true);
    // Pairs of rows sit one second apart on each side of the edge, so a bound that is off by one
    // fails exactly one row of its pair.
    row("before: a second before", before(day), secs(day) - 1, 1, "a", true);
    row("before: the moment itself", before(day), secs(day), 1, "a", false);
    // 1969 gives a negative second count, which must still compare as earlier than 1970.
    row("before 1970: a file of 1969", before(local(1970, 1, 1)), secs(local(1969, 6, 1)), 1, "a", true);
    row("after: the moment itself", after(day, false), secs(day), 1, "a", false);
    row("after: a second later", after(day, false), secs(day) + 1, 1, "a", true);
    row("since: the moment itself", after(day, true), secs(day), 1, "a", true);
    row("since: a second before", after(day, true), secs(day) - 1, 1, "a", false);
    // 30 days back from 2026-12-17 12:00 is 2026-11-17 12:00. One second earlier passes; the cut
    // itself does not.
    row("older 30d: just past the cut", older(30, S::Days), secs(local(2026, 11, 17, 11, 59, 59)), 1, "a", true);
    row("older 30d: at the cut", older(30, S::Days), secs(local(2026, 11, 17, 12, 0)), 1, "a", false);
    // Two weeks are fourteen days back, which is 2026-12-03 12:00.
    row("older 2w: at the cut", older(2, S::Weeks), secs(local(2026, 12, 3, 12, 0)), 1, "a", false);
    row("older 2w: before the cut", older(2, S::Weeks), secs(local(2026, 12, 3, 11, 0)), 1, "a", true);
    // One month back from March 31 has no day 31 in February 2026. The rows expect the cut to land
    // on February 28 at 12:00, so 11:59:59 that day is older, while March 1 is newer.
    row("older 1m from March 31: end of February", older(1, S::Months), secs(local(2026, 2, 28, 11, 59, 59)), 1, "a",
        true, local(2026, 3, 31, 12, 0));
    row("older 1m from March 31: March 1 is newer", older(1, S::Months), secs(local(2026, 3, 1)), 1, "a", false,
        local(2026, 3, 31, 12, 0));
    // Two years back keeps the month, day and time, which gives 2024-12-17 12:00.
    row("older 2y: at the cut", older(2, S::Years), secs(local(2024, 12, 17, 12, 0)), 1, "a", false);
    row("older 2y: a second before", older(2, S::Years), secs(local(2024, 12, 17, 11, 59, 59)), 1, "a", true);
    // Six months back is 2026-06-17 12:00. The cut itself is not newer, one second later is.
    row("newer 6m: at the cut", newer(6, S::Months), secs(local(2026, 6, 17, 12, 0)), 1, "a", false);
    row("newer 6m: a second after", newer(6, S::Months), secs(local(2026, 6, 17, 12, 0, 1)), 1, "a", true);
    row("newer 6m: a file from the future", newer(6, S::Months), secs(local(2030, 1, 1)), 1, "a", true);
    // The constant kb is 1000, so 10000 kb is 10 000 000 bytes and 1000000 kb is 10^9. The rows
    // test each size bound at exactly the limit and one byte off.
    row("at least 10 MB: one byte short", sizes(B{10000 * kb, true}, {}), 0, 10000 * kb - 1, "a", false);
    row("at least 10 MB: exactly", sizes(B{10000 * kb, true}, {}), 0, 10000 * kb, "a", true);
    row("larger than 10 MB: exactly", sizes(B{10000 * kb, false}, {}), 0, 10000 * kb, "a", false);
    row("larger than 10 MB: a byte more", sizes(B{10000 * kb, false}, {}), 0, 10000 * kb + 1, "a", true);
    row("at most 1 GB: exactly", sizes({}, B{1000000 * kb, true}), 0, 1000000 * kb, "a", true);
    row("at most 1 GB: a byte more", sizes({}, B{1000000 * kb, true}), 0, 1000000 * kb + 1, "a", false);
    row("smaller than 1 GB: exactly", sizes({}, B{1000000 * kb, false}), 0, 1000000 * kb, "a", false);
    row("smaller than 1 GB: a byte less", sizes({}, B{1000000 * kb, false}), 0, 1000000 * kb - 1, "a", true);
    // An exclusive upper bound of 1 byte lets only empty files through.
    row("smaller than 1 B: empty file", sizes({}, B{1, false}), 0, 0, "a", true);
    // Patterns are matched case-insensitively against the whole name. "a.log.gz" fails because *
    // must reach the end, and ".log" passes because * may match nothing.
    row("*.log: other case", named({"*.log"}), 0, 1, "A.LOG", true);
    row("*.log: a longer extension", named({"*.log"}), 0, 1, "a.log.gz", false);
    row("*.log: the name only", named({"*.log"}), 0, 1, ".log", true);
    row("two patterns: the second", named({"*.log", "cache*"}), 0, 1, "Cache1.dat", true);
    row("two patterns: neither", named({"*.log", "cache*"}), 0, 1, "data.bin", false);
    row("? is one character", named({"file?.dat"}), 0, 1, "file1.dat", true);
    row("? is not two", named({"file?.dat"}), 0, 1, "file10.dat", false);
    // The first * must give up the first b, so the match needs backtracking. Without a final c, no
    // split of the two stars can succeed.
    row("star in the middle backtracks", named({"a*b*c"}), 0, 1, "axxbyybzzc", true);
    row("star in the middle: no c", named({"a*b*c"}), 0, 1, "axxbyybzz", false);
    row("[abc] in the set", named({"[abc]*.txt"}), 0, 1, "b.txt", true);
    row("[abc] out of it", named({"[abc]*.txt"}), 0, 1, "d.txt", false);
    // Set ranges fold case too, so B falls within a-c.
    row("[a-c] a range in either case", named({"[a-c].txt"}), 0, 1, "B.TXT", true);
    row("[a-c] beyond the range", named({"[a-c].txt"}), 0, 1, "d.txt", false);
    // Both ! and ^ negate a set, and negation folds case: "A" is in the set "a", so the negated
    // set does not match it.
    row("[!a] not a", named({"[!a]x"}), 0, 1, "ax", false);
    row("[!a] another letter", named({"[!a]x"}), 0, 1, "bx", true);
    row("[^a] as [!a]", named({"[^a]x"}), 0, 1, "Ax", false);
    // A ] right after the opening bracket, and a dash at the end, are members of the set rather
    // than syntax.
    row("[]] a bracket first is a member", named({"[]]"}), 0, 1, "]", true);
    row("[a-] a dash last is a member", named({"x[a-]"}), 0, 1, "x-", true);
    // A [ with no closing bracket matches itself literally. It is not a set, so a single "a"
    // fails.
    row("unclosed [ is itself", named({"[ab"}), 0, 1, "[ab", true);
    row("unclosed [ is not a set", named({"[ab"}), 0, 1, "a", false);
    // In C++ source "\\*" is a backslash and a star. The backslash makes the next character
    // literal, so * and ? lose their wildcard meaning.
    row("\\* is a star", named({"\\*.txt"}), 0, 1, "*.txt", true);
    row("\\* is not any run", named({"\\*.txt"}), 0, 1, "a.txt", false);
    row("\\? is a question mark", named({"what\\?"}), 0, 1, "whatx", false);
    // An escaped ] inside a set is a member, so this set holds ] and x.
    row("[\\]] an escaped bracket", named({"[\\]x]"}), 0, 1, "]", true);
    // The strings are UTF-8. Case folding reaches beyond ASCII, but only one character to one
    // character, as the tags of the next rows say.
    row("accented letters in either case", named({"\xc3\xa9t\xc3\xa9*"}), 0, 1, "\xc3\x89T\xc3\x89.doc", true);
    row("dotless i is not I", named({"*.I"}), 0, 1, "a.\xc4\xb1", false);
    row("no folding of ss",
        named({"stra\xc3\x9f"
               "e"}),
        0, 1, "STRASSE", false);
    // The character before ".txt" takes two UTF-16 units in a QString, yet ? must match it as one.
    row("a character beyond 16 bits is one", named({"?.txt"}), 0, 1, "\xf0\x9f\x98\x80.txt", true);
    // The exclusion beats a name match. Exclusion also folds case and matches whole names, so
    // "a.tmp.keep" escapes "*.tmp".
    row("exclude wins", named({"*.log"}, {"*old*"}), 0, 1, "old.log", false);
    row("exclude alone: other names pass", named({}, {"*.tmp"}), 0, 1, "a.tmp.keep", true);
    row("exclude alone: in either case", named({}, {"*.tmp"}), 0, 1, "X.TMP", false);

    // 2024-06-01 lies inside both the date bounds and the age window of everything().
    const qint64 inRange = secs(local(2024, 6, 1));
    row("every bound: passes", everything(), inRange, 5000, "cache.bin", true);
    // Each failing row breaks one bound. 2026-12-01 is past the before bound, 2019 precedes the
    // after bound, 999 is below the inclusive 1000, 1000000 hits the exclusive upper bound, x.bin
    // matches no name, and cache.old is excluded by *old*.
    row("every bound: too new", everything(), secs(local(2026, 12, 1)), 5000, "cache.bin", false);
    row("every bound: too old", everything(), secs(local(2019, 1, 1)), 5000, "cache.bin", false);
    row("every bound: too small", everything(), inRange, 999, "cache.bin", false);
    row("every bound: too large", everything(), inRange, 1000000, "cache.bin", false);
    row("every bound: not named", everything(), inRange, 5000, "x.bin", false);
    row("every bound: left out", everything(), inRange, 5000, "cache.old", false);
}

void tst_FileFilter::passesExactlyAsTheWordsSay()
{
    QFETCH(FileFilter, filter);
    QFETCH(QDateTime, now);
    QFETCH(qint64, modified);
    QFETCH(qint64, size);
    QFETCH(QString, name);
    QFETCH(bool, passes);

    // at() fixes now into a Test once. The same Test then answers every file without reading the
    // clock.
    const FileFilter::Test test = filter.at(now);
    QCOMPARE(test.passes(modified, size, name), passes);

    // A file list asks the same of its lines.
    FileList list;
    FileList::Attributes attributes;
    attributes.modified = modified;
    list.appendLine(FileList::upperExtension(name), QStringLiteral("/d/") + name, size, attributes);
    QCOMPARE(test.passes(list, 0), passes);
}

void tst_FileFilter::readsWhatUsersType_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("expected");

    // Expected values share one QVariant column: bytes for sizes, "count/span" text for ages, and
    // a QDateTime for dates.
    const auto size = [](const char *text, qint64 bytes) {
        QTest::addRow("size %s", text) << QStringLiteral("size") << QString::fromUtf8(text) << QVariant(bytes);
    };
    // Plain units are powers of 1000. The unit may be any case, may follow a space, and may end in
    // B; a bare number means bytes.
    size("10M", 10000000);
    size("10 MB", 10000000);
    size("10mb", 10000000);
    size("1.5G", 1500000000);
    size("1G", 1000000000);
    size("512", 512);
    size("512B", 512);
    size("0", 0);
    // The binary units are powers of 1024, so 1.5KiB is 1536 bytes. A fraction is accepted when
    // the product is whole.
    size("4KiB", 4096);
    size("1.5KiB", 1536);
    size("2MiB", 2097152);
    size("1T", 1000000000000);
    // 8×10^18 still fits below the qint64 maximum of about 9.22×10^18.
    size("8000000000G", qint64(8000000000) * 1000000000);

    const auto age
        = [](const char *text, int count, FileFilter::Span span) {
              QTest::addRow("age %s", text)
                  << QStringLiteral("age") << QString::fromUtf8(text)
                  << QVariant::fromValue(QString::number(count) + u'/' + QString::number(int(span)));
          };
    age("30d", 30, FileFilter::Span::Days);
    age("2w", 2, FileFilter::Span::Weeks);
    age("6m", 6, FileFilter::Span::Months);
    age("2y", 2, FileFilter::Span::Years);
    // Units may also be whole words after a space, and a zero count is accepted.
    age("1 year", 1, FileFilter::Span::Years);
    age("0d", 0, FileFilter::Span::Days);

    const auto moment = [](const char *text, const QDateTime &at) {
        QTest::addRow("date %s", text) << QStringLiteral("date") << QString::fromUtf8(text) << QVariant(at);
    };
    // A date alone means local midnight. A time may follow after a space or a T, with or without
    // seconds, and dates before 1970 are read too.
    moment("2025-12-17", local(2025, 12, 17));
    moment("2025-12-17 14:02", local(2025, 12, 17, 14, 2));
    moment("2025-12-17T14:02:30", local(2025, 12, 17, 14, 2, 30));
    moment("1969-07-20", local(1969, 7, 20));
}

void tst_FileFilter::readsWhatUsersType()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QVariant, expected);

    // The error text is filled only when reading fails; QVERIFY2 prints it if a row unexpectedly
    // fails.
    QString error;
    if (kind == u"size") {
        const std::optional<qint64> bytes = FileFilter::readSize(text, &error);
        QVERIFY2(bytes, qPrintable(error));
        QCOMPARE(*bytes, expected.toLongLong());
    } else if (kind == u"age") {
        const std::optional<FileFilter::Age> age = FileFilter::readAge(text, &error);
        QVERIFY2(age, qPrintable(error));
        QCOMPARE(QString::number(age->count) + u'/' + QString::number(int(age->span)), expected.toString());
    } else {
        const std::optional<QDateTime> at = FileFilter::readMoment(text, &error);
        QVERIFY2(at, qPrintable(error));
        QCOMPARE(*at, expected.toDateTime());
    }
}

void tst_FileFilter::refusesWhatItCannotRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    // The says column holds a fragment the error message must contain, not the whole message.
    QTest::addColumn<QString>("says");

    QTest::newRow("size: empty") << "size"
                                 << ""
                                 << "is not a size";
    QTest::newRow("size: words") << "size"
                                 << "ten"
                                 << "is not a size";
    QTest::newRow("size: negative") << "size"
                                    << "-5M"
                                    << "is not a size";
    QTest::newRow("size: unknown unit") << "size"
                                        << "10X"
                                        << "unknown unit 'X'";
    // 1.0005K is 1000.5 bytes, which is not a whole number of bytes.
    QTest::newRow("size: part of a byte") << "size"
                                          << "1.0005K"
                                          << "not a whole number of bytes";
    // 9999999999T is about 10^22 bytes, and twenty nines are about 10^20. Both exceed qint64.
    QTest::newRow("size: too large") << "size"
                                     << "9999999999T"
                                     << "too large";
    QTest::newRow("size: too large in bytes") << "size"
                                              << "99999999999999999999"
                                              << "too large";
    // An age needs both a non-negative count and a known unit.
    QTest::newRow("age: no unit") << "age"
                                  << "30"
                                  << "is not a duration";
    QTest::newRow("age: no number") << "age"
                                    << "d"
                                    << "is not a duration";
    QTest::newRow("age: negative") << "age"
                                   << "-1d"
                                   << "is not a duration";
    QTest::newRow("age: unknown unit") << "age"
                                       << "5x"
                                       << "is not a duration";
    QTest::newRow("age: too long") << "age"
                                   << "20000y"
                                   << "too long";
    // The date must exist, must be written year-month-day, and its hour must be valid. No trailing
    // characters are allowed after it.
    QTest::newRow("date: no such day") << "date"
                                       << "2025-02-30"
                                       << "is not a date";
    QTest::newRow("date: another order") << "date"
                                         << "17.12.2025"
                                         << "is not a date";
    QTest::newRow("date: no such hour") << "date"
                                        << "2025-12-17 25:00"
                                        << "is not a date";
    QTest::newRow("date: trailing text") << "date"
                                         << "2025-12-17x"
                                         << "is not a date";
}

void tst_FileFilter::refusesWhatItCannotRead()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, says);

    QString error;
    bool read = false;
    if (kind == u"size")
        read = FileFilter::readSize(text, &error).has_value();
    else if (kind == u"age")
        read = FileFilter::readAge(text, &error).has_value();
    else
        read = FileFilter::readMoment(text, &error).has_value();
    QVERIFY(!read);
    QVERIFY2(error.contains(says), qPrintable(error));
    // Each error must also quote the rejected input in single quotes.
    QVERIFY2(error.contains(u'\'' + text + u'\''), qPrintable(error));
}

void tst_FileFilter::saysItInWords_data()
{
    QTest::addColumn<FileFilter>("filter");
    QTest::addColumn<QString>("words");

    using B = FileFilter::Bytes;
    // An empty filter has empty words. The rows fix the order of the parts and join them with ",
    // ".
    QTest::newRow("nothing") << FileFilter() << "";
    FileFilter f = before(local(2025, 12, 17));
    f.lower = B{10000000, true};
    QTest::newRow("before a day, at least") << f << "modified before 2025-12-17, at least 10 MB";
    // A time is shown only to the precision it has: a date at midnight, minutes when the seconds
    // are zero, and seconds otherwise.
    QTest::newRow("after a minute") << after(local(2025, 12, 17, 14, 2), false) << "modified after 2025-12-17 14:02";
    QTest::newRow("since a second") << after(local(2025, 12, 17, 14, 2, 5), true)
                                    << "modified since 2025-12-17 14:02:05";
    // An inclusive start on January 1 and an exclusive end on the next January 1 collapse to
    // "modified in 2024". With an exclusive start they do not.
    FileFilter year = before(local(2025, 1, 1));
    year.after = FileFilter::Moment{local(2024, 1, 1), true};
    QTest::newRow("a whole year") << year << "modified in 2024";
    FileFilter notYear = year;
    notYear.after->inclusive = false;
    QTest::newRow("after and before a year") << notYear << "modified after 2024-01-01, modified before 2025-01-01";
    // The unit word is singular for a count of 1 and plural otherwise.
    QTest::newRow("older, one") << older(1, FileFilter::Span::Years) << "older than 1 year";
    QTest::newRow("newer, many") << newer(30, FileFilter::Span::Days) << "newer than 30 days";
    // Sizes use decimal units: 1500000000 is 1.5 GB and 12340 is 12.34 KB. 1234567 stays in bytes,
    // grouped in thousands by spaces.
    QTest::newRow("sizes in their units")
        << sizes(B{1500000000, false}, B{2500, false}) << "larger than 1.5 GB, smaller than 2.5 KB";
    QTest::newRow("size in bytes") << sizes(B{12340, true}, B{1234567, true})
                                   << "at least 12.34 KB, at most 1 234 567 B";
    QTest::newRow("names") << named({"*.log", "cache*"}, {"*.tmp"}) << "named *.log or cache*, not named *.tmp";
    QTest::newRow("everything") << everything()
                                << "modified after 2020-01-01, modified before 2026-01-01, older than 30 days, "
                                   "newer than 10 years, at least 1 KB, smaller than 1 MB, named *.log or cache*, "
                                   "not named *old*";
}

void tst_FileFilter::saysItInWords()
{
    QFETCH(FileFilter, filter);
    QFETCH(QString, words);
    QCOMPARE(filter.words(), words);
    // isSet must be true exactly when some bound gives words.
    QCOMPARE(filter.isSet(), !words.isEmpty());
}

void tst_FileFilter::whyNotNamesTheFailingBound()
{
    FileFilter f = older(1, FileFilter::Span::Years);
    f.upper = FileFilter::Bytes{1000, true};
    // The cut is 2025-12-17 12:00, and the upper size bound keeps exactly 1000 bytes.
    const FileFilter::Test test = f.at(local(2026, 12, 17, 12, 0));
    const qint64 old = secs(local(2024, 1, 1));
    // An empty string means the file passes.
    QCOMPARE(test.whyNot(old, 1000), QString());
    // This file is dated after now, so it is not older than a year. The reason names its
    // modification time.
    QCOMPARE(test.whyNot(secs(local(2026, 12, 17, 14, 2)), 10), QStringLiteral("modified 2026-12-17 14:02"));
    // A size of 1001 is one byte over the inclusive 1000.
    QCOMPARE(test.whyNot(old, 1001), QStringLiteral("size 1 001 bytes"));

    // The summary gives shown files, then all files, then shown bytes and all bytes. 8100000000 is
    // 8.1 GB and 10^12 is 1.0 TB, joined by an em dash.
    QCOMPARE(
        f.summary(12345, 968930, 8100000000, 1000000000000),
        QStringLiteral("Filter: older than 1 year, at most 1 KB \u2014 12 345 of 968 930 files, 8.1 GB of 1.0 TB"));
}

void tst_FileFilter::foldCountsOnlyWhatPasses()
{
    // Three extensions, the second seen first among the files that pass.
    FileList list;
    const auto add = [&](const char *ext, const char *path, qint64 size, const QDateTime &at) {
        FileList::Attributes a;
        a.modified = secs(at);
        list.appendLine(QString::fromLatin1(ext), QString::fromLatin1(path), size, a);
    };
    // Sizes total 6300. Older than a year from 2026-12-17 12:00 keeps a.bak, old.log and b.bak,
    // which make 3 files and 600 bytes.
    add("LOG", "/p/new.log", 700, local(2026, 12, 1));
    add("BAK", "/p/a.bak", 100, local(2020, 5, 5));
    add("LOG", "/p/old.log", 300, local(2021, 1, 1));
    add("TMP", "/p/x.tmp", 5000, local(2026, 12, 16));
    add("BAK", "/p/b.bak", 200, local(2019, 2, 2));

    const FileFilter::Test test = older(1, FileFilter::Span::Years).at(local(2026, 12, 17, 12, 0));
    const FilteredFold fold(list, test);
    QCOMPARE(fold.allFiles, 5);
    QCOMPARE(fold.allBytes, 6300);
    QCOMPARE(fold.shownFiles, 3);
    QCOMPARE(fold.shownBytes, 600);
    // Per-extension counts are indexed by the list's extension key. BAK comes first in firstSeen
    // because a.bak is the first passing line, though LOG appears first in the list.
    const int bak = list.keyOfExtension(QStringLiteral("BAK"));
    const int log = list.keyOfExtension(QStringLiteral("LOG"));
    QCOMPARE(fold.firstSeen, (std::vector<int>{bak, log}));
    QCOMPARE(fold.files[size_t(bak)], 2);
    QCOMPARE(fold.bytes[size_t(bak)], 300);
    QCOMPARE(fold.files[size_t(log)], 1);
    QCOMPARE(fold.bytes[size_t(log)], 300);

    // The same in steps of any length.
    FilteredFold steps;
    steps.add(list, test, 0, 2);
    steps.add(list, test, 2, 3);
    steps.add(list, test, 3, -1);
    QCOMPARE(steps.firstSeen, fold.firstSeen);
    QCOMPARE(steps.bytes, fold.bytes);
    QCOMPARE(steps.shownFiles, fold.shownFiles);

    // Shares are of what the filter shows, not of the whole list.
    const std::vector<Export::ExtensionRow> rows = Export::extensionsOf(list, test);
    QCOMPARE(rows.size(), size_t(2));
    QCOMPARE(rows[0].extension, QStringLiteral("BAK"));
    QCOMPARE(rows[0].share, 50.0);
    QCOMPARE(rows[1].share, 50.0);
    // Only the LOG files that pass are listed, so new.log is left out.
    const std::vector<Export::FileRow> logs = Export::filesOf(list, QStringLiteral("LOG"), test);
    QCOMPARE(logs.size(), size_t(1));
    QCOMPARE(logs[0].path(), QStringLiteral("/p/old.log"));
}

void tst_FileFilter::yearsAreLocalAndInOrder()
{
    // New Year's Eve at 23:30 local time is still the old year, and 00:30
    // on New Year's Day the new one, whatever UTC says (nine hours behind
    // here); files before 1970 and far in the future are years as any.
    FileList list;
    const auto add = [&](qint64 modified, qint64 size) {
        FileList::Attributes a;
        a.modified = modified;
        list.appendLine(QStringLiteral("DAT"), QStringLiteral("/p/f"), size, a);
    };
    add(secs(local(2024, 12, 31, 23, 30)), 10);
    add(secs(local(2025, 1, 1, 0, 30)), 20);
    add(secs(local(1969, 12, 31, 23, 59, 59)), 30);
    // 2024 takes 10 and 40 bytes, and 2025 takes 20 and 50. A year read in UTC would move this
    // file into 2023 and break the expected counts.
    add(secs(local(2024, 1, 1, 8, 0)), 40); // 2023 in UTC
    add(secs(local(2500, 6, 1)), 50);
    add(secs(local(2025, 6, 1)), 50);
    // 2^60 seconds lies far beyond 2500 and has size 0. It becomes its own last year.
    add(qint64(1) << 60, 0);

    // An empty filter passes every line, so all seven files are counted, into five years in
    // ascending order.
    const FilteredFold fold(list, FileFilter().at(local(2026, 12, 17)));
    QStringList years;
    for (const FilteredFold::Year &y : fold.years())
        years << QStringLiteral("%1:%2:%3").arg(y.year).arg(y.files).arg(y.bytes);
    QCOMPARE(years.first(), QStringLiteral("1969:1:30"));
    QCOMPARE(years.mid(1, 3), (QStringList{"2024:2:50", "2025:2:70", "2500:1:50"}));
    QCOMPARE(years.size(), 5);
    QVERIFY(fold.years().back().year > 2500);

    // Byte shares are taken of the 200 bytes shown. rows[2] is 2025, with 70 bytes, which is 35
    // percent.
    const std::vector<Export::YearRow> rows = Export::yearsOf(list, FileFilter().at(local(2026, 12, 17)));
    QCOMPARE(rows[2].share, 70.0 * 100 / 200);
    QCOMPARE(Export::writeYears(rows, Export::Format::Tsv).split('\n').value(2), QByteArray("2024\t2\t50\t25.00"));
}

// This runs the tests under a QCoreApplication without a GUI. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_FileFilter)
#include "tst_FileFilter.moc"
