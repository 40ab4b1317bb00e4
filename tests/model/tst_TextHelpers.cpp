/*
 * Checks the free text helpers: splitting tab-separated fields, left padding, literal replacement,
 * grouping and reading digits, splitting paths under Windows or Linux rules, integer text, a
 * code-unit string sort and readable sizes. Most cases are table-driven, each _data slot feeding
 * rows to its test slot. Several tests check one helper against another or against a reference.
 * Grouping undone by replaceAll must give the original digits, and directory plus separator plus
 * name must rebuild the path. sortTexts must match std::sort with a UTF-16 code-unit comparison on
 * random input.
 */
#include "model/TextHelpers.h"

#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <limits>

// Registers PathRules so it can serve as a Qt Test column type and be read with QFETCH.
Q_DECLARE_METATYPE(PathRules)

namespace {

// The reference order: UTF-16 code units compared as unsigned numbers.
bool codeUnitLess(const QString &a, const QString &b)
{
    // Compares the raw UTF-16 units as unsigned char16_t, so surrogate halves (0xD800 to 0xDFFF)
    // sort below 0xE000 and U+FFFD, unlike code point order.
    return std::lexicographical_compare(a.utf16(), a.utf16() + a.size(), b.utf16(), b.utf16() + b.size(),
                                        [](char16_t x, char16_t y) { return x < y; });
}

} // namespace

class tst_TextHelpers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fields_data();
    void fields();
    void padding_data();
    void padding();
    void replacing_data();
    void replacing();
    void digitGroups_data();
    void digitGroups();
    void paths_data();
    void paths();
    void directoryAndNameGiveThePathBack_data();
    void directoryAndNameGiveThePathBack();
    void numbers();
    void readingGroupedNumbers_data();
    void readingGroupedNumbers();
    void readingNumbers_data();
    void readingNumbers();
    void sortTextsEdgeCases_data();
    void sortTextsEdgeCases();
    void sortTextsMatchesStdSort();
    void sizes_data();
    void sizes();
};

void tst_TextHelpers::fields_data()
{
    // getField(index, text, delimiter) returns the field at index counted from 0, or an empty
    // string for a negative index or one past the last field; empty fields between delimiters keep
    // their positions.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected");
    const QString line = QStringLiteral("TXT\t/home/a/b.txt\t1234");
    QTest::newRow("extension") << line << 0 << QStringLiteral("TXT");
    QTest::newRow("path") << line << 1 << QStringLiteral("/home/a/b.txt");
    QTest::newRow("size") << line << 2 << QStringLiteral("1234");
    QTest::newRow("beyond") << line << 3 << QString();
    QTest::newRow("negative") << line << -1 << QString();
    // A leading tab makes field 0 empty instead of moving the path to field 0.
    QTest::newRow("no extension") << QStringLiteral("\t/x/README\t5") << 0 << QString();
    QTest::newRow("no extension, path") << QStringLiteral("\t/x/README\t5") << 1 << QStringLiteral("/x/README");
    QTest::newRow("between tabs") << QStringLiteral("a\t\tc") << 1 << QString();
    QTest::newRow("after tabs") << QStringLiteral("a\t\tc") << 2 << QStringLiteral("c");
    // A trailing tab makes an empty third field.
    QTest::newRow("ends in tab") << QStringLiteral("a\tb\t") << 2 << QString();
    QTest::newRow("empty text") << QString() << 0 << QString();
    // Without a delimiter the whole text is field 0.
    QTest::newRow("no delimiter") << QStringLiteral("abc") << 0 << QStringLiteral("abc");
}

void tst_TextHelpers::fields()
{
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(QString, expected);
    QCOMPARE(getField(index, text, u'\t'), expected);
}

void tst_TextHelpers::padding_data()
{
    // padLeft fills on the left up to width; a text already at or over width, including any
    // negative width, comes back unchanged.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    // 18 - 3 = 15 spaces go before the text.
    QTest::newRow("three in 18") << QStringLiteral("abc") << 18 << QString(15, u' ') + QStringLiteral("abc");
    QTest::newRow("longer not cut") << QString(20, u'x') << 18 << QString(20, u'x');
    QTest::newRow("exact") << QString(18, u'y') << 18 << QString(18, u'y');
    QTest::newRow("empty") << QString() << 3 << QStringLiteral("   ");
    QTest::newRow("negative width") << QStringLiteral("a") << -5 << QStringLiteral("a");
}

