#pragma once

// The main of a program test that runs the environment's window in the test process on a
// private Xvfb display, the keys and clicks coming from outside through xdotool: the display
// is made first (the application connects to it as it starts), then the application and the
// test object. Use as
//     AMBREL_IN_PROCESS_PROGRAM_TEST(tst_Something, somethingDisplay)
// at the end of the test file, where somethingDisplay is the file's XvfbDisplay pointer that
// the tests read while the program runs. Include after the test directory's testpaths.h.
// AMBREL_IN_PROCESS_PROGRAM_TEST_ON_SCREEN(tst_Something, somethingDisplay, "1024x700x24")
// runs it on a screen of that size.
#include "xvfbdisplay.h"

#include "compat/q3listviewitem.h"
#include "mainwindow/ambrelwindow.h"
#include "startup/environmentstartup.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

namespace AmbrelRun {

template<typename Test>
int runOnPrivateDisplay(int argc,
                        char **argv,
                        XvfbDisplay *&display,
                        const char *screen = "1600x1000x24")
{
    XvfbDisplay xvfb{QString::fromLatin1(screen)};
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

// Keeps a picture of the screen, or of one window, under the test directory's "screenshots";
// popups and dialogs show black on the picture of the whole screen.
inline void
keepScreenshot(const XvfbDisplay &display, const QString &name, QWidget *window = nullptr)
{
    QDir().mkpath(QStringLiteral(TESTS_BINARY_DIR "/screenshots"));
    display.screenshot(QStringLiteral(TESTS_BINARY_DIR "/screenshots/") + name + ".xwd",
                       window ? QString::number(window->winId()) : QString());
}

// Clicks there from outside, so many times with the button; whether xdotool did it.
inline bool clickAt(const XvfbDisplay &display, const QPoint &where, int clicks = 1, int button = 1)
{
    bool ok = false;
    display.xdotool({QStringLiteral("mousemove"),
                     QStringLiteral("--sync"),
                     QString::number(where.x()),
                     QString::number(where.y()),
                     QStringLiteral("click"),
                     QStringLiteral("--repeat"),
                     QString::number(clicks),
                     QStringLiteral("--delay"),
                     QStringLiteral("80"),
                     QString::number(button)},
                    &ok);
    // The clicks arrive as events of this process.
    QTest::qWait(200);
    return ok;
}

// Does what opens a modal dialog or a popup, then, once one shows, runs the answer on it from
// inside the dialog's own event loop (its keys come from outside). True when it was answered.
// The dialog's loop runs above every wait of the test, so the deadlines are kept here, by a
// poll that lives until the dialog's loop has ended: a dialog not answered in time, one still
// open long after its answer, and any left open by a failed answer are closed, so that the
// test fails rather than hangs.
inline bool answerDialog(const std::function<bool()> &opening,
                         const std::function<void(QWidget *)> &answer)
{
    const auto shownNow = [] {
        QWidget *dialog = QApplication::activeModalWidget();
        return dialog ? dialog : QApplication::activePopupWidget();
    };
    // The menu the command is chosen from is open before the dialog; it is not the dialog.
    const QPointer<QWidget> before(shownNow());
    bool answered = false;
    bool gaveUp = false;
    QDeadlineTimer deadline(childDeadlineMs);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *dialog = shownNow();
        if (deadline.hasExpired() || (answered && QTest::currentTestFailed())) {
            if (!answered && !gaveUp)
                QTest::qFail("no dialog to answer showed in time", __FILE__, __LINE__);
            else if (answered && !gaveUp && !QTest::currentTestFailed())
                QTest::qFail("the dialog is still open after its answer", __FILE__, __LINE__);
            gaveUp = true;
            if (dialog)
                dialog->close();
            return;
        }
        if (answered || !dialog || dialog == before || !dialog->windowHandle()
            || !dialog->windowHandle()->isExposed())
            return;
        // Keys sent before the dialog is active reach no widget of it and are lost. Without a
        // window manager nothing else gives a new window the focus.
        if (!dialog->isActiveWindow()) {
            dialog->activateWindow();
            return;
        }
        answered = true;
        answer(dialog);
        // From now on the deadline is the dialog's, to close after the answer.
        deadline = QDeadlineTimer(childDeadlineMs);
    });
    poll.start(100);
    if (!opening())
        return false;
    while (!answered && !gaveUp)
        QTest::qWait(50);
    return answered && !gaveUp;
}

