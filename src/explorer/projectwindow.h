#pragma once

#include "explorer/projectitem.h"
#include "properties/ambreldockwindow.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QLinkedList>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <memory>

class BuildLog;
class BuildLogItem;
class PendingChangesWindow;
class Path;
class ProjectElement;
class ProjectListView;
class ProjectLoadProgressInterface;
class PropertyClass;
class QAction;
class QLineEdit;
class QFileInfo;
class QMimeSource;

// One recorded edit of the explorer's tree, for undo and redo.
struct ProjectUndoRecord
{
    enum Action { Removed = 0, Inserted = 1, NameChanged = 2 };
    // The parent row of a removed or inserted row; the renamed row itself.
    ProjectItem *row = nullptr;
    // The removed or inserted row; unused for a rename.
    ProjectItem *item = nullptr;
    // A rename: the name to put back.
    QString text;
    int action = Removed;
};

// The project explorer: one tree of ProjectItem rows over the solution the project system has
// loaded. It follows the project system's change signals, keeps the active project, and
// refreshes the rows' output, dependency and option rows in the background: two queues served
// by a zero-delay timer, painted rows first, each pass bounded to about half a second, and rows
// that are never painted never compute that work. There is one instance (instance()).
class ProjectWindow : public AmbrelDockWindow
{
    Q_OBJECT

public:
    explicit ProjectWindow(QWidget *parent = nullptr);
    ~ProjectWindow() override;

    // The explorer, or null while there is none.
    static ProjectWindow *instance();

    // Makes the rows for the element and the elements after it at its level, recursively,
    // below parent (top level without one); the last row made. With a progress object each
    // project is announced and counted against total.
    ProjectItem *buildRows(ProjectItem *parent,
                           ProjectElement *first,
                           ProjectLoadProgressInterface *progress,
                           int total,
                           int &count);
    // Makes the rows of the folder's folder and file elements, without renaming.
    void buildFolderContentRows(ProjectItem *folder);
    // Hands the folder's new dynamic settings to the project system and makes its rows again.
    void reloadDynamicFolderRows(ProjectItem *folder,
                                 const QString &sourceDirectory,
                                 const QString &filter,
                                 bool recurse,
                                 const QString &exclude);
    // Fills every dynamic folder at or below the element again from disk, with its own
    // settings: after the folders they read from have moved (a new project directory).
    void refillDynamicFolders(ProjectElement *element);
    // Rows for the project system's loaded solution, in place of whatever was shown.
    void showSolution();
    // Empties the explorer and closes the solution.
    void clearExplorer();

    // Queue upkeep.
    void setRefreshFlags(ProjectItem *item, int bits);
    void promoteItem(ProjectItem *item);
    void dequeueSubtree(ProjectItem *item);
    // A row going away: it leaves the queues and the recent rows.
    void forgetItem(ProjectItem *item);
    bool isQueued(const ProjectItem *item) const;
    // Shows the size and source-control columns as their options say.
    void applyColumnOptions();

    void refreshOutputRows(ProjectItem *item);
    void refreshOptionRows(ProjectItem *item);
    void cleanOutputFiles(ProjectElement *element, bool recursive);
    void applyBuildStatus();
    void markOutputsChanged(ProjectElement *element, bool recursive);
    void setProjectProperty(ProjectElement *element,
                            const PropertyClass *propertyClass,
                            const QString &configuration,
                            const QString &value);
    void setElementFileName(ProjectElement *element, const QString &text, bool modified);
    void setElementName(ProjectElement *element, const QString &name);

    ProjectElement *getActiveProject() const;
    ProjectItem *getActiveProjectItem() const { return activeProjectItem; }
    void setActiveProjectItem(ProjectItem *item);
    void setActiveProject(const QString &name);
    // Opens the row of every project below the top-level rows.
    void openProjectRows();
    // A solution load's last step, once the session has named the active project: that
    // project's row is opened, or, with no project active, the default one is made active.
    void openActiveProject();

    void touchItem(ProjectItem *item);
    void forgetSubtree(ProjectItem *item);

    ProjectItem *selectedItem() const;
    ProjectElement *selectedElement() const;
    // Whether a new folder can be made at the current row.
    bool newFolderEnabled() const;