void tst_TextHelpers::padding()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, expected);
    QCOMPARE(padLeft(text, QStringLiteral(" "), width), expected);
}

void tst_TextHelpers::replacing_data()
{
    // replaceAll(pattern, replacement, text) scans left to right, is case-sensitive and resumes
    // after each replacement.
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ungroup") << QStringLiteral(" ") << QString() << QStringLiteral("1 234 567")
                             << QStringLiteral("1234567");
    // "aaaa" holds two non-overlapping "aa", each replaced by "a", giving "aa".
    QTest::newRow("no overlap") << QStringLiteral("aa") << QStringLiteral("a") << QStringLiteral("aaaa")
                                << QStringLiteral("aa");
    // Each inserted "aa" is not scanned again, so the result does not keep growing.
    QTest::newRow("not searched again") << QStringLiteral("a") << QStringLiteral("aa") << QStringLiteral("aba")
                                        << QStringLiteral("aabaa");
    QTest::newRow("empty pattern") << QString() << QStringLiteral("x") << QStringLiteral("abc")
                                   << QStringLiteral("abc");
    QTest::newRow("case-sensitive") << QStringLiteral("A") << QStringLiteral("-") << QStringLiteral("aAa")
                                    << QStringLiteral("a-a");
    QTest::newRow("absent") << QStringLiteral("z") << QStringLiteral("-") << QStringLiteral("abc")
                            << QStringLiteral("abc");
}

void tst_TextHelpers::replacing()
{
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(replaceAll(pattern, replacement, text), expected);
}

void tst_TextHelpers::digitGroups_data()
{
    // groupDigits puts a space before each group of three digits counted from the right, up to
    // eighteen digits; nineteen digits are returned unchanged.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("three") << QStringLiteral("999") << QStringLiteral("999");
    QTest::newRow("1000") << QStringLiteral("1000") << QStringLiteral("1 000");
    QTest::newRow("123456") << QStringLiteral("123456") << QStringLiteral("123 456");
    // Seven digits give a first group of one digit, then 234 and 567.
    QTest::newRow("1234567") << QStringLiteral("1234567") << QStringLiteral("1 234 567");
    QTest::newRow("18 digits") << QStringLiteral("123456789012345678") << QStringLiteral("123 456 789 012 345 678");
    QTest::newRow("19 digits") << QStringLiteral("1234567890123456789") << QStringLiteral("1234567890123456789");
}

void tst_TextHelpers::digitGroups()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(groupDigits(text), expected);
    // Removing the spaces must give the input back, which also holds for the ungrouped
    // nineteen-digit text.
    QCOMPARE(replaceAll(QStringLiteral(" "), QString(), groupDigits(text)), text);
}

