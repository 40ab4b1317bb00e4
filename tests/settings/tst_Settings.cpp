/*
 * Tests how Settings and the lower-level IniFile read and write a style value and a trash option
 * in an ini-style file kept at one path inside a temporary folder. Each test writes raw bytes with
 * writeAll, calls a Settings read or write, and checks both the result and the bytes that readAll
 * gets back. That way every line the code does not touch must survive byte for byte. Data-driven
 * rows cover case folding, line endings, garbage bytes, files of many megabytes and lines that
 * cross read-buffer boundaries. The last tests check which folder Settings::filePath picks, and
 * two of them take an ordinary user's identity so that file modes apply.
 */
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "support/FileBytes.h"
#include "support/OrdinaryUser.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

// Bytes of a literal that holds NULs.
#define BYTES(literal) QByteArray(literal, sizeof(literal) - 1)

// The temporary folder lives as long as the test object, so every test function and every data row
// shares it; only the settings file is cleared between them.
class tst_Settings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void readStyle_data();
    void readStyle();
    void namesFoldAsTexts_data();
    void namesFoldAsTexts();
    void writeKeepsOtherLines_data();
    void writeKeepsOtherLines();
    void writeThenReadRoundTrips();
    void moveToTrashOption_data();
    void moveToTrashOption();
    void badFilesAreNeverLost_data();
    void badFilesAreNeverLost();
    void hugeFileIsStreamed();
    void millionsOfLinesAreReadAndKept_data();
    void millionsOfLinesAreReadAndKept();
    void headerAtAnyOffsetIsFound_data();
    void headerAtAnyOffsetIsFound();
    void folderAtThePathCannotBeWritten();
    void readOnlyFileIsRefused();
    void unwritableProgramFolderUsesUserConfigFolder();
    void lockedProgramFolderUsesUserConfigFolder();
    void rootFolderDoublesTheSeparator();

private:
    // Holds the settings file, and for some tests the program and config folders that
    // Settings::filePath chooses between.
    QTemporaryDir m_dir;
    QString m_file;
};

// Runs before each test function and each data row, so every case starts with no settings file at
// the path.
void tst_Settings::init()
{
    QVERIFY(m_dir.isValid());
    m_file = m_dir.filePath(QStringLiteral("Quorvex.ini"));
    // QFile::remove does not delete folders, so folderAtThePathCannotBeWritten removes its own
    // folder again.
    QFile::remove(m_file);
}

// The expected value is either the key's value or the fallback "<default>"; readStyle also uses
// that fallback to tell whether IniFile::read should have found the key.
void tst_Settings::readStyle_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    const QString fallback = QStringLiteral("<default>");
    // Null content: readStyle picks this row by its tag and writes no file, unlike "empty file",
    // which writes a file of zero bytes.
    QTest::newRow("missing file") << QByteArray() << fallback;
    QTest::newRow("plain") << QByteArray("[FORM]\nSTYLE=Luna\n") << QStringLiteral("Luna");
    QTest::newRow("crlf") << QByteArray("[FORM]\r\nSTYLE=Luna\r\n") << QStringLiteral("Luna");
    QTest::newRow("names ignore case") << QByteArray("[form]\nStyle=Light\n") << QStringLiteral("Light");
    // Blanks around the brackets, the name and the value are trimmed, but the blank inside "Cyan
    // Night" is kept.
    QTest::newRow("blanks around") << QByteArray("  [ FORM ]  \n  STYLE =  Cyan Night  \n")
                                   << QStringLiteral("Cyan Night");
    QTest::newRow("quoted") << QByteArray("[FORM]\nSTYLE=\"Luna\"\n") << QStringLiteral("Luna");
    QTest::newRow("empty value") << QByteArray("[FORM]\nSTYLE=\n") << QStringLiteral("");
    QTest::newRow("empty quoted value") << QByteArray("[FORM]\nSTYLE=\"\"\n") << QStringLiteral("");
    // A key that comes before any header belongs to no section, so it never matches FORM.
    QTest::newRow("no section") << QByteArray("STYLE=Luna\n") << fallback;
    QTest::newRow("key in other section") << QByteArray("[OTHER]\nSTYLE=Luna\n[FORM]\nX=1\n") << fallback;
    QTest::newRow("first key counts") << QByteArray("[FORM]\nSTYLE=Luna\nSTYLE=Light\n") << QStringLiteral("Luna");
    // Only the first FORM section is searched, so the STYLE in the second one is never reached and
    // the fallback comes back.
    QTest::newRow("first section counts") << QByteArray("[FORM]\nX=1\n[FORM]\nSTYLE=Luna\n") << fallback;
    QTest::newRow("comment is no key") << QByteArray("[FORM]\n;STYLE=Luna\n") << fallback;
    QTest::newRow("no final newline") << QByteArray("[FORM]\nSTYLE=Luna") << QStringLiteral("Luna");
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[FORM]\nSTYLE=Luna\n") << QStringLiteral("Luna");
    QTest::newRow("empty file") << QByteArray("") << fallback;
    // BYTES keeps the embedded NULs that a plain literal would cut off at the first zero byte.
    QTest::newRow("binary garbage") << BYTES("\x00\xFF\xFE[\x01]\n=\n\x80\x81") << fallback;
    // Invalid bytes on other lines do not hide a valid header and key between them.
    QTest::newRow("garbage around the key")
        << BYTES("\x00\xFF\n[FORM]\n\x01\x02\nSTYLE=Golden Graphite\n\xFF") << QStringLiteral("Golden Graphite");
}

