// What a filter lets through: modification, size and name bounds, their
// words and the readers of the texts a user types for them.
#include "tables/FileFilter.h"
#include "model/FileList.h"
#include "model/TextHelpers.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

// A unit that readSize() accepts, with its size in bytes.
struct Unit
{
    // Uppercase, because the typed unit is uppercased before it is compared.
    const char *name;
    qint64 bytes;
};

// Longest names first, so that "KIB" is not read as "K" and "IB".
const Unit Units[] = {
    {"KIB", qint64(1) << 10},
    {"MIB", qint64(1) << 20},
    {"GIB", qint64(1) << 30},
    {"TIB", qint64(1) << 40},
    {"KB", 1000},
    {"MB", 1000000},
    {"GB", 1000000000},
    {"TB", 1000000000000},
    {"K", 1000},
    {"M", 1000000},
    {"G", 1000000000},
    {"T", 1000000000000},
    {"B", 1},
    {"", 1},
};

// A null pointer means the caller wants no message.
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Seconds since the epoch of a moment, clamped rather than overflowing.
qint64 secondsOf(const QDateTime &at)
{
    return at.toSecsSinceEpoch();
}

QString plural(int count, const char *one, const char *many)
{
    // Only a count of 1 takes the singular, so 0 gives "0 days".
    return QString::number(count) + u' ' + QCoreApplication::translate("FileFilter", count == 1 ? one : many);
}

// "a or b or c".
QString alternatives(const QStringList &patterns)
{
    return patterns.join(QCoreApplication::translate("FileFilter", " or "));
}

} // namespace

bool FileFilter::isSet() const
{
    // A filter counts as set when any bound is present or either pattern list holds a pattern.
    return before || after || olderThan || newerThan || lower || upper || !names.isEmpty() || !excluded.isEmpty();
}

