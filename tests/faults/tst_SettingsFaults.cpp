// The settings file where the system itself refuses: the cases root meets
// too, a full disk, and whatever else than a regular file may stand at the
// settings path. Missing, empty, garbage, huge, unknown and wrongly-cased
// styles are tested with the settings and the main window.
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "support/FaultFixture.h"
#include "support/FileBytes.h"
#include "support/FileSizeLimit.h"
#include "support/SystemCallHook.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <poll.h>
#include <sys/resource.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

using namespace FaultFixture;

namespace {

const QString DefaultStyle = QStringLiteral("Iceberg Classico");

// The entry at a path itself, a link not followed: its kind, or where the
// link points.
QByteArray entryAt(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat entry;
    if (::lstat(name.constData(), &entry) != 0)
        return "nothing";
    if (S_ISLNK(entry.st_mode)) {
        char target[4096];
        const ssize_t length = ::readlink(name.constData(), target, sizeof target);
        return "link to " + QByteArray(target, std::max<ssize_t>(length, 0));
    }
    return S_ISREG(entry.st_mode) ? "regular file" : "something else";
}

// What a path leads to, links followed: a file's bytes, or the kind.
QByteArray leadsTo(const QString &path)
{
    struct stat entry;
    if (::stat(QFile::encodeName(path).constData(), &entry) != 0)
        return "nothing";
    if (S_ISREG(entry.st_mode))
        return "file: " + readAll(path);
    if (S_ISDIR(entry.st_mode))
        return "folder";
    if (S_ISFIFO(entry.st_mode))
        return "FIFO";
    if (S_ISCHR(entry.st_mode))
        return "character device";
    return "other";
}

// Every name below `folder`, links not followed.
QStringList namesBelow(const QString &folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(folder).relativeFilePath(it.next());
    names.sort();
    return names;
}

// A character device with the numbers of a system one (1,3 is /dev/null, 1,5
// /dev/zero), made in `folder` so that a writer that wrongly replaces it
// harms only the test's own copy. Where no node can be made, the system's
// own serves if this process could not replace it anyway; empty otherwise.
QString deviceNode(const QString &folder, const char *name, unsigned minor, const QString &system)
{
    const QString node = folder + u'/' + QLatin1String(name);
    if (::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(1, minor)) == 0)
        return node;
    return ::access("/dev", W_OK) != 0 ? system : QString();
}

// What the main window does with the settings file: read at start, written at
// close. Done in a child process, so that a read or write that blocks fails
// its row instead of hanging the test; the child may write no more than a
// megabyte, so one gone wrong cannot fill the disk while it is waited for.
struct StartAndClose
{
    bool readDone = false;
    bool writeDone = false;
    QString style;
    bool written = false;
};

StartAndClose startAndCloseInChild(const QString &file)
{
    StartAndClose result;
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0)
        return result;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        FileSizeLimit limit(1 << 20);
        const QByteArray read = Settings::readStyle(file, DefaultStyle).toUtf8() + '\n';
        bool ok = ::write(channel[1], read.constData(), size_t(read.size())) == read.size();
        const char written = Settings::writeStyle(file, QStringLiteral("Luna")) ? '1' : '0';
        ok = ok && ::write(channel[1], &written, 1) == 1;
        ::_exit(ok ? 0 : 1);
    }
    ::close(channel[1]);
    QByteArray report;
    const QDeadlineTimer deadline(20000);
    while (child > 0) {
        struct pollfd wait = {channel[0], POLLIN, 0};
        const int ready = ::poll(&wait, 1, int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break; // the deadline passed
        char buffer[256];
        const ssize_t got = ::read(channel[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break; // the child is done
        report.append(buffer, got);
    }
    ::close(channel[0]);
    if (child > 0) {
        ::kill(child, SIGKILL); // nothing when it has ended
        ::waitpid(child, nullptr, 0);
    }
    const qsizetype end = report.indexOf('\n');
    if (end < 0)
        return result;
    result.readDone = true;
    result.style = QString::fromUtf8(report.first(end));
    const QByteArray rest = report.sliced(end + 1);
    result.writeDone = rest == "1" || rest == "0";
    result.written = rest == "1";
    return result;
}

enum class AtPath { RegularFile, Nothing, Folder, Fifo, LinkToZero, LinkToDevice, DanglingLink, LinkToRegularFile };

// What happens at the settings path after the program has written its new
// file and before that file takes the old one's place.
enum class Meanwhile { OtherCopyReplacesIt, OtherCopyCreatesIt, FifoPutInPlace, ReplacedEveryTime };

} // namespace

class tst_SettingsFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void whatStandsAtThePath_data();
    void whatStandsAtThePath();
    void anotherWriterBeforeTheReplace_data();
    void anotherWriterBeforeTheReplace();
    void fullDiskKeepsTheOldFile_data();
    void fullDiskKeepsTheOldFile();
    void fifoPutInPlaceAfterTheLook();
    void failedSyncKeepsTheOldFile_data();
    void failedSyncKeepsTheOldFile();
    void immutableFileIsKept();
    void immutableFolderSendsTheFileToTheUser();
    void unreadableFileGivesTheDefaultAndIsKept();
};

