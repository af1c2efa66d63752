/*
 * Declares the adapter that lets debugger views work with the main window through the
 * DebuggerMainWindow interface. It keeps no state besides the window pointer, so answers are
 * fetched anew on each call.
 */
#pragma once

#include "debugger/views/debuggermainwindow.h"

class AmbrelWindow;

namespace MainWindowPorts {

// The main window as the debugger's windows see it (DebuggerMainWindow): each operation
// forwards to the window.
class DebuggerPort final : public DebuggerMainWindow
{
public:
    explicit DebuggerPort(AmbrelWindow *window)
        : m_window(window)
    {}

    const void *selectedFrame() const override;
    int selectedFrameIndex() const override;
    void selectFrame(int index) override;
    void updateDebugState() override;
    void updateEditor(bool all) override;
    Path debugFileName(const Path &localFile) const override;
    Path localFileName(const Path &debugFile) const override;
    bool isTargetConnected() const override;
    bool isTargetAccessHeld() const override;
    BinaryEdit *createNewBinaryEdit() override;
    ExecutableFile *getExecutableFile(bool flag) override;
    CodeEdit *getDebugEditor(const QString &executable, const Path &file, int line) override;
    void focusEdit(Edit *editor) override;
    void startFind(const FindParameters &request) override;
    Q3Action *tableAction(int entry) const override;

private:
    // Borrowed, not owned: the port never deletes it. It is used without a null check, so it must
    // be valid and outlive the calls made here.
    AmbrelWindow *m_window;
};

} // namespace MainWindowPorts