void tst_TextHelpers::paths_data()
{
    // Under Windows rules the directory is expected to stop at the last backslash, while either
    // slash ends the name; under Linux rules only the forward slash separates, and the extension
    // is whatever follows the name's last dot.
    QTest::addColumn<PathRules>("rules");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("directory");
    const auto W = PathRules::Windows;
    const auto L = PathRules::Linux;
    QTest::newRow("win plain") << W << QStringLiteral("C:\\x\\notes.Backup.TXT") << QStringLiteral("TXT")
                               << QStringLiteral("notes.Backup.TXT") << QStringLiteral("C:\\x");
    // The forward slash ends the name at "readme", and the directory drops "a.b" along with it.
    QTest::newRow("win slash ends name") << W << QStringLiteral("C:\\x\\a.b/readme") << QString()
                                         << QStringLiteral("readme") << QStringLiteral("C:\\x");
    // At a drive root the directory is just the drive, "C:", without a separator.
    QTest::newRow("win drive root") << W << QStringLiteral("C:\\boot.ini") << QStringLiteral("ini")
                                    << QStringLiteral("boot.ini") << QStringLiteral("C:");
    // A leading dot counts as the extension dot, so ".profile" has the extension "profile".
    QTest::newRow("win dotfile") << W << QStringLiteral("C:\\u\\.profile") << QStringLiteral("profile")
                                 << QStringLiteral(".profile") << QStringLiteral("C:\\u");
    QTest::newRow("win ends in dot") << W << QStringLiteral("C:\\u\\name.") << QString() << QStringLiteral("name.")
                                     << QStringLiteral("C:\\u");
    // Only the name is searched for a dot, so a dotted folder gives no extension.
    QTest::newRow("win dotted folder") << W << QStringLiteral("C:\\a.d\\readme") << QString()
                                       << QStringLiteral("readme") << QStringLiteral("C:\\a.d");
    // A trailing separator gives an empty name and the directory without that separator.
    QTest::newRow("win ends in separator")
        << W << QStringLiteral("C:\\a\\") << QString() << QString() << QStringLiteral("C:\\a");
    QTest::newRow("linux plain") << L << QStringLiteral("/home/u/notes.Backup.TXT") << QStringLiteral("TXT")
                                 << QStringLiteral("notes.Backup.TXT") << QStringLiteral("/home/u");
    QTest::newRow("linux backslash is a character") << L << QStringLiteral("/home/u/a\\b.c") << QStringLiteral("c")
                                                    << QStringLiteral("a\\b.c") << QStringLiteral("/home/u");
    QTest::newRow("linux dotted folder") << L << QStringLiteral("/etc/x.d/conf") << QString() << QStringLiteral("conf")
                                         << QStringLiteral("/etc/x.d");
    QTest::newRow("linux dotfile") << L << QStringLiteral("/root/.bashrc") << QStringLiteral("bashrc")
                                   << QStringLiteral(".bashrc") << QStringLiteral("/root");
    // A file in / has an empty directory, so directory + "/" + name rebuilds "/vmlinuz".
    QTest::newRow("linux root file") << L << QStringLiteral("/vmlinuz") << QString() << QStringLiteral("vmlinuz")
                                     << QString();
    // With no separator the whole path is expected as the directory as well as the name.
    QTest::newRow("linux no separator") << L << QStringLiteral("a.b") << QStringLiteral("b") << QStringLiteral("a.b")
                                        << QStringLiteral("a.b");
    // The split works on code units: the lone low surrogate 0xDC09 stays in the extension and
    // name, and neither emoji pair is broken.
    QTest::newRow("linux surrogates and escapes")
        << L << QStringLiteral("/d/\U0001F600.\U0001F4C4") + QChar(0xDC09)
        << QStringLiteral("\U0001F4C4") + QChar(0xDC09) << QStringLiteral("\U0001F600.\U0001F4C4") + QChar(0xDC09)
        << QStringLiteral("/d");
}

void tst_TextHelpers::paths()
{
    QFETCH(PathRules, rules);
    QFETCH(QString, path);
    QFETCH(QString, extension);
    QFETCH(QString, name);
    QFETCH(QString, directory);
    QCOMPARE(extensionOf(path, rules), extension);
    QCOMPARE(fileNameOf(path, rules), name);
    QCOMPARE(directoryOf(path, rules), directory);
}

void tst_TextHelpers::directoryAndNameGiveThePathBack_data()
{
    QTest::addColumn<PathRules>("rules");
    QTest::addColumn<QString>("path");
    // Includes a doubled leading slash, a trailing dot and a UTF-8 directory and name, which
    // fromUtf8 decodes.
    for (const char *p : {"/a", "/home/u/x.txt", "/a b/c d.e", "/x/a\\b", "//double", "/dir.d/.hidden", "/trail.",
                          "/\xF0\x9F\x98\x80/\xC3\xA9.txt"})
        QTest::newRow(p) << PathRules::Linux << QString::fromUtf8(p);
    // The UNC path \\server\share\f.txt must also split at its last backslash.
    for (const char *p : {"C:\\a", "C:\\x\\y.z", "D:\\a b\\c", "\\\\server\\share\\f.txt", "C:\\dir.d\\.hidden"})
        QTest::newRow(p) << PathRules::Windows << QString::fromUtf8(p);
}

void tst_TextHelpers::directoryAndNameGiveThePathBack()
{
    QFETCH(PathRules, rules);
    QFETCH(QString, path);
    const QChar separator = rules == PathRules::Windows ? u'\\' : u'/';
    // Rebuilding with the separator of the given rules must give back the exact input.
    QCOMPARE(directoryOf(path, rules) + separator + fileNameOf(path, rules), path);
}

void tst_TextHelpers::numbers()
{
    // Both integer helpers print plain decimal with a leading minus, including the qint32 minimum
    // and the qint64 maximum.
    QCOMPARE(intToText(0), QStringLiteral("0"));
    QCOMPARE(intToText(-42), QStringLiteral("-42"));
    QCOMPARE(intToText(std::numeric_limits<qint32>::min()), QStringLiteral("-2147483648"));
    QCOMPARE(int64ToText(5000000000LL), QStringLiteral("5000000000"));
    QCOMPARE(int64ToText(std::numeric_limits<qint64>::max()), QStringLiteral("9223372036854775807"));
    QCOMPARE(int64ToText(-1), QStringLiteral("-1"));
    // NativeSeparator is expected to be the forward slash.
    QCOMPARE(NativeSeparator, QChar(u'/'));
}