void tst_SettingsFaults::whatStandsAtThePath_data()
{
    // Only a regular file is read and replaced, and one is created where
    // nothing stands; anything else gives the default style at start, never
    // blocks, and refuses the write at close (the window shows "Unable to
    // write to <path>" and stays open), changing nothing on disk.
    QTest::addColumn<AtPath>("atPath");
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QByteArray>("after"); // what the path then leads to
    const QByteArray updated("file: [FORM]\nSTYLE=Luna\n; mine\n");
    QTest::newRow("regular file") << AtPath::RegularFile << QStringLiteral("Light") << true << updated;
    QTest::newRow("nothing") << AtPath::Nothing << DefaultStyle << true << QByteArray("file: [FORM]\nSTYLE=Luna\n");
    QTest::newRow("folder") << AtPath::Folder << DefaultStyle << false << QByteArray("folder");
    QTest::newRow("FIFO") << AtPath::Fifo << DefaultStyle << false << QByteArray("FIFO");
    QTest::newRow("link to /dev/zero") << AtPath::LinkToZero << DefaultStyle << false << QByteArray("character device");
    QTest::newRow("link to a device node")
        << AtPath::LinkToDevice << DefaultStyle << false << QByteArray("character device");
    QTest::newRow("dangling link") << AtPath::DanglingLink << DefaultStyle << false << QByteArray("nothing");
    // The link stays and the file it leads to is replaced, in its own folder.
    QTest::newRow("link to a regular file") << AtPath::LinkToRegularFile << QStringLiteral("Light") << true << updated;
}

void tst_SettingsFaults::whatStandsAtThePath()
{
    QFETCH(AtPath, atPath);
    QFETCH(QString, style);
    QFETCH(bool, written);
    QFETCH(QByteArray, after);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("Quorvex.ini"));
    const QByteArray settings("[FORM]\nSTYLE=Light\n; mine\n");
    const auto linkTo = [&](const QString &target) { return QFile::link(target, file); };
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("elsewhere")));
    switch (atPath) {
    case AtPath::RegularFile: QVERIFY(writeAll(file, settings)); break;
    case AtPath::Nothing: break;
    case AtPath::Folder: QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Quorvex.ini"))); break;
    case AtPath::Fifo: QVERIFY(::mkfifo(QFile::encodeName(file).constData(), 0644) == 0); break;
    case AtPath::LinkToZero:
    case AtPath::LinkToDevice: {
        const bool zero = atPath == AtPath::LinkToZero;
        const QString node = zero ? deviceNode(dir.path(), "zero", 5, QStringLiteral("/dev/zero"))
                                  : deviceNode(dir.path(), "null", 3, QStringLiteral("/dev/null"));
        if (node.isEmpty())
            QSKIP("no device node can be made here, and a faulty writer could replace the system's own");
        QVERIFY(linkTo(node));
        break;
    }
    case AtPath::DanglingLink:
        QVERIFY(::symlink("elsewhere/nowhere.ini", QFile::encodeName(file).constData()) == 0);
        break;
    case AtPath::LinkToRegularFile:
        QVERIFY(writeAll(dir.filePath(QStringLiteral("elsewhere/real.ini")), settings));
        QVERIFY(::symlink("elsewhere/real.ini", QFile::encodeName(file).constData()) == 0);
        break;
    }
    const QByteArray entryBefore = entryAt(file);
    QStringList names = namesBelow(dir.path());
    if (atPath == AtPath::Nothing)
        names = QStringList{QStringLiteral("Quorvex.ini")} + names;

    const StartAndClose run = startAndCloseInChild(file);
    QVERIFY2(run.readDone, "reading the settings did not end");
    QVERIFY2(run.writeDone, "writing the settings did not end");
    QCOMPARE(run.style, style);
    QCOMPARE(run.written, written);
    QCOMPARE(entryAt(file), atPath == AtPath::Nothing ? QByteArray("regular file") : entryBefore);
    QCOMPARE(leadsTo(file), after);
    // No temporary file left behind, none created through a link.
    QCOMPARE(namesBelow(dir.path()), names);
}

void tst_SettingsFaults::anotherWriterBeforeTheReplace_data()
{
    // Two copies of the program closing at once: the other one replaces (or
    // creates) the file while this one is writing its own. Neither says it
    // could not write, and neither change is lost: the file read again has
    // the other's line and this one's style. Something that is no regular
    // file put there meanwhile, or a file replaced on every attempt, is
    // still a failure, and is left as it stands.
    QTest::addColumn<Meanwhile>("meanwhile");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QByteArray>("after"); // what the path then leads to
    const QByteArray both("file: [FORM]\nSTYLE=Luna\n[OPTIONS]\nMoveToTrash=1\n");
    QTest::newRow("another copy replaces it") << Meanwhile::OtherCopyReplacesIt << true << both;
    QTest::newRow("another copy creates it") << Meanwhile::OtherCopyCreatesIt << true << both;
    QTest::newRow("a FIFO put in its place") << Meanwhile::FifoPutInPlace << false << QByteArray("FIFO");
    QTest::newRow("replaced on every attempt")
        << Meanwhile::ReplacedEveryTime << false << QByteArray("file: [FORM]\nSTYLE=Light\n[OPTIONS]\nMoveToTrash=1\n");
}