QString FileFilter::momentWords(const QDateTime &at)
{
    const QTime time = at.time();
    // Midnight shows the date alone, a whole minute drops the seconds, and any other time shows
    // them.
    if (time == QTime(0, 0))
        return at.toString(QStringLiteral("yyyy-MM-dd"));
    if (time.second() == 0)
        return at.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    return at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString FileFilter::ageWords(const Age &age)
{
    switch (age.span) {
    case Span::Days:
        return plural(age.count, QT_TRANSLATE_NOOP("FileFilter", "day"), QT_TRANSLATE_NOOP("FileFilter", "days"));
    case Span::Weeks:
        return plural(age.count, QT_TRANSLATE_NOOP("FileFilter", "week"), QT_TRANSLATE_NOOP("FileFilter", "weeks"));
    case Span::Months:
        return plural(age.count, QT_TRANSLATE_NOOP("FileFilter", "month"), QT_TRANSLATE_NOOP("FileFilter", "months"));
    case Span::Years:
        return plural(age.count, QT_TRANSLATE_NOOP("FileFilter", "year"), QT_TRANSLATE_NOOP("FileFilter", "years"));
    }
    return {};
}

QString FileFilter::sizeWords(qint64 bytes)
{
    // The largest unit that says the size exactly with at most two
    // decimals; bytes otherwise.
    for (const qint64 unit : {qint64(1000000000000), qint64(1000000000), qint64(1000000), qint64(1000)}) {
        // A unit is used only when the size reaches it and is a multiple of one hundredth of it.
        // For example, 1,500,000 gives whole 1 and hundredths 50, so "1.50", and after the chop
        // "1.5 MB". 1,234 is not a multiple of 10, so it falls through to "1,234 B" with grouped
        // digits.
        if (bytes < unit || bytes % (unit / 100) != 0)
            continue;
        QString number = QString::number(bytes / unit);
        const qint64 hundredths = bytes % unit / (unit / 100);
        if (hundredths != 0) {
            number += u'.' + QString::number(hundredths).rightJustified(2, u'0');
            // The hundredths are not zero here, so at most one trailing zero can go.
            if (number.endsWith(u'0'))
                number.chop(1);
        }
        const char *name = unit == 1000 ? " KB" : unit == 1000000 ? " MB" : unit == 1000000000 ? " GB" : " TB";
        return number + QLatin1StringView(name);
    }
    return groupDigits(int64ToText(bytes)) + QStringLiteral(" B");
}

QString FileFilter::shortSize(qint64 bytes)
{
    if (bytes < 1000)
        return int64ToText(bytes) + QStringLiteral(" B");
    const char *names[] = {" KB", " MB", " GB", " TB", " PB", " EB"};
    double value = double(bytes);
    int unit = -1;
    // Dividing until the value is under 999.95 keeps the one-decimal rounding from ever showing
    // "1000.0". For example, 999,960 passes 999.96 KB and becomes "1.0 MB". The unit < 5 test
    // stops at EB.
    while (value >= 999.95 && unit < 5) {
        value /= 1000.0;
        ++unit;
    }
    return QString::number(value, 'f', 1) + QLatin1StringView(names[unit]);
}

QString FileFilter::words() const
{
    QStringList parts;
    // An inclusive start at midnight on 1 January with an end exactly one year later reads as one
    // year: "modified in" and the year.
    const bool wholeYear = after && after->inclusive && before && after->at.time() == QTime(0, 0)
        && after->at.date().day() == 1 && after->at.date().month() == 1 && *before == after->at.addYears(1);
    if (wholeYear) {
        parts << QCoreApplication::translate("FileFilter", "modified in ") + QString::number(after->at.date().year());
    } else {
        if (after)
            parts << (after->inclusive ? QCoreApplication::translate("FileFilter", "modified since ")
                                       : QCoreApplication::translate("FileFilter", "modified after "))
                    + momentWords(after->at);
        if (before)
            parts << QCoreApplication::translate("FileFilter", "modified before ") + momentWords(*before);
    }
    if (olderThan)
        parts << QCoreApplication::translate("FileFilter", "older than ") + ageWords(*olderThan);
    if (newerThan)
        parts << QCoreApplication::translate("FileFilter", "newer than ") + ageWords(*newerThan);
    if (lower)
        parts << (lower->inclusive ? QCoreApplication::translate("FileFilter", "at least ")
                                   : QCoreApplication::translate("FileFilter", "larger than "))
                + sizeWords(lower->bytes);
    if (upper)
        parts << (upper->inclusive ? QCoreApplication::translate("FileFilter", "at most ")
                                   : QCoreApplication::translate("FileFilter", "smaller than "))
                + sizeWords(upper->bytes);
    if (!names.isEmpty())
        parts << QCoreApplication::translate("FileFilter", "named ") + alternatives(names);
    if (!excluded.isEmpty())
        parts << QCoreApplication::translate("FileFilter", "not named ") + alternatives(excluded);
    return parts.join(QStringLiteral(", "));
}

QString FileFilter::summary(qint64 files, qint64 allFiles, qint64 bytes, qint64 allBytes) const
{
    // "files" is singular or plural according to allFiles, the number that stands just before it.
    return QCoreApplication::translate("FileFilter", "Filter: ") + words() + QStringLiteral(" \u2014 ")
        + groupDigits(int64ToText(files)) + QCoreApplication::translate("FileFilter", " of ")
        + groupDigits(int64ToText(allFiles))
        + (allFiles == 1 ? QCoreApplication::translate("FileFilter", " file, ")
                         : QCoreApplication::translate("FileFilter", " files, "))
        + shortSize(bytes) + QCoreApplication::translate("FileFilter", " of ") + shortSize(allBytes);
}

namespace {

QDateTime back(const QDateTime &now, const FileFilter::Age &age)
{
    switch (age.span) {
    case FileFilter::Span::Days: return now.addDays(-age.count);
    // Weeks are 7 days each, computed in 64 bits.
    case FileFilter::Span::Weeks: return now.addDays(-7 * qint64(age.count));
    case FileFilter::Span::Months: return now.addMonths(-age.count);
    case FileFilter::Span::Years: return now.addYears(-age.count);
    }
    return now;
}

} // namespace

FileFilter::Test FileFilter::at(const QDateTime &now) const
{
    Test test;
    // Stored so that passes(list, i) can return true at once for an unset filter.
    test.m_set = isSet();
    // Every bound narrows: the latest time is the least of the upper ones,
    // the earliest the greatest of the lower ones.
    const auto latest = [&](qint64 t) { test.m_latest = std::min(test.m_latest, t); };
    const auto earliest = [&](qint64 t) { test.m_earliest = std::max(test.m_earliest, t); };
    if (before)
        latest(secondsOf(*before) - 1);
    if (after)
        earliest(after->inclusive ? secondsOf(after->at) : secondsOf(after->at) + 1);
    if (olderThan)
        latest(secondsOf(back(now, *olderThan)) - 1);
    if (newerThan)
        earliest(secondsOf(back(now, *newerThan)) + 1);
    if (lower)
        test.m_smallest = lower->inclusive ? lower->bytes : lower->bytes + 1;
    if (upper)
        test.m_largest = upper->inclusive ? upper->bytes : upper->bytes - 1;
    for (const QString &p : names)
        test.m_names.emplace_back(p);
    for (const QString &p : excluded)
        test.m_excluded.emplace_back(p);
    return test;
}

bool FileFilter::Test::passesName(QStringView name) const
{
    // An empty name list keeps every name. An exclusion is checked after an inclusion and wins
    // over it.
    bool kept = m_names.empty();
    for (const NameGlob &glob : m_names) {
        if (glob.matches(name)) {
            kept = true;
            break;
        }
    }
    if (!kept)
        return false;
    for (const NameGlob &glob : m_excluded)
        if (glob.matches(name))
            return false;
    return true;
}

bool FileFilter::Test::passes(qint64 modified, qint64 size, QStringView name) const
{
    return passesTime(modified) && passesSize(size) && (!needsName() || passesName(name));
}

bool FileFilter::Test::passes(const FileList &list, int i) const
{
    if (!m_set)
        return true;
    // Size and time are checked first; the name is built only when both pass and a pattern needs
    // it.
    if (!passesSize(list.size(i)) || !passesTime(list.modified(i)))
        return false;
    return !needsName() || passesName(list, i);
}

bool FileFilter::Test::passesName(const FileList &list, int i) const
{
    // The name's UTF-16 units go into a buffer that holds up to 256 of them without a heap
    // allocation.
    QVarLengthArray<char16_t, 256> units;
    list.nameUnits(i, units);
    QStringView name(units.data(), units.size());
    // A line that holds its whole path has no folder of its own: its name
    // is what follows the last separator.
    const qsizetype slash = name.lastIndexOf(NativeSeparator);
    if (slash >= 0)
        name = name.sliced(slash + 1);
    return passesName(name);
}

QString FileFilter::Test::whyNot(qint64 modified, qint64 size) const
{
    return bounds().whyNot(modified, size);
}

std::optional<qint64> FileFilter::readSize(const QString &text, QString *error)
{
    // Whole digits, an optional fraction and optional letters, with blanks allowed around them. No
    // letters means the "" entry, which is bytes.
    static const QRegularExpression form(QStringLiteral("^\\s*([0-9]+)(?:\\.([0-9]+))?\\s*([A-Za-z]*)\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) {
        setError(error,
                 QCoreApplication::translate("FileFilter",
                                             "'%1' is not a size: a number and a unit, such as 10M, 500KB or 1.5G")
                     .arg(text));
        return std::nullopt;
    }
    const QString unitText = m.captured(3).toUpper();
    const Unit *unit = nullptr;
    // The unit names are distinct, so at most one entry matches.
    for (const Unit &u : Units)
        if (unitText == QLatin1StringView(u.name))
            unit = &u;
    if (!unit) {
        setError(error,
                 QCoreApplication::translate("FileFilter",
                                             "'%1': unknown unit '%2' (B, KB, MB, GB, TB, or KiB, MiB, GiB, TiB)")
                     .arg(text, m.captured(3)));
        return std::nullopt;
    }
    // Whole part and fraction apart, so that large sizes stay exact.
    bool ok = false;
    const qint64 whole = m.captured(1).toLongLong(&ok);
    // A whole part below max / unit leaves room for at least one more unit. The fraction adds less
    // than one unit, so the sum cannot overflow.
    const qint64 limit = std::numeric_limits<qint64>::max() / unit->bytes;
    if (!ok || whole >= limit) {
        setError(error, QCoreApplication::translate("FileFilter", "'%1' is too large").arg(text));
        return std::nullopt;
    }
    qint64 bytes = whole * unit->bytes;
    const QString fraction = m.captured(2);
    if (!fraction.isEmpty()) {
        // digits / 10^n of the unit must be a whole number of bytes.
        if (fraction.size() > 18) {
            setError(error, QCoreApplication::translate("FileFilter", "'%1' is not a whole number of bytes").arg(text));
            return std::nullopt;
        }
        qint64 scale = 1;
        for (qsizetype k = 0; k < fraction.size(); ++k)
            scale *= 10;
        const qint64 digits = fraction.toLongLong();
        // The product is taken in 128 bits, because up to 18 digits times a unit of 2^40 bytes
        // would overflow 64 bits.
        const __int128 part = __int128(digits) * unit->bytes;
        // For example, "1.5K" gives 5 × 1000 / 10 = 500, so 1500 bytes. "1.0001K" leaves 1000 /
        // 10000, which is not whole, so it is refused.
        if (part % scale != 0) {
            setError(error, QCoreApplication::translate("FileFilter", "'%1' is not a whole number of bytes").arg(text));
            return std::nullopt;
        }
        bytes += qint64(part / scale);
    }
    return bytes;
}

std::optional<FileFilter::Age> FileFilter::readAge(const QString &text, QString *error)
{
    static const QRegularExpression form(QStringLiteral("^\\s*([0-9]+)\\s*([A-Za-z]+)\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    // A text that does not match captures nothing, so the unit is empty, matches no span and ends
    // in the duration error.
    const QString unit = m.captured(2).toLower();
    Age age;
    if (unit == u"d" || unit == u"day" || unit == u"days")
        age.span = Span::Days;
    else if (unit == u"w" || unit == u"week" || unit == u"weeks")
        age.span = Span::Weeks;
    else if (unit == u"m" || unit == u"month" || unit == u"months")
        age.span = Span::Months;
    else if (unit == u"y" || unit == u"year" || unit == u"years")
        age.span = Span::Years;
    else {
        setError(error,
                 QCoreApplication::translate("FileFilter",
                                             "'%1' is not a duration: a number and d, w, m or y (days, weeks, "
                                             "months, years), such as 30d, 6m or 2y")
                     .arg(text));
        return std::nullopt;
    }
    bool ok = false;
    const qint64 count = m.captured(1).toLongLong(&ok);
    // Ten thousand years back is as far as local time goes.
    const qint64 most = age.span == Span::Years ? 10000 : age.span == Span::Months ? 120000 : 3650000;
    if (!ok || count > most) {
        setError(error, QCoreApplication::translate("FileFilter", "'%1' is too long").arg(text));
        return std::nullopt;
    }
    age.count = int(count);
    return age;
}

std::optional<QDateTime> FileFilter::readMoment(const QString &text, QString *error)
{
    static const QRegularExpression form(
        QStringLiteral("^\\s*([0-9]{4})-([0-9]{2})-([0-9]{2})(?:[T ]([0-9]{2}):([0-9]{2})(?::([0-9]{2}))?)?\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (m.hasMatch()) {
        // Absent time groups read as 0, so a bare date means midnight. An impossible date or time,
        // such as month 13 or hour 25, fails the validity checks and gets the date error.
        const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (date.isValid() && time.isValid())
            return QDateTime(date, time);
    }
    setError(error,
             QCoreApplication::translate("FileFilter",
                                         "'%1' is not a date: YYYY-MM-DD, or YYYY-MM-DD HH:MM[:SS] in local time")
                 .arg(text));
    return std::nullopt;
}