    // Finding rows.
    // Makes the file's row current (an editor became current).
    void selectFile(const Path &file);
    // The file element for the path, or null.
    ProjectElement *findFileElement(const Path &file) const;
    // Depth-first: the first row of the kind among first and its siblings, else below them.
    static ProjectItem *findItemOfKind(Q3ListViewItem *first, int kind);
    // Follows the element names level by level from the first row; null when one is missing.
    static ProjectItem *
    findItemByNamePath(Q3ListViewItem *first, const QStringList &names, int index);
    static bool isAncestorOrSelf(const Q3ListViewItem *item, const Q3ListViewItem *other);
    void repaintSubtree(ProjectItem *item);
    // Return, and a double click with Shift.
    void activateItem(ProjectItem *item, Qt::KeyboardModifiers modifiers);

    // Edit commands: whether each applies to the current row (the main window asks while the
    // explorer has the focus).
    bool canCopy() const;
    bool canDelete() const;
    bool canRename() const;
    // Whether the Rename command (or its key) is starting the rename: a click on the selected
    // row starts none, so that keys meant for the next command never land in a row's name.
    bool isRenamingByCommand() const { return m_renameByCommand; }
    bool canPaste() const;
    bool canUndo() const { return !undoList.isEmpty(); }
    bool canRedo() const { return !redoList.isEmpty(); }
    // Unsets the property a property row shows and deletes the row, and the grouping rows it
    // leaves empty.
    void removePropertyItem(ProjectItem *item);

    // Open commands.
    void openItem(ProjectItem *item);
    // Opens every file row and file-name row below the first row, in tree order.
    void openAllBelow(Q3ListViewItem *first);

    // The element's row, or null.
    static ProjectItem *itemOf(ProjectElement *element);
    // The configuration the explorer shows outputs and options for: the main window's chooser,
    // else what the project system would choose (kept until the solution or its configurations
    // change).
    static QString activeConfiguration();
    // Rows keep their pictures until something they are drawn from may have changed: an
    // option, a property, the configurations or the active configuration. Each such change
    // starts a new generation.
    static int pictureGeneration();
    static void invalidatePictures();

    // Adding files and folders.
    // Adds the file to the project of the target row and makes its row current; quiet answers
    // null for a file the project already has instead of asking. The new row, or null.
    ProjectItem *addFile(ProjectItem *target, const QString &filePath, bool quiet);
    // A folder child of the row (found or made); a source directory makes it dynamic.
    void addFolder(ProjectItem *parent,
                   const QString &name,
                   const QString &sourceDirectory,
                   const QString &filter,
                   bool recurse,
                   const QString &exclude);
    // Stores the folder's dynamic settings with the source directory in a portable form and
    // makes its rows again.
    void setDynamicFolder(ProjectItem *folder,
                          const QString &sourceDirectory,
                          const QString &filter,
                          bool recurse,
                          const QString &exclude);
    // Files dropped on a row, or a row of the explorer dragged onto it.
    void itemDropped(ProjectItem *target, const QMimeSource *data);
    // Brings what the element refers to outside the project into it: package settings,
    // files (with copyFiles) and package include directories (with packageSettings).
    void importElement(ProjectElement *element, bool copyFiles, bool packageSettings);
    // Copies the file into its project directory and makes the element name the copy.
    void copyElementLocally(ProjectElement *file);
    // The MIME type of a row dragged inside the explorer (the selected row).
    static const char *rowDragFormat();

    // The CMake lists section the explorer owns, as last read.
    QString cmakeStartMarker;
    QString cmakeEndMarker;
    QByteArray cmakeHead;
    QByteArray cmakeTail;
    QStringList cmakeSources;
    QStringList cmakeDefinitions;
    QStringList cmakeIncludeDirectories;
    QStringList cmakeOptions;
    QStringList cmakeOtherLines;
    // Whether the last read found both markers; the section is written back only then.
    bool cmakeSectionFound = false;
    // Reads the solution's CMake lists file into the fields above.
    void readCMakeLists();
    // Writes the section into the file; false (nothing written) without both markers or when
    // the file cannot be written.
    bool writeCMakeLists(const Path &path);
    // The nearest project row at or above the row; without one the topmost row reached.
    static ProjectItem *enclosingProjectItem(ProjectItem *item);
    // Solutions: opening, linking, saving and packaging.
    // Opens a solution file, or a packaged solution after unpacking it into a folder the user
    // chooses (fileName then names the solution file that was loaded), and makes its rows;
    // false when nothing was loaded.
    bool openSolution(QString &fileName, ProjectLoadProgressInterface *progress = nullptr);
    // Writes every changed project file; true when all were written or the user chose to
    // ignore a failure.
    bool saveSolution();
    // Saves what the row shows before its file is read (source control's compare and merge);
    // whether to go on.
    bool saveItemDocument(ProjectItem *item);
    // The explorer wrote a project file: its rows' source-control state follows.
    void projectFileWritten(ProjectElement *projectFile);
    // The solution the current row lies in: the first solution at or above its element.
    ProjectElement *selectedSolution() const;
    // The solution's device-tree files and folder, as its properties named them when it was
    // opened.
    QString dtsCompiledFileName;
    QString dtsOverlayFileName;
    QString dtsFolder;

