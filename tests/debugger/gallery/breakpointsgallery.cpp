// Shows the breakpoints window and its dialogs as the started program shows them: the
// environment is started with EnvironmentStartup::start, a back end offers a firmware's symbols,
// sources, actions and hardware options, and each window is written as a PNG into the folder
// given as the first argument (default: breakpoints-gallery). Look at the pictures under a real
// X server with the system's fonts.

#include "fakedebuggerbackend.h"

#include "debugger/views/breakpointlistitem.h"
#include "debugger/views/breakpointwindow.h"
#include "debugger/views/expressionbreakpointdialog.h"
#include "debugger/views/sourcecodebreakpointdialog.h"
#include "foundation/path.h"
#include "startup/environmentstartup.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistview.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>

// Builds one scene for three pictures: the back end's tables are filled first, then the
// breakpoints are set, and the two dialogs are opened on the same window. The exit code is 0 only
// if all three files were saved.
int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QString outputDir
            = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("breakpoints-gallery");
    // Saving a picture does not create folders. The result is not checked here, but a folder that
    // could not be made shows up as failed saves and exit code 1.
    QDir().mkpath(outputDir);
    EnvironmentStartup::start();

    FakeDebuggerBackEnd backEnd;
    // Three of these names contain uart, the text entered in the function dialog below.
    backEnd.functionNames = QStringList{"main",
                                        "main_loop",
                                        "uart_init",
                                        "uart_isr",
                                        "uart_write",
                                        "spi_transfer",
                                        "HardFault_Handler",
                                        "SysTick_Handler",
                                        "board_init",
                                        "clock_setup"};
    backEnd.dataNames = QStringList{"tick_count", "rx_buffer", "tx_head", "tx_tail"};
    backEnd.triggerTypes = QStringList{"Execute", "Read", "Write", "Read or Write"};
    backEnd.actions = QStringList{"Break", "Trace", "Trace On", "Trace Off"};
    // The key is one of the action names above; the other three actions get no entry.
    backEnd.hardwareOptions.insert("Break", {"Comparator 0", "Comparator 1", "Any Comparator"});
    backEnd.sources = QStringList{"/home/dev/firmware/src/main.c",
                                  "/home/dev/firmware/src/uart.c",
                                  "/home/dev/firmware/src/spi.c",
                                  "/home/dev/firmware/drivers/clock.c"};
    backEnd.lines.insert("/home/dev/firmware/src/uart.c", {12, 14, 15, 21, 33, 40});
    // Declared after the back end, so it is destroyed before the object it points to.
    DebuggerBackEndRegistration registration(&backEnd);

    BreakpointWindow window;
    window.resize(460, 300);
    window.setBreakpoint(Path("/home/dev/firmware/src/main.c"), 42, BreakpointEnabled);
    window.setBreakpoint(Path("/home/dev/firmware/src/uart.c"), 118, BreakpointEnabled);
    // A function breakpoint has no source position, hence the empty path and line -1.
    window.setBreakpoint(Path(), -1, "uart_isr", BreakpointEnabled);
    window.setBreakpoint(0x08001a2bu, BreakpointEnabled);
    // Path and line must equal those of the second breakpoint above, since the result is used
    // without a null check.
    BreakpointListItem *trace = window.find(Path("/home/dev/firmware/src/uart.c"), 118);
    trace->hardware = true;
    trace->action = QStringLiteral("Trace");
    window.applyAll();
    // The group becomes active between the fourth and fifth breakpoint, so only the one in spi.c
    // is set while Drivers is active.
    window.setActiveGroup(window.createGroup(QStringLiteral("Drivers")));
    window.setBreakpoint(Path("/home/dev/firmware/src/spi.c"), 77, BreakpointEnabled);
    // The toggle below takes no item, so the selection has to be made first.
    window.listView()->setSelected(window.find(Path("/home/dev/firmware/src/main.c"), 42), true);
    window.toggleBreakpointEnable();
    window.show();
    bool saved = window.grab().save(outputDir + QStringLiteral("/breakpoints.png"));

    ExpressionBreakpointDialog function(&window, true);
    function.expressionEdit()->setText(QStringLiteral("uart"));
    function.show();
    // The save stands left of the && so that it runs even after an earlier picture failed, while
    // the failure is still kept in saved.
    saved = function.grab().save(outputDir + QStringLiteral("/function.png")) && saved;

    SourceCodeBreakpointDialog source(&window);
    // Picks the second entry, so the list needs at least two; the back end offers four sources.
    source.list()->setSelected(source.list()->firstChild()->nextSibling(), true);
    source.hardwareCheck()->setChecked(true);
    source.show();
    saved = source.grab().save(outputDir + QStringLiteral("/source.png")) && saved;

    EnvironmentStartup::stop();
    return saved ? 0 : 1;
}