void tst_Settings::readStyle()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    // The tag is checked rather than content.isNull(), because both the missing-file row and the
    // empty-file row need their own handling here.
    if (QByteArrayLiteral("missing file") != QTest::currentDataTag())
        QVERIFY(writeAll(m_file, content));
    const QString got = Settings::readStyle(m_file, QStringLiteral("<default>"));
    QCOMPARE(got, expected);
    // A present key with an empty value is the empty text, not a missing one
    // (QCOMPARE holds a null text equal to an empty one).
    QVERIFY(!expected.isNull());
    QCOMPARE(got.isNull(), false);
    // IniFile::read gives no value exactly when the key is absent, and the rows that expect the
    // fallback are the ones with no STYLE in FORM.
    const std::optional<QString> raw = IniFile::read(m_file, QStringLiteral("FORM"), QStringLiteral("STYLE"));
    QCOMPARE(raw.has_value(), expected != QStringLiteral("<default>"));
    if (raw)
        QCOMPARE(raw->isNull(), false);
}

void tst_Settings::namesFoldAsTexts_data()
{
    // Names match as texts without regard to case, so "\u017f" (long s)
    // and the Kelvin sign match "s" and "k" as the profile functions do.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    // Each file starts with a decoy section or key holding 0, so matching the wrong name gives "0"
    // and fails instead of passing by accident.
    QTest::newRow("long s in a section") << QByteArray("[a]\nk=0\n[\xC5\xBF"
                                                       "ect]\nk=1\n")
                                         << u"Sect"_qs << u"k"_qs;
    QTest::newRow("Kelvin sign in a section") << QByteArray("[a]\nx=0\n[\xE2\x84\xAA"
                                                            "ey]\nx=1\n")
                                              << u"key"_qs << u"x"_qs;
    QTest::newRow("long s in a key") << QByteArray("[FORM]\n\xC5\xBFTYLE=1\n") << u"FORM"_qs << u"STYLE"_qs;
    QTest::newRow("Kelvin sign in a key") << QByteArray("[FORM]\na=0\n\xE2\x84\xAA"
                                                        "x=1\n")
                                          << u"FORM"_qs << u"kx"_qs;
    // A file written in lower case is matched by upper- and mixed-case queries, with a short decoy
    // section "[o]" in front of it.
    QTest::newRow("lower case") << QByteArray("[o]\nx=0\n[options]\nmovetotrash=1\n") << u"OPTIONS"_qs
                                << u"MoveToTrash"_qs;
}

// Every row must yield exactly "1", the value that sits under the folded name.
void tst_Settings::namesFoldAsTexts()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QVERIFY(writeAll(m_file, content));
    QCOMPARE(IniFile::read(m_file, section, key), std::optional<QString>(u"1"_qs));
}

