// The settings file where the system itself refuses: the cases root meets
// too. Missing, empty, garbage, huge, folder-in-place, unknown and
// wrongly-cased styles are tested with the settings and the main window.
#include "FaultFixture.h"
#include "app/Settings.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace FaultFixture;

class tst_SettingsFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void immutableFileIsKept();
    void immutableFolderSendsTheFileToTheUser();
    void unreadableFileGivesTheDefaultAndIsKept();
};

void tst_SettingsFaults::immutableFileIsKept()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Quorvex.ini"));
    const QByteArray before("; mine\n[FORM]\nSTYLE=Light\n");
    QVERIFY(writeAll(file, before));
    if (!setImmutable(file, true))
        QSKIP("chattr +i is not possible here");
    const bool written = Settings::writeStyle(file, QStringLiteral("Luna"));
    const QString read = Settings::readStyle(file, QStringLiteral("d"));
    setImmutable(file, false);
    QVERIFY(!written);
    QCOMPARE(read, QStringLiteral("Light"));
    QCOMPARE(readAll(file), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Quorvex.ini")});
}

void tst_SettingsFaults::immutableFolderSendsTheFileToTheUser()
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("program"));
    const QString config = dir.filePath(QStringLiteral("config"));
    QVERIFY(QDir().mkdir(program));
    if (!setImmutable(program, true))
        QSKIP("chattr +i is not possible here");
    const QString file = Settings::filePath(program, config);
    const bool written = Settings::writeStyle(file, QStringLiteral("Luna"));
    const QStringList inProgram = QDir(program).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
    setImmutable(program, false);
    QCOMPARE(file, config + QStringLiteral("/Quorvex.ini"));
    QVERIFY(written);
    QCOMPARE(Settings::readStyle(file, QString()), QStringLiteral("Luna"));
    QVERIFY(inProgram.isEmpty());
}

void tst_SettingsFaults::unreadableFileGivesTheDefaultAndIsKept()
{
    // A file its user may not read (another user's, mode 600): reading gives
    // the default, and writing refuses rather than replace lines it never saw.
    QTemporaryDir dir;
    QVERIFY(setMode(QFile::encodeName(dir.path()), 0777));
    const QString file = dir.filePath(QStringLiteral("Quorvex.ini"));
    const QByteArray before("[FORM]\nSTYLE=Luna\n[OTHER]\nX=1\n");
    QVERIFY(writeAll(file, before));
    QVERIFY(setMode(QFile::encodeName(file), 0600));
    QString read;
    bool written = true;
    {
        AsOrdinaryUser user;
        if (!user.active())
            QSKIP("this process cannot take an ordinary user's identity");
        if (::geteuid() != 0)
            QVERIFY(setMode(QFile::encodeName(file), 0));
        read = Settings::readStyle(file, QStringLiteral("Iceberg Classico"));
        written = Settings::writeStyle(file, QStringLiteral("Light"));
    }
    setMode(QFile::encodeName(file), 0600);
    QCOMPARE(read, QStringLiteral("Iceberg Classico"));
    QVERIFY(!written);
    QCOMPARE(readAll(file), before);
}

QTEST_GUILESS_MAIN(tst_SettingsFaults)
#include "tst_SettingsFaults.moc"
