#pragma once

#include "mainwindow/debugcommands.h"
#include "mainwindow/debugfileresolver.h"

#include <functional>

class AmbrelWindow;

namespace MainWindowDebug {

// The debug source file rules with the window's environment: the file system, the loaded
// solution, the search path option and the Locate and ignore questions.
class Files final : public DebugFileResolver::Host
{
public:
    explicit Files(AmbrelWindow *window)
        : resolver(*this)
        , m_window(window)
    {}

    bool exists(const Path &file) const override;
    Path projectFile(const Path &name) const override;
    QString solutionDirectory() const override;
    QString expandMacros(const QString &directory) const override;
    QStringList globalSearchPath() const override;
    bool ignoreMissingSources() const override;
    QString askForFile(const QString &caption, const QString &filter) override;
    int askIgnore(const QString &name) override;

    DebugFileResolver resolver;

private:
    AmbrelWindow *m_window;
};

// The debug command rules acting on the window.
class Commands final : public DebugCommands::Window
{
public:
    explicit Commands(AmbrelWindow *window)
        : rules(*this)
        , m_window(window)
    {}

    int state() const override;
    void setState(int state) override;
    bool isActionEnabled(int number) const override;
    bool isActionOn(int number) const override;
    void setActionOn(int number, bool on) override;
    void debugStart(int mode) override;
    void debugResume() override;
    void debugHalt() override;
    void debugStep(int into, bool instructionLevel) override;
    void debugStepOut() override;
    void selectFrame(int index) override;
    int selectedFrameIndex() const override;
    bool disassemblyFocused() const override;
    void processEvents() override;
    void updateDebugActions() override;
    bool isProgramRunning() const override;
    void interruptProgram() override;
    void endSession() override;
    void restartSession() override;
    void closeWindow() override;
    void refuse(const QString &reason) override;

    DebugCommands rules;
    // Ends the window's session with the report (the window sets it).
    std::function<void(const QString &report)> endDebugSession;

private:
    AmbrelWindow *m_window;
};

// True, with the user told why, when the window's program runs under the debugger: commands
// that would load or close a solution wait until it stopped.
bool refusedWhileProgramRuns(AmbrelWindow *window);

} // namespace MainWindowDebug
