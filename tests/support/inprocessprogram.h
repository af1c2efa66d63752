#pragma once

// The main of a program test that runs the environment's window in the test process on a
// private Xvfb display, the keys and clicks coming from outside through xdotool: the display
// is made first (the application connects to it as it starts), then the application and the
// test object. Use as
//     AMBREL_IN_PROCESS_PROGRAM_TEST(tst_Something, somethingDisplay)
// at the end of the test file, where somethingDisplay is the file's XvfbDisplay pointer that
// the tests read while the program runs. Include after the test directory's testpaths.h.
#include "xvfbdisplay.h"

#include "mainwindow/ambrelwindow.h"
#include "startup/environmentstartup.h"

#include <QApplication>
#include <QTest>

#include <memory>

namespace AmbrelRun {

template<typename Test>
int runOnPrivateDisplay(int argc, char **argv, XvfbDisplay *&display)
{
    XvfbDisplay xvfb;
    display = &xvfb;
    if (xvfb.isReady()) {
        qputenv("DISPLAY", xvfb.name().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    qunsetenv("WAYLAND_DISPLAY");
    int status = 1;
    {
        QApplication application(argc, argv);
        QApplication::setApplicationName(QStringLiteral("ambrel"));
        Test test;
        status = QTest::qExec(&test, argc, argv);
    }
    display = nullptr;
    return status;
}

// Starts the environment with its settings in the folder (written back only when saving is
// set) and shows the program's window as the program makes it; null when it did not show. The
// caller resets the window, then stops the environment.
inline std::unique_ptr<AmbrelWindow> startProgramWindow(const QString &settingsFolder,
                                                        bool saving = false)
{
    EnvironmentStartup::Options options;
    options.settingsDirectory = settingsFolder;
    options.savingEnabled = saving;
    EnvironmentStartup::start(options);
    AmbrelWindow::Options windowOptions;
    windowOptions.guiDescriptionFile = QStringLiteral(PROJECT_BINARY_DIR "/bin/mainwindow.xml");
    windowOptions.crashTests = false;
    auto window = std::make_unique<AmbrelWindow>(windowOptions);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        window.reset();
    return window;
}

} // namespace AmbrelRun

// As for the program run from outside, in a sanitizer build the leaks of the program's parts
// and of the X libraries are the unit tests' business, not this one's.
#define AMBREL_IN_PROCESS_PROGRAM_TEST(TestClass, displayPointer) \
    extern "C" const char *__asan_default_options() \
    { \
        return "detect_leaks=0"; \
    } \
    int main(int argc, char **argv) \
    { \
        return AmbrelRun::runOnPrivateDisplay<TestClass>(argc, argv, displayPointer); \
    }
