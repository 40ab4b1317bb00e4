// Moving a listed file into the desktop trash: which trash takes it, what its
// .trashinfo says, that it can be put back byte for byte, and that a file no
// trash can take stays where it was with nothing left behind.
#include "platform/FileSystem.h"
#include "platform/PathCodec.h"
#include "support/RemovalHook.h"
#include "support/ScopedMount.h"
#include "support/SystemCallHook.h"
#include "support/SystemIdentity.h"
#include "support/TempTree.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using Result = DeleteOutcome::Result;

const QByteArray Content("trashed\0\xFF\n", 10);

bool makeFile(const QByteArray &path, const QByteArray &content = Content)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, content.constData(), size_t(content.size())) == content.size();
    ::close(fd);
    return ok;
}

QByteArray readFile(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY);
    if (fd < 0)
        return "<unreadable>";
    QByteArray out;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        out.append(buffer, n);
    ::close(fd);
    return out;
}

mode_t modeOf(const QByteArray &path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The names in a folder; none when it does not exist.
QByteArrayList namesIn(const QByteArray &folder)
{
    QByteArrayList names;
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return names;
    while (const dirent *e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (name != "." && name != "..")
            names << name;
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// What a search records of a file: its folder as reached by the path (links
// on the way followed) and the file itself.
ListedFile listedAs(const QByteArray &file)
{
    return {identityAt(file.left(file.lastIndexOf('/'))), identityAt(file, AT_SYMLINK_NOFOLLOW).fingerprint()};
}

bool setImmutable(const QByteArray &path, bool on)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

// One trashed file as its trash shows it.
struct TrashEntry
{
    QByteArray name; // in files/, and in info/ with ".trashinfo" after it
    QByteArray path; // Path=, decoded
    QByteArray rawPath; // Path=, as written
    QByteArray date; // DeletionDate=
    bool wellFormed = false;
};

// Every .trashinfo in `trash`/info, read and checked against the layout:
// exactly the three lines, Path= holding nothing but unreserved bytes, '/'
// and %XX escapes.
QList<TrashEntry> entriesOf(const QByteArray &trash)
{
    static const QRegularExpression layout(
        QStringLiteral("^\\[Trash Info\\]\\n"
                       "Path=((?:[A-Za-z0-9._~/-]|%[0-9A-F]{2})+)\\n"
                       "DeletionDate=(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d)\\n\\z"));
    QList<TrashEntry> entries;
    for (const QByteArray &info : namesIn(trash + "/info")) {
        TrashEntry e;
        e.name = info.chopped(int(strlen(".trashinfo")));
        const QRegularExpressionMatch m = layout.match(QString::fromLatin1(readFile(trash + "/info/" + info)));
        e.wellFormed = info.endsWith(".trashinfo") && m.hasMatch();
        e.rawPath = m.captured(1).toLatin1();
        e.path = QByteArray::fromPercentEncoding(e.rawPath);
        e.date = m.captured(2).toLatin1();
        entries << e;
    }
    return entries;
}

// Sets environment variables for the scope of a test and puts back what
// stood before.
class EnvironmentGuard
{
public:
    void set(const char *name, const QByteArray &value)
    {
        if (!m_saved.contains(name))
            m_saved.insert(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        qputenv(name, value);
    }
    ~EnvironmentGuard()
    {
        for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
            if (it.value())
                qputenv(it.key().constData(), *it.value());
            else
                qunsetenv(it.key().constData());
        }
    }

private:
    QHash<QByteArray, std::optional<QByteArray>> m_saved;
};

QByteArray realPathOf(const QByteArray &path)
{
    char *real = ::realpath(path.constData(), nullptr);
    const QByteArray out(real ? real : "");
    std::free(real);
    return out;
}

} // namespace

class tst_Trash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void trashListedFile_data();
    void trashListedFile();
    void namesThatClash();
    void oneRunAcrossVolumes();
    void keptTrashIsCheckedBeforeEachUse_data();
    void keptTrashIsCheckedBeforeEachUse();
    void recordNamesWhereTheFolderIsNow();
};

void tst_Trash::trashListedFile_data()
{
    // Each row works in a fresh temporary folder ROOT: the home trash is
    // ROOT/home/data/Trash ($XDG_DATA_HOME = ROOT/home/data, made by the
    // trash), and the file is ROOT/`file`, in ROOT/vol/d or ROOT/vol, where
    // ROOT/vol is a plain folder beside the home trash ("home"), a tmpfs
    // mounted there ("tmpfs"), or ROOT/src bound onto it ("bind": the same
    // device as the home trash, another mount). ROOT/lnk is a link to
    // ROOT/vol. After `setup`, the file
    // is trashed with the record taken before it, and the outcome, the trash
    // folder `trash` (below ROOT; $uid for the user's number) and its Path=
    // ($root for ROOT's real path) are checked on the disk; then the file is
    // moved back by what the .trashinfo says and must hold its bytes.
    QTest::addColumn<QString>("volume");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Result>("result");
    QTest::addColumn<QByteArray>("trash");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("reason"); // start of the reason of a failure

    const QByteArray home = "home/data/Trash";
    const QByteArray ownTop = "vol/.Trash-$uid";
    const QByteArray noTrash = "No trash can be made on this volume: ";
    const QByteArray odd("vol/d/x\xFF\xFE%20 \t\n?#&=+;.bin");
    QByteArray longName;
    for (int i = 0; i < 124; ++i)
        longName += "\xC3\xA9"; // é
    longName += "x.txt"; // 253 bytes: with ".trashinfo" too long for a name

    QTest::newRow("home trash") << "home"
                                << "" << QByteArray("vol/d/a.txt") << Result::Trashed << home
                                << QByteArray("$root/vol/d/a.txt") << QString();
    QTest::newRow("home trash, bytes that are not UTF-8 and URL characters")
        << "home"
        << "" << odd << Result::Trashed << home << "$root/" + odd << QString();
    QTest::newRow("home trash, a name too long to take a suffix")
        << "home"
        << ""
        << "vol/d/" + longName << Result::Trashed << home << "$root/vol/d/" + longName << QString();
    QTest::newRow("home trash, files/ a link to a folder beside it")
        << "home"
        << "files link" << QByteArray("vol/d/a.txt") << Result::Trashed << home << QByteArray("$root/vol/d/a.txt")
        << QString();
    QTest::newRow("home trash, the folder reached through a link")
        << "home"
        << "" << QByteArray("lnk/d/a.txt") << Result::Trashed << home << QByteArray("$root/vol/d/a.txt") << QString();
    QTest::newRow("another mount: .Trash-$uid made at its root")
        << "tmpfs"
        << "" << QByteArray("vol/d/a.txt") << Result::Trashed << ownTop << QByteArray("d/a.txt") << QString();
    QTest::newRow("another mount, a file in its root folder")
        << "tmpfs"
        << "" << QByteArray("vol/a.txt") << Result::Trashed << ownTop << QByteArray("a.txt") << QString();
    QTest::newRow("another mount reached through a link")
        << "tmpfs"
        << "" << QByteArray("lnk/d/a.txt") << Result::Trashed << ownTop << QByteArray("d/a.txt") << QString();
    QTest::newRow("a bind mount of the home trash's device")
        << "bind"
        << "" << QByteArray("vol/d/a.txt") << Result::Trashed << ownTop << QByteArray("d/a.txt") << QString();
    QTest::newRow("shared .Trash with the sticky bit")
        << "tmpfs"
        << ".Trash sticky" << QByteArray("vol/d/a.txt") << Result::Trashed << QByteArray("vol/.Trash/$uid")
        << QByteArray("d/a.txt") << QString();
    QTest::newRow("shared .Trash without the sticky bit is passed over")
        << "tmpfs"
        << ".Trash plain" << QByteArray("vol/d/a.txt") << Result::Trashed << ownTop << QByteArray("d/a.txt")
        << QString();
    // Swapped between the look at its entry and the open: what was opened
    // is checked again.
    QTest::newRow("shared .Trash swapped for a folder without the sticky bit is passed over")
        << "tmpfs"
        << ".Trash swapped" << QByteArray("vol/d/a.txt") << Result::Trashed << ownTop << QByteArray("d/a.txt")
        << QString();
    QTest::newRow("shared .Trash a link to a sticky folder is passed over")
        << "tmpfs"
        << ".Trash link" << QByteArray("vol/d/a.txt") << Result::Trashed << ownTop << QByteArray("d/a.txt")
        << QString();
    QTest::newRow(".Trash-$uid a link") << "tmpfs"
                                        << ".Trash-uid link" << QByteArray("vol/d/a.txt") << Result::Failed
                                        << QByteArray() << QByteArray()
                                        << QString::fromLatin1(noTrash + ".Trash-$uid is a link");
    QTest::newRow(".Trash-$uid of another user")
        << "tmpfs"
        << ".Trash-uid foreign" << QByteArray("vol/d/a.txt") << Result::Failed << QByteArray() << QByteArray()
        << QString::fromLatin1(noTrash + ".Trash-$uid belongs to another user");
    // On a read-only volume the file cannot even take its private name: it
    // is refused before any trash is looked for.
    QTest::newRow("read-only volume") << "tmpfs"
                                      << "read-only" << QByteArray("vol/d/a.txt") << Result::Failed << QByteArray()
                                      << QByteArray() << QString::fromLocal8Bit(std::strerror(EROFS));
    QTest::newRow("read-only volume whose trash was made before")
        << "tmpfs"
        << "read-only, trash made" << QByteArray("vol/d/a.txt") << Result::Failed << QByteArray() << QByteArray()
        << QString::fromLocal8Bit(std::strerror(EROFS));
    QTest::newRow("the move refused (immutable file)")
        << "home"
        << "immutable" << QByteArray("vol/d/a.txt") << Result::Failed << QByteArray() << QByteArray()
        << QString::fromLocal8Bit(std::strerror(EPERM));
    QTest::newRow("file replaced since the search")
        << "home"
        << "moved over" << QByteArray("vol/d/a.txt") << Result::Failed << QByteArray() << QByteArray()
        << QStringLiteral("The file changed since the search");
}

void tst_Trash::trashListedFile()
{
    QFETCH(QString, volume);
    QFETCH(QString, setup);
    QFETCH(QByteArray, file);
    QFETCH(Result, result);
    QFETCH(QByteArray, trash);
    QFETCH(QByteArray, path);
    QFETCH(QString, reason);

    const QByteArray uid = QByteArray::number(qulonglong(::geteuid()));
    trash.replace("$uid", uid);
    reason.replace(QStringLiteral("$uid"), QString::fromLatin1(uid));

    TempTree dir;
    QVERIFY(dir.isValid());
    const QByteArray root = PathCodec::encode(dir.path()) + '/';
    path.replace("$root", realPathOf(root));
    EnvironmentGuard env;
    env.set("HOME", root + "home");
    env.set("XDG_DATA_HOME", root + "home/data");
    for (const char *folder : {"home", "vol", "src"})
        QCOMPARE(::mkdir(root + folder, 0755), 0);
    QCOMPARE(::symlink(root + "vol", root + "lnk"), 0);
    std::optional<ScopedMount> mount;
    if (volume == u"tmpfs")
        mount.emplace(ScopedMount::tmpfs(root + "vol"));
    else if (volume == u"bind")
        mount.emplace(ScopedMount::bind(root + "src", root + "vol"));
    if (mount && !mount->mounted())
        QSKIP(qPrintable(mount->whyNot()));

    const QByteArray vol = root + "vol/";
    const QByteArray at = root + file;
    QCOMPARE(::mkdir(vol + "d", 0755), 0);
    QVERIFY(makeFile(at));
    const ListedFile listed = listedAs(at);
    QVERIFY(listed.folder.isKnown() && listed.file != 0);

    std::optional<ScopedSystemCallHook> swap;
    bool immutable = false;
    const auto unfreeze = qScopeGuard([&] {
        if (immutable)
            setImmutable(at, false);
    });
    if (setup == u"files link") {
        QCOMPARE(::mkdir(root + "home/elsewhere", 0700), 0);
        QVERIFY(QDir().mkpath(QString::fromUtf8(root + trash)));
        QCOMPARE(::symlink(root + "home/elsewhere", root + trash + "/files"), 0);
    } else if (setup == u".Trash sticky" || setup == u".Trash plain") {
        QCOMPARE(::mkdir(vol + ".Trash", 0777), 0);
        QCOMPARE(::chmod(vol + ".Trash", setup == u".Trash sticky" ? 01777 : 0777), 0);
    } else if (setup == u".Trash swapped") {
        QCOMPARE(::mkdir(vol + ".Trash", 0777), 0);
        QCOMPARE(::chmod(vol + ".Trash", 01777), 0);
        swap.emplace([&, swapped = false](SystemCallHook::Call call, const char *name) mutable {
            if (call == SystemCallHook::Call::OpenAt && std::strcmp(name, ".Trash") == 0 && !swapped) {
                swapped = true;
                if (::rename(vol + ".Trash", vol + "sticky") == 0 && ::mkdir(vol + ".Trash", 0777) == 0)
                    ::chmod(vol + ".Trash", 0777);
            }
            return 0;
        });
    } else if (setup == u".Trash link") {
        QCOMPARE(::mkdir(vol + "shared", 0777), 0);
        QCOMPARE(::chmod(vol + "shared", 01777), 0);
        QCOMPARE(::symlink("shared", vol + ".Trash"), 0);
    } else if (setup == u".Trash-uid link") {
        QCOMPARE(::mkdir(vol + "target", 0700), 0);
        QCOMPARE(::symlink("target", vol + ".Trash-" + uid), 0);
    } else if (setup == u".Trash-uid foreign") {
        if (::geteuid() != 0)
            QSKIP("only root can give a folder to another user");
        QCOMPARE(::mkdir(vol + ".Trash-" + uid, 0700), 0);
        QCOMPARE(::chown(vol + ".Trash-" + uid, 65534, 65534), 0);
    } else if (setup.startsWith(u"read-only")) {
        if (setup == u"read-only, trash made") {
            QCOMPARE(::mkdir(vol + ".Trash-" + uid, 0700), 0);
            QCOMPARE(::mkdir(vol + ".Trash-" + uid + "/files", 0700), 0);
            QCOMPARE(::mkdir(vol + ".Trash-" + uid + "/info", 0700), 0);
        }
        QVERIFY(mount->makeReadOnly());
    } else if (setup == u"immutable") {
        immutable = setImmutable(at, true);
        if (!immutable)
            QSKIP("this file system or process cannot make a file immutable");
    } else if (setup == u"moved over") {
        QVERIFY(makeFile(root + "other", "another file"));
        QCOMPARE(::rename(root + "other", at), 0);
    }

    FileSystem &fs = FileSystem::native();
    const QDateTime before = QDateTime::currentDateTime();
    const DeleteOutcome outcome = fs.trashListedFile(PathCodec::decode(at), listed);
    fs.releaseFolders();
    QCOMPARE(outcome.result, result);
    QVERIFY2(outcome.reason.startsWith(reason), qPrintable(outcome.reason));

    if (result == Result::Failed) {
        // Still there, as it was; no trash holds a file or a .trashinfo.
        QVERIFY(!outcome.reason.isEmpty());
        QCOMPARE(readFile(at), setup == u"moved over" ? QByteArray("another file") : Content);
        if (setup == u"moved over")
            QVERIFY(!standsAt(root + "home/data")); // refused before any trash was looked for
        for (const QByteArray &t : {QByteArray("home/data/Trash"), "vol/.Trash-" + uid, "vol/.Trash/" + uid,
                                    QByteArray("vol/target"), QByteArray("vol/shared")}) {
            QCOMPARE(namesIn(root + t + "/files"), QByteArrayList());
            QCOMPARE(namesIn(root + t + "/info"), QByteArrayList());
        }
        if (setup == u".Trash-uid link")
            QCOMPARE(namesIn(vol + "target"), QByteArrayList());
        return;
    }

    QCOMPARE(outcome.size, Content.size());
    QVERIFY(!standsAt(at));
    const QList<TrashEntry> entries = entriesOf(root + trash);
    QCOMPARE(entries.size(), 1);
    const TrashEntry &e = entries.first();
    QVERIFY2(e.wellFormed, e.name.constData());
    QCOMPARE(e.path, path);
    // The name in the trash is the file's own as far as the system takes it,
    // and stays text where the name was text.
    const QByteArray fileName = file.mid(file.lastIndexOf('/') + 1);
    QVERIFY(!e.name.isEmpty() && fileName.startsWith(e.name));
    const qsizetype infoNameLength = e.name.size() + qsizetype(strlen(".trashinfo"));
    QVERIFY(e.name == fileName || (infoNameLength <= 255 && infoNameLength > 251));
    if (QString::fromUtf8(fileName).toUtf8() == fileName)
        QCOMPARE(QString::fromUtf8(e.name).toUtf8(), e.name);
    // Local time, now.
    const QDateTime date = QDateTime::fromString(QString::fromLatin1(e.date), Qt::ISODate);
    QVERIFY(date.isValid());
    QVERIFY2(qAbs(before.secsTo(date)) <= 120, e.date.constData());
    // Folders the trash made are the user's alone.
    if (setup != u"files link") {
        for (const char *sub : {"", "/files", "/info"})
            QCOMPARE(modeOf(root + trash + sub), mode_t(0700));
    }
    if (setup == u"files link")
        QCOMPARE(namesIn(root + "home/elsewhere"), QByteArrayList{e.name});
    if (setup == u".Trash plain" || setup == u".Trash swapped" || setup == u".Trash link")
        QCOMPARE(namesIn(vol + (setup == u".Trash link" ? "shared" : ".Trash")), QByteArrayList());

    // Put back where Path= says, it is the file it was.
    const QByteArray restoreTo = e.path.startsWith('/') ? e.path : vol + e.path;
    QCOMPARE(::rename(root + trash + "/files/" + e.name, restoreTo), 0);
    QCOMPARE(readFile(at), Content);
}

void tst_Trash::namesThatClash()
{
    // Two files of one name go to one trash that already holds a file of
    // that name without a .trashinfo and a .trashinfo of the next name
    // without its file: each takes a name free in both folders, and what
    // was there is left as it was.
    TempTree dir;
    QVERIFY(dir.isValid());
    const QByteArray root = PathCodec::encode(dir.path()) + '/';
    const QByteArray real = realPathOf(root);
    EnvironmentGuard env;
    env.set("XDG_DATA_HOME", root + "data");
    const QByteArray trash = root + "data/Trash";
    QVERIFY(QDir().mkpath(QString::fromUtf8(trash + "/files")));
    QVERIFY(QDir().mkpath(QString::fromUtf8(trash + "/info")));
    QVERIFY(makeFile(trash + "/files/a.txt", "stray file"));
    QVERIFY(makeFile(trash + "/info/a.2.txt.trashinfo", "stray info"));
    for (const char *folder : {"d1", "d2"}) {
        QCOMPARE(::mkdir(root + folder, 0755), 0);
        QVERIFY(makeFile(root + folder + "/a.txt", folder));
    }
    const ListedFile one = listedAs(root + "d1/a.txt");
    const ListedFile two = listedAs(root + "d2/a.txt");

    FileSystem &fs = FileSystem::native();
    QCOMPARE(fs.trashListedFile(PathCodec::decode(root + "d1/a.txt"), one).result, Result::Trashed);
    QCOMPARE(fs.trashListedFile(PathCodec::decode(root + "d2/a.txt"), two).result, Result::Trashed);
    fs.releaseFolders();

    QCOMPARE(namesIn(trash + "/files"), (QByteArrayList{"a.3.txt", "a.4.txt", "a.txt"}));
    QCOMPARE(readFile(trash + "/files/a.txt"), QByteArray("stray file"));
    QCOMPARE(readFile(trash + "/info/a.2.txt.trashinfo"), QByteArray("stray info"));
    QCOMPARE(readFile(trash + "/files/a.3.txt"), QByteArray("d1"));
    QCOMPARE(readFile(trash + "/files/a.4.txt"), QByteArray("d2"));
    QList<TrashEntry> entries = entriesOf(trash);
    entries.removeIf([](const TrashEntry &e) { return e.name == "a.2.txt"; });
    QCOMPARE(entries.size(), 2);
    QVERIFY(entries[0].wellFormed && entries[1].wellFormed);
    QCOMPARE(entries[0].name, QByteArray("a.3.txt"));
    QCOMPARE(entries[0].path, real + "/d1/a.txt");
    QCOMPARE(entries[1].name, QByteArray("a.4.txt"));
    QCOMPARE(entries[1].path, real + "/d2/a.txt");
}

void tst_Trash::oneRunAcrossVolumes()
{
    // One run, no release between the files: the trash kept open for one
    // folder is not the trash of the next folder on another volume.
    TempTree dir;
    QVERIFY(dir.isValid());
    const QByteArray root = PathCodec::encode(dir.path()) + '/';
    EnvironmentGuard env;
    env.set("XDG_DATA_HOME", root + "data");
    QCOMPARE(::mkdir(root + "vol", 0755), 0);
    QCOMPARE(::mkdir(root + "h", 0755), 0);
    ScopedMount mount = ScopedMount::tmpfs(root + "vol");
    if (!mount.mounted())
        QSKIP(qPrintable(mount.whyNot()));
    QCOMPARE(::mkdir(root + "vol/d", 0755), 0);
    const QByteArrayList files{"vol/d/1", "h/1", "vol/d/2", "h/2"};
    QList<ListedFile> listed;
    for (const QByteArray &f : files) {
        QVERIFY(makeFile(root + f));
        listed << listedAs(root + f);
    }
    FileSystem &fs = FileSystem::native();
    for (qsizetype i = 0; i < files.size(); ++i)
        QCOMPARE(fs.trashListedFile(PathCodec::decode(root + files[i]), listed[i]).result, Result::Trashed);
    fs.releaseFolders();
    const QByteArray top = root + "vol/.Trash-" + QByteArray::number(qulonglong(::geteuid()));
    QCOMPARE(namesIn(top + "/files"), (QByteArrayList{"1", "2"}));
    QCOMPARE(namesIn(root + "data/Trash/files"), (QByteArrayList{"1", "2"}));
    QCOMPARE(entriesOf(top).size(), 2);
    QCOMPARE(entriesOf(root + "data/Trash").size(), 2);
}

void tst_Trash::keptTrashIsCheckedBeforeEachUse_data()
{
    // d/1.txt goes to the home trash ROOT/data/Trash, then d/2.txt, which
    // meets `change`: between the two files, or at a moment of its own move
    // (`at`), the first time the move passes it.
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("at"); // -1: between the files; else a RemovalSeam::Moment
    QTest::addColumn<QByteArray>("secondAs"); // 2.txt's name in data/Trash/files
    const int checked = int(RemovalSeam::Moment::TrashChecked);
    const int named = int(RemovalSeam::Moment::TrashNamed);
    // Files moved into a trash renamed meanwhile would be found by no trash
    // window: a trash is made anew where it belongs.
    QTest::newRow("the trash renamed between two files") << "rename trash" << -1 << QByteArray("2.txt");
    QTest::newRow("the trash removed between the look and the move")
        << "remove trash" << checked << QByteArray("2.txt");
    // Never over a file that took the chosen name meanwhile.
    QTest::newRow("a file put under the chosen name before the move") << "take name" << named << QByteArray("2.2.txt");
    // The move's ENOENT is files/ gone, not the file: it is still there.
    QTest::newRow("files/ removed just before the move") << "remove files" << named << QByteArray("2.txt");
}

void tst_Trash::keptTrashIsCheckedBeforeEachUse()
{
    QFETCH(QString, change);
    QFETCH(int, at);
    QFETCH(QByteArray, secondAs);
    TempTree dir;
    QVERIFY(dir.isValid());
    const QByteArray root = PathCodec::encode(dir.path()) + '/';
    EnvironmentGuard env;
    env.set("XDG_DATA_HOME", root + "data");
    const QByteArray trash = root + "data/Trash";
    QCOMPARE(::mkdir(root + "d", 0755), 0);
    QVERIFY(makeFile(root + "d/1.txt", "one"));
    QVERIFY(makeFile(root + "d/2.txt", "two"));
    const ListedFile one = listedAs(root + "d/1.txt");
    const ListedFile two = listedAs(root + "d/2.txt");

    FileSystem &fs = FileSystem::native();
    QCOMPARE(fs.trashListedFile(PathCodec::decode(root + "d/1.txt"), one).result, Result::Trashed);
    if (change == u"rename trash")
        QCOMPARE(::rename(trash, root + "data/Trash.old"), 0);
    bool acted = false;
    const ScopedRemovalHook hook([&](RemovalSeam::Moment moment, int, const char *name) {
        if (acted || int(moment) != at)
            return;
        acted = true;
        if (change == u"remove trash")
            QDir(QFile::decodeName(trash)).removeRecursively();
        else if (change == u"take name")
            makeFile(trash + "/files/" + name, "stray");
        else if (change == u"remove files")
            QDir(QFile::decodeName(trash + "/files")).removeRecursively();
    });
    const DeleteOutcome outcome = fs.trashListedFile(PathCodec::decode(root + "d/2.txt"), two);
    fs.releaseFolders();
    QVERIFY2(outcome.result == Result::Trashed, qPrintable(outcome.reason));
    QVERIFY(at < 0 || acted);
    QCOMPARE(readFile(trash + "/files/" + secondAs), QByteArray("two"));
    QVERIFY(!standsAt(root + "d/2.txt"));
    const QList<TrashEntry> entries = entriesOf(trash);
    QVERIFY(std::any_of(entries.cbegin(), entries.cend(), [&](const TrashEntry &e) {
        return e.name == secondAs && e.path == realPathOf(root) + "/d/2.txt";
    }));
    if (change == u"rename trash")
        QCOMPARE(namesIn(root + "data/Trash.old/files"), QByteArrayList{"1.txt"});
    if (change == u"take name")
        QCOMPARE(readFile(trash + "/files/2.txt"), QByteArray("stray"));
    // No .trashinfo of the move is left without its file.
    for (const TrashEntry &e : entries) {
        if (e.name != "1.txt")
            QVERIFY2(standsAt(trash + "/files/" + e.name), e.name.constData());
    }
}

void tst_Trash::recordNamesWhereTheFolderIsNow()
{
    // The place is a link the user named. Between two files of its folder,
    // the folders above are moved and the link made to lead to it again: the
    // same folder, at another path, which the second file's record names so
    // that a restore puts it back there.
    TempTree dir;
    QVERIFY(dir.isValid());
    const QByteArray root = PathCodec::encode(dir.path()) + '/';
    EnvironmentGuard env;
    env.set("XDG_DATA_HOME", root + "data");
    QCOMPARE(::mkdir(root + "A", 0755), 0);
    QCOMPARE(::mkdir(root + "A/d", 0755), 0);
    QVERIFY(makeFile(root + "A/d/1.txt", "one"));
    QVERIFY(makeFile(root + "A/d/2.txt", "two"));
    QCOMPARE(::symlink(root + "A/d", root + "L"), 0);
    const ListedFile one = listedAs(root + "L/1.txt");
    const ListedFile two = listedAs(root + "L/2.txt");

    FileSystem &fs = FileSystem::native();
    QCOMPARE(fs.trashListedFile(PathCodec::decode(root + "L/1.txt"), one).result, Result::Trashed);
    QCOMPARE(::rename(root + "A", root + "B"), 0);
    QCOMPARE(::unlink(root + "L"), 0);
    QCOMPARE(::symlink(root + "B/d", root + "L"), 0);
    const DeleteOutcome outcome = fs.trashListedFile(PathCodec::decode(root + "L/2.txt"), two);
    fs.releaseFolders();
    QVERIFY2(outcome.result == Result::Trashed, qPrintable(outcome.reason));
    QByteArrayList recorded;
    for (const TrashEntry &e : entriesOf(root + "data/Trash"))
        recorded << e.name + " from " + e.path;
    std::sort(recorded.begin(), recorded.end());
    const QByteArray real = realPathOf(root);
    QCOMPARE(recorded, (QByteArrayList{"1.txt from " + real + "/A/d/1.txt", "2.txt from " + real + "/B/d/2.txt"}));
}

QTEST_GUILESS_MAIN(tst_Trash)
#include "tst_Trash.moc"
