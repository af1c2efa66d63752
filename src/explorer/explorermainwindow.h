#pragma once

// What the project explorer (its window, its dialogs and choosers) needs of the main window,
// which lives in a layer above it. The main window implements ExplorerMainWindow in an adapter
// and registers it with Service<ExplorerMainWindow> (foundation/service.h) when it is made, and
// withdraws it when it goes. Until then get() answers with NullExplorerMainWindow, which keeps
// no commands, opens through the shared core and shows nothing. The shared core of the window
// (its widget, the status bar, the debug state, opening files, the active project and
// configuration) stays in MainWindowInterface (widgets/mainwindowinterface.h).

#include "foundation/path.h"
#include "foundation/service.h"

#include <QString>

class CodeEdit;
class Edit;
class ProjectElement;
class QWidget;

class ExplorerMainWindow
{
public:
    virtual ~ExplorerMainWindow();

    // Project system, builders and choosers.
    // The configuration chooser makes another configuration the active one.
    virtual void setBuildConfiguration(const QString &name) = 0;
    // The explorer offers to install the packages the solution needs after project properties
    // change.
    virtual void checkPackageDependencies() = 0;
    // The project explorer made another project active (null for none).
    virtual void activeProjectChanged(ProjectElement *project) = 0;
    // What the external tools act on: the explorer's selected file.
    virtual void setExternalToolsLocation(const Path &file) = 0;
    // The explorer re-applies the enabled state of the debug commands.
    virtual void updateDebugActions() = 0;
    // The main action table, addressed by its fixed entry numbers: enables an entry, or sets
    // the text argument its caption is formed with. The explorer keeps the row commands
    // (180, 182, 185, 189, 205) and the two project-naming entries (351, 357) up to date.
    virtual void setActionEnabled(int entry, bool enabled) = 0;
    virtual void setActionTextArgument(int entry, const QString &argument) = 0;
    // Checks or unchecks a toggle entry without running its command (the explorer keeps entry
    // 229, the properties toggle, in step with the perspective).
    virtual void setActionChecked(int entry, bool checked) = 0;
    // The explorer's commands act on the window group's current window (an editor or dock
    // window), or null.
    virtual QWidget *currentWindow() const = 0;
    // The explorer's open-with commands: whether an external editor is configured, and
    // opening a file with it.
    virtual bool externalEditorSpecified() const = 0;
    virtual void openWithExternalEditor(const Path &file) = 0;
    // The explorer runs a file (a script) the way the run command does.
    virtual void runFile(const Path &file) = 0;
    // The explorer opens the file in the editor of that kind (a file's open-with setting); an
    // empty kind leaves the choice to the file's type, as MainWindowInterface::openFile does.
    virtual void openFileWithEditor(const Path &file, const QString &editorKind) = 0;
    // The explorer's edit command runs the edit handler of the file's type.
    virtual void editFile(const Path &file, bool flag) = 0;
    // The explorer opens the file in a text editor docked into the window group the main
    // window keeps for quick views, and focuses it.
    virtual void quickView(const Path &file) = 0;
    // The explorer re-applies the current debug state after it removed a row.
    virtual void refreshState() = 0;

    // The project explorer's files: a dropped solution, and the files it rewrites.
    // The solution list opens a solution file dropped on the explorer.
    virtual void openSolution(const QString &filePath) = 0;
    // The explorer posts it after it rewrote a file the solution is made from (its CMake
    // lists or device-tree overlay): the window reads the open solution again.
    virtual void reloadProject() = 0;
    // The explorer makes the open editor of a file it rewrote, if any, load it again.
    virtual void reloadEditor(const Path &file) = 0;

    // Solutions: the project explorer's opening, saving and reloading.
    // Before a solution is loaded: clears the main build log and brings the transcript window
    // forward when the setting asks for it.
    virtual void clearAndShowBuildLog() = 0;
    // Opens the file in a code editor as MainWindowInterface::openTextFile does with no codec
    // and no picture, and returns that editor; null when none was opened (the explorer then
    // marks no line).
    virtual CodeEdit *openCodeEditor(const Path &file) = 0;
    // The open editor of the file (a code or binary editor), or null; the explorer saves it
    // before source control compares or merges the file.
    virtual Edit *findEditor(const Path &file) const = 0;
    // After a failed load the explorer brings the output window forward with its "Output"
    // view.
    virtual void showOutputView() = 0;
    // The new project dialog's link to the package manager: opens it to install packages.
    virtual void installPackages() = 0;

    // Explorer source control.
    // Records the argument registered for an action-table entry: its menu text becomes the
    // part before U+21E5, then U+21E5 and the argument when that is not empty. The explorer
    // empties it for the source-control entries 421 to 477.
    virtual void registerActionArgument(int entry, const QString &argument) = 0;
    // The explorer's source-control merge (and the window's extra commands): the merged file
    // replaced the one on disk, so every open editor reloads what changed under it.
    virtual void refreshEditors() = 0;
};

// No main window: no commands, no current window, no external editor, nothing reloaded or
// shown. Opening a file with an editor kind, or in a code editor, goes to the shared core's
// openFile and openTextFile (nothing, unless a fake answers them). Tests derive their fakes
// from it and override what they observe.
class NullExplorerMainWindow : public ExplorerMainWindow
{
public:
    void setBuildConfiguration(const QString &name) override { Q_UNUSED(name) }
    void checkPackageDependencies() override {}
    void activeProjectChanged(ProjectElement *project) override { Q_UNUSED(project) }
    void setExternalToolsLocation(const Path &file) override { Q_UNUSED(file) }
    void updateDebugActions() override {}
    void setActionEnabled(int entry, bool enabled) override
    {
        Q_UNUSED(entry)
        Q_UNUSED(enabled)
    }
    void setActionTextArgument(int entry, const QString &argument) override
    {
        Q_UNUSED(entry)
        Q_UNUSED(argument)
    }
    void setActionChecked(int entry, bool checked) override
    {
        Q_UNUSED(entry)
        Q_UNUSED(checked)
    }
    QWidget *currentWindow() const override { return nullptr; }
    bool externalEditorSpecified() const override { return false; }
    void openWithExternalEditor(const Path &file) override { Q_UNUSED(file) }
    void runFile(const Path &file) override { Q_UNUSED(file) }
    void openFileWithEditor(const Path &file, const QString &editorKind) override;
    void editFile(const Path &file, bool flag) override
    {
        Q_UNUSED(file)
        Q_UNUSED(flag)
    }
    void quickView(const Path &file) override { Q_UNUSED(file) }
    void refreshState() override {}
    void openSolution(const QString &filePath) override { Q_UNUSED(filePath) }
    void reloadProject() override {}
    void reloadEditor(const Path &file) override { Q_UNUSED(file) }
    void clearAndShowBuildLog() override {}
    CodeEdit *openCodeEditor(const Path &file) override;
    Edit *findEditor(const Path &file) const override
    {
        Q_UNUSED(file)
        return nullptr;
    }
    void showOutputView() override {}
    void installPackages() override {}
    void registerActionArgument(int entry, const QString &argument) override
    {
        Q_UNUSED(entry)
        Q_UNUSED(argument)
    }
    void refreshEditors() override {}
};

template<>
struct ServiceDefault<ExplorerMainWindow>
{
    using type = NullExplorerMainWindow;
};