// Each row gives the exact bytes expected after writeStyle(m_file, "Luna"); every byte outside the
// changed or added line must stay as it was.
void tst_Settings::writeKeepsOtherLines_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // Null before means no file exists; writing creates it with a header and key ending in "\n".
    QTest::newRow("new file") << QByteArray() << QByteArray("[FORM]\nSTYLE=Luna\n");
    // Only the value changes: the leading blanks and "Style = " stay, and the old value's trailing
    // blanks go with it.
    QTest::newRow("replace value only") << QByteArray(
        "; mine\n[Other]\nA=1\n[form]\n  Style = Light  \nB=2\n[Z]\nC=3\n")
                                        << QByteArray("; mine\n[Other]\nA=1\n[form]\n  Style = Luna\nB=2\n[Z]\nC=3\n");
    QTest::newRow("crlf kept") << QByteArray("[X]\r\nA=1\r\n[FORM]\r\nSTYLE=Light\r\n")
                               << QByteArray("[X]\r\nA=1\r\n[FORM]\r\nSTYLE=Luna\r\n");
    // The new key goes after the section's last non-blank line, so the blank line that separates
    // it from [Next] stays where it was.
    QTest::newRow("key added at end of its section")
        << QByteArray("[FORM]\nWIDTH=3\n\n[Next]\nK=v\n") << QByteArray("[FORM]\nWIDTH=3\nSTYLE=Luna\n\n[Next]\nK=v\n");
    // The unterminated last line first gets the file's own CRLF, and then the new section is
    // written with CRLF too.
    QTest::newRow("section added, crlf followed")
        << QByteArray("[Other]\r\nA=1") << QByteArray("[Other]\r\nA=1\r\n[FORM]\r\nSTYLE=Luna\r\n");
    QTest::newRow("only the first key changes")
        << QByteArray("[FORM]\nSTYLE=A\nSTYLE=B\n") << QByteArray("[FORM]\nSTYLE=Luna\nSTYLE=B\n");
    QTest::newRow("only the first section changes")
        << QByteArray("[FORM]\nSTYLE=A\n[FORM]\nSTYLE=B\n") << QByteArray("[FORM]\nSTYLE=Luna\n[FORM]\nSTYLE=B\n");
    QTest::newRow("key added to the first section, not a later one")
        << QByteArray("[FORM]\nX=1\n[FORM]\nSTYLE=B\n") << QByteArray("[FORM]\nX=1\nSTYLE=Luna\n[FORM]\nSTYLE=B\n");
    // Far down a long file, past what is read at once: a later section of
    // the same name is still not the one changed.
    const QByteArray sections = QByteArray("[FORM]\nSTYLE=B\n").repeated(100000);
    // 100000 copies of a 15-byte section make about 1.5 MB, far past one read, and all of them
    // stay "B".
    QTest::newRow("only the first section changes, however far the others")
        << "[FORM]\nSTYLE=A\n" + sections << "[FORM]\nSTYLE=Luna\n" + sections;
    // The missing newline after "X=1" is added before the key is appended.
    QTest::newRow("last section without newline")
        << QByteArray("[FORM]\nX=1") << QByteArray("[FORM]\nX=1\nSTYLE=Luna\n");
    QTest::newRow("empty value filled") << QByteArray("[FORM]\nSTYLE=\n") << QByteArray("[FORM]\nSTYLE=Luna\n");
    // The key goes after the section's last line that is not blank, however
    // many lines come before: a blank line too long to be read whole counts
    // as text, as with a line of other bytes.
    const QByteArray comments = QByteArray("; c\n\n").repeated(100000);
    // The last blank line of the comments block ends up below the new key, so 100000 newlines
    // become 100001 and the "; c" lines stay above it.
    QTest::newRow("key after many comments, before many blank lines")
        << "[FORM]\nA=1\n" + comments + QByteArray(100000, '\n') + "[Z]\n"
        << "[FORM]\nA=1\n" + comments.chopped(1) + "STYLE=Luna\n" + QByteArray(100001, '\n') + "[Z]\n";
    // A 70000-space line counts as text, so the key goes after it, while the short " " line counts
    // as blank and stays below the key.
    QTest::newRow("overlong blank line") << "[FORM]\n" + QByteArray(70000, ' ') + "\n \n[Z]\n"
                                         << "[FORM]\n" + QByteArray(70000, ' ') + "\nSTYLE=Luna\n \n[Z]\n";
    QTest::newRow("garbage kept byte for byte")
        << BYTES("\x00\xFF\x80\n[FORM]\nSTYLE=x\n\x01\xFE") << BYTES("\x00\xFF\x80\n[FORM]\nSTYLE=Luna\n\x01\xFE");
}

