#include "app/Program.h"
#include "app/ReportMode.h"
#include "platform/FileSystem.h"
#include "platform/ProcessLimits.h"
#include "shell/ShellActions.h"
#include "widgets/DesktopShell.h"
#include "widgets/ImageList.h"
#include "widgets/MessageDialogs.h"
#include "widgets/Styles.h"
#include "windows/MainWindow.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

// Reports an exception that escapes an event handler and goes on with the
// next event.
class Application : public QApplication
{
public:
    Application(int &argc, char **argv, Dialogs &dialogs)
        : QApplication(argc, argv)
        , m_dialogs(dialogs)
    {
    }

    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &e) {
            m_dialogs.showError(QString::fromLocal8Bit(e.what()), QStringLiteral("Quorvex"));
        } catch (...) {
            m_dialogs.showError(QString(), QStringLiteral("Quorvex"));
        }
        return false;
    }

private:
    Dialogs &m_dialogs;
};

// Qt ends the process with an abort when it finds no window system to
// connect to (status 134, a core dump). While the application starts, such
// an end says what is missing and leaves with status 1 instead.
void noDisplay(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    const QByteArray text = message.toLocal8Bit();
    if (type != QtFatalMsg) {
        std::fprintf(stderr, "%s\n", text.constData());
        return;
    }
    const QString said = QCoreApplication::translate(
        "main",
        "quorvex: no display to show the windows on (%1).\n"
        "Start it in a desktop session, or use 'quorvex --report PLACE...' without one.\n");
    std::fputs(said.arg(message).toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

int main(int argc, char *argv[])
{
    ProcessLimits::raiseDescriptorLimit();
    // The command line first: --help, --version and a report need no
    // display, so no window system is touched for them.
    QByteArrayList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    if (const std::optional<int> status = ReportMode::run(arguments, stdout, stderr))
        return *status;

    MessageDialogs dialogs;
    const QtMessageHandler before = qInstallMessageHandler(noDisplay);
    Application app(argc, argv, dialogs);
    qInstallMessageHandler(before);
    QApplication::setApplicationName(QStringLiteral("Quorvex"));
    // No display name: window titles stay exactly the windows' own ("Files
    // list", not "Files list - Quorvex"). The desktop file's name lets docks
    // and task bars group the windows with the program's launcher.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.quorvex.Quorvex"));
    QApplication::setWindowIcon(programIcon());
    QApplication::setQuitOnLastWindowClosed(false);
    try {
        Styles::trySetStyle(QStringLiteral("Aqua Graphite"), dialogs);
        // "Show in folder" learns only later that nothing could show the file.
        DesktopShell shell([&dialogs](const QString &path) {
            dialogs.showError(ShellActions::failureText(QStringLiteral("showInFolder"), path),
                              QStringLiteral("Quorvex"));
        });
        Program program(dialogs, shell, FileSystem::native());
        program.mainWindow->show();
        return app.exec();
    } catch (const std::exception &e) {
        dialogs.showError(QString::fromLocal8Bit(e.what()), QStringLiteral("Quorvex"));
    } catch (...) {
        dialogs.showError(QString(), QStringLiteral("Quorvex"));
    }
    // A fatal error, shown above: the caller learns of it too.
    return 1;
}
