#pragma once

#include "codemodel/codemodelrecords.h"
#include "compat/q3mainwindow.h"
#include "compat/q3ptrlist.h"
#include "editors/edit.h"
#include "foundation/path.h"
#include "mainwindow/buildcommands.h"
#include "mainwindow/editorregistry.h"
#include "mainwindow/filetypes.h"
#include "mainwindow/linkrouter.h"
#include "mainwindow/sessionsettings.h"
#include "mainwindow/sourcecontrolcommands.h"
#include "output/bookmark.h"
#include "properties/ambrelaction.h"
#include "properties/tool.h"

#include <QList>
#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class AmbrelAction;
class AmbrelWindowLinks;
class QDomDocument;
class QLineEdit;
struct DownloadInfo;
class BrowserPage;
class AmbrelStatusBar;
class SessionParticipant;
class AmbrelSplitter;
class AmbrelToolBar;
class BinaryEdit;
class Bookmark;
class BuildLog;
class CodeEdit;
class DebugCommands;
class DebugFileResolver;
class DebugTarget;
class DiagnosticParser;
class Edit;
class EnvironmentOptionsDialog;
class ExecutableFile;
class FindWindow;
class GdbDebugSession;
struct FindParameters;
struct Frame;
class OutlineWindow;
class TerminalEmulatorWindow;
class OutputWindow;
class PackageUpdateIcon;
class PerspectiveController;
class Q3ComboBox;
class QComboBox;
class QAbstractButton;
class QAction;
class Q3Action;
class HelpCommands;
class ProjectElement;
class ProjectItem;
class PropertyValueList;
class Q3ListViewItem;
class URLInterface;
class QPrinter;
class QLabel;
class QMenu;
class QSplitter;
class ReleaseUpdateIcon;
class QTimer;
class Tool;
class WindowGroup;
class WindowsWindow;

namespace MainWindowPorts {
class Ports;
}
namespace MainWindowDebug {
class Commands;
class Files;
} // namespace MainWindowDebug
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
    Q_PROPERTY(QStringList debugSearchPath READ debugSearchPath WRITE setDebugSearchPath)
    Q_PROPERTY(QStringList debugSearchFileMap READ debugSearchFileMap WRITE setDebugSearchFileMap)
    Q_PROPERTY(
            QStringList sessionSettings READ sessionSettingEntries WRITE setSessionSettingEntries)