// A null before writes no file, so writeStyle must create the file itself.
void tst_Settings::writeKeepsOtherLines()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    if (!before.isNull())
        QVERIFY(writeAll(m_file, before));
    QVERIFY(Settings::writeStyle(m_file, QStringLiteral("Luna")));
    QCOMPARE(readAll(m_file), after);
}

// Each row holds the file before, the value readMoveToTrash should return, the value written at
// close, and the exact bytes after; a null after means no file may exist.
void tst_Settings::moveToTrashOption_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("read"); // what the program starts with
    QTest::addColumn<bool>("write"); // what it stores at close
    QTest::addColumn<QByteArray>("after");

    // A user who never turns the option on finds the file as it was.
    QTest::newRow("no key, stays off") << QByteArray("[FORM]\nSTYLE=Luna\n") << false << false
                                       << QByteArray("[FORM]\nSTYLE=Luna\n");
    // Writing off when no file exists must not create a file.
    QTest::newRow("no file, stays off") << QByteArray() << false << false << QByteArray();
    // Turning the option on appends an OPTIONS section written with the name "MoveToTrash" and the
    // value 1.
    QTest::newRow("turned on") << QByteArray("[FORM]\nSTYLE=Luna\n") << false << true
                               << QByteArray("[FORM]\nSTYLE=Luna\n[OPTIONS]\nMoveToTrash=1\n");
    // Turning it off again writes 0 in place and keeps the key.
    QTest::newRow("turned off again") << QByteArray("[OPTIONS]\nMoveToTrash=1\n[FORM]\nSTYLE=Luna\n") << true << false
                                      << QByteArray("[OPTIONS]\nMoveToTrash=0\n[FORM]\nSTYLE=Luna\n");
    // "yes" reads as false, and the write keeps the file's lower-case names while replacing only
    // the value.
    QTest::newRow("any other value is off")
        << QByteArray("[options]\nmovetotrash=yes\n") << false << true << QByteArray("[options]\nmovetotrash=1\n");
}

void tst_Settings::moveToTrashOption()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, read);
    QFETCH(bool, write);
    QFETCH(QByteArray, after);
    if (!before.isNull())
        QVERIFY(writeAll(m_file, before));
    QCOMPARE(Settings::readMoveToTrash(m_file), read);
    QVERIFY(Settings::writeMoveToTrash(m_file, write));
    // Checks that the file is still absent, for the row whose file never existed.
    if (after.isNull())
        QVERIFY(!QFile::exists(m_file));
    else
        QCOMPARE(readAll(m_file), after);
}

// Styles whose names contain blanks must read back exactly as written, each time replacing the
// previous value.
void tst_Settings::writeThenReadRoundTrips()
{
    QVERIFY(writeAll(m_file, "[FORM]\nSTYLE=Light\n"));
    for (const QString &name : {QStringLiteral("Metropolis UI Black"), QStringLiteral("Iceberg Classico")}) {
        QVERIFY(Settings::writeStyle(m_file, name));
        QCOMPARE(Settings::readStyle(m_file, QString()), name);
    }
    // A line break in a value cannot break the file apart.
    QVERIFY(IniFile::write(m_file, QStringLiteral("FORM"), QStringLiteral("STYLE"), QStringLiteral("a\n[X]\r\nb")));
    // Each of the three line-break characters in the value becomes a blank: "a" plus one blank,
    // "[X]", two blanks for "\r\n", then "b".
    QCOMPARE(readAll(m_file), QByteArray("[FORM]\nSTYLE=a [X]  b\n"));
}

