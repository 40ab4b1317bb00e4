/*
 * Tests conversions between local paths and file addresses. localFileUrl and localFolderUrl build
 * an address from a path that PathCodec has decoded from raw bytes. localPathOfUrl and
 * folderOfDropped turn a dropped address or path back into a local path, or into empty text when
 * refused. Every case is given as bytes, so names that are not UTF-8 are covered, and the bytes
 * must come back through percent-decoding.
 */
#include "platform/LocalFileUrl.h"
#include "platform/PathCodec.h"

#include <QTest>

// The address must name exactly the file's bytes: the desktop turns it back
// into a path by percent-decoding everything after "file://".
class TestLocalFileUrl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileUrl_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("plain") << QByteArray("/home/u/a.txt") << QByteArray("file:///home/u/a.txt");
        QTest::newRow("blank") << QByteArray("/home/u/my file.txt") << QByteArray("file:///home/u/my%20file.txt");
        QTest::newRow("hash and question mark")
            << QByteArray("/tmp/a#b?c.txt") << QByteArray("file:///tmp/a%23b%3Fc.txt");
        // The literal "%" in the name is escaped, so "50%25" becomes "50%2525" and does not decode
        // to "50%".
        QTest::newRow("percent") << QByteArray("/tmp/50%25.txt") << QByteArray("file:///tmp/50%2525.txt");
        QTest::newRow("utf-8") << QByteArray("/tmp/\xc3\xa9t\xc3\xa9.txt")
                               << QByteArray("file:///tmp/%C3%A9t%C3%A9.txt");
        // Bytes that are not valid UTF-8 still come out as their own escapes, so the test requires
        // PathCodec to keep them through decode.
        QTest::newRow("not utf-8") << QByteArray("/tmp/a\xff\xfe.bin") << QByteArray("file:///tmp/a%FF%FE.bin");
        QTest::newRow("tab in name") << QByteArray("/tmp/a\tb") << QByteArray("file:///tmp/a%09b");
    }

    void fileUrl()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, encoded);
        const QString text = PathCodec::decode(bytes);
        const QUrl url = localFileUrl(text);
        QVERIFY(url.isValid());
        QCOMPARE(url.scheme(), QStringLiteral("file"));
        QCOMPARE(url.toEncoded(), encoded);
        QVERIFY(!url.hasQuery());
        QVERIFY(!url.hasFragment());
        QCOMPARE(QByteArray::fromPercentEncoding(url.toEncoded().mid(7)), bytes);
    }

    void folderUrl_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("nested") << QByteArray("/home/u/a b/c.txt") << QByteArray("file:///home/u/a%20b");
        QTest::newRow("odd folder") << QByteArray("/tmp/\xff#/c") << QByteArray("file:///tmp/%FF%23");
        QTest::newRow("root") << QByteArray("/c.txt") << QByteArray("file:///");
    }

    void folderUrl()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, encoded);
        QCOMPARE(localFolderUrl(PathCodec::decode(bytes)).toEncoded(), encoded);
    }

    void pathOfUrl_data()
    {
        // What a file manager drops: the path's bytes for a file on this
        // machine; nothing for another machine's file or for a path the
        // system would read as another one.
        QTest::addColumn<QByteArray>("encoded");
        QTest::addColumn<QByteArray>("path"); // empty: refused
        QTest::newRow("no host") << QByteArray("file:///home/u/a%20b") << QByteArray("/home/u/a b");
        QTest::newRow("localhost") << QByteArray("file://localhost/home/u") << QByteArray("/home/u");
        QTest::newRow("LOCALHOST") << QByteArray("file://LOCALHOST/home/u") << QByteArray("/home/u");
        QTest::newRow("not utf-8") << QByteArray("file:///tmp/%FF%FE") << QByteArray("/tmp/\xff\xfe");
        QTest::newRow("another host") << QByteArray("file://otherhost/home/u") << QByteArray();
        // A zero byte is refused wherever it appears, whether followed by more of the path or at
        // the end.
        QTest::newRow("zero byte") << QByteArray("file:///tmp/a%00/../../etc") << QByteArray();
        QTest::newRow("zero byte at the end") << QByteArray("file:///tmp/a%00") << QByteArray();
        // "file:tmp/a" has no leading slash, so no absolute path.
        QTest::newRow("not absolute") << QByteArray("file:tmp/a") << QByteArray();
        QTest::newRow("another scheme") << QByteArray("https://example.invalid/tmp") << QByteArray();
    }

    void pathOfUrl()
    {
        QFETCH(QByteArray, encoded);
        QFETCH(QByteArray, path);
        const QString local = localPathOfUrl(QUrl::fromEncoded(encoded));
        QCOMPARE(PathCodec::encode(local), path);
        // Refusal gives empty text, so both the bytes and the emptiness must match the row.
        QCOMPARE(local.isEmpty(), path.isEmpty());
    }

    void droppedPathWithZeroByteIsNoFolder()
    {
        // "/tmp" and a zero byte: the system would stat "/tmp", a folder.
        QCOMPARE(folderOfDropped(QStringLiteral("/tmp") + QChar(0) + QStringLiteral("x")), QString());
        // Without a zero byte the folder comes back unchanged.
        QCOMPARE(folderOfDropped(QStringLiteral("/tmp")), QStringLiteral("/tmp"));
    }
};

QTEST_APPLESS_MAIN(TestLocalFileUrl)
#include "tst_LocalFileUrl.moc"
