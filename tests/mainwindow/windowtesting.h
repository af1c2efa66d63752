#pragma once

// The main window as the program makes it, shown and active, for the window's tests; the
// environment must have been started.

#include "testpaths.h"

#include "mainwindow/ambrelwindow.h"
#include "mainwindow/perspectivecontroller.h"
#include "properties/environmentsettings.h"
#include "startup/environmentstartup.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <memory>

inline std::unique_ptr<AmbrelWindow> showMainWindow(bool deferHiddenWindows = false)
{
    AmbrelWindow::Options options;
    options.guiDescriptionFile
            = QStringLiteral(PROJECT_SOURCE_DIR "/src/mainwindow/mainwindow.xml");
    options.crashTests = false;
    options.deferHiddenWindows = deferHiddenWindows;
    auto window = std::make_unique<AmbrelWindow>(options);
    window->resize(1200, 800);
    window->show();
    QApplication::setActiveWindow(window.get());
    if (!QTest::qWaitForWindowActive(window.get()))
        window.reset();
    return window;
}

// The window's layout in its current perspective as text, with the splitters' sizes or
// without them.
inline QString layoutText(const AmbrelWindow &window, bool withSplitters = true)
{
    const PerspectiveController controller = window.perspectiveController();
    const QString layout = controller.current(window.currentPerspective()).toText();
    return withSplitters ? layout + QLatin1Char('\n') + controller.splitterText() : layout;
}

// Starts the environment with its settings in the folder's "settings", saved there or never.
inline void startEnvironmentIn(const QString &folder, bool saving)
{
    EnvironmentStartup::Options options;
    options.settingsDirectory = folder + QStringLiteral("/settings");
    options.savingEnabled = saving;
    EnvironmentStartup::start(options);
}

// Starts the environment with its settings in the folder (never saved) and shows the window;
// null when the window did not show. The caller resets the window, then stops the environment.
inline std::unique_ptr<AmbrelWindow> startAssembledWindow(const QString &folder)
{
    startEnvironmentIn(folder, false);
    return showMainWindow();
}

// Compares two layouts (plans as text) line by line, so that a failure names the line.
inline void compareLayouts(const QString &actual, const QString &expected)
{
    const QStringList a = actual.split(QLatin1Char('\n'));
    const QStringList e = expected.split(QLatin1Char('\n'));
    for (int i = 0; i < qMin(a.size(), e.size()); ++i)
        QCOMPARE(a.at(i), e.at(i));
    QCOMPARE(a.size(), e.size());
}

// Restoring defaults quits the application for the program's loop to restart it; outside that
// loop the quit would end every event loop that starts later (message boxes) at once. The
// application's own loop, run once, takes it up.
inline void takeUpTheQuit()
{
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}

// Sets an option of the running environment by its number.
inline void setOption(int position, const QString &value)
{
    environmentSettings->option(position)->setValue(value);
}
