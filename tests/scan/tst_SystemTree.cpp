// The extension table of a real system tree, searched through the program's
// windows, against what find(1) sees of the same tree: every regular file
// not below a hidden name, each once, links neither listed nor followed.
#include "app/Program.h"
#include "model/FileList.h"
#include "model/TextHelpers.h"
#include "model/Workspace.h"
#include "platform/FileSystem.h"
#include "platform/PathCodec.h"
#include "support/FakeDialogs.h"
#include "support/FakeShell.h"
#include "support/WindowParts.h"
#include "widgets/Places.h"
#include "windows/FileListWindow.h"
#include "windows/MainWindow.h"

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace WindowParts;

namespace {

struct Figures
{
    qint64 files = 0;
    qint64 bytes = 0;
    bool operator==(const Figures &) const = default;
};

QString describe(const QMap<QString, Figures> &table)
{
    QStringList rows;
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        rows << QStringLiteral("%1 %2 %3").arg(it.key()).arg(it.value().files).arg(it.value().bytes);
    return rows.join(u'\n');
}

} // namespace

class tst_SystemTree : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void extensionTableMatchesFind();
};

void tst_SystemTree::extensionTableMatchesFind()
{
    const QString place = QStringLiteral("/usr/share");
    if (!QDir(place).exists())
        QSKIP("this system has no /usr/share");

    // What find sees: name and size of every regular file, hidden entries
    // and everything below them pruned. Names come out as their bytes.
    QProcess find;
    find.start(QStringLiteral("find"),
               {place, QStringLiteral("-name"), QStringLiteral(".*"), QStringLiteral("-prune"), QStringLiteral("-o"),
                QStringLiteral("-type"), QStringLiteral("f"), QStringLiteral("-printf"), QStringLiteral("%f\\0%s\\0")});
    QVERIFY(find.waitForFinished(120000));
    const QList<QByteArray> fields = find.readAllStandardOutput().split('\0');
    QMap<QString, Figures> expected;
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
        Figures &f = expected[FileList::upperExtension(PathCodec::decode(fields[i]))];
        ++f.files;
        f.bytes += fields[i + 1].toLongLong();
    }
    QVERIFY(!expected.isEmpty());

    FakeDialogs dialogs;
    FakeShell shell;
    Program program(dialogs, shell, FileSystem::native());
    MainWindow &form = *program.mainWindow;
    part<FolderListBox>(form, QStringLiteral("folderList"))->setDirectory(place);
    part<QPushButton>(form, QStringLiteral("addPlaceButton"))->click();
    QTimer::singleShot(120000, program.fileListWindow.get(), &QWidget::close); // never hang the suite
    part<QPushButton>(form, QStringLiteral("searchButton"))->click();

    const GridModel &table = program.ws->availableExtensions;
    QMap<QString, Figures> shown;
    for (int row = 1; row < table.RowCount(); ++row) {
        const auto number
            = [&](int col) { return textToInt64(replaceAll(QStringLiteral(" "), QString(), table.cell(col, row))); };
        QVERIFY2(!shown.contains(table.cell(0, row)), qPrintable(table.cell(0, row)));
        shown.insert(table.cell(0, row), {number(1), number(2)});
    }
    if (shown != expected)
        qWarning().noquote() << "shown:\n" << describe(shown) << "\nfind:\n" << describe(expected);
    QVERIFY(shown == expected);
}

QTEST_MAIN(tst_SystemTree)
#include "tst_SystemTree.moc"