void tst_SettingsFaults::anotherWriterBeforeTheReplace()
{
    QFETCH(Meanwhile, meanwhile);
    QFETCH(bool, written);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("Quorvex.ini"));
    if (meanwhile != Meanwhile::OtherCopyCreatesIt)
        QVERIFY(writeAll(file, "[FORM]\nSTYLE=Light\n"));

    int calls = 0;
    IniFile::setBeforeReplace([&](const QString &target) {
        if (calls++ > 0 && meanwhile != Meanwhile::ReplacedEveryTime)
            return;
        const QByteArray name = QFile::encodeName(target);
        if (meanwhile == Meanwhile::FifoPutInPlace) {
            QFile::remove(target);
            QVERIFY(::mkfifo(name.constData(), 0644) == 0);
            return;
        }
        // As the other copy writes: a whole new file renamed over the path.
        const QString other = dir.filePath(QStringLiteral("other.new"));
        QVERIFY(writeAll(other, "[FORM]\nSTYLE=Light\n[OPTIONS]\nMoveToTrash=1\n"));
        QVERIFY(::rename(QFile::encodeName(other).constData(), name.constData()) == 0);
    });
    const auto noHook = qScopeGuard([] { IniFile::setBeforeReplace({}); });

    QCOMPARE(Settings::writeStyle(file, QStringLiteral("Luna")), written);
    QVERIFY(calls >= 1);
    QCOMPARE(leadsTo(file), after);
    QCOMPARE(namesBelow(dir.path()), QStringList{QStringLiteral("Quorvex.ini")});
}

void tst_SettingsFaults::fullDiskKeepsTheOldFile_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("limit");
    const QByteArray head("[FORM]\nSTYLE=Light\n");
    // All of it fits QFileDevice's 16 KiB write buffer, so only the last
    // flush, the one QSaveFile::commit() makes, meets the full disk.
    QTest::newRow("last buffered flush") << head + QByteArray(3000, ';') + '\n' << 1024;
    QTest::newRow("a write on the way") << head + QByteArray(200000, ';') + '\n' << 65536;
}

void tst_SettingsFaults::fullDiskKeepsTheOldFile()
{
    QFETCH(QByteArray, before);
    QFETCH(int, limit);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Quorvex.ini"));
    QVERIFY(writeAll(file, before));
    bool written = true;
    {
        FileSizeLimit full{rlim_t(limit)};
        if (!full.active())
            QSKIP("the limit on file size cannot be lowered here");
        written = Settings::writeStyle(file, QStringLiteral("Luna"));
    }
    QVERIFY(!written);
    QCOMPARE(readAll(file), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Quorvex.ini")});
}

void tst_SettingsFaults::fifoPutInPlaceAfterTheLook()
{
    // A regular file when looked at, a FIFO by the time it is opened: what
    // was opened is what counts, and it is not replaced.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("Quorvex.ini"));
    const QByteArray name = QFile::encodeName(file);
    QVERIFY(writeAll(file, "[FORM]\nSTYLE=Light\n"));
    bool swapped = false;
    bool written = true;
    {
        const ScopedSystemCallHook hook([&](SystemCallHook::Call call, const char *path) {
            if (call == SystemCallHook::Call::Open && name == path && !swapped) {
                swapped = true;
                if (::unlink(name.constData()) != 0 || ::mkfifo(name.constData(), 0644) != 0)
                    return errno;
            }
            return 0;
        });
        written = Settings::writeStyle(file, QStringLiteral("Luna"));
    }
    QVERIFY(swapped);
    QVERIFY(!written);
    QCOMPARE(leadsTo(file), QByteArray("FIFO"));
}

void tst_SettingsFaults::failedSyncKeepsTheOldFile_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("written");
    QTest::newRow("an I/O error") << EIO << false;
    QTest::newRow("the disk full") << ENOSPC << false;
    QTest::newRow("a file system that cannot sync") << EINVAL << true;
}

void tst_SettingsFaults::failedSyncKeepsTheOldFile()
{
    // The new file is synced before it replaces the old one: a sync that
    // failed leaves the old file, whole, and says so; a file system that
    // does not sync files at all is written as it can be.
    QFETCH(int, error);
    QFETCH(bool, written);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("Quorvex.ini"));
    const QByteArray before("[FORM]\nSTYLE=Light\n");
    QVERIFY(writeAll(file, before));
    int syncs = 0;
    bool saved = false;
    {
        const ScopedSystemCallHook hook([&](SystemCallHook::Call call, const char *) {
            if (call != SystemCallHook::Call::Fsync)
                return 0;
            ++syncs;
            return error;
        });
        saved = Settings::writeStyle(file, QStringLiteral("Luna"));
    }
    QVERIFY(syncs > 0);
    QCOMPARE(saved, written);
    QCOMPARE(readAll(file), written ? QByteArray("[FORM]\nSTYLE=Luna\n") : before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Quorvex.ini")});
}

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
