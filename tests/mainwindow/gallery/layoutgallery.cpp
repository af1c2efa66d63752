// Shows the main window as the started program makes it, in every built-in perspective at the
// two screen sizes the layouts must fit (1024x700 and 1600x1000), and the windows whose layout
// is squeezed most easily: the find-in-files window, the keyboard map, the options dialog, the
// package manager, New Project and the print preview. Each is written as a PNG into the folder
// given as the first argument (default: layout-gallery). Runs offscreen unless a display is asked
// for; look at the pictures under a real X server with the system's fonts.

#include "findwindowsearch.h"
#include "windowtesting.h"

#include "editors/keyboardmapdialog.h"
#include "foundation/path.h"
#include "mainwindow/perspectives.h"
#include "packages/packagemanagerdialog.h"
#include "packages/packageoptions.h"
#include "search/findwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <utility>

namespace {

// Lets the layouts settle: queued relayouts and the splitters' restores run from the loop.
void settle()
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 300)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

bool save(QWidget *widget, const QString &path)
{
    settle();
    const bool ok = widget->grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    std::fflush(stdout);
    return ok;
}

QString sizeName(const QSize &size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString folder
            = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("layout-gallery");
    QDir().mkpath(folder);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    bool ok = true;
    const QString needle = QStringLiteral("sensor_to_celsius");
    bool searched = false;
    const QString sources = dir.filePath(QStringLiteral("sources"));
    QDir().mkpath(sources);
    for (int file = 0; file < 3; ++file) {
        QFile source(QStringLiteral("%1/sensor%2.c").arg(sources).arg(file));
        if (source.open(QIODevice::WriteOnly)) {
            for (int line = 0; line < 10; ++line)
                source.write(QStringLiteral("int reading%1 = sensor_to_celsius(%1);\n")
                                     .arg(line)
                                     .toUtf8());
        }
    }
    {
        // As the tests start it, without waiting to be activated: a bare X server has no window
        // manager to do that.
        EnvironmentStartup::Options startup;
        startup.settingsDirectory = dir.filePath(QStringLiteral("settings"));
        startup.savingEnabled = false;
        EnvironmentStartup::start(startup);
        AmbrelWindow::Options options;
        options.guiDescriptionFile
                = QStringLiteral(PROJECT_SOURCE_DIR "/src/mainwindow/mainwindow.xml");
        options.crashTests = false;
        auto window = std::make_unique<AmbrelWindow>(options);
        window->show();
        for (const QSize &size : {QSize(1024, 700), QSize(1600, 1000)}) {
            window->resize(size);
            for (const QString &perspective : Perspectives::builtInNames()) {
                window->setPerspective(perspective);
                ok = save(window.get(),
                          QStringLiteral("%1/perspective-%2-%3.png")
                                  .arg(folder, perspective.toLower(), sizeName(size)))
                     && ok;
            }
            window->setPerspective(QStringLiteral("Standard"));
            if (auto *find = window->findChild<FindWindow *>(QStringLiteral("find-window"))) {
                window->showWindow(find);
                // Results to count: thirty matching lines in three files.
                if (!std::exchange(searched, true))
                    searchFolder(find, needle, sources);
                ok = save(window.get(),
                          QStringLiteral("%1/find-window-%2.png").arg(folder, sizeName(size)))
                     && ok;
            }
        }
        {
            KeyboardMapDialog dialog(window.get());
            dialog.show();
            ok = save(&dialog, folder + QStringLiteral("/keyboard-map.png")) && ok;
        }
        // The options dialog as its command opens it, modally; pictured and cancelled from
        // inside its loop.
        QTimer::singleShot(0, window.get(), [&ok, &folder] {
            if (QWidget *dialog = QApplication::activeModalWidget()) {
                ok = save(dialog, folder + QStringLiteral("/options-dialog.png")) && ok;
                dialog->close();
            }
        });
        window->viewEnvironmentOptionsDialog(QStringLiteral("Environment"));
        // New Project, and the print preview of a source, in the same way.
        const auto pictureModal = [&ok, &folder, &window](const QString &name) {
            QTimer::singleShot(300, window.get(), [&ok, &folder, name] {
                if (QWidget *dialog = QApplication::activeModalWidget()) {
                    ok = save(dialog, folder + QLatin1Char('/') + name) && ok;
                    dialog->close();
                }
            });
        };
        pictureModal(QStringLiteral("new-project.png"));
        window->newProject();
        if (window->openTextFile(Path(sources + QStringLiteral("/sensor0.c")))) {
            pictureModal(QStringLiteral("print-preview.png"));
            window->printPreview();
        }
        {
            // Its question about downloading the list would stop the gallery.
            PackageOptions::setFlag(PackageOptions::checkPrompt, false);
            PackageManagerDialog dialog(window.get());
            dialog.show();
            ok = save(&dialog, folder + QStringLiteral("/package-manager.png")) && ok;
        }
    }
    EnvironmentStartup::stop();
    return ok ? 0 : 1;
}