// Files that hold no readable FORM section; the test requires that writing only appends to them.
void tst_Settings::badFilesAreNeverLost_data()
{
    QTest::addColumn<QByteArray>("content");
    // Every byte is computed from its index, so each run writes the same 100000 bytes of noise.
    QByteArray noise(100000, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919) % 251);
    QTest::newRow("binary noise") << noise;
    // A single 300000-byte line with no newline at all.
    QTest::newRow("one endless line") << QByteArray(300000, 'x');
    // A header 200002 bytes long, whose STYLE belongs to a section that is not FORM.
    QTest::newRow("endless header") << QByteArray("[") + QByteArray(200000, 'F') + "]\nSTYLE=1\n";
}

// Reading falls back to "d", writing succeeds, the old bytes stay as a prefix, and the appended
// key then reads back.
void tst_Settings::badFilesAreNeverLost()
{
    QFETCH(QByteArray, content);
    QVERIFY(writeAll(m_file, content));
    QCOMPARE(Settings::readStyle(m_file, QStringLiteral("d")), QStringLiteral("d"));
    QVERIFY(Settings::writeStyle(m_file, QStringLiteral("Luna")));
    const QByteArray after = readAll(m_file);
    QVERIFY(after.startsWith(content));
    QCOMPARE(Settings::readStyle(m_file, QStringLiteral("d")), QStringLiteral("Luna"));
}

void tst_Settings::hugeFileIsStreamed()
{
    // 20 MB of other sections before ours: read and rewritten in full.
    {
        // The file closes at the end of this block, so all its bytes are on disk before the size
        // is taken.
        QFile file(m_file);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Each block is 4 + 4 + 1000 + 1 = 1009 bytes, so the 20000 blocks make 20180000 bytes
        // ahead of FORM.
        const QByteArray block = QByteArray("[S]\nkey=") + QByteArray(1000, 'v') + "\n";
        for (int i = 0; i < 20000; ++i)
            file.write(block);
        file.write("[FORM]\nSTYLE=Light\n");
    }
    const qint64 size = QFileInfo(m_file).size();
    QCOMPARE(Settings::readStyle(m_file, QString()), QStringLiteral("Light"));
    QVERIFY(Settings::writeStyle(m_file, QStringLiteral("Luna")));
    // "Luna" is one byte shorter than "Light", so the rewritten file is exactly one byte smaller.
    QCOMPARE(QFileInfo(m_file).size(), size - 1);
    QCOMPARE(Settings::readStyle(m_file, QString()), QStringLiteral("Luna"));
}

void tst_Settings::millionsOfLinesAreReadAndKept_data()
{
    // The file is `before`, the key line, then `after`: the key is found and
    // changed, and every other byte is written back as it was.
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    const auto lines = [](const char *line, int count) { return QByteArray(line).repeated(count); };
    // 2.5 million lines of "k=v\n" make 10 MB before the FORM header.
    QTest::newRow("2.5 million short lines before the section") << "[OTHER]\n" + lines("k=v\n", 2500000) + "[FORM]\n"
                                                                << lines("k=v\n", 1000);
    QTest::newRow("2.5 million short lines in the section")
        << "[FORM]\n" + lines("k=v\n", 2500000) << "[NEXT]\n" + lines("k=v\n", 1000);
    // A million CRLF headers come before FORM, and nothing follows the key.
    QTest::newRow("a million headers before it") << lines("[a]\r\n", 1000000) + "[FORM]\r\n" << QByteArray();
    // The key comes after five million blank lines, and the file ends in "[Z]" with no final
    // newline.
    QTest::newRow("5 million blank lines in the section")
        << "[FORM]\n" + lines("\n", 5000000) << lines("\n", 1000) + "[Z]";
    // Lines that look partly like headers, keys and comments, on both sides of the FORM header.
    QTest::newRow("brackets and equals signs everywhere")
        << lines("x=[y]\n; [c]\n]=\n", 500000) + "[FORM]\n" + lines("a[b]=c\n=\n", 500000) << lines("x=[y]\n", 1000);
}

