#pragma once

// What the debugger's windows need of the main window, which lives in a layer above them. The
// main window implements DebuggerMainWindow in an adapter and registers it with
// Service<DebuggerMainWindow> (foundation/service.h) when it is made, and withdraws it when it
// goes. Until then get() answers with NullDebuggerMainWindow: no frame, no target, no editors.
// The shared core of the window (its widget, the status bar, the debug state, opening files,
// the watch commands) stays in MainWindowInterface (widgets/mainwindowinterface.h).
//
// Beside it, the two services through which the main window's side reaches the debugger's
// windows: VariableWindowCommands (variablewindowcommands.h, the watch window's commands) and
// LoadedExecutables (loadedexecutables.h, the active project's built executable). The
// environment's start-up registers both.

#include "foundation/path.h"
#include "foundation/service.h"

#include <QString>

class BinaryEdit;
class CodeEdit;
class Edit;
class ExecutableFile;
class Q3Action;
struct FindParameters;

class DebuggerMainWindow
{
public:
    virtual ~DebuggerMainWindow();

    // The variable, watch, memory, disassembly, frame buffer and breakpoint windows read at
    // the call-stack frame chosen for display: its handle, null unless the debug state is
    // running or stopped and a frame is chosen; selectedFrameIndex() is its index, -1 for none.
    virtual const void *selectedFrame() const = 0;
    virtual int selectedFrameIndex() const = 0;
    // The call stack chooses a frame, and the variable views call it after they changed a
    // value, so that every debugger window shows what the target holds. The main window's
    // port chooses no frame yet and brings the windows up to date (updateDebugState).
    virtual void selectFrame(int index) = 0;
    // The threads window re-applies the debug state and refreshes every debugger window after
    // it switched to another thread's registers. The main window tells the debugger's display
    // windows through the DebugWindowEvents service: stopped (3) makes them rebuild, running
    // (2) tells them the target executes.
    virtual void updateDebugState() = 0;
    // The breakpoints window brings the current editor's breakpoint marks up to date (all:
    // every open editor) after it changed rows.
    virtual void updateEditor(bool all) = 0;
    // The breakpoints window and the quick watch: the name under which the debugger knows a
    // local source file; the file itself when there is no debugger or it does not know it.
    virtual Path debugFileName(const Path &localFile) const = 0;
    // The breakpoints window: the local file for a name the debugger knows; the name itself
    // when there is no mapping.
    virtual Path localFileName(const Path &debugFile) const = 0;
    // The memory and frame buffer windows: whether the debugger holds a connection to the
    // target. Not connected by default.
    virtual bool isTargetConnected() const = 0;
    // The memory windows and the watch window's timed refresh: whether another party holds
    // the target for now (a memory download, a flash programmer); they then read nothing.
    virtual bool isTargetAccessHeld() const = 0;
    // The memory window's export: a new, untitled binary editor, or null when the window
    // cannot make one.
    virtual BinaryEdit *createNewBinaryEdit() = 0;
    // The symbols, call graph and memory usage windows: the loaded executable of the active
    // project in the active configuration, kept until the next build; null when the active
    // project has no built output file. The main window keeps it: callers never delete it,
    // and may hold it only until they return to the event loop. The symbols window and the
    // call graph pass false, the memory usage window true (one loaded with false serves
    // either flag). The main window reads it through the LoadedExecutables service.
    virtual ExecutableFile *getExecutableFile(bool flag) = 0;
    // The symbols window: the code editor of a source file that debug information names, for
    // the executable of that name (empty: the loaded one), found among the open editors or
    // opened at the 1-based line; null when the file cannot be found.
    virtual CodeEdit *getDebugEditor(const QString &executable, const Path &file, int line) = 0;
    // The symbols window brings an editor forward.
    virtual void focusEdit(Edit *editor) = 0;
    // The symbols window starts a find in files of the request in the find window (its find
    // text, file types, flags and context).
    virtual void startFind(const FindParameters &request) = 0;
    // The variable views put the main window's shared action at a fixed entry of its action
    // table (383 and 387 to 393) into their context menus; null when it has none.
    virtual Q3Action *tableAction(int entry) const = 0;
};

// No main window: no frame, no target, no executable, no editors; file names map to
// themselves. Tests derive their fakes from it and override what they observe.
class NullDebuggerMainWindow : public DebuggerMainWindow
{
public:
    const void *selectedFrame() const override { return nullptr; }
    int selectedFrameIndex() const override { return -1; }
    void selectFrame(int index) override { Q_UNUSED(index) }
    void updateDebugState() override {}
    void updateEditor(bool all) override { Q_UNUSED(all) }
    Path debugFileName(const Path &localFile) const override { return localFile; }
    Path localFileName(const Path &debugFile) const override { return debugFile; }
    bool isTargetConnected() const override { return false; }
    bool isTargetAccessHeld() const override { return false; }
    BinaryEdit *createNewBinaryEdit() override { return nullptr; }
    ExecutableFile *getExecutableFile(bool flag) override
    {
        Q_UNUSED(flag)
        return nullptr;
    }
    CodeEdit *getDebugEditor(const QString &executable, const Path &file, int line) override
    {
        Q_UNUSED(executable)
        Q_UNUSED(file)
        Q_UNUSED(line)
        return nullptr;
    }
    void focusEdit(Edit *editor) override { Q_UNUSED(editor) }
    void startFind(const FindParameters &request) override { Q_UNUSED(request) }
    Q3Action *tableAction(int entry) const override
    {
        Q_UNUSED(entry)
        return nullptr;
    }
};

template<>
struct ServiceDefault<DebuggerMainWindow>
{
    using type = NullDebuggerMainWindow;
};
