// Shows the locals, autos, globals and registers windows on a real program under gdb: the debugger
// tests' C program, compiled here with gcc -g and stopped in main after its loop. Each window is
// written as a PNG into the folder given as the first argument (default: variables-gallery).
// With the C library's debug information installed the globals window lists its variables
// too, and reading them all takes a while.
// Runs offscreen unless a display is asked for; look at the pictures under a real X server
// with the system's fonts.

#include "compat/q3listviewitem.h"
#include "debugger/gdbbackend.h"
#include "debugger/views/autoswindow.h"
#include "debugger/views/debuggermainwindow.h"
#include "debugger/views/globalswindow.h"
#include "debugger/views/localswindow.h"
#include "debugger/views/registerswindow.h"
#include "debugger/views/variableview.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "properties/environmentsettings.h"
#include "testprogram.h"
#include "widgets/mainwindowinterface.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// The program is stopped: the windows read the selected (innermost) frame.
class GalleryMainWindow : public NullMainWindowInterface, public NullDebuggerMainWindow
{
public:
    bool isTargetConnected() const override { return true; }
    int debugState() const override { return 3; }
};

bool save(QWidget *widget, const QString &path)
{
    QApplication::processEvents();
    const bool ok = widget->grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

// Opens every top-level row, so that members and elements show. (A long array would ask for
// its number of elements first; the locals and autos have none.)
void openAll(VariableView *view)
{
    for (Q3ListViewItem *row = view->firstChild(); row; row = row->nextSibling()) {
        if (row->isExpandable())
            view->setOpen(row, true);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString folder
            = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("variables-gallery");
    QDir().mkpath(folder);

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    EnvironmentSettings settings(Path(dir.filePath(QStringLiteral("environment.xml"))),
                                 Path(dir.filePath(QStringLiteral("windows.xml"))));
    environmentSettings = &settings;
    settings.makeOptionTable();

    QString error;
    const QString program = compileTestProgram(dir, error);
    if (program.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    GdbBackEnd gdb;
    if (!gdb.start(program)) {
        std::fprintf(stderr, "%s\n", qPrintable(gdb.lastError()));
        return 1;
    }
    // Line 29 of the program: after the loop, with p, total and the globals set.
    if (!gdb.placeSourceBreakpoint(QString(),
                                   Path(dir.filePath(QStringLiteral("program.c"))),
                                   29,
                                   0,
                                   false,
                                   false,
                                   QString(),
                                   QString())
        || !gdb.run()) {
        std::fprintf(stderr, "%s\n", qPrintable(gdb.lastError()));
        return 1;
    }
    DebuggerBackEndRegistration registration(&gdb);
    GalleryMainWindow mainWindow;
    Service<MainWindowInterface>::Registration mainWindowRegistration(&mainWindow);
    Service<DebuggerMainWindow>::Registration mainWindowRegistrationDebugger(&mainWindow);

    bool ok = true;
    {
        LocalsWindow locals;
        locals.resize(640, 300);
        locals.show();
        locals.update();
        openAll(locals.view());
        ok = save(&locals, folder + QStringLiteral("/locals-window.png")) && ok;
    }
    {
        AutosWindow autos;
        autos.resize(640, 300);
        autos.show();
        autos.update();
        openAll(autos.view());
        ok = save(&autos, folder + QStringLiteral("/autos-window.png")) && ok;
    }
    {
        GlobalsWindow globals;
        globals.resize(640, 360);
        globals.show();
        globals.update();
        ok = save(&globals, folder + QStringLiteral("/globals-window.png")) && ok;
    }
    // The registers at the width the debug perspective gives them at 1024x700 and at 1600x1000:
    // every group's toggle stays readable, scrolled in one row where the window is narrow.
    for (const QSize &size : {QSize(320, 420), QSize(520, 560)}) {
        RegistersWindow registers;
        registers.resize(size);
        registers.show();
        registers.start(nullptr, QString());
        registers.update();
        ok = save(&registers,
                  folder
                          + QStringLiteral("/registers-window-%1x%2.png")
                                    .arg(size.width())
                                    .arg(size.height()))
             && ok;
    }
    environmentSettings = nullptr;
    return ok ? 0 : 1;
}