void tst_Settings::millionsOfLinesAreReadAndKept()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    // The file is before, then the key, then after, so the expected result differs only in the
    // value.
    QVERIFY(writeAll(m_file, before + "STYLE=Light\n" + after));
    QCOMPARE(Settings::readStyle(m_file, QString()), QStringLiteral("Light"));
    QVERIFY(Settings::writeStyle(m_file, QStringLiteral("Luna")));
    QVERIFY(readAll(m_file) == before + "STYLE=Luna\n" + after); // no diff of megabytes on failure
    QCOMPARE(Settings::readStyle(m_file, QString()), QStringLiteral("Luna"));
}

void tst_Settings::headerAtAnyOffsetIsFound_data()
{
    // Wherever the file is cut into pieces as it is read, a line is read
    // whole: the section header and the key at every offset around each
    // power of two from 4 KiB to 1 MiB, after short lines and a long one.
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("inSection");
    // Nine sizes from 4096 to 1048576 times eleven offsets times two rows give 198 cases.
    for (int size = 4096; size <= (1 << 20); size *= 2) {
        for (int offset = -5; offset <= 5; ++offset) {
            // Short lines of 7 bytes fill the start, size/16 of them: 256 lines or 1792 bytes for
            // size 4096.
            QByteArray lines = QByteArray("k=[v]\n\n").repeated(size / 16);
            // An x-filled line brings the total to size + offset bytes: for 4096 and -5 that is
            // 4091 - 1792 - 1 = 2298 x's plus "\n", so the next line starts at byte 4091.
            lines += QByteArray(size + offset - lines.size() - 1, 'x') + '\n';
            QTest::addRow("header at %d", size + offset) << lines << false;
            // Dropping the first 7 bytes makes room for the 7-byte "[FORM]\n", so STYLE starts at
            // the same offset that the header takes in the other row.
            QTest::addRow("key at %d", size + offset) << "[FORM]\n" + lines.mid(7) << true;
        }
    }
}

void tst_Settings::headerAtAnyOffsetIsFound()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, inSection);
    // When the header is not yet there, it is appended at the offset; otherwise before already
    // starts with it.
    const QByteArray head = inSection ? before : before + "[FORM]\n";
    // A later section holding its own STYLE must be neither read nor changed.
    QVERIFY(writeAll(m_file, head + "STYLE=Light\n[X]\nSTYLE=Other\n"));
    QCOMPARE(Settings::readStyle(m_file, QString()), QStringLiteral("Light"));
    QVERIFY(Settings::writeStyle(m_file, QStringLiteral("Luna")));
    QVERIFY(readAll(m_file) == head + "STYLE=Luna\n[X]\nSTYLE=Other\n");
}

// A folder at the file's path: reading gives the fallback, writing fails, and the folder is left
// standing.
void tst_Settings::folderAtThePathCannotBeWritten()
{
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("Quorvex.ini")));
    QCOMPARE(Settings::readStyle(m_file, QStringLiteral("d")), QStringLiteral("d"));
    QVERIFY(!Settings::writeStyle(m_file, QStringLiteral("Luna")));
    QVERIFY(QFileInfo(m_file).isDir());
    // Removed here, because the next init deletes only files.
    QVERIFY(QDir(m_dir.path()).rmdir(QStringLiteral("Quorvex.ini")));
}

