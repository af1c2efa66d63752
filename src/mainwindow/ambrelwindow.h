#pragma once

#include "compat/q3mainwindow.h"
#include "compat/q3ptrlist.h"
#include "foundation/path.h"
#include "mainwindow/buildcommands.h"
#include "mainwindow/editorregistry.h"
#include "mainwindow/sessionsettings.h"
#include "output/bookmark.h"
#include "properties/ambrelaction.h"
#include "properties/tool.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class AmbrelAction;
class AmbrelStatusBar;
class AmbrelSplitter;
class AmbrelToolBar;
class BinaryEdit;
class Bookmark;
class BuildLog;
class CodeEdit;
class Edit;
class OutlineWindow;
class OutputWindow;
class PerspectiveController;
class Q3ComboBox;
class QAbstractButton;
class Q3Action;
class ProjectElement;
class QLabel;
class QMenu;
class QSplitter;
class Tool;
class WindowGroup;
class WindowsWindow;

namespace MainWindowPorts {
class Ports;
}
class BuildCommandsState;

// The environment's main window. Exactly one exists (mainWindow); the layers below reach it
// through their role interfaces, which small adapters forward to this window. It owns the
// open editors, the window groups that stack editors and dock windows, the tool bars, the
// status bar and the numbered action table (actiontable.h). Its slots are thin: state and
// rules live in helpers (EditorRegistry, SessionSettings, WindowGroupState, the status
// message keeper) that are tested without widgets.
class AmbrelWindow : public Q3MainWindow
{
    Q_OBJECT
    Q_PROPERTY(
            QString buildConfiguration READ buildConfigurationText WRITE setBuildConfigurationText)
    Q_PROPERTY(QString activeProject READ activeProjectText WRITE setActiveProjectText)
    Q_PROPERTY(QString fileDialogInitialDirectory MEMBER m_fileDialogInitialDirectory)
    Q_PROPERTY(QString fileDialogDefaultFilter MEMBER m_fileDialogDefaultFilter)
    Q_PROPERTY(QString debugSearchPath MEMBER m_debugSearchPath)
    Q_PROPERTY(QString debugSearchFileMap MEMBER m_debugSearchFileMap)
    Q_PROPERTY(
            QStringList sessionSettings READ sessionSettingEntries WRITE setSessionSettingEntries)

public:
    // What the program asks of the window when it makes it.
    struct Options
    {
        // The GUI description with the menus, tool bars and the action table; none when empty.
        QString guiDescriptionFile;
        // Whether the crash-test commands act.
        bool crashTests;
    };

    explicit AmbrelWindow(const Options &options);
    ~AmbrelWindow() override;

    // The run state: 0 idle, 1 busy, 2 the debugged program runs, 3 it is stopped.
    int runState() const { return m_state; }
    virtual void setState(int state);
    void refreshState();
    bool isDisplayEnabled() const { return m_displayEnabled; }
    void setDisplayEnabled(bool enabled);
    int selectedFrameIndex() const { return m_selectedFrameIndex; }
    bool compactMode() const { return m_compactMode; }
    bool restartRequested() const { return m_restartRequested; }

    // Finding the editor to act on; null when nothing qualifies.
    QWidget *proxyFocusWidget() const;
    QWidget *currentWindow(bool inEditorGroup) const;
    Edit *currentEdit(bool inEditorGroup) const;
    CodeEdit *currentCodeEdit(int mode = 1) const;
    static WindowGroup *windowGroup(QWidget *widget);

    // The open editors.
    void codeEdits(Q3PtrList<CodeEdit> &list) const;
    QList<CodeEdit *> codeEditList() const;
    void editors(Q3PtrList<Edit> &list) const;
    QList<Edit *> editorList() const;
    QList<QWidget *> editWindows() const;
    Edit *findEditor(const Path &file) const;
    CodeEdit *findOpenEditor(const QString &fileName, int kind) const;
    const EditorRegistry &editorRegistry() const { return m_editors; }