    ProjectListView *listView = nullptr;
    QAction *nameFilterAction = nullptr;
    QAction *sourceControlFilterAction = nullptr;
    QLineEdit *filterBox = nullptr;
    ProjectItem *activeProjectItem = nullptr;
    QAction *solutionEditAction = nullptr;
    QAction *newFolderAction = nullptr;
    QList<ProjectUndoRecord> undoList;
    QList<ProjectUndoRecord> redoList;
    QSet<ProjectItem *> detachedItems;
    std::unique_ptr<ProjectElement> clipboardElement;
    QString clipboardDirectory;
    QList<ProjectItem *> recentItems;
    bool sourceControlConnected = false;
    QByteArray sourceControlRoot;
    QStringList temporaryPaths;
    QWidget *filterBar = nullptr;
    QLinkedList<ProjectItem *> backgroundQueue;
    QLinkedList<ProjectItem *> priorityQueue;
    QTimer filterTimer;
    QTimer refreshTimer;

    // Source control: the rows' status, the background refresh, discovery and the
    // source-control actions (projectwindow_vcs.cpp). Whether the status thread is idle and
    // whether the lock is held are SourceControl's own flags.
    //
    // The provider's repository location and module path (the working directory is
    // sourceControlRoot), and the login, kept in memory only.
    QByteArray repositoryLocation;
    QByteArray modulePath;
    QByteArray loginUser;
    QByteArray loginPassword;
    bool loginKnown = false;
    // The rows showing each repository path.
    QMap<QString, QList<ProjectItem *>> sourceControlIndex;
    // A full status refresh is running, since purgeStartTime.
    bool purgeAnnouncementPending = false;
    QDateTime purgeStartTime;
    // Files whose status came from the provider since the last purge, and status entries
    // logged.
    int updatedFileCount = 0;
    int statusUpdateCount = 0;
    // Receives each row's status record while it exists.
    QPointer<PendingChangesWindow> pendingChangesWindow;

    // Takes the answer of the provider for the path into every row showing it.
    void applyProviderStatus(const QString &repositoryPath, const ProviderFileStatus &answer);
    // Asks the provider that claims the solution's source-control directory to connect, and
    // refreshes every row's status when it does.
    void discoverSourceControl();
    // A solution is open and no provider is connected for it.
    bool sourceControlOff() const;
    // The git work tree holding the solution's folder (the nearest folder at or above it with
    // a ".git"), or an empty text.
    QString sourceControlWorkTree() const;
    // Names the folder as the solution's source-control folder (relative to the solution's
    // folder when below or above it) and connects; whether a provider claimed it.
    bool setSourceControlFolder(const QString &folder);
    // Tells the pending changes pane why it is empty and what to do.
    void updatePendingChangesState();
    // Queues a status refresh for the controlled rows of the file.
    void refreshSourceControlStatus(const QString &filePath);
    // Asks the provider again about every row it answered for, without forgetting what the
    // rows show meanwhile: files change under the program (a commit, a checkout, an editor
    // elsewhere). Does nothing while a status query is out; its answer comes anyway.
    void recheckSourceControlStatus();
    // The first row showing the repository path, or null.
    ProjectItem *findItem(const QString &repositoryPath) const;
    // Whether the operation (flag bits ignored) applies to the row.
    bool isVcsActionEnabled(int operation, ProjectItem *row);
    // Enables the main window's source-control entries (412 to 477) for the current row.
    void updateSourceControlActions();
    // The source-control rows at and below first, one per repository path.
    void collectByRepositoryPath(Q3ListViewItem *first, QMap<QString, ProjectItem *> &map);
    // Runs an operation on rows; bit 0x10 takes every row below them as well.
    void vcsRunOperation(int operation, const QList<Q3ListViewItem *> &rows);
    // The row is (again) listed under its repository path, or no longer listed.
    void indexSourceControlRow(ProjectItem *row);
    void unindexSourceControlRow(ProjectItem *row);
    // The status thread ended its query: closes the query's log group.
    void backgroundQueryFinished();
    // Whether a merge tool is configured (the merge command's option).
    bool vcsMergeToolConfigured() const;
    // The "Version Control" pane.
    BuildLog *sourceControlLog() const;