void tst_Settings::readOnlyFileIsRefused()
{
    // Mode 444 in a folder anyone may write: the file alone refuses, though
    // its folder would let it be replaced. Root takes an ordinary user's
    // identity, for whom the mode holds.
    const QByteArray before("[FORM]\nSTYLE=Light\n");
    QVERIFY(writeAll(m_file, before));
    // All nine permission bits, mode 777, given to the folder.
    const QFile::Permissions all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
        | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // The guard runs even when QSKIP or a failed check leaves early, giving the owner back the
    // rights that later tests and the folder's cleanup need.
    const auto restore = qScopeGuard([&] {
        QFile::setPermissions(m_file, QFile::ReadOwner | QFile::WriteOwner);
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    // An open folder means the file's own mode is the only thing that can refuse the write.
    QVERIFY(QFile::setPermissions(m_dir.path(), all));
    QVERIFY(QFile::setPermissions(m_file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    bool written = true;
    QString read;
    {
        // The write and the read happen inside this block, while user exists; the checks after it
        // do not depend on that identity.
        AsOrdinaryUser user;
        if (!user.active())
            QSKIP("this process cannot take an ordinary user's identity, so a read-only file does not refuse it");
        written = Settings::writeStyle(m_file, QStringLiteral("Luna"));
        read = Settings::readStyle(m_file, QStringLiteral("d"));
    }
    QVERIFY(!written);
    QCOMPARE(read, QStringLiteral("Light"));
    QCOMPARE(readAll(m_file), before);
    // Hidden entries are listed too, so no temporary or backup file may be left beside the
    // settings file.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Quorvex.ini")});
}

void tst_Settings::unwritableProgramFolderUsesUserConfigFolder()
{
    // This config folder does not exist yet.
    const QString config = m_dir.filePath(QStringLiteral("config/Quorvex"));
    // A writable program folder keeps the file beside the program.
    QCOMPARE(Settings::filePath(m_dir.path(), config), m_dir.path() + QStringLiteral("/Quorvex.ini"));
    // A folder that cannot take a file (here: one that is not there, as with a
    // system folder) sends the file to the user's folder, created on writing.
    const QString missing = m_dir.filePath(QStringLiteral("no/such/folder"));
    const QString file = Settings::filePath(missing, config);
    QCOMPARE(file, config + QStringLiteral("/Quorvex.ini"));
    // Writing succeeds even though the config folder is missing.
    QVERIFY(Settings::writeStyle(file, QStringLiteral("Luna")));
    QCOMPARE(Settings::readStyle(file, QString()), QStringLiteral("Luna"));
}

void tst_Settings::lockedProgramFolderUsesUserConfigFolder()
{
    // A program folder of mode 555, as under /usr, against one of mode 777,
    // judged for the user who will write: root takes an ordinary user's
    // identity, for whom the modes hold.
    const QString config = m_dir.filePath(QStringLiteral("config"));
    const QString locked = m_dir.filePath(QStringLiteral("locked"));
    const QString open = m_dir.filePath(QStringLiteral("open"));
    QVERIFY(QDir().mkdir(locked));
    QVERIFY(QDir().mkdir(open));
    // Mode 555: anyone may read and enter, no one may write.
    const QFile::Permissions readAndEnter
        = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    const QFile::Permissions write = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    // Gives the owner write rights on the locked folder again, so that it and m_dir can be
    // removed.
    const auto restore = qScopeGuard([&] {
        QFile::setPermissions(locked, readAndEnter | QFile::WriteOwner);
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    // Mode 755 on m_dir lets the ordinary user reach both subfolders.
    QVERIFY(QFile::setPermissions(m_dir.path(), readAndEnter | QFile::WriteOwner));
    QVERIFY(QFile::setPermissions(locked, readAndEnter));
    QVERIFY(QFile::setPermissions(open, readAndEnter | write));
    QString inLocked;
    QString inOpen;
    {
        AsOrdinaryUser user;
        if (!user.active())
            QSKIP("this process cannot take an ordinary user's identity, so no folder refuses it");
        // Both paths are computed under the ordinary user's identity, so the locked folder's mode
        // applies.
        inLocked = Settings::filePath(locked, config);
        inOpen = Settings::filePath(open, config);
    }
    // The locked folder sends the file to the config folder, and the open one keeps it beside the
    // program.
    QCOMPARE(inLocked, config + QStringLiteral("/Quorvex.ini"));
    QCOMPARE(inOpen, open + QStringLiteral("/Quorvex.ini"));
}

// filePath appends "/Quorvex.ini" to the folder as given, so "/" yields "//Quorvex.ini"; the test
// only applies where the root folder itself is writable.
void tst_Settings::rootFolderDoublesTheSeparator()
{
    if (!QFileInfo(QStringLiteral("/")).isWritable())
        QSKIP("the root folder is not writable here");
    QCOMPARE(Settings::filePath(QStringLiteral("/"), QStringLiteral("/elsewhere")), QStringLiteral("//Quorvex.ini"));
}

// A main with no GUI, since only files and folders are touched.
QTEST_GUILESS_MAIN(tst_Settings)
#include "tst_Settings.moc"