    // Making and registering editors.
    void addEditor(QWidget *editor, WindowGroup *group);
    BinaryEdit *newBinaryEdit();
    BinaryEdit *createNewBinaryEdit();
    CodeEdit *createNewTextEdit(const QString &pattern);
    // Opens a file in a code editor, or brings forward the editor that has it open; null
    // when the file cannot be read (the reason goes to the status bar).
    CodeEdit *openTextFile(const Path &file);
    // Opens the solution file through the project explorer; false when it did not load.
    bool openSolution(const QString &file);
    // Opens what the command line names: solutions and files. Each one that cannot be opened
    // is reported in the status bar and the log; the rest still open.
    void openCommandLine(const QStringList &paths);
    void removeEditor(Edit *editor);

    // Session settings.
    QString getSessionSetting(const QString &name, const QString &defaultValue) const;
    void setSessionSetting(const QString &name, const QString &value);
    void removeSessionSetting(const QString &name);

    // Output panes (the output window's named views).
    void addOutputPane(QObject *pane, const QString &title, const QList<Q3Action *> &actions);
    BuildLog *mainBuildLog() const;

    // The external tools and the web searches the tools set-up gives the window, and what the
    // tools act on: a location, or a project element in the active configuration. The external
    // tools menu offers the tools that are enabled for it.
    void setExternalTools(const QList<Tool *> &first, const QList<Tool *> &second);
    void setWebSearchActions(const QList<AmbrelAction *> &actions);
    void setExternalToolsLocation(const Bookmark &location);
    void setExternalToolsProjectElement(ProjectElement *element);
    QMenu *externalToolsMenu() const { return m_externalToolsMenu; }
    bool hasWebSearchActions() const;
    void populateWebSearchMenu(QMenu *menu);
    // The build log of the code formatter tool (the first of the first tools list), or null.
    BuildLog *codeFormatterLog() const;
    // Hides the drop-down of the menu bar's active item, if one is open.
    void hideActiveMenu();

    AmbrelStatusBar *ambrelStatusBar() const { return m_statusBar; }
    WindowGroup *editorGroup() const { return m_editorGroup; }
    WindowGroup *oppositeEditorGroup() const { return m_oppositeEditorGroup; }
    // The dock site of that object name, or null.
    WindowGroup *dockSite(const QString &name) const;
    WindowsWindow *windowsWindow() const;
    OutputWindow *outputWindow() const;
    QString currentPerspective() const;
    QList<QAction *> windowActions() const;
    QAction *noWindowsAction() const;

    // The window's main layout: which dock window goes where first, in the Standard perspective.
    void dockWindow(QWidget *window, const QString &site, int state);

    // Perspectives: the built-in ones ("Welcome", "Standard", "Debug"), then the user's, then
    // "Hide Docks" when it has a button.
    QStringList perspectiveNames() const;
    // What the window lays out per perspective: its groups, dock windows, tool bars,
    // splitters and floating frames.
    PerspectiveController perspectiveController() const;
    // Closes the editors (each asks about its unsaved changes) and the solution; false when
    // something stayed open. The verb names what needs it.
    bool closeSolution(const QString &verb);

    // Builds (ambrelwindow_build.cpp). The active configuration; the solution's first when
    // none was chosen.
    QString buildConfiguration() const;
    int lastBuildResult() const;
    // One build run over the element; true when it was up to date or complete.
    bool runBuild(ProjectElement *element,
                  bool batch,
                  bool rebuild,
                  bool force,
                  bool withDependencies,
                  bool full,
                  bool memorySummary,
                  bool plainSuccessRow);
    void cleanBuild(ProjectElement *element, bool batch, bool withDependencies);
    void exportBuildCommands(ProjectElement *element, bool batch);
    void exportMakefile(ProjectElement *element);
    // Adds the memory summary row of the element's built program; false with the reason in
    // the build log when the program could not be read.
    bool addMemorySummary(ProjectElement *element, const QString &configuration);
    const BuildCommands::Options &buildOptions() const;
    void setBuildOptions(const BuildCommands::Options &options);
    BuildCommands::StatusSlots buildStatusSlots() const;
    // Whether a build, clean or export is running.
    bool isBuilding() const;