void tst_TextHelpers::readingGroupedNumbers_data()
{
    // groupedTextToInt64 skips blanks anywhere, takes a sign after them, and stops at the first
    // other character, so "1 2x3" reads 12.
    QTest::addColumn<QString>("cell");
    QTest::addColumn<qint64>("value");
    QTest::newRow("grouped") << QStringLiteral("12 345 678") << qint64(12345678);
    QTest::newRow("above 2^31") << QStringLiteral("3 000 000 000") << qint64(3000000000);
    QTest::newRow("nineteen digits") << QStringLiteral("1234567890123456789") << qint64(1234567890123456789);
    QTest::newRow("no digits") << QStringLiteral("  ") << qint64(0);
    QTest::newRow("empty") << QString() << qint64(0);
    QTest::newRow("stops at other characters") << QStringLiteral("1 2x3") << qint64(12);
    // Blanks before and after the minus are skipped, giving -10.
    QTest::newRow("sign after blanks") << QStringLiteral(" - 1 0") << qint64(-10);
}

void tst_TextHelpers::readingGroupedNumbers()
{
    QFETCH(QString, cell);
    QFETCH(qint64, value);
    QCOMPARE(groupedTextToInt64(cell), value);
}

void tst_TextHelpers::readingNumbers_data()
{
    // textToInt64 skips leading blanks and an optional sign, then reads digits up to the first
    // non-digit; an empty text reads 0.
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("plain") << QStringLiteral("1234") << qint64(1234);
    QTest::newRow("ungrouped 19 digits") << QStringLiteral("9223372036854775807") << std::numeric_limits<qint64>::max();
    QTest::newRow("grouped, blanks removed")
        << replaceAll(QStringLiteral(" "), QString(), QStringLiteral("5 000 000 000")) << qint64(5000000000LL);
    QTest::newRow("empty") << QString() << qint64(0);
    QTest::newRow("leading blanks") << QStringLiteral("  12x") << qint64(12);
    QTest::newRow("negative") << QStringLiteral("-7") << qint64(-7);
    // Texts with blanks inside: a grouped reading takes them out first.
    QTest::newRow("grouped") << QStringLiteral("4 650 000") << qint64(4);
    QTest::newRow("grouped 19 digits") << QStringLiteral("9 223 372 036 854 775 807") << qint64(9);
    // A blank between the sign and the digits ends the reading at once, giving 0.
    QTest::newRow("blank after the sign") << QStringLiteral("- 5") << qint64(0);
    // The leading tab and space are skipped, so 1 is read and the next blank stops it.
    QTest::newRow("tab inside") << QStringLiteral("\t 1 2\t3") << qint64(1);
    // A blank follows the plus, so no digits are read.
    QTest::newRow("two signs apart") << QStringLiteral("+ -5") << qint64(0);
}

void tst_TextHelpers::readingNumbers()
{
    QFETCH(QString, text);
    QFETCH(qint64, expected);
    QCOMPARE(textToInt64(text), expected);
    // Grouped digits are read as the same text without its blanks.
    QCOMPARE(groupedTextToInt64(text), textToInt64(replaceAll(QStringLiteral(" "), QString(), text)));
}

void tst_TextHelpers::sortTextsEdgeCases_data()
{
    // Each list is sorted both by sortTexts and by std::sort with codeUnitLess, so no expected
    // order needs its own column.
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("one") << QStringList{QStringLiteral("x")};
    QTest::newRow("sorted") << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    QTest::newRow("reversed") << QStringList{QStringLiteral("e"), QStringLiteral("d"), QStringLiteral("c"),
                                             QStringLiteral("b"), QStringLiteral("a")};
    QTest::newRow("all equal") << QStringList(50, QStringLiteral("same"));
    // Upper case sorts first: A and Z come before a and b.
    QTest::newRow("upper before lower") << QStringList{QStringLiteral("a"), QStringLiteral("Z"), QStringLiteral("b"),
                                                       QStringLiteral("A")};
    // A prefix sorts before longer texts: "a", then "ab", then "ab" with a tab.
    QTest::newRow("prefix and tab") << QStringList{QStringLiteral("ab\t"), QStringLiteral("ab"), QStringLiteral("a")};
    // A surrogate (an emoji) sorts by its code units, before U+FFFD.
    QTest::newRow("code units") << QStringList{QStringLiteral("\uFFFD"), QStringLiteral("\U0001F600"),
                                               QStringLiteral("\uE000")};
}

