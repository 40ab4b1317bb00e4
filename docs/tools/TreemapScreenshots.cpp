// Takes the manual's pictures of the treemap of the extensions, offscreen
// or under a virtual X server, one PNG per style:
//   quorvex_treemap_shots <folder> [pixel ratio]
// writes <folder>/treemap-aqua-graphite.png, treemap-iceberg-classico.png
// and treemap-metropolis-ui-black.png, and treemap-other-tooltip.png: the
// second with the pointer resting on "other", its tooltip shown. The file
// list is made up in memory
// (nothing is read from or written to the disk besides the pictures); three
// extensions are moved to "Selected extensions" so that their marking
// shows.
#include "model/Workspace.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "platform/Shell.h"
#include "settings/StyleTable.h"
#include "tables/Analysis.h"
#include "tables/Moves.h"
#include "tables/TreemapBuilder.h"
#include "widgets/Styles.h"
#include "widgets/TreemapView.h"

#include <QApplication>
#include <QDir>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRandomGenerator>

#include <cstdio>

namespace {

// Answers Yes to every question and Ignore to every failure, and writes error texts to the
// standard error stream, so no box ever waits for a user.
class QuietDialogs final : public Dialogs
{
public:
    DialogAnswer askYesNo(const QString &, const QString &, const QString &) override { return DialogAnswer::Yes; }
    DialogAnswer askAbortRetryIgnore(const QString &, const QString &, const QString &, QObject *) override
    {
        return DialogAnswer::Ignore;
    }
    void showError(const QString &message, const QString &) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(message));
    }
};

// Reports success for every shell request without opening anything.
class NoShell final : public Shell
{
public:
    bool openFile(const QString &, QObject *) override { return true; }
    bool showInFolder(const QString &, QObject *) override { return true; }
    bool openUrl(const QString &, QObject *) override { return true; }
};

// A home folder as the manual shows it: a few kinds of files take most of
// the room, a long tail of kinds takes little.
void makeFileList(Workspace &ws)
{
    // One kind of file: its folder, its extension, how many files it has, and the size around
    // which the file sizes are spread.
    struct Kind
    {
        const char *folder;
        const char *extension;
        int files;
        qint64 typical;
    };
    // A few kinds with large typical sizes take most of the total, which gives large tiles, and
    // the many small kinds give small ones.
    const Kind kinds[] = {
        {"/home/ann/Videos", "mp4", 14, 700000000},       {"/home/ann/Downloads", "iso", 3, 1900000000},
        {"/home/ann/Pictures/2024", "jpg", 900, 3500000}, {"/home/ann/Backups", "zip", 9, 260000000},
        {"/home/ann/.cache/build", "o", 2400, 180000},    {"/home/ann/Projects/site/logs", "log", 120, 2400000},
        {"/home/ann/Music", "flac", 160, 28000000},       {"/home/ann/Documents", "pdf", 210, 1800000},
        {"/var/tmp/session", "tmp", 700, 350000},         {"/home/ann/Documents/old", "bak", 95, 1200000},
        {"/home/ann/Projects/app", "cpp", 380, 14000},    {"/home/ann/Projects/app", "h", 380, 4000},
        {"/home/ann/Pictures/raw", "cr2", 60, 24000000},  {"/home/ann/Projects/data", "csv", 40, 9000000},
        {"/home/ann/Documents", "odt", 70, 60000},        {"/home/ann/Projects/site", "html", 150, 12000},
        {"/home/ann/Projects/site", "css", 40, 8000},     {"/home/ann/Projects/app/lib", "so", 12, 9000000},
    };
    // A fixed seed gives the same sizes, and so the same pictures, on every run.
    QRandomGenerator random(2024);
    for (const Kind &kind : kinds) {
        std::vector<FileList::Entry> entries;
        for (int i = 0; i < kind.files; ++i) {
            // A few big files among many ordinary ones.
            const double spread = 0.25 + random.generateDouble() * 1.5;
            // About one draw in twelve also multiplies the size by 4 to 10. For example, typical 3
            // 500 000 with spread 1.0 and no multiplier gives 3 500 000 bytes.
            const double big = random.bounded(12) == 0 ? 4.0 + random.generateDouble() * 6.0 : 1.0;
            entries.push_back(
                {QStringLiteral("%1-%2.%3")
                     .arg(QLatin1String(kind.extension) == u"o" ? QStringLiteral("module") : QStringLiteral("file"))
                     .arg(i + 1)
                     .arg(QLatin1String(kind.extension)),
                 qint64(double(kind.typical) * spread * big)});
        }
        // Each kind is added as one folder of entries; the tail below adds several folders with
        // the same path, one per extension.
        ws.fileList.appendFolder(QString::fromLatin1(kind.folder), entries);
    }
    // The long tail: kinds of a few small files each.
    const char *tail[] = {"txt", "md", "json", "xml", "yml", "ini", "sh", "py", "svg", "ico", "conf", "desktop"};
    for (const char *extension : tail) {
        std::vector<FileList::Entry> entries;
        // Each tail kind has 1 to 6 files of 2000 to 61 999 bytes, small enough that they end up
        // in the treemap's "other" tile.
        const int files = 1 + int(random.bounded(6));
        for (int i = 0; i < files; ++i)
            entries.push_back({QStringLiteral("note-%1.%2").arg(i + 1).arg(QLatin1String(extension)),
                               qint64(2000 + random.bounded(60000))});
        ws.fileList.appendFolder(QStringLiteral("/home/ann/misc"), entries);
    }
    // The total is summed again from every line of the file list, after all folders have been
    // appended.
    ws.totalSize = 0;
    for (int i = 0; i < ws.fileList.count(); ++i)
        ws.totalSize += ws.fileList.size(i);
}