    // One checkable button per perspective name.
    QMap<QString, QAbstractButton *> perspectiveButtons;
    // Shows the current perspective and switches to the one chosen.
    Q3ComboBox *perspectiveChooser = nullptr;
    // Lists every perspective when it opens.
    QMenu *activePerspectiveMenu = nullptr;

signals:
    void message(const QString &text);
    void invalidateDisplayWindows();
    void invalidateMemoryWindows();
    void preConnect();
    void onConnect();
    void onDisconnect();
    void startingDebugger(ProjectElement *project, const QString &configuration);
    void switchingDebugger(ProjectElement *project, const QString &configuration);
    void stoppingDebugger();
    void startingExecution();
    void solutionLoaded(const Path &solution);
    void fileLinesChanged(const Path &file, int line, int delta);
    void fileSaved(const Path &file);
    void installedPackagesChanged();
    void onDebugRun();
    void onDebugStop();
    void onShow();
    void currentCodeEditChanged(CodeEdit *editor);
    void sessionSettingChanged(const QString &name, const QString &value);

public slots:
    void showStatusBarMenu(const QPoint &position);
    void saveSettings();
    void editorNextClicked();
    void editorPrevClicked();
    void windowCloseFocused();
    void windowCloseAllClicked();
    void exit();
    void focusWindow(QWidget *window);
    void focusEdit(Edit *editor);
    void showWindow(QWidget *window);
    void showWindow(QWidget *window, bool focus);
    void hideWindow(QWidget *window);
    void toggleWindow(QWidget *window);
    void editorRenamed(Edit *editor);
    void editorSaved(Edit *editor);
    void editorDestroyed(QObject *object);
    void editorFocused();
    void editorFocused(Edit *editor);
    void editorLinesChanged(int line, int delta);
    void selectEditorByIndex();
    void updateEditInfo();
    void updateEditInfo(Edit *editor);
    void refreshWindowActions(Edit *current);
    void focusWindowsWindow();
    void showMessage(const QString &text);
    // Opens the bookmark's file at its line and column (1-based), or follows its address.
    void locateBookmark(const Bookmark &bookmark);
    // Opens the file in a code editor at the 1-based line and column; the editor or null.
    CodeEdit *locateTextEditor(const Path &file, int line, int column);
    void fileOpenClicked();
    void fileSaveClicked();
    void fileSaveAsClicked();
    void fileSaveAndCloseClicked();
    void copyFullPath();
    void singleDocumentButton();
    void multipleDocumentButtons();
    void windowSwitchClicked();
    void fileOpenSolutionClicked();
    void crashTestClicked();
    void crashTest2Clicked();
    void aboutClicked();
    // Saves the splitter sizes of the current perspective and lays the window out as the
    // named one was left; nothing while the display is disabled or for the current one.
    void setPerspective(const QString &name);
    // For a perspective button: switches to the button's perspective, then shows the
    // dashboard (Welcome), steps (Debug) or stops the debugger (Standard).
    void setPerspective();
    void activePerspectiveMenuAboutToShow();
    void activePerspectiveSelected(int id);
    void viewToggleDocks();
    void reverseLayout();
    void restoreDefaultEnvironmentSettingsClicked();
    void restoreDefaultWindowSettingsClicked();
    bool build(int action);
    bool build(int action, bool memorySummary, bool plainSuccessRow);
    // Builds the project file of the current code editor on its own.
    bool compileFileClicked();
    void cancelBuild();
    void cancelOperation();
    void enableBackgroundBuild();
    void clearAndShowBuildLog();
    void setBuildErrorCounts(int errors, int warnings, int notes);

protected:
    // Asked before every build action; false refuses it.
    virtual bool aboutToBuild(int action, bool memorySummary, bool plainSuccessRow);

    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildFrame();
    void buildActions(const QString &guiDescriptionFile);
    void buildMenusAndToolBars();
    void buildStatusBar();
    void buildDockWindows();
    void placeOnScreen();
    void buildPerspectiveControls();
    // Every perspective there can be now, "Hide Docks" included.
    static QStringList knownPerspectives();
    void restoreLayout();
    // Asks, closes the solution, runs the reset and restarts the environment.
    void restoreDefaults(const QString &heading, const QString &text, void (*reset)());
    void buildBuildCommands();
    ProjectElement *buildTarget(BuildCommands::Target target) const;
    void registerPorts();
    void withdrawPorts();
    QAction *makeWindowAction(int number);
    BinaryEdit *makeBinaryEdit(const Path &file);
    // An error for the status bar and the log.
    void reportError(const QString &text);
    // Whether the file can be read; when not, the reason is reported.
    bool isReadableOrReported(const Path &file);