void tst_TextHelpers::sortTextsEdgeCases()
{
    QFETCH(QStringList, texts);
    QStringList expected = texts;
    std::sort(expected.begin(), expected.end(), codeUnitLess);
    sortTexts(texts, int(texts.size()));
    QCOMPARE(texts, expected);

    // Only the first `count` texts move.
    QStringList partial = {QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")};
    // sortTexts(list, count) sorts only the first count entries; a count of 2 swaps c and b and
    // leaves a last.
    sortTexts(partial, 2);
    QCOMPARE(partial, (QStringList{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")}));
    // Zero and negative counts must leave the list with its three entries.
    sortTexts(partial, 0);
    sortTexts(partial, -3);
    QCOMPARE(partial.size(), 3);
}

void tst_TextHelpers::sortTextsMatchesStdSort()
{
    // The fixed seed makes every run build the same random lists.
    QRandomGenerator random(20240611);
    // The alphabet mixes ASCII, a Latin letter, both halves of a surrogate pair, U+FFFD and a lone
    // low surrogate, so the order is tested across the code-unit ranges.
    const char16_t alphabet[] = {u'a', u'A', u'z', u'\t', u' ', u'0', 0xE9, 0xD83D, 0xDE00, 0xFFFD, 0xDC80};
    for (int round = 0; round < 200; ++round) {
        // The first 20 rounds use fewer than 5 texts to cover the smallest sizes; later rounds use
        // up to 2999.
        const int count = int(random.bounded(round < 20 ? 5 : 3000));
        QStringList texts;
        for (int i = 0; i < count; ++i) {
            QString text;
            // Lengths 0 to 5 from an eleven-letter alphabet make empty texts, prefixes and repeats
            // common.
            const int length = int(random.bounded(6));
            for (int k = 0; k < length; ++k)
                text += QChar(alphabet[random.bounded(int(std::size(alphabet)))]);
            texts << text;
        }
        QStringList expected = texts;
        std::sort(expected.begin(), expected.end(), codeUnitLess);
        sortTexts(texts, int(texts.size()));
        QCOMPARE(texts, expected);
    }
}

void tst_TextHelpers::sizes_data()
{
    // sizeWithBytes uses units of 1000 with three significant digits and, from 1000 bytes up, adds
    // the grouped byte count in parentheses; below that only bytes show, in the singular for 1.
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one byte") << qint64(1) << QStringLiteral("1 byte");
    QTest::newRow("no bytes") << qint64(0) << QStringLiteral("0 bytes");
    QTest::newRow("below a kB") << qint64(999) << QStringLiteral("999 bytes");
    QTest::newRow("a kB is 1000") << qint64(1000) << QStringLiteral("1.00 kB (1 000 bytes)");
    QTest::newRow("three digits") << qint64(4650000) << QStringLiteral("4.65 MB (4 650 000 bytes)");
    // 12 345 678 bytes is 12.345678 MB, and three significant digits give 12.3.
    QTest::newRow("tens") << qint64(12345678) << QStringLiteral("12.3 MB (12 345 678 bytes)");
    QTest::newRow("hundreds") << qint64(113245219) << QStringLiteral("113 MB (113 245 219 bytes)");
    // 999 999 bytes round to 1000 kB, which is shown in the next unit as 1.00 MB.
    QTest::newRow("rounds up into the next unit") << qint64(999999) << QStringLiteral("1.00 MB (999 999 bytes)");
    QTest::newRow("4 GiB") << qint64(4294967296) << QStringLiteral("4.29 GB (4 294 967 296 bytes)");
    // The nineteen-digit byte count stays ungrouped, as groupDigits leaves it.
    QTest::newRow("largest") << std::numeric_limits<qint64>::max()
                             << QStringLiteral("9.22 EB (9223372036854775807 bytes)");
    // A negative size keeps its sign in both parts.
    QTest::newRow("negative") << qint64(-2500) << QStringLiteral("-2.50 kB (-2 500 bytes)");
}

void tst_TextHelpers::sizes()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, expected);
    QCOMPARE(sizeWithBytes(bytes), expected);
}

// Runs the tests without a GUI application, since the helpers need no widgets.
QTEST_GUILESS_MAIN(tst_TextHelpers)
#include "tst_TextHelpers.moc"
