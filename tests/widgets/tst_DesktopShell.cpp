#include "platform/PathCodec.h"
#include "widgets/DesktopShell.h"

#include <QDesktopServices>
#include <QTest>
#include <QUrl>

// What the real shell hands to the desktop. The desktop's handlers are
// replaced by a recorder, and there is no session bus, so "Show in folder"
// takes its fallback and opens the folder.
class TestDesktopShell : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;
    Q_INVOKABLE void open(const QUrl &url) { opened.append(url); }

private Q_SLOTS:
    void initTestCase()
    {
        for (const char *scheme : {"file", "https"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }

    void cleanupTestCase()
    {
        for (const char *scheme : {"file", "https"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }

    void init() { opened.clear(); }

    void openFileUsesTheNamesBytes()
    {
        DesktopShell shell;
        shell.openFile(PathCodec::decode(QByteArray("/tmp/odd \xff#1.txt")), nullptr);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].toEncoded(), QByteArray("file:///tmp/odd%20%FF%231.txt"));
    }

    void showInFolderFallsBackToTheFolder()
    {
        DesktopShell shell;
        shell.showInFolder(QStringLiteral("/tmp/some folder/a?b.txt"), nullptr);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].toEncoded(), QByteArray("file:///tmp/some%20folder"));
    }

    void openUrlPassesTheAddressAsItIs()
    {
        DesktopShell shell;
        shell.openUrl(QStringLiteral("https://fileinfo.com/extension/c%23"), nullptr);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].toEncoded(), QByteArray("https://fileinfo.com/extension/c%23"));
        QVERIFY(!opened[0].hasFragment());
    }
};

int main(int argc, char *argv[])
{
    // No session bus: the file manager cannot answer.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quorvex-test-bus");
    QGuiApplication app(argc, argv);
    TestDesktopShell test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_DesktopShell.moc"
