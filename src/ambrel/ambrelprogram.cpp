#include "ambrel/ambrelprogram.h"

#include "ambrel/crashhandler.h"
#include "ambrel/fontconfigwarmup.h"
#include "ambrel/instancechannel.h"
#include "ambrel/pendingcrashreports.h"
#include "ambrel/startupwatch.h"
#include "codemodel/codemodel.h"
#include "compat/q3ptrlist.h"
#include "editors/codeedit.h"
#include "foundation/directories.h"
#include "foundation/service.h"
#include "mainwindow/ambrelwindow.h"
#include "mainwindow/perspectives.h"
#include "mainwindow/windows/ambrelstatusbar.h"
#include "platform/filenamecodec.h"
#include "platform/hugepages.h"
#include "projects/projectsystem.h"
#include "properties/environmentsettings.h"
#include "properties/userdirectories.h"
#include "startup/environmentstartup.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <memory>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Set while a main window lives. Qt ends the program with exit() from inside the event loop
// when the display connection breaks (the X server ended, the session was closed); the
// environment's globals must not be destroyed then under the live window, which failed on the
// way out with a double free.
std::atomic<bool> windowAlive{false};

// How long a start waits for an environment that is ending to be gone.
constexpr int endingInstanceDeadlineMs = 30000;

void leaveWithoutDestroying()
{
    if (!windowAlive)
        return;
    std::fputs("ambrel: the display is gone; the environment ends\n", stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

enum class InstanceStart { Open, HandedOver, Refused };

// Hands the files to the environment already running with these settings, in as many messages
// as they need, or makes this start the one that listens. Never a second window on the same
// settings: one that answers but takes nothing is ending, and this start waits for it to go,
// then gives up. Without a socket at all this start opens its window.
InstanceStart handOverOrListen(InstanceChannel &channel, const QString &socket, QStringList paths)
{
    const QDeadlineTimer deadline(endingInstanceDeadlineMs);
    for (;;) {
        int taken = 0;
        if (InstanceChannel::handOver(socket, paths, &taken))
            return InstanceStart::HandedOver;
        // What went over is open there already.
        paths = paths.mid(taken);
        if (channel.listen(socket))
            return InstanceStart::Open;
        if (!InstanceChannel::isAnswered(socket)) {
            std::fprintf(stderr, "ambrel: a second start will open its own window\n");
            return InstanceStart::Open;
        }
        if (deadline.hasExpired())
            return InstanceStart::Refused;
        QThread::msleep(250);
    }
}

} // namespace

AmbrelCommandLine parseCommandLine(const QStringList &arguments)
{
    AmbrelCommandLine line;
    bool options = true;
    for (const QString &argument : arguments) {
        if (options && argument == QLatin1String("--")) {
            options = false;
        } else if (options && argument == QLatin1String("--enable-crash-tests")) {
            line.crashTests = true;
        } else if (options && argument.startsWith(QLatin1String("--"))) {
            line.unknownOptions.append(argument);
        } else {
            line.paths.append(argument);
        }
    }
    return line;
}

QStringList decodedArguments(char **argv, int count)
{
    QStringList arguments;
    for (int i = 0; i < count; ++i)
        arguments << QFile::decodeName(argv[i]);
    return arguments;
}

int ambrelMain(int argc, char **argv)
{
    // The start fills some ten megabytes of heap before the window's first paint: in huge
    // pages that is a few page faults instead of thousands.
    Platform::reserveHugePageHeap(std::size_t(16) << 20);
    // Fontconfig loads its configuration beside the display connection, on another core.
    FontConfigWarmUp fonts;
    // A start whose window is late says what it waits on.
    StartupWatch startup(std::chrono::seconds(10));
    startup.waitingOn("the display connection");
    // Names are the system's bytes: from here the locale's codec gives each back as it was.
    FileNameCodec::install();
    // Qt takes its own options (-reverse, -style ...) only before "--": after it every
    // argument is a file, and Qt does not see it.
    int qtArgc = argc;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            qtArgc = i;
            break;
        }
    }
    const QStringList files = decodedArguments(argv + qtArgc, argc - qtArgc);
    // No window of the environment draws with OpenGL: its windows are plain raster windows,
    // which spares the start the OpenGL driver that choosing a GL-capable window loads (a third
    // of a bare Qt window's start under X).
    QApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    QApplication application(qtArgc, argv);
    // ... and then matches the fonts the window draws with, while the environment starts.
    fonts.measureFonts();
    const struct FontsMeasured
    {
        FontConfigWarmUp &fonts;
        ~FontsMeasured() { fonts.finish(); }
    } fontsMeasured{fonts};
    QApplication::setApplicationName(QStringLiteral("ambrel"));
    // The installation root is the folder above the program's own, as for the crash reporter.
    setApplicationPaths(QCoreApplication::applicationFilePath(), 1);
    const AmbrelCommandLine line = parseCommandLine(decodedArguments(argv + 1, qtArgc - 1) + files);
    for (const QString &option : line.unknownOptions)
        std::fprintf(stderr, "ambrel: unknown option %s\n", qPrintable(option));

    // An environment of the same user and settings already runs: it opens the files and comes
    // to the front, and this start ends.
    QStringList absolutePaths;
    for (const QString &path : line.paths) {
        const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        // No system opens such a name; it would stop the others on the way.
        if (absolute.size() > InstanceChannel::maximumPathSize)
            std::fprintf(stderr,
                         "ambrel: a name of %d characters is too long to open\n",
                         int(absolute.size()));
        else
            absolutePaths << absolute;
    }
    startup.waitingOn("the instance line");
    const QString socket = InstanceChannel::socketPath(userDataDirectory());
    InstanceChannel channel;
    switch (handOverOrListen(channel, socket, absolutePaths)) {
    case InstanceStart::HandedOver:
        std::fprintf(stderr, "ambrel: the files went to the environment already running\n");
        return 0;
    case InstanceStart::Refused:
        std::fprintf(stderr,
                     "ambrel: the environment running with these settings takes no files now; "
                     "this start ends\n");
        return 1;
    case InstanceStart::Open:
        break;
    }

    const QString bin = installDirectory() + QLatin1String("/bin");
    int status = 0;
    bool again = true;
    bool first = true;
    CrashHandler::Installation crashHandling;
    std::unique_ptr<PendingCrashReports> pendingReports;
    while (again) {
        startup.waitingOn("the settings");
        EnvironmentStartup::Options startOptions;
        startOptions.traceFlags = 0x3;
        if (!EnvironmentStartup::start(startOptions)) {
            for (const QString &error : EnvironmentStartup::errors())
                std::fprintf(stderr, "ambrel: %s\n", qPrintable(error));
        }
        if (first) {
            // After the start-up: the user's folders are known from here on.
            const QString crashes = userDataDirectory() + QLatin1String("/crashes");
            const QString reporter = bin + QLatin1String("/crashreporter");
            crashHandling = CrashHandler::install(crashes, reporter);
            if (!crashHandling.problem.isEmpty())
                std::fprintf(stderr, "ambrel: %s\n", qPrintable(crashHandling.problem));
            pendingReports = std::make_unique<PendingCrashReports>(
                    QStringList{crashes, CrashHandler::fallbackFolder()}, reporter);
        }
        // A first start, with no perspective to come back to, opens on the dashboard unless
        // the command line loads a solution (the loader then goes to Standard) or opens a file,
        // which the dashboard would cover.
        const bool firstStart = Perspectives::lastPerspectiveProperty()->value().isEmpty();
        AmbrelWindow::Options windowOptions;
        windowOptions.guiDescriptionFile = bin + QLatin1String("/mainwindow.xml");
        windowOptions.crashTests = line.crashTests;
        // A first start that names nothing will be on the dashboard: its window is built in
        // Welcome at once, not laid out in Standard and switched after.
        if (firstStart && (!first || line.paths.isEmpty()))
            windowOptions.startPerspective = QString::fromLatin1(Perspectives::welcome);
        // The dock windows that the perspective hides (the debugger's; the outline, find,
        // references and terminal windows) are made after the first paint.
        windowOptions.deferHiddenWindows = true;
        bool restart = false;
        windowAlive = true;
        {
            startup.waitingOn("the main window");
            AmbrelWindow window(windowOptions);
            // The window is shown before the command line's files and solution open, and
            // painted after them when nothing stops on the way, so that its first picture has
            // them. A question they raise (mixed line endings, a damaged solution, a load
            // command) runs an event loop: the window is painted behind it, and its first
            // paint tells the watch that the start is no longer late.
            window.show();
            // The code model (libclang and its thread) shows nothing in the first picture: its
            // requests wait until the window is painted, or a few seconds at most where the
            // window is never shown. So do the windows the first picture does not show.
            CodeModel &codeModel = Service<CodeModel>::get();
            codeModel.setHeld(true);
            const auto painted = [&codeModel, &window]() {
                codeModel.setHeld(false);
                QTimer::singleShot(0, &window, &AmbrelWindow::buildDeferredWindows);
            };
            QTimer::singleShot(5000, &window, painted);
            startup.watchWindow(
                    window.windowHandle(),
                    [&window]() {
                        ProjectSystem *system = ProjectSystem::instance();
                        Q3PtrList<CodeEdit> edits;
                        window.codeEdits(edits);
                        return QStringLiteral("%1 documents open, %2")
                                .arg(edits.count())
                                .arg(system && system->hasSolution()
                                             ? QStringLiteral("a solution loaded")
                                             : QStringLiteral("no solution"));
                    },
                    painted);
            if (first)
                window.openCommandLine(line.paths);
            ProjectSystem *projects = ProjectSystem::instance();
            if (firstStart && !(projects && projects->hasSolution()) && !window.currentEdit(true))
                window.setPerspective(QString::fromLatin1(Perspectives::welcome));
            // What the start-up could not do is in the status bar too, not only on the console.
            for (const QString &error : EnvironmentStartup::errors())
                window.ambrelStatusBar()->error(error);
            const QMetaObject::Connection handOver = QObject::connect(
                    &channel,
                    &InstanceChannel::filesReceived,
                    &window,
                    [&window](const QStringList &paths) {
                        for (const QString &path : paths)
                            window.handleMessage(path);
                        if (paths.isEmpty()) {
                            window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
                            window.raise();
                            window.activateWindow();
                        }
                    });
            if (first) {
                const auto tell = [&window](const QString &text) {
                    window.ambrelStatusBar()->warning(text);
                };
                if (!crashHandling.problem.isEmpty())
                    tell(crashHandling.problem);
                QObject::connect(pendingReports.get(),
                                 &PendingCrashReports::problem,
                                 &window,
                                 [tell](const QString &text) {
                                     std::fprintf(stderr, "ambrel: %s\n", qPrintable(text));
                                     tell(text);
                                 });
                // Once the window shows: the reports of earlier crashes come after it.
                QTimer::singleShot(0, pendingReports.get(), &PendingCrashReports::start);
            }
            first = false;
            startup.waitingOn("the event loop");
            // Registered after everything the start made, so that it runs before their
            // destructors.
            std::atexit(leaveWithoutDestroying);
            status = QApplication::exec();
            restart = window.restartRequested();
            QObject::disconnect(handOver);
        }
        windowAlive = false;
        EnvironmentStartup::stop();
        again = restart && status == 0;
    }
    CrashHandler::uninstall();
    return status;
}