    EditorRegistry m_editors;
    SessionSettings m_sessionSettings;
    // The code editor currentCodeEditChanged last announced. Kept as a QObject: the editor's
    // destroyed signal compares it when the object is no CodeEdit any more.
    QPointer<QObject> m_lastCodeEdit;
    int m_editorListChanges = 0;
    int m_state = 0;
    bool m_displayEnabled = true;
    int m_selectedFrameIndex = -1;
    bool m_compactMode = false;
    bool m_restartRequested = false;
    bool m_exitRequested = false;
    bool m_crashTests = false;
    // Whether the splitters got their sizes on the first show.
    bool m_layoutRestored = false;
    QString m_buildConfiguration;
    QString m_activeProject;
    QString m_fileDialogInitialDirectory;
    QString m_fileDialogDefaultFilter;
    QString m_debugSearchPath;
    QString m_debugSearchFileMap;
    QString m_solutionPath;

    WindowGroup *m_editorGroup = nullptr;
    WindowGroup *m_oppositeEditorGroup = nullptr;
    QList<WindowGroup *> m_dockSites;
    QSplitter *m_mainSplitter = nullptr;
    AmbrelStatusBar *m_statusBar = nullptr;
    QLabel *m_caretPositionField = nullptr;
    QLabel *m_insertModeField = nullptr;
    QLabel *m_readOnlyField = nullptr;
    QList<AmbrelToolBar *> m_toolBars;
    // The dock windows the start-up owns: the window gives them back when it goes.
    QList<QPointer<QWidget>> m_borrowedWindows;
    // Every dock window the perspectives place.
    QList<QPointer<QWidget>> m_placedWindows;
    QPointer<OutputWindow> m_outputWindow;
    QPointer<BuildLog> m_buildLog;
    QPointer<WindowsWindow> m_windowsWindow;
    QPointer<OutlineWindow> m_outlineWindow;
    QObject *m_actionParent = nullptr;
    QList<QAction *> m_windowActions;
    QAction *m_noWindowsAction = nullptr;
    QMenu *m_windowMenu = nullptr;
    QList<QPointer<Tool>> m_externalToolLists[2];
    Bookmark m_toolsLocation;
    QList<QPointer<AmbrelAction>> m_webSearchActions;
    ProjectElement *m_toolsElement = nullptr;
    QMenu *m_externalToolsMenu = nullptr;
    QStringList m_guiErrors;
    std::unique_ptr<MainWindowPorts::Ports> m_ports;
    std::unique_ptr<BuildCommandsState> m_build;

    // The property accessors.
    QString buildConfigurationText() const { return m_buildConfiguration; }
    void setBuildConfigurationText(const QString &text) { m_buildConfiguration = text; }
    QString activeProjectText() const { return m_activeProject; }
    void setActiveProjectText(const QString &text) { m_activeProject = text; }
    QStringList sessionSettingEntries() const { return m_sessionSettings.entries(); }
    void setSessionSettingEntries(const QStringList &entries)
    {
        m_sessionSettings.setEntries(entries);
    }
};

// The one main window; null before it is made and after it is gone.
extern AmbrelWindow *mainWindow;