// Clicks into the window, in its status bar (or its top left corner without one), and waits
// until it is the active window; whether it became so. After a modal dialog closes the X
// server gives the focus to its root window, as no window manager hands it on, and the
// window's own keys reach nothing until the window is clicked: a user would click it too.
inline bool clickIntoWindow(const XvfbDisplay &display, QWidget *window)
{
    if (!window || !window->isVisible())
        return false;
    QWidget *spot = window;
    if (auto *bar = window->findChild<QStatusBar *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (bar->isVisible())
            spot = bar;
    }
    const QPoint where = spot->mapToGlobal(QPoint(qMin(12, spot->width() / 2), spot->height() / 2));
    if (!clickAt(display, where))
        return false;
    QDeadlineTimer deadline(childDeadlineMs);
    while (QApplication::activeWindow() != window && !deadline.hasExpired())
        QTest::qWait(50);
    return QApplication::activeWindow() == window;
}

// As above, then, once that dialog has closed and no other is open, a click into the window
// that was active before it, so that the next keys of the test reach it.
inline bool answerDialog(const XvfbDisplay &display,
                         const std::function<bool()> &opening,
                         const std::function<void(QWidget *)> &answer)
{
    QPointer<QWidget> home(QApplication::activeWindow());
    QPointer<QWidget> answered;
    const bool done = answerDialog(opening, [&](QWidget *dialog) {
        answered = dialog;
        if (!home && dialog->parentWidget())
            home = dialog->parentWidget()->window();
        answer(dialog);
    });
    if (!done)
        return false;
    QDeadlineTimer deadline(childDeadlineMs);
    while (answered && answered->isVisible() && !deadline.hasExpired())
        QTest::qWait(50);
    if (answered && answered->isVisible())
        return false;
    // A dialog the answer opened is the caller's to answer; a window the answer closed
    // takes no click.
    if (home && home->isVisible() && !QApplication::activeModalWidget()
        && !QApplication::activePopupWidget())
        clickIntoWindow(display, home);
    return true;
}

// The row below the first one, at any depth, whose first column shows the text; null when
// there is none.
inline Q3ListViewItem *findRow(Q3ListViewItem *first, const QString &text)
{
    for (Q3ListViewItem *item = first; item; item = item->nextSibling()) {
        if (item->text(0) == text)
            return item;
        if (Q3ListViewItem *below = findRow(item->firstChild(), text))
            return below;
    }
    return nullptr;
}

// Opens the window's menu by its Alt key, from outside, and clicks the enabled entry whose
// text starts with entry; with an answer, runs it on the dialog the entry opens and waits for
// that dialog to close. Whether all of that happened.
inline bool menuCommand(const XvfbDisplay &display,
                        QMainWindow *window,
                        const QString &menuName,
                        const QString &altKey,
                        const QString &entry,
                        const std::function<void(QWidget *)> &answer)
{
    auto *menu = window->menuBar()->findChild<QMenu *>(menuName);
    if (!menu || !display.sendKeys(QString::number(window->winId()), {altKey})
        || !waitFor([menu] { return menu->isVisible(); }))
        return false;
    QAction *action = nullptr;
    for (QAction *candidate : menu->actions()) {
        if (candidate->text().remove(QLatin1Char('&')).startsWith(entry))
            action = candidate;
    }
    if (!action || !action->isEnabled()) {
        qWarning("no enabled entry %s in %s", qPrintable(entry), qPrintable(menuName));
        menu->close();
        return false;
    }
    const QPoint where = menu->mapToGlobal(menu->actionGeometry(action).center());
    if (!answer)
        return clickAt(display, where);
    const bool answered = answerDialog(
            display, [&] { return clickAt(display, where); }, answer);
    return answered && waitFor([] { return !QApplication::activeModalWidget(); });
}

} // namespace AmbrelRun

// As for the program run from outside, in a sanitizer build the leaks of the program's parts
// and of the X libraries are the unit tests' business, not this one's.
#define AMBREL_IN_PROCESS_PROGRAM_TEST(TestClass, displayPointer) \
    AMBREL_IN_PROCESS_PROGRAM_TEST_ON_SCREEN(TestClass, displayPointer, "1600x1000x24")
#define AMBREL_IN_PROCESS_PROGRAM_TEST_ON_SCREEN(TestClass, displayPointer, screen) \
    extern "C" const char *__asan_default_options() \
    { \
        return "detect_leaks=0"; \
    } \
    int main(int argc, char **argv) \
    { \
        return AmbrelRun::runOnPrivateDisplay<TestClass>(argc, argv, displayPointer, screen); \
    }
