#pragma once

// The main window as the program makes it, shown and active, for the window's tests; the
// environment must have been started.

#include "testpaths.h"

#include "mainwindow/ambrelwindow.h"
#include "properties/environmentsettings.h"
#include "startup/environmentstartup.h"

#include <QApplication>
#include <QTest>

#include <memory>

inline std::unique_ptr<AmbrelWindow> showMainWindow()
{
    AmbrelWindow::Options options;
    options.guiDescriptionFile
            = QStringLiteral(PROJECT_SOURCE_DIR "/src/mainwindow/mainwindow.xml");
    options.crashTests = false;
    auto window = std::make_unique<AmbrelWindow>(options);
    window->resize(1200, 800);
    window->show();
    QApplication::setActiveWindow(window.get());
    if (!QTest::qWaitForWindowActive(window.get()))
        window.reset();
    return window;
}

// Starts the environment with its settings in the folder (never saved) and shows the window;
// null when the window did not show. The caller resets the window, then stops the environment.
inline std::unique_ptr<AmbrelWindow> startAssembledWindow(const QString &folder)
{
    EnvironmentStartup::Options options;
    options.settingsDirectory = folder + QStringLiteral("/settings");
    options.savingEnabled = false;
    EnvironmentStartup::start(options);
    return showMainWindow();
}

// Sets an option of the running environment by its number.
inline void setOption(int position, const QString &value)
{
    environmentSettings->option(position)->setValue(value);
}
