// Takes the manual's screenshots from the real windows. Run under a virtual
// X server with a 1100 x 700 screen, one scene a run:
//   xvfb-run -a -s "-screen 0 1100x700x24" quorvex_manual_shots <scene> <out.png>
// Scenes: main, popup, filelist, deleting, about. The program works on a
// small demonstration tree made afresh in the temporary folder, so the
// "deleting" scene deletes only files made for it.
#include "app/Program.h"
#include "windows/MainWindow.h"
#include "model/Workspace.h"
#include "windows/DeleteFilesWindow.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "model/GridModel.h"
#include "widgets/GridView.h"
#include "windows/FileListWindow.h"
#include "windows/AboutWindow.h"
#include "widgets/DesktopShell.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QTimer>

namespace {

// Confirms every question; the scene decides what is asked.
class YesDialogs final : public Dialogs
{
public:
    DialogAnswer askYesNo(const QString &, const QString &, const QString &) override { return DialogAnswer::Yes; }
    DialogAnswer askAbortRetryIgnore(const QString &, const QString &, const QString &, QObject *) override
    {
        return DialogAnswer::Ignore;
    }
    void showError(const QString &, const QString &) override {}
};

void makeFile(const QString &path, qint64 size)
{
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.resize(size);
}

QString makeDemoTree()
{
    const QString root = QDir::tempPath() + QStringLiteral("/quorvex-demo");
    QDir(root).removeRecursively();
    const struct { const char *path; qint64 size; } files[] = {
        {"Projects/site/build.log", 184320}, {"Projects/site/deploy.log", 96256},
        {"Projects/site/index.html", 12288}, {"Projects/site/style.css", 4096},
        {"Projects/site/cache/page1.tmp", 524288}, {"Projects/site/cache/page2.tmp", 786432},
        {"Projects/site/cache/page3.tmp", 262144}, {"Projects/app/main.cpp", 20480},
        {"Projects/app/main.o", 143360}, {"Projects/app/util.o", 61440},
        {"Projects/app/debug.log", 1048576}, {"Projects/app/README", 2048},
        {"Photos/2024/beach.jpg", 3145728}, {"Photos/2024/sunset.jpg", 2621440},
        {"Photos/2024/thumbs/beach.bak", 81920}, {"Photos/2023/party.jpg", 2883584},
        {"Photos/2023/old.bak", 409600}, {"Downloads/setup.log", 32768},
        {"Downloads/notes.txt", 6144}, {"Downloads/report.pdf", 1572864},
        {"Downloads/~report.tmp", 131072}, {"Downloads/archive.zip", 5242880},
        {"Documents/letter.txt", 3072}, {"Documents/letter.txt.bak", 3072},
        {"Documents/plan.odt", 45056}, {"Documents/Makefile", 1024},
    };
    for (const auto &file : files)
        makeFile(root + u'/' + QLatin1String(file.path), file.size);
    return root;
}

int findRow(const GridModel &grid, const QString &text)
{
    for (int row = 1; row < grid.RowCount(); ++row) {
        if (grid.cell(0, row) == text)
            return row;
    }
    return 1;
}

void chooseExtension(TForm1 &form, const QString &extension)
{
    form.ws.StringGrid1.setRow(findRow(form.ws.StringGrid1, extension));
    form.StringGrid1Click();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString scene = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);

    YesDialogs dialogs;
    DesktopShell shell;
    Program program(dialogs, shell, FileSystem::native());
    TForm1 &form = *program.Form1;
    form.move(0, 0);
    form.show();

    const auto capture = [out] {
        QTimer::singleShot(1500, qApp, [out] {
            QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), out});
            QCoreApplication::exit(0);
        });
    };

    QTimer::singleShot(300, &form, [&] {
        if (scene == QLatin1String("about")) {
            program.AboutBox->show();
            QCursor::setPos(program.AboutBox->pos() + QPoint(200, -60));
            capture();
            return;
        }
        form.ListBox1->addItem(makeDemoTree());
        form.BitBtn1Click(); // modal until the search ends

        if (scene == QLatin1String("filelist")) {
            program.Form2->show();
            capture();
            return;
        }
        chooseExtension(form, QStringLiteral("BAK"));
        form.StringGrid1DblClick(); // BAK to the selected extensions
        chooseExtension(form, QStringLiteral("LOG"));
        if (scene == QLatin1String("deleting")) {
            form.Addtoselectedall2Click();
            form.BitBtn4Click(); // modal until the run ends
            program.Form4->show();
            capture();
            return;
        }
        form.ws.StringGrid3.setRow(1);
        form.StringGrid3DblClick();
        form.ws.StringGrid3.setRow(2);
        if (scene == QLatin1String("popup")) {
            form.PopupMenu5->popup(form.StringGrid3->viewport()->mapToGlobal(QPoint(120, 4)));
        }
        capture();
    });
    return app.exec();
}
