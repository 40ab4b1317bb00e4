#pragma once

#include <QChar>
#include <QList>
#include <QString>

// Small text and number functions shared by every table rule. Texts are
// UTF-16; lengths and positions count code units, and every comparison is
// exact and case-sensitive.

// The character that joins a folder and a name in the paths the program builds.
#ifdef Q_OS_WIN
inline constexpr QChar NativeSeparator = u'\\';
#else
inline constexpr QChar NativeSeparator = u'/';
#endif

// How paths are cut into folder, name and extension. On Windows both "\" and
// "/" end a name, but only "\" separates a folder from its name; on Linux "/"
// is the only separator and "\" is an ordinary character.
enum class PathRules { Linux, Windows };
#ifdef Q_OS_WIN
inline constexpr PathRules NativePathRules = PathRules::Windows;
#else
inline constexpr PathRules NativePathRules = PathRules::Linux;
#endif

// The field with the 0-based index of a text whose fields are separated by
// `delimiter`; empty for a negative index or one beyond the last field.
QString getField(int index, const QString &text, QChar delimiter);

// `fill` repeated (width - length) times, then `text`; a text longer than the
// width comes back unchanged, never cut.
QString padLeft(const QString &text, const QString &fill, int width);

// Every occurrence of `pattern`, left to right and without overlap, replaced
// by `replacement`. An empty pattern matches nothing.
QString replaceAll(const QString &pattern, const QString &replacement, const QString &text);

// A decimal number with one blank between groups of three digits, counted
// from the right. Texts of 3 or fewer and of more than 18 characters come back
// unchanged.
QString groupDigits(const QString &text);

// groupDigits(int64ToText(n)), made in one allocation.
QString groupedNumber(qint64 n);

// The text after the last "." of the last path component, without the dot;
// empty when that component has no dot.
QString extensionOf(const QString &path, PathRules rules = NativePathRules);

// The last path component; empty when the path ends in a separator.
QString fileNameOf(const QString &path, PathRules rules = NativePathRules);

// Everything before the last folder separator; the whole path when it has none.
QString directoryOf(const QString &path, PathRules rules = NativePathRules);

QString intToText(qint32 n);
QString int64ToText(qint64 n);

// Reads leading white space, an optional sign and the digits up to the first
// other character as a 64-bit integer; a text without digits reads as 0.
qint64 textToInt64(const QString &text);

// The number a grouped text stands for, as textToInt64() reads the text with
// every blank (" ") taken out: "4 650 000" is 4650000. For texts from outside
// the program's tables, which keep their numbers as numbers.
qint64 groupedTextToInt64(const QString &text);

// A byte count as people read it, in decimal units (1 kB = 1000 bytes, as
// the desktop's file manager counts) with three significant digits: "999
// bytes", "1 byte", "4.65 MB", "12.3 GB", "100 kB". Negative counts keep
// their sign.
QString sizeInUnits(qint64 bytes);

// The units and the exact bytes beside them: "4.65 MB (4 650 000 bytes)".
// Below 1000 bytes the units are the bytes: "999 bytes", "1 byte".
QString sizeWithBytes(qint64 bytes);

// Ordinal comparison of UTF-16 code units; a proper prefix sorts first.
inline bool ordinalLess(const QString &a, const QString &b)
{
    return QStringView(a).compare(QStringView(b), Qt::CaseSensitive) < 0;
}

// Sorts the first `count` texts of `texts` ascending in ordinal order, in
// place: a quicksort without recursion over a fixed stack of ranges. Not
// stable.
void sortTexts(QList<QString> &texts, int count);
void sortTexts(QString *texts, int count);