    // Source control: compare, merge, the repository explorer, branches and the login
    // (projectwindow_vcsmerge.cpp).
    // The text below the module path: modulePath + "/" + text, or the text without a module.
    QString vcsPath(const QString &text) const;
    // The repository's name for a row's file: the location, the module path and the
    // repository path joined with "/".
    QString remoteName(const SourceControlStatus &status) const;
    // Compares the row's file with a revision (empty: the row's head revision), in the
    // compare tool option's program when it names one, else in a difference dialog.
    void vcsCompare(Q3ListViewItem *item, const QString &revision);

signals:
    void message(const QString &text);
    void warning(const QString &text);
    void progress(int value);
    void progress(int value, int total);
    void progress(int value, int total, const char *text);
    void progress(int value, int total, const char *text, const char *detail);

public slots:
    // Source control: the full status refresh, and the note that an editor saved a file.
    void refreshSourceControlStatus();
    void fileSaved(const Path &file);

    void projectChanged(ProjectElement *element);
    void projectPropertiesChanged(ProjectElement *element);
    void propertyChanged(ProjectElement *element,
                         const QString &configuration,
                         const PropertyClass *propertyClass);
    void configurationsChanged(ProjectElement *element);
    void refreshNext();
    void refresh();
    void refresh(bool flag);
    void setActiveProject();
    void startNameFiltering();
    void nameFilterToggled();
    void cancelNameFiltering();
    void filterTextChanged(const QString &text);
    void filteringChanged();
    void sourceControlFilterToggled();
    void processFiltering();
    void collapseToSolutions();
    void collapseToProjects();
    void collapseToFolders();
    void collapseToFiles();
    void repaintAll();
    void settingChanged(const QString &name);
    void setPerspective(const QString &name);
    void doubleClicked(Q3ListViewItem *item);
    void returnPressed(Q3ListViewItem *item);
    // Opens the current row's file in its editor.
    void open();
    void run();
    void runScript();

    void cut();
    void copy();
    void paste();
    void del();
    void remove();
    void removeSelectedItem();
    void rename();
    void itemRenamed(Q3ListViewItem *item, int column);
    void undo();
    void redo();

    void openAll();
    void openFileFromProperty();
    void openInExplorer();
    void quickView();
    void edit();
    void editProjectFileAsText();
    void editProperty();
    void focusProperties();
    void nextProperty();
    void previousProperty();
    void setFlag(const QString &flag);
    void toggleFavorite();
    // Solutions.
    void importSolution();
    void saveProjectFileAs();
    void packageSolution();
    void checkProjectChanged();

    void newFolderClicked();
    void importPackageFiles();
    void importDynamicFolder();
    void importFileFromProperty();
    void copyFileLocally();
    void copyFullPath();
    void dynamicFolderProperties();
    void reloadDynamicFolder();
    void removeDynamicFolder();
    void excludeFromBuild(bool exclude);
    void useForLinkerScript();
    void useForSectionPlacement();
    void useForMemoryMap();
    void useForRegisterDefinitions();
    void useForThreadsScript();
    void useForTargetScript();

    void editCMakeLists();
    void editCMakeListsOptions();
    void addExistingFileToCMakeLists();
    void removeFileFromCMakeLists();
    void addNewFileToCMakeLists();
    void editDTSFile();

