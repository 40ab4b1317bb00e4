/*
 * Text, path and number helpers for the table rules: fields and padding, literal replacement,
 * digit grouping and reading it back, cutting paths by PathRules, an in-place ordinal quicksort
 * and byte counts in decimal units. None of the functions keeps state. groupedNumber() and
 * sizeWithBytes() build on groupDigits() and int64ToText(), and the list overload of sortTexts()
 * hands its storage to the pointer overload.
 */
#include "model/TextHelpers.h"

#include <QCoreApplication>

#include <utility>

// Skips `index` delimiters from the left, then takes everything up to the next delimiter or the
// end: getField(1, "a,b,c", ',') finds the comma at 1, starts at 2 and returns "b", while
// getField(3, "a,b,c", ',') runs out of delimiters and returns empty.
QString getField(int index, const QString &text, QChar delimiter)
{
    if (index < 0)
        return {};
    const qsizetype length = text.size();
    qsizetype start = 0;
    for (int seen = 0; seen < index; ++seen) {
        const qsizetype at = text.indexOf(delimiter, start);
        if (at < 0)
            return {};
        start = at + 1;
    }
    // A text that ends in the delimiter has no field after it.
    if (start >= length)
        return {};
    qsizetype end = text.indexOf(delimiter, start);
    if (end < 0)
        end = length;
    return text.mid(start, end - start);
}

QString padLeft(const QString &text, const QString &fill, int width)
{
    if (text.size() >= width)
        return text;
    // The fill is repeated once per missing code unit: padLeft("7", "0", 3) gives "007".
    return fill.repeated(width - text.size()) + text;
}

QString replaceAll(const QString &pattern, const QString &replacement, const QString &text)
{
    if (pattern.isEmpty())
        return text;
    QString result;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(pattern, from, Qt::CaseSensitive);
        if (at < 0) {
            result.append(QStringView(text).mid(from));
            return result;
        }
        result.append(QStringView(text).mid(from, at - from));
        result.append(replacement);
        // Searching on from the end of the whole match keeps matches apart: "aaaa" with pattern
        // "aa" gets two replacements, not three.
        from = at + pattern.size();
    }
}

QString groupDigits(const QString &text)
{
    const qsizetype length = text.size();
    if (length <= 3 || length > 18)
        return text;
    QString result;
    result.reserve(length + length / 3);
    for (qsizetype i = 0; i < length; ++i) {
        // A blank goes before each position that has a multiple of three characters after it: for
        // "4650000" (length 7) that is i = 1 and i = 4, giving "4 650 000".
        if (i > 0 && (length - i) % 3 == 0)
            result.append(u' ');
        result.append(text.at(i));
    }
    return result;
}

namespace {

bool endsName(QChar c, PathRules rules)
{
    return c == u'/' || (rules == PathRules::Windows && c == u'\\');
}

} // namespace

QString extensionOf(const QString &path, PathRules rules)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        const QChar c = path.at(i);
        // The scan runs from the end, so a dot in an earlier folder never counts: under Linux
        // rules "dir.v/name" meets "/" first and has no extension.
        if (c == u'.')
            return path.mid(i + 1);
        if (endsName(c, rules))
            return {};
    }
    return {};
}

QString fileNameOf(const QString &path, PathRules rules)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (endsName(path.at(i), rules))
            return path.mid(i + 1);
    }
    return path;
}

QString directoryOf(const QString &path, PathRules rules)
{
    const QChar separator = rules == PathRules::Windows ? u'\\' : u'/';
    // Only the folder separator of the rules is sought, so under Windows rules "a/b" has no folder
    // part and comes back whole.
    const qsizetype at = path.lastIndexOf(separator);
    return at < 0 ? path : path.left(at);
}

QString intToText(qint32 n)
{
    return QString::number(n);
}

QString int64ToText(qint64 n)
{
    return QString::number(n);
}