public:
    // What the program asks of the window when it makes it.
    struct Options
    {
        // The GUI description with the menus, tool bars and the action table; none when empty.
        QString guiDescriptionFile;
        // Whether the crash-test commands act.
        bool crashTests = false;
        // The perspective to open in, when it is known, instead of the one the window was
        // left in; it is remembered as the last one.
        QString startPerspective;
        // Whether the dock windows that the perspective the window opens in hides are left out
        // of the window as it is made, a kind at a time (the debugger's windows; the outline,
        // source browser, find, references and terminal windows) when it hides every one of
        // that kind; buildDeferredWindows() makes them.
        bool deferHiddenWindows = false;
    };

    explicit AmbrelWindow(const Options &options);
    using Q3MainWindow::setVisible;
    ~AmbrelWindow() override;

    // Makes the windows that the window was made without (Options::deferHiddenWindows) and
    // places them as the perspectives have them; nothing when they exist. The program calls it
    // once the window is first painted; whatever needs them before calls it too.
    void buildDeferredWindows();

    // The run state: 0 idle, 1 busy, 2 the debugged program runs, 3 it is stopped.
    int runState() const { return m_state; }
    virtual void setState(int state);
    void refreshState();
    bool displayEnabled() const { return m_displayEnabled; }
    void setDisplayEnabled(bool enabled);
    int selectedFrameIndex() const { return m_selectedFrameIndex; }
    bool compactMode() const { return m_compactMode; }
    bool restartRequested() const { return m_restartRequested; }

    // The debugger (ambrelwindow_debug.cpp): one gdb session at a time. debugTarget is null
    // while no session runs; a session that fails or ends is reported and the window returns
    // to state 0.
    virtual DebugTarget *debugTarget() const;
    virtual QString debugSessionKey() const;
    virtual void debugStart(ProjectElement *project, const QString &configuration, int mode);
    virtual void debugExecute(ProjectElement *project, const QString &configuration);
    virtual void debugVerify(ProjectElement *project, const QString &configuration);
    virtual void debugResume();
    virtual void debugHalt();
    virtual void debugStep(int into, bool instructionLevel);
    virtual void debugStepOut(Frame *frame);
    virtual QString symbolFileFilter() const;

    // The active project's built program (ambrelwindow_executables.cpp), read once and kept
    // until the next complete build. A reduced read (headers and symbol tables alone) serves
    // only reduced requests; a full one serves both. Null without a built program.
    ExecutableFile *getExecutableFile(bool reduced);
    // Releases the kept program and has the symbols, call graph and memory usage windows
    // read it again.
    void invalidateExecutableFile();
    virtual ExecutableFile *loadExecutable(const Path &file, bool reduced);
    virtual void releaseExecutable(ExecutableFile *file);
    // The active project's output file in the active configuration; empty when it has none.
    QString activeOutputFile() const;
    // The back end's handle of the selected frame; null unless stopped with a frame chosen.
    const void *selectedFrameHandle() const;
    // Debug source files: the local file of a debugger's name and back.
    Path getLocalFileName(const Path &debugName);
    Path getDebugFileName(const Path &localFile);
    // While debugging, an editor without the debugger's name of its file is given it.
    void giveDebugFileName(CodeEdit *editor);
    bool findInSearchPath(const Path &debugName, const QStringList &directories, Path &found);
    CodeEdit *findDebugEditor(const QString &debugName) const;
    CodeEdit *getDebugEditor(const QString &debugNameText, const Path &debugName, int line);
    void clearExecutionMarks();
    DebugFileResolver &debugFileResolver() const;
    // Loads the file's symbols at the address the expression gives, evaluated in the selected
    // frame; a bad expression is reported in the status bar and loads nothing.
    void loadSymbolsAt(const Path &file, const QString &address);
    // The explorer's active project; null without one.
    ProjectElement *activeProjectElement() const;
    // The program's current target device: the active project's in the active configuration;
    // empty without one.
    QString currentDeviceName() const;
    // The diagnostics reader an export builder takes over: the compilers' messages are read as
    // a build reads them.
    virtual std::unique_ptr<DiagnosticParser> createExportHelper();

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
    // Opening files (ambrelwindow_files.cpp). Each returns the editor that shows the file, or
    // null: a file that cannot be read is reported in the status bar, and a file open in
    // another kind of editor is not opened a second time (a message says so and that editor
    // comes forward). An open code editor of the file is brought forward and returned.
    CodeEdit *openTextFile(const Path &file,
                           Edit::ModState state = Edit::Modifiable,
                           const QString &codecName = QString(),
                           const QPixmap &icon = QPixmap(),
                           WindowGroup *group = nullptr);
    BinaryEdit *openBinaryFile(const Path &file,
                               Edit::ModState state = Edit::Modifiable,
                               const QPixmap &icon = QPixmap(),
                               WindowGroup *group = nullptr);
    // Opens the file the way its document type says; text without a registered type.
    Edit *openFile(const Path &file, Edit::ModState state = Edit::Modifiable);
    // The open-with commands: "Text Editor", "Binary Editor", "Web Browser", "Run File",
    // anything else the default. Only the last two return an editor.
    Edit *openFile(const Path &file, const QString &editorKind);
    Edit *editFile(const Path &file);
    void runFile(const Path &file);
    // The load and build of the file's document type; a file whose type has none is refused
    // with a note in the status bar. False when nothing was done or it failed. No command of
    // the window loads or builds a file through its type: the commands name their solution
    // (Open Solution, the dashboard, links) or build the loaded one (the Build menu), and the
    // document types offer open, edit and run; these serve the solution type's handler.
    bool loadFile(const Path &file);
    bool buildFile(const Path &file);
    // The script runner, for an editor's text under its file name: the file's type runs the
    // file; no type has an engine that runs a text, so an unsaved text is not what runs.
    void runScript(const Path &file, const QString &text);
    // The document types (ambrelwindow_filetypes.cpp): the type of a file, or null.
    FileType *fileTypeFor(const Path &file) const { return m_fileTypes.fileTypeFor(file); }
    const FileTypeTable &fileTypeTable() const { return m_fileTypes; }
    static bool isObjectFile(const QString &name);
    // Where the open dialogs start: the current code editor's folder, the active project's,
    // the solution's, else the home folder.
    QString openStartFolder() const;
    // Saves every modified editor, going on past a failure; true when every save succeeded.
    // The files that could not be saved are named in the status bar.
    bool saveAll();
    // Closes the widgets in order, stopping at the first that refuses.
    bool closeWindows(const QList<QWidget *> &windows);
    void pasteText(const QString &text);

    // Code navigation (ambrelwindow_navigation.cpp): the code model's inputs for an editor,
    // the compiler arguments and the unsaved buffers (the editor's first).
    QStringList codeModelArguments(CodeEdit *editor) const;
    CodeModelUnsavedFiles unsavedFiles(CodeEdit *editor) const;
    // The widget, or its nearest parent, whose class has the slot ("1cut()": a code
    // character, then the signature), starting from the focus widget and ending before the
    // main window, which hands such commands on; null for none.
    static QWidget *findSlotReceiver(const char *slot);
    bool externalEditorSpecified() const;
    bool openWithExternalEditor(const Path &file);
    void externalBrowserShowURL(const QString &url);
    // The web address of a topic key ("faq", "support", "packages") in the external browser.
    void externalBrowserShowRedirect(const QString &key);

    // The web browser (ambrelwindow_links.cpp): its page, made (with the web views module) by
    // the first call, null before the dock windows are made and without the module; the
    // address shown and the back (most recent first) and forward histories.
    BrowserPage *browserPage();
    QString currentBrowserAddress() const;
    QStringList browserBackHistory() const;
    QStringList browserForwardHistory() const;
    // Enables browse forward and back by whether their histories hold addresses.
    void updateBrowseActions();
    // Follows an address as the origin allows: the user's own (his bookmarks and histories)
    // may name local files anywhere and run any command; only the environment's own pages run
    // commands (those that show a window or a dialog), other pages and feeds none.
    void followAddress(const QString &address, LinkRouter::Origin origin);

    // Solutions and sessions (ambrelwindow_solutions.cpp). Loads the solution, closing the
    // one loaded (or the loose editors) first and restoring its session; false when nothing
    // was loaded (the reason is shown). A call made while a solution loads is ignored.
    bool openSolution(const QString &file);
    // With keepEditors the open editors stay (a reload, a new project that may hold their
    // files); the one before closes its solution only.
    bool openSolution(const QString &file, bool keepEditors);
    QString solutionPath() const { return m_solutionPath; }
    // The session file of the loaded solution; empty without one.
    QString sessionFilePath() const;
    // Writes the session; true when written (or nothing is loaded), false when the user chose
    // to ignore a failure. Throws AmbrelCancelException when the user cancels.
    bool saveSession();
    // Empties the window before a load without a solution; false when the user cancelled.
    bool closeAllEditors(bool displayEnabled);
    // Asks in one box about the editors' unsaved edits (with one alone only when evenOne):
    // Save All saves them, Save None lets them go; false for Cancel or a save that failed,
    // with every editor as it was.
    bool settleUnsavedEdits(const QList<Edit *> &editors, bool evenOne);
    // The session's participants by element name: the windows that keep part of a session.
    QMap<QString, SessionParticipant *> sessionParticipants() const;
    // After the session's properties are read: the stored configuration and active project.
    void resetActiveProject();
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
    bool closeSolution(const QString &verb, bool keepEditors = false);
    // Unsaved changes to the solution's files: asks, as an editor does, to save them, discard
    // them or cancel; false when the user cancelled or the save failed.
    // The verb ("Close", "Restarting") names, as the box's caption, why the solution goes.
    bool maybeSaveSolution(const QString &verb = QString());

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
    // Why the program a build made cannot be read for its memory summary; empty when it can,
    // or when the element has no program to sum up.
    QString memorySummaryFailure(ProjectElement *element, const QString &configuration) const;
    const BuildCommands::Options &buildOptions() const;
    void setBuildOptions(const BuildCommands::Options &options);
    BuildCommands::StatusSlots buildStatusSlots() const;
    // Whether a build, clean or export is running.
    bool isBuilding() const;
    // Whether a program that Execute started still runs in the Terminal Emulator's console;
    // Stop (the debugger's) ends it.
    bool isExecuting() const;

    // One checkable button per perspective name.
    QMap<QString, QAbstractButton *> perspectiveButtons;
    // Shows the current perspective and switches to the one chosen.
    Q3ComboBox *perspectiveChooser = nullptr;
    // Lists every perspective when it opens.
    QMenu *activePerspectiveMenu = nullptr;
    // The active build configuration, and the menus that choose it and the active project.
    QComboBox *configurationChooser = nullptr;
    QMenu *activeConfigurationMenu = nullptr;
    QMenu *activeProjectMenu = nullptr;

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
    // Emit invalidateDisplayWindows() and invalidateMemoryWindows(), for callers that hold
    // the window only as a receiver.
    void emit_invalidateDisplayWindows() { emit invalidateDisplayWindows(); }
    void emit_invalidateMemoryWindows() { emit invalidateMemoryWindows(); }
    // While the program stands still: its innermost frame is selected and shown again, as after
    // a stop (another thread chosen, registers written). Nothing in the other states.
    void updateTargetFrame();
    // The same once the events queued now are handled: several asks make one update. Nothing
    // here calls it: gdb runs the program in all-stop mode, so a running program has no frame
    // to read and nothing updates one periodically; each stop selects its frame at once
    // (debugOutcome). It stays a slot for scripts and menus that name it.
    void updateTargetFrameFromTimer();
    void showStatusBarMenu(const QPoint &position);
    void saveSettings();
    void editorNextClicked();
    void editorPrevClicked();
    // The next and previous window of the group that holds the focus (the editor group when
    // none does), in the order of its tabs; the window comes forward with the focus.
    void editorNextTabClicked();
    void editorPrevTabClicked();
    // The window switcher, starting on the least recently used window.
    void windowSwitchPreviousClicked();
    // Lays the current perspective out as it first was: its remembered placements, tool bars,
    // frames and splitter sizes are forgotten.
    void windowResetLayout();
    void windowCloseFocused();
    void windowCloseAllClicked();
    // Closes the editors of both editor groups that hold no unsaved edits.
    void closeAllUneditedWindows();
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
    CodeEdit *goToBookmark(const Bookmark &bookmark, const QString &text);
    CodeEdit *goToBookmark(const Bookmark &bookmark);
    // Records where the user stands as a waypoint, then goes to the bookmark.
    CodeEdit *goToBookmarkWithSnapback(const Bookmark &bookmark);
    CodeEdit *goToBookmarkWithSnapback(const Bookmark &bookmark, const QString &text);
    void waypointSnapPoint();
    void waypointBack();
    void waypointForward();
    // The next and previous location of the output window, once a build has run
    // (ambrelwindow_locate.cpp); nothing before.
    void locateNext();
    void locatePrevious();
    // Opens the user's tools list, writing the starter list first when there is none.
    void openToolsDotXML();

    // The internal link dispatcher and the web browser (ambrelwindow_links.cpp). An address
    // that a page, a feed or a script hands in is refused, with a note, when it is too long,
    // of an unknown kind, or names a file outside the installation, the packages, the user's
    // data and the solution. focusURL follows the environment's own address (its help
    // commands, the browser's back, forward, refresh and home); linkClicked a link of the page
    // the browser shows, which runs a command only when that page is the environment's own.
    void focusURL(const QString &address);
    void linkClicked(const QString &address);
    // A link of the environment's own lists (histories, favourites, the dashboard, its own
    // help contents): followed as linkClicked, local files anywhere included.
    void userLinkClicked(const QString &address);
    // A link of something the environment did not write (a feed's item, a package's help
    // contents): it opens, it runs nothing.
    void outsideLinkClicked(const QString &address);
    void linkHighlighted(const QString &link);
    void browseBack();
    void browseForward();
    void browseRefresh();
    void browseHome();
    void browseOpenExternal();
    void browseIncreaseTextSize();
    void browseDecreaseTextSize();
    void browseSmallestTextSize();
    void browseSmallerTextSize();
    void browseMediumTextSize();
    void browseLargerTextSize();
    void browseLargestTextSize();
    void setWebBrowserTextSize(int size);
    void viewWebBrowser();
    void webClearHistory();
    // The package, feed and favourites commands.
    void managePackages();
    void installPackages();
    void installPackages(const QStringList &packageNames);
    // Installs the named packages that the package list knows and that are not installed;
    // false when the user cancelled.
    bool installMissingPackages(const QStringList &packageNames);
    void updatePackages();
    void updatePackages(const QStringList &packageName);
    void reinstallPackages();
    void removePackages();
    void viewPackages();
    void updateFeeds();
    void updateFeed(const QString &url, const QString &title);
    void addToFavorites();
    void showDashboard();
    // The package commands beyond the package manager (ambrelwindow_packages.cpp).
    void manualInstallPackages();
    void downloadPackages();
    void refreshPackageDocs();
    // The status bar's update indicators look again: installed packages with a newer version
    // on offer, and, while the update check option is on, a newer release of the environment.
    void refreshPackageUpdateAvailableIcon();
    void refreshReleaseUpdateAvailableIcon();
    // Asks once, until invalidated, to install the packages the solution needs.
    void checkPackageDependencies();
    void invalidatePackageDependencies();
    void feedDownloadFinished(const DownloadInfo &downloadInfo);
    void parseRSSFeed(QDomDocument &doc);
    QString redirectURL(const QString &key);
    // Hands a new mail to the desktop's mail program; nothing goes through a shell.
    void sendMail(const QString &address, const QString &subject, const QString &body);
    // A file another instance of the program was asked to open: opened as openNamedFile
    // does, then the window comes to the front.
    void handleMessage(const QString &fileName);
    // A file named from outside (the command line, a second start): a solution is loaded, a
    // package archive offered for installation, any other file opened by its document type,
    // as text when it has none. One that cannot be read is reported.
    void openNamedFile(const QString &fileName);
    // Searches every searchable window for the tool bar's search text.
    void searchAmbrel();
    void webBrowserContextMenuRequested(const QPoint &point);
    void viewHelpContents();
    // Shows the web browser's page in the help contents.
    void showPageInContents();
    // Asks, then closes the solution, removes the user's data and quits.
    void removeAllUserDataClicked();
    // Opens the header of a source file, or the source of a header, in the group.
    CodeEdit *goToHeader(WindowGroup *group);
    CodeEdit *goToHeader();
    CodeEdit *goToHeaderOpposite();
    void windowMoveOpposite();
    // Find and tag commands (ambrelwindow_find.cpp): the word at the caret of the current
    // code editor searched in the document, the active project or the solution.
    void findInDocument();
    void findInProject();
    void findInSolution();
    void findInFiles();
    void findTags(const QStringList &tags);
    void findFixmeTags();
    void findAttentionTags();
    void findLintTags();
    void findBuildConfiguration();
    void findProject();
    void findSymbolClicked();
    void setActiveProject(const QString &name);
    // The configuration chooser: filled with the solution's configurations, the named one
    // (else the first) chosen, then "<Edit Build Configurations...>".
    void setBuildConfiguration(const QString &name);
    void setBuildConfiguration(int index);
    void activeConfigurationSelected(int id);
    void activeConfigurationMenuAboutToShow();
    // An environment option changed: the status bar, its fields and compact mode follow.
    void settingChanged(const QString &name);
    // The row's element changed its properties (the list holds its new values, or is null):
    // what the window shows of them, the target device, follows.
    void refreshProperties(ProjectItem *item, PropertyValueList *values);
    // Open the active configuration's and the active project's menus (actions 152 and 153).
    void openActiveConfigurationMenu();
    void openActiveProjectMenu();
    void activeProjectMenuAboutToShow();
    // Command state and view commands (ambrelwindow_commands.cpp).
    void updateGUI();
    void updateGUI(QWidget *focus);
    void showError(const QString &text);
    void showWarning(const QString &text);
    void showNote(const QString &text);
    void copyStatusBarMessage();
    void toggleStatusBar();
    void toggleInsertOverwriteStatusDisplay();
    void toggleCaretPositionStatusDisplay();
    void toggleReadOnlyStatusDisplay();
    void toggleStatusBarSizeGrip();
    void toggleRibbon();
    void toggleTargetDeviceStatusDisplay();
    void toggleBuildStatusDisplay();
    void toggleTimeDisplay();
    void setVisible(QWidget *window, bool visible);
    // Every code editor repaints (breakpoints changed); while debugging, with the flag, the
    // editors without a debug file name get the one their file maps to.
    void updateEditor(bool mapDebugFiles);
    void updateEditor();
    void toolbarMenuAboutToShow();
    // The View menu's Log: one checkable entry per output pane.
    void logMenuAboutToShow();
    void logWindowSelected(int id);
    void hideStatusBar();
    void showStatusBar();
    void hideAllToolbars();
    void showAllToolbars();
    void showTranscript();
    void doubleEsc();
    void viewFullScreenToggled(bool on);
    void exitFullScreenMode();
    void keyboardMapClicked();
    void viewEditorProperties();
    void viewEnvironmentOptionsDialog(const QString &page);
    void toolOptionsClicked();
    void undoMenuAboutToShow();
    void redoMenuAboutToShow();
    void undoMultiple(int row);
    void redoMultiple(int row);
    void startRecording();
    void pauseRecording(bool on);
    void stopRecording();
    void cancelRecording();
    void playRecording();
    void fileOpenFileClicked();
    // An untitled text editor.
    void newBlankFile();
    // A file made from a template, added to the active project when a solution is open.
    void newFile();
    // A project made from an installed template, in a new solution or in the open one.
    void newProject();
    // The commands on the solution's projects (ambrelwindow_projectcommands.cpp): files added
    // to the explorer's selected row or to the active project, a project added to the
    // solution, the selected row's new folder, rename and properties, the configurations.
    void addExistingFileToSelection();
    void addNewFileToSelection();
    void addExistingFileToActiveProject();
    void addNewFileToActiveProject();
    void addNewProjectToSolution();
    void newProjectFolder();
    void renameProjectItem();
    void viewProjectProperties();
    void editProjectConfigurations();
    // The active project's dependencies: which of the solution's other projects build
    // before it, in which order.
    void editProjectDependencies();
    // The active project's macros in the active configuration, with their values.
    void viewProjectMacrosClicked();
    void buildActiveProject();
    // Asks for a solution file and loads it.
    void solutionLoadClicked();
    // A numbered command that the focused widget carries out, else the current code editor.
    void focusCommand(int number);
    // Prints the current code editor's document, or asks the focused window to print itself.
    void print();
    void pageSetup();
    void printPreview();
    // Close the editors of both editor groups but the current one; those before or after the
    // current one in its group.
    void closeOtherWindows();
    void closeAllLeft();
    void closeAllRight();
    void tabsSortAlphabetically();
    // Shows the current document's file in the desktop's file manager.
    void selectInFileExplorer();
    // An untitled editor holding the clipboard's text.
    void pasteNewDocument();
    // Empties the clipboard ring.
    void clearClipboard();
    // The sending action's argument, macros expanded: opened in an editor, or shown in the
    // desktop's file manager.
    void openInFileEditor();
    void openInFileExplorer();
    void openQuickClicked();
    void openFromSolutionClicked();
    void fileCloseClicked();
    void fileSaveAllClicked();
    void fileSaveAllAndExit();
    void openLastProject();
    void projectHistoryChanged();
    void reloadProject();
    // Closes the solution and goes to the Welcome perspective.
    void closeSolution();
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
    // An error a component reports: in the status bar, or in a box when the option or a hidden
    // status bar says so.
    void displayError(const QString &text);
    // The help commands: context help for the focused widget, the help files read again, the
    // product's web pages and the support report in a new editor.
    void helpHelpClicked();
    void helpReload();
    void helpFAQClicked();
    void helpSuggestionClicked();
    void helpSupportClicked();
    void helpSupportReportClicked();
    void helpHomePageClicked();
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
    // Build the active project (action 7); when that succeeds, debug or run its program
    // (ambrelwindow_buildrun.cpp).
    void buildAndDebug();
    void buildAndRun();
    // Before a debug session starts: builds the project when its program is out of date;
    // false when the build failed or was refused, and nothing is to be debugged.
    bool buildBeforeDebugging(ProjectElement *project);
    bool build(int action, bool memorySummary, bool plainSuccessRow);
    // Builds the project file of the current code editor on its own.
    bool compileFileClicked();
    // Builds the file on its own as its document type compiles it (C, C++ and assembly
    // sources: compileSolutionFile); any other file or folder of the solution as
    // compileSolutionFile does.
    bool compileFile(const Path &file);
    // Builds the solution's file (or the files of its folder) on its own; false, with a note
    // when it is none of the solution's files.
    bool compileSolutionFile(const Path &file);
    void cancelBuild();
    void cancelOperation();
    void enableBackgroundBuild();
    void clearAndShowBuildLog();
    void setBuildErrorCounts(int errors, int warnings, int notes);

    // The debug commands (ambrelwindow_debug.cpp).
    void selectFrame(int index);
    void updateDebugState();
    void updateDebugActions();
    void updateBuildActions();
    // The installed packages' records, read from their folder the first time a command needs
    // them.
    void readInstalledPackages();
    void debugStopClicked();
    void debugRestartClicked();
    void debugStartActiveClicked();
    void debugStartSelectedClicked();
    void debugAttachActiveClicked();
    void debugAttachSelectedClicked();
    void debugResetActiveClicked();
    void debugResetSelectedClicked();
    void debugStepIntoActiveClicked();
    void debugStepIntoSelectedClicked();
    void debugRunToMainClicked();
    void debugExecuteActiveClicked();
    void debugDownloadActiveClicked();
    void debugExecuteSelectedClicked();
    void debugVerifyActiveClicked();
    void debugVerifySelectedClicked();
    void debugGoClicked();
    void debugContinueClicked();
    void debugBreakClicked();
    void debugStepIntoClicked();
    void debugStepOverClicked();
    void debugStepOutClicked();
    void debugFrameUpClicked();
    void debugFrameDownClicked();
    void callFrameSelected(int index);
    void debugAutoStepToggled(bool on);
    void debugEditSearchPaths();
    QStringList debugSearchPath() const;
    void setDebugSearchPath(const QStringList &paths);
    QStringList debugSearchFileMap() const;
    void setDebugSearchFileMap(const QStringList &map);
    void newDataBreakpoint();
    void newFunctionBreakpoint();
    void newSourceCodeBreakpoint();
    void sourceBreakpointStateChanged(const Path &file, int line);
    void dataTipRequested(CodeEdit *editor, int line, const QString &expression);
    void marginTipRequested(CodeEdit *editor, int line);
    void debugLoadSymbols();
    void debugUnLoadSymbols();
    void debugRunToClicked();
    void debugSetNextStatementClicked();
    void debugShowNextClicked();
    void debugSwitchDebugModeClicked();
    void locateToAddress();
    void updateSkippedRanges();
    void locateEditor(Frame *frame);
    void locateToPC(uint address);
    void locateDisassembly(uint address);