    // Source control commands (projectwindow_vcsmerge.cpp).
    void vcsCompare();
    void vcsMerge();
    void vcsShowSourceControlExplorer();
    void vcsSwitchBranch();
    void configureSourceControl();
    void disconnectSourceControl();
    // Offers the git work tree found above the solution (else a folder chooser) as the
    // solution's source-control folder.
    void chooseSourceControlFolder();

protected:
    // The source-control status of a row; the source-control view fills it in.
    virtual void refreshItemSourceControl(ProjectItem *item);

private:
    bool m_renameByCommand = false;
    void processQueue(QLinkedList<ProjectItem *> &queue, bool priority, qint64 startedAt);
    void dropFromQueues(ProjectItem *item);
    void updateFileTexts(ProjectItem *item);
    void removeDependencyRows(ProjectItem *item);
    ProjectItem *firstProjectItem() const;
    void followProjectSystem();
    bool mayModifySolution(ProjectItem *item) const;
    // Whether an edit may change the element; when not (it lies in a read-only import), the
    // status line says why and nothing is changed.
    bool mayChange(ProjectElement *element);
    void collapseTo(int kind);
    bool debugIdle() const;
    // Whether a row may be copied or deleted.
    bool isCopyable(const ProjectItem *item) const;
    // The clean the edit commands run on what they change, with a builder that runs nothing.
    void cleanElement(ProjectElement *element, int flags);
    // Puts a detached row back under its parent row and its element under the parent element,
    // or takes it out again.
    void reattach(ProjectItem *parent, ProjectItem *item);
    void detach(ProjectItem *parent, ProjectItem *item);
    // Forgets every undo and redo record and destroys the detached rows with their elements.
    void dropEditHistory();
    // The solution's saving, for editing its file as text; false when it failed.
    bool saveSolutionForEdit(ProjectElement *solution);

    // Solutions (projectwindow_solution.cpp).
    // Unpacks a packaged solution; false when the user cancelled or it could not be unpacked.
    bool unpackSolution(QString &fileName);
    // Shows why a load failed: the build log, a box and the file at the failing line.
    // solutionFile is the file being opened, fileName the one the error names.
    void reportLoadFailure(const QString &solutionFile,
                           const QString &fileName,
                           bool hasPosition,
                           const QString &message,
                           int line,
                           int column,
                           ProjectLoadProgressInterface *progress);
    // Forgets every row and its element without touching the project system.
    void dropRows();
    // The current row and which rows are open, by their name paths, and back.
    QStringList viewState() const;
    void restoreViewState(const QStringList &state);
    // Set while openSolution loads: the project system's load signal then makes no rows.
    bool m_openingSolution = false;

    // Which queue a row sits in: 1 background, 2 priority.
    QHash<const ProjectItem *, int> m_queued;
    // Sets a project property of the selected element's project in the active configuration
    // to its raw file name.
    void useSelectedFileFor(const PropertyClass *switchClass,
                            const QString &switchValue,
                            const PropertyClass *fileClass);
    // Asks the main window to reload the solution once the running command has finished.
    void postReloadProject();

    // Source control (projectwindow_vcs.cpp).
    // Ends a full refresh's announcement once the queues are empty and the thread idle.
    void announceSourceControlUpToDate();
    // Forgets the background query's group, the index and the failed queries.
    void resetSourceControlState();
    // The group of the running background query, trusted while the log deleted no row.
    BuildLogItem *m_backgroundQueryGroup = nullptr;
    quint64 m_backgroundQueryGeneration = 0;
    // The path handed to the status thread, and the directories whose query failed since
    // the last purge (not asked again until the next one).
    QString m_backgroundQueryPath;
    QSet<QString> m_failedStatusDirectories;
    QElapsedTimer m_queryStopwatch;
    // Where each indexed row is listed.
    QHash<const ProjectItem *, QString> m_indexedPaths;
    // Whether the connected client locks files.
    bool m_clientLocks = false;
    // Updates the source-control entries once the running work is done: a burst of refreshes
    // (a save of many files) walks the current row's subtree once.
    void scheduleSourceControlActions();
    bool m_sourceControlActionsPending = false;
    // Saves heard while the status query ran, and telling the client of them (lock held).
    QStringList m_savedWhileBusy;
    void reportSavedFiles();
};

// The stored name of a file below the directory of the global (else system) macro: "$(" + the
// macro name + ")/" + the path below that directory. False, with out untouched, for a file
// directly in that directory or outside it.
bool macroRelativePath(const QString &macroName, const QFileInfo &file, QString &out);