namespace {

// Leading white space, an optional sign, then digits up to the first other
// character; with `skipBlanks`, a blank (" ") among the digits is passed over.
qint64 readInt64(const QString &text, bool skipBlanks)
{
    qsizetype i = 0;
    const qsizetype length = text.size();
    while (i < length && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < length && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    quint64 value = 0;
    for (; i < length; ++i) {
        const char16_t c = text.at(i).unicode();
        if (skipBlanks && c == u' ')
            continue;
        if (c < u'0' || c > u'9')
            break;
        value = value * 10 + (c - u'0');
    }
    // Digits gather as unsigned and the sign is applied last by subtracting from 0: " -4 650"
    // reads as -4650 with skipBlanks and as -4 without.
    return negative ? qint64(0 - value) : qint64(value);
}

} // namespace

QString groupedNumber(qint64 n)
{
    // A negative number goes through its text, and groupDigits() counts the sign among the
    // characters it groups.
    if (n < 0)
        return groupDigits(int64ToText(n));
    // Twenty places hold every digit of a quint64, stored lowest first.
    char16_t digits[20];
    int count = 0;
    quint64 v = quint64(n);
    do {
        digits[count++] = char16_t(u'0' + v % 10);
        v /= 10;
    } while (v > 0);
    const bool grouped = count > 3 && count <= 18;
    // One blank per full group after the first: 7 digits make 7 + 6/3 = 9 code units, and the loop
    // fills the text from its end, so 4650000 becomes "4 650 000" without a second allocation.
    QString text(count + (grouped ? (count - 1) / 3 : 0), Qt::Uninitialized);
    QChar *out = text.data() + text.size();
    for (int i = 0; i < count; ++i) {
        if (grouped && i > 0 && i % 3 == 0)
            *--out = u' ';
        *--out = QChar(digits[i]);
    }
    return text;
}

qint64 textToInt64(const QString &text)
{
    return readInt64(text, false);
}

qint64 groupedTextToInt64(const QString &text)
{
    // The same reading, stepping over blanks wherever they stand instead of
    // making a text without them.
    return readInt64(text, true);
}

void sortTexts(QList<QString> &texts, int count)
{
    // Clamping keeps the sort inside the list; data() detaches a shared list before the swaps
    // touch it.
    if (count > texts.size())
        count = int(texts.size());
    sortTexts(texts.data(), count);
}

void sortTexts(QString *texts, int count)
{
    if (count < 2)
        return;
    struct Range
    {
        int low, high;
    };
    constexpr int StackSize = 2048;
    Range stack[StackSize];
    int top = 0;
    stack[top++] = {0, count - 1};
    while (top > 0) {
        int L = stack[--top].low;
        int R = stack[top].high;
        while (L < R) {
            const int mid = L + (R - L) / 2;
            // The pivot is a copy of the middle text, so the swaps below cannot change it during
            // the partition; both scans move inward and swap each pair found on the wrong sides.
            const QString pivot = texts[mid];
            int i = L;
            int j = R;
            do {
                while (ordinalLess(texts[i], pivot))
                    ++i;
                while (ordinalLess(pivot, texts[j]))
                    --j;
                if (i <= j) {
                    texts[i].swap(texts[j]);
                    ++i;
                    --j;
                }
            } while (i <= j);
            // Keep the side without the middle position for later; the depth
            // stays logarithmic.
            if (i < mid) {
                if (i < R)
                    stack[top++] = {i, R};
                R = j;
            } else {
                if (j > L)
                    stack[top++] = {L, j};
                L = i;
            }
        }
    }
}

QString sizeInUnits(qint64 bytes)
{
    // Negating in unsigned arithmetic gives the magnitude even for the smallest qint64, which has
    // no positive counterpart.
    const quint64 magnitude = bytes < 0 ? quint64(0) - quint64(bytes) : quint64(bytes);
    const QString sign = bytes < 0 ? QStringLiteral("-") : QString();
    if (magnitude < 1000)
        return sign + QString::number(magnitude)
            + (magnitude == 1 ? QCoreApplication::translate("TextHelpers", " byte")
                              : QCoreApplication::translate("TextHelpers", " bytes"));
    static const char *const units[] = {"kB", "MB", "GB", "TB", "PB", "EB"};
    // Three significant digits, rounded; a value that rounds up to 1000 of
    // one unit reads as 1.00 of the next.
    double value = double(magnitude);
    int unit = -1;
    while (value >= 1000.0 && unit < 5) {
        value /= 1000.0;
        ++unit;
    }
    int decimals = value < 10.0 ? 2 : value < 100.0 ? 1 : 0;
    QString digits = QString::number(value, 'f', decimals);
    // Rounding can push the digits to "1000": 999600 bytes divide to 999.6 kB, print with no
    // decimals as "1000", and are then shown as 0.9996 MB, that is "1.00 MB".
    if (digits.toDouble() >= 1000.0 && unit < 5) {
        value /= 1000.0;
        ++unit;
        decimals = 2;
        digits = QString::number(value, 'f', decimals);
    }
    return sign + digits + u' ' + QLatin1String(units[unit]);
}

QString sizeWithBytes(qint64 bytes)
{
    const quint64 magnitude = bytes < 0 ? quint64(0) - quint64(bytes) : quint64(bytes);
    if (magnitude < 1000)
        return sizeInUnits(bytes);
    return sizeInUnits(bytes) + QStringLiteral(" (") + groupDigits(int64ToText(bytes))
        + QCoreApplication::translate("TextHelpers", " bytes)");
}