void select(Workspace &ws, const QString &extension)
{
    // Makes the extension's row current in the available extensions, so that the move that follows
    // takes that row.
    ws.availableExtensions.setRow(TreemapBuilder::rowOfExtension(ws.availableExtensions, extension));
    Moves::moveCurrentRow(ws.availableExtensions, ws.selectedExtensions);
}

QString pictureFileOf(const QString &style)
{
    // Makes the picture name from the style name, e.g. "Aqua Graphite" gives
    // "treemap-aqua-graphite.png".
    return QStringLiteral("treemap-") + style.toLower().replace(u' ', u'-') + QStringLiteral(".png");
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // The ratio is at least 1; a missing argument, or one that atof() reads as 0, gives 1.
    const double ratio = argc > 2 ? std::max(1.0, atof(argv[2])) : 1.0;

    QuietDialogs dialogs;
    NoShell shell;
    Workspace ws(dialogs, shell, FileSystem::native());
    makeFileList(ws);
    // The extension tables are built from the made-up file list before any extension can be moved
    // out of them.
    Analysis::analyzeFileList(ws);
    select(ws, QStringLiteral("O"));
    select(ws, QStringLiteral("TMP"));
    select(ws, QStringLiteral("YML"));

    for (const char *style : {"Aqua Graphite", "Iceberg Classico", "Metropolis UI Black"}) {
        const QString name = QString::fromLatin1(style);
        // A style that cannot be set ends the program with code 1, before any later picture is
        // written.
        if (!Styles::trySetStyle(name, dialogs))
            return 1;
        TreemapView view;
        // The treemap's cell colours come from the style table entry whose name matches the style
        // just set.
        for (const StyleEntry &entry : StyleTable) {
            if (QString::fromUtf16(entry.name) == name)
                view.setCellPalette(entry.palette);
        }
        view.resize(900, 560);
        view.setData(TreemapBuilder::build(TreemapBuilder::rowsOfTables(ws.availableExtensions, ws.selectedExtensions), ws.fileList));
        view.show();
        // Lets the shown view finish its layout and pending events before it is rendered.
        QApplication::processEvents();

        // The image holds `ratio` pixels for each pixel of the view, e.g. 1800×1120 at ratio 2,
        // and its device pixel ratio keeps the drawing at 900×560 logical pixels.
        QImage image(view.size() * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        view.render(&image);

        QString path = out.filePath(pictureFileOf(name));
        if (!image.save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
        // Only the Iceberg Classico picture gets a second version with the tooltip.
        if (name != u"Iceberg Classico")
            continue;

        // The pointer on "other": its tooltip, drawn where it appears.
        const TreemapPicture &picture = view.picture();
        // Without an "other" tile there is nothing to point at, so the program exits with code 1.
        if (picture.otherTile() < 0)
            return 1;
        const QPoint at = picture.tiles()[size_t(picture.otherTile())].rect.center().toPoint();
        // A tooltip event at the centre of the "other" tile is sent straight to the view, with no
        // real pointer, so the view shows its own tip label.
        QHelpEvent hover(QEvent::ToolTip, at, view.mapToGlobal(at));
        QApplication::sendEvent(&view, &hover);
        auto *tip = view.findChild<QLabel *>(QStringLiteral("treemapTip"));
        if (!tip || !tip->isVisible())
            return 1;
        // Puts the tip 8 pixels above and to the left of the point, clamped so that it stays
        // inside the view.
        const QPoint corner(std::clamp(at.x() - tip->width() - 8, 0, view.width() - tip->width()),
                            std::clamp(at.y() - tip->height() - 8, 0, view.height() - tip->height()));
        // The tip is drawn over the picture already saved, so the tooltip picture is the Iceberg
        // Classico picture with the tip added.
        tip->render(&image, corner);
        path = out.filePath(QStringLiteral("treemap-other-tooltip.png"));
        if (!image.save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