public:
    // What the layers below ask of the window through its roles (ambrelwindow_roles.cpp).
    // The text of the active project, as the project choosers and the session know it.
    QString activeProjectName() const { return activeProjectText(); }
    // Opens the file in a code editor of the main editor group and gives it the focus.
    CodeEdit *quickView(const Path &file);
    // Loads the open editor of the file again from disk, keeping its caret; an editor with
    // unsaved edits asks first. False when nothing was loaded.
    bool reloadEditor(const Path &file);
    // The memory window, shown at the address expression with the size expression.
    void showMemory(const QString &address, const QString &size);
    // Runs the request in the find window and brings the window forward.
    bool startFind(const FindParameters &request);
    // Whether the target cannot be read now: the debugged program runs.
    bool isTargetAccessHeld() const;
    // Whether the solution's file is excluded from the build in the active configuration.
    bool excludedFromBuild(const Path &file) const;

public slots:
    // The explorer made another project active (null: none).
    void activeProjectChanged(ProjectElement *project);
    // Every editor whose file changed on disk since it was loaded or saved loads it again.
    void refreshEditors();
    // Source control and the compare tools (ambrelwindow_sourcecontrol.cpp).
    void VCSMenuAboutToShow();
    void activatedXtra(int index);
    void runXtra();
    // Runs the operation word on the explorer's current row, when it has one.
    void runSourceControlOperation(int operation);
    void showPendingChanges();
    void showSourceControlLog();
    void configureSourceControl();
    void disconnectSourceControl();
    void refreshSourceControlStatus();
    void refreshCurrentSourceControlStatus();
    void vcsCompare();
    void vcsMerge();
    void vcsShowSourceControlExplorer();
    void vcsSwitchBranch();
    void toolDiffClicked();
    void binaryCompare();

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
    // The caret, insert-mode and read-only fields describe the editor; without one the caret
    // field says so and the others are empty.
    void showEditorFields(Edit *editor);
    // The widget a chooser (configuration, project) opens at.
    QWidget *chooserAnchor() const;
    // Next Editor and Previous Editor, or why they cannot step.
    void stepEditor(bool forward);
    void buildClockField();
    void addStatusField(QLabel *field);
    // Makes and places the dock windows; a kind that the perspective hides comes later when
    // deferHidden.
    void buildDockWindows(bool deferHidden);
    void placeOnScreen();
    void buildPerspectiveControls();
    // Every perspective there can be now, "Hide Docks" included.
    static QStringList knownPerspectives();
    void restoreLayout();
    // Asks, closes the solution, runs the reset and restarts the environment.
    void restoreDefaults(const QString &heading, const QString &text, void (*reset)());
    // Reads the loaded solution's session file, when it has one, and names what it could not
    // reopen.
    void restoreSession();
    // The options dialog with a page per option page and the colour scheme's page.
    EnvironmentOptionsDialog *createOptionsDialog();
    // Around the options dialog: note the restart options, then write the options and see
    // whether one of those changed.
    void beforeOptionsDialog();
    void afterOptionsDialog();
    // The options the running environment reads only at start: changing one asks to restart.
    static QStringList restartOptions();
    void applyStatusBarOptions();
    // The target device and time fields show what they stand for now.
    void updateTargetDeviceField();
    void updateTimeField();
    // Makes the next or previous open window of the group current, with the focus.
    void stepWindow(WindowGroup *group, bool forward);
    // The group the focus is in, else the editor group: where Close and the tab commands act.
    WindowGroup *focusedGroup() const;
    void showWindowSelector(int step);
    // Action 37's and 38's texts name the current code editor's next undo and redo steps.
    void updateUndoTexts(CodeEdit *editor);
    void fillStepMenu(QMenu *menu, bool undo);
    // The Undo and Redo tool buttons get the menus of several steps at once.
    void attachStepMenus();
    // The View menu's list of tool bars.
    void attachToolbarMenu();
    // The configuration chooser on the standard tool bar and the Build menu's choosers.
    void buildConfigurationControls();
    void resetRecordingActions();
    bool projectHistoryHasEntries() const;
    void buildBuildCommands();
    ProjectElement *buildTarget(BuildCommands::Target target) const;
    // Starts a session for the active project, or the explorer's selected element.
    void debugStartActive(int mode);
    void debugStartSelected(int mode);
    void registerPorts();
    // The web browser, the dashboard and the downloads window, made with the dock windows.
    QList<QWidget *> buildWebWindows();
    AmbrelWindowLinks &links();
    // Shows a page of the browser; a refresh shows it in place of the current page, neither
    // adding a step to the history nor bringing the browser forward.
    void showInternalPage(const QString &address,
                          const QString &scheme,
                          const QString &host,
                          bool refresh = false);
    // The generated package page the browser shows follows the installed packages
    // (ambrelwindow_packages.cpp).
    void followPackagePages();
    void refreshShownPackagePage();
    void withdrawPorts();
    // What debugging needs of the window besides its windows: the session's helpers and the
    // breakpoints window's links.
    void setUpDebugging();
    // The outline and the source browser.
    QList<QWidget *> buildNavigationWindows();
    // The find, references and terminal windows.
    QList<QWidget *> buildOutputWindows();
    // The debugger's windows.
    QList<QWidget *> buildDebuggerWindows();
    // The debugger's less used views.
    QList<QWidget *> buildMoreWindows();
    // The output window's pending changes and the help window's name.
    void linkMoreWindows();
    // The names and captions of the windows of a kind that can be made late.
    struct LateWindowName
    {
        const char *name;
        const char *caption;
    };
    static const QList<LateWindowName> &lateNavigationAndOutputWindows();
    static const QList<LateWindowName> &lateDebuggingWindows();
    // Whether the perspective hides every one of the windows, none of which any perspective
    // puts in a floating frame.
    static bool windowsHidden(const QString &perspective, const QList<LateWindowName> &windows);
    // The find and terminal windows, made first when they are still to be made.
    FindWindow *findWindow();
    TerminalEmulatorWindow *terminalWindow();
    // Adds an entry that shows and hides each window to a submenu of the View menu.
    void addWindowEntries(QMenu *submenu, const QList<QWidget *> &windows);
    // Takes in how a session's command ended: stopped, or the session is over.
    void debugOutcome(int outcome);
    // Ends the session; relayout switches back to the Standard perspective and shows the
    // report at the status bar's level (0 a note, 3 a warning, 4 an error).
    void endDebugSession(const QString &report, int level, bool relayout = true);
    QAction *makeWindowAction(int number);
    BinaryEdit *makeBinaryEdit(const Path &file);
    // An error for the status bar and the log.
    void reportError(const QString &text);
    // The focused widget, or one of its parents, that has the slot; else the current code
    // editor when it has it.
    QWidget *commandTarget(const char *slot) const;
    void popupChooserMenu(QMenu *menu);
    // The project commands' enabled states; the row they add to (the explorer's selected row
    // or the active project's, up to a project or folder row), null without one.
    void updateSolutionCommands();
    // The explorer's context menu for the row: the commands that apply to its kind, enabled as
    // they are for that row. Nothing for a row that stands for no element.
    void explorerContextMenu(Q3ListViewItem *item, const QPoint &point);
    // The dependencies dialog of the project: the projects it needs built first.
    void editDependenciesOf(ProjectElement *project);
    ProjectItem *projectCommandRow(bool selection) const;
    // The commands on documents, windows, pages and favourites are off while they have
    // nothing to act on.
    void updateDocumentCommands();
    // The window Add To Favorites keeps the place of; null when it has none.
    URLInterface *placeToKeep() const;
    // A favourite is a pinned news feed that Update Feeds would fetch.
    bool hasPinnedFeeds() const;
    void addExistingFiles(bool selection);
    // The New File dialog, for a file added under the row (none: a file of its own).
    void runNewFileDialog(ProjectItem *row);
    QList<QWidget *> editorsBeside(bool left) const;
    // The printer that print jobs, the preview and the page set-up share while the window lives.
    QPrinter *printer();
    HelpCommands *helpCommands();
    // Adds a project made from the template to the open solution, saves and opens it again.
    // The project's folder is the location (relative to the solution's folder), else a folder
    // named after the project beside the solution's file.
    void addTemplatedProject(ProjectElement *solution,
                             const QString &name,
                             const QString &templateName,
                             const QString &location);
    // Whether the file can be read; when not, the reason is reported.
    bool isReadableOrReported(const Path &file);
    // Outside a debug session: the built program's static disassembly, at the address.
    void locateStaticDisassembly(uint address);
    // The version-control menu: its extra commands follow the provider when it opens.
    void attachSourceControlMenu();

    // Registers the document types whose handlers the window has.
    void registerFileTypes();
    // The view of an executable: its static disassembly.
    Edit *openProgramFile(const Path &file, const QPixmap &picture);

    FileTypeTable m_fileTypes;
    XtraCommandMenu m_xtraCommands;
    QPointer<QMenu> m_sourceControlMenu;
    QList<QAction *> m_xtraItems;

    EditorRegistry m_editors;
    SessionSettings m_sessionSettings;
    // The code editor currentCodeEditChanged last announced. Kept as a QObject: the editor's
    // destroyed signal compares it when the object is no CodeEdit any more.
    QPointer<QObject> m_lastCodeEdit;
    AmbrelWindowLinks *m_links = nullptr;
    QPointer<QLineEdit> m_searchBox;
    bool m_packageDependenciesChecked = false;
    QPointer<PackageUpdateIcon> m_packageUpdateIcon;
    QPointer<ReleaseUpdateIcon> m_releaseUpdateIcon;
    int m_editorListChanges = 0;
    int m_state = 0;
    bool m_displayEnabled = true;
    // While the command line's files open, each takes the focus as it opens: the window
    // follows only the last one, once they are all open (openCommandLine).
    bool m_followFocusLater = false;
    bool m_focusToFollow = false;
    QPointer<QWidget> m_focusedEditor;
    int m_selectedFrameIndex = -1;
    bool m_compactMode = false;
    // The restart options' values as the options dialog opened.
    QMap<QString, QString> m_optionsBeforeDialog;
    bool m_restartRequested = false;
    bool m_exitRequested = false;
    bool m_crashTests = false;
    // Whether the splitters got their sizes on the first show.
    bool m_layoutRestored = false;
    QString m_buildConfiguration;
    QString m_activeProject;
    QString m_fileDialogInitialDirectory;
    QString m_fileDialogDefaultFilter;
    std::unique_ptr<GdbDebugSession> m_debugSession;
    int m_debugSessionCount = 0;
    ExecutableFile *m_executableFile = nullptr;
    bool m_executableReduced = false;
    std::unique_ptr<MainWindowDebug::Files> m_debugFiles;
    std::unique_ptr<MainWindowDebug::Commands> m_debugCommands;
    QString m_solutionPath;

    std::unique_ptr<QPrinter> m_printer;
    HelpCommands *m_helpCommands = nullptr;
    bool m_installedPackagesRead = false;
    WindowGroup *m_editorGroup = nullptr;
    WindowGroup *m_oppositeEditorGroup = nullptr;
    QList<WindowGroup *> m_dockSites;
    QSplitter *m_mainSplitter = nullptr;
    AmbrelStatusBar *m_statusBar = nullptr;
    QLabel *m_caretPositionField = nullptr;
    QLabel *m_insertModeField = nullptr;
    QLabel *m_readOnlyField = nullptr;
    QLabel *m_targetDeviceField = nullptr;
    QLabel *m_timeField = nullptr;
    // Wakes the time field at the next whole minute while the field is shown.
    QTimer *m_clockTimer = nullptr;
    QTimer *m_targetFrameTimer = nullptr;
    QList<AmbrelToolBar *> m_toolBars;
    // The dock windows the start-up owns: the window gives them back when it goes.
    QList<QPointer<QWidget>> m_borrowedWindows;
    // Every document docked as an editor (code and binary editors, and the rest: a file
    // comparison, a web page), so that the window can close them all before it goes.
    QList<QPointer<QWidget>> m_documents;
    // Every dock window the perspectives place.
    QList<QPointer<QWidget>> m_placedWindows;
    // The windows still to be made, a kind at a time in the order they would have been made:
    // how, where in m_placedWindows they go, and which of the View menu's submenus lists them.
    struct LateWindows
    {
        QList<QWidget *> (AmbrelWindow::*build)();
        int at;
        int kind;
    };
    QList<LateWindows> m_lateWindows;
    // The View menu's submenus, by kind: navigation, output, debugging, help and web.
    QList<QPointer<QMenu>> m_windowKindMenus;
    QPointer<OutputWindow> m_outputWindow;
    // Where locateNext and locatePrevious step: the output window after a build.
    QPointer<OutputWindow> m_locateTarget;
    QPointer<BuildLog> m_buildLog;
    QPointer<WindowsWindow> m_windowsWindow;
    QPointer<OutlineWindow> m_outlineWindow;
    // Holds the console of the programs run here.
    QPointer<TerminalEmulatorWindow> m_terminalWindow;
    QPointer<FindWindow> m_findWindow;
    QPointer<QAction> m_fullScreenExit;
    QTimer *m_commandStateTimer = nullptr;
    QMenu *m_undoMenu = nullptr;
    QMenu *m_toolbarMenu = nullptr;
    QMenu *m_logMenu = nullptr;
    QMenu *m_redoMenu = nullptr;
    bool m_restartRequired = false;
    // The waypoint the user stands on: the trail's back and forward go from here.
    Bookmark m_currentWaypoint;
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
    // The explorer's active project as the session stores it.
    QString activeProjectText() const;
    void setActiveProjectText(const QString &text) { m_activeProject = text; }
    QStringList sessionSettingEntries() const { return m_sessionSettings.entries(); }
    void setSessionSettingEntries(const QStringList &entries)
    {
        m_sessionSettings.setEntries(entries);
    }
};

// The one main window; null before it is made and after it is gone.
extern AmbrelWindow *mainWindow;
