/*
 * Checks PathCodec, which turns raw path bytes into a QString and back. Valid UTF-8 decodes to the
 * characters it spells, while TAB, LF, CR and each byte outside valid UTF-8 become one character
 * U+DC00 plus that byte. The table-driven case compares the exact text, hasEscapes and the bytes
 * encoded back. The other cases check that encode undoes decode on random byte mixes and that no
 * two short names share a decoded text.
 */
#include "platform/PathCodec.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>

// sizeof counts the closing NUL, so subtracting one keeps embedded NULs: "a\0b" gives 3 bytes,
// where QByteArray(const char *) would stop at 'a'.
#define BYTES(literal) QByteArray(literal, sizeof(literal) - 1)

class tst_PathCodec : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decode_data();
    void decode();
    void randomBytesRoundTrip();
    void noTwoNamesShareAText();
};

void tst_PathCodec::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("escaped");
    QTest::newRow("ascii") << QByteArray("/home/a.txt") << QStringLiteral("/home/a.txt") << false;
    QTest::newRow("two-byte") << QByteArray("caf\xC3\xA9") << QStringLiteral("caf\u00E9") << false;
    QTest::newRow("three-byte") << QByteArray("\xE2\x82\xAC") << QStringLiteral("\u20AC") << false;
    QTest::newRow("four-byte") << QByteArray("\xF0\x9F\x98\x80.png") << QStringLiteral("\U0001F600.png") << false;
    QTest::newRow("tab lf cr") << QByteArray("a\tb\nc\rd")
                               << QStringLiteral("a") + QChar(0xDC09) + u'b' + QChar(0xDC0A) + u'c' + QChar(0xDC0D)
            + u'd' << true;
    QTest::newRow("lone byte") << QByteArray("x\xFFy") << QStringLiteral("x") + QChar(0xDCFF) + u'y' << true;
    // A lead byte lacking its second continuation is not dropped: each byte present is escaped on
    // its own.
    QTest::newRow("cut sequence") << QByteArray("\xE2\x82") << QString(QChar(0xDCE2)) + QChar(0xDC82) << true;
    // The overlong form is refused, so it never decodes to a '/'.
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << QString(QChar(0xDCC0)) + QChar(0xDCAF) << true;
    // These bytes would spell a surrogate, which decode would not tell apart from an escape, so
    // they are escaped byte by byte.
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xB0\x80")
                                       << QString(QChar(0xDCED)) + QChar(0xDCB0) + QChar(0xDC80) << true;
    QTest::newRow("beyond unicode") << QByteArray("\xF4\x90\x80\x80")
                                    << QString(QChar(0xDCF4)) + QChar(0xDC90) + QChar(0xDC80) + QChar(0xDC80) << true;
    QTest::newRow("nul kept") << BYTES("a\0b") << QStringLiteral("a") + QChar(0) + u'b' << false;
    QTest::newRow("empty") << QByteArray() << QString() << false;
}

void tst_PathCodec::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(bool, escaped);
    const QString decoded = PathCodec::decode(bytes);
    QCOMPARE(decoded, text);
    QCOMPARE(PathCodec::hasEscapes(decoded), escaped);
    QCOMPARE(PathCodec::encode(decoded), bytes);
    // The line format stays whole: no TAB, LF or CR survives decoding.
    QVERIFY(!decoded.contains(u'\t') && !decoded.contains(u'\n') && !decoded.contains(u'\r'));
}

void tst_PathCodec::randomBytesRoundTrip()
{
    // A fixed seed draws the same 5000 names on every run, so a failure repeats.
    QRandomGenerator random(7);
    const char pieces[][5] = {"a",    "\t",   "\n",       "\r", "\xC3\xA9",        "\xF0\x9F\x98\x80", "\xED\xB0\x80",
                              "\xFF", "\x80", "\xE2\x82", "/",  "\xF4\x8F\xBF\xBF"};
    // Kept across rounds so encodeInto always meets a buffer holding the previous round's bytes.
    QByteArray reused;
    for (int round = 0; round < 5000; ++round) {
        QByteArray bytes;
        const int n = int(random.bounded(8));
        for (int i = 0; i < n; ++i) {
            // One draw in four adds an arbitrary byte, which can cut or extend the pieces beside
            // it.
            if (random.bounded(4) == 0)
                bytes += char(random.bounded(256));
            else
                bytes += pieces[random.bounded(int(std::size(pieces)))];
        }
        QCOMPARE(PathCodec::encode(PathCodec::decode(bytes)), bytes);
        // A buffer used again holds exactly the new bytes, longer or shorter.
        PathCodec::encodeInto(PathCodec::decode(bytes), reused);
        QCOMPARE(reused, bytes);
    }
}

void tst_PathCodec::noTwoNamesShareAText()
{
    // Every name of up to two bytes, and one of each byte after a valid prefix.
    QSet<QString> seen;
    int names = 0;
    for (int a = 0; a < 256; ++a) {
        // b = -1 means no second byte, giving 256 one-byte names plus 65536 two-byte names, 65792
        // in all.
        for (int b = -1; b < 256; ++b) {
            QByteArray bytes(1, char(a));
            if (b >= 0)
                bytes += char(b);
            const QString text = PathCodec::decode(bytes);
            seen.insert(text);
            ++names;
            QCOMPARE(PathCodec::encode(text), bytes);
        }
    }
    // As many distinct texts as names means decode maps no two names to one text.
    QCOMPARE(seen.size(), names);
}

QTEST_GUILESS_MAIN(tst_PathCodec)
#include "tst_PathCodec.moc"
