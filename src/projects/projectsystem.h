#pragma once

#include "foundation/path.h"
#include "foundation/xml/xmlnode.h"
#include "projects/projectelement.h"
#include "projects/propertyvaluegroupfile.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class Builder;
class Idler;
class ProjectFileNotFoundErrorHandler;
class ProjectLoadProgressInterface;
class TemplateNotFoundErrorHandler;
class XMLDocument;
class XMLElement;
class PropertyClass;
class PropertyValueList;
class QWidget;

// One recorded change of a project property, so that a cancelled dialog can revert it.
struct PropertyChange
{
    ProjectElement *element = nullptr;
    const PropertyClass *propertyClass = nullptr;
    QString configuration;
    QDateTime time;
    // Null when the property was not set in that configuration.
    QString oldValue;
    bool elementModifiedBefore = false;
    bool configurationModifiedBefore = false;
    // A setting of a dynamic folder, which the folder holds itself rather than in a
    // configuration; reverting it fills the folder again.
    bool folderSetting = false;
    // For a folder setting: whether anything below the folder was modified before the change
    // (a fill marks everything it makes modified).
    bool contentsModifiedBefore = false;
};

// The project model: owns the open solution, holds the property classes of the project options
// and answers the lookups that walk configurations, inheritance and enclosing elements. One
// instance exists at a time; the environment's start-up makes the concrete subclass, which
// decides what elements build and fills the class slots.
class ProjectSystem : public QObject
{
    Q_OBJECT

public:
    using MacroTable = QMap<QString, QString>;

    explicit ProjectSystem(QObject *parent = nullptr);
    ~ProjectSystem() override;

    // The newest instance not yet destroyed, or null.
    static ProjectSystem *instance();

    // The class of that property name, or null.
    PropertyClass *findPropertyClass(const QString &name) const;
    const QMap<QString, PropertyClass *> &propertyClasses() const { return m_propertyClasses; }
    PropertyValueGroupFileCache *propertyGroupFiles() { return &m_propertyGroupFiles; }

    // The root solution, or null; the project system owns it. Replacing it empties the
    // indexes: rebuildIndexes makes them for the new one.
    ProjectElement *solution() const { return m_solution.get(); }
    bool hasSolution() const { return m_solution != nullptr; }
    void setSolution(std::unique_ptr<ProjectElement> solution);
    // The absolute directory of the loaded solution's file; empty when none is loaded.
    QString loadedSolutionDirectory() const;

    // The root solution's directory, resolved for "Common".
    QString solutionDirectory() const;
    // Null for no element.
    QString projectDirectory(ProjectElement *element) const;
    Path elementPath(ProjectElement *element, const QString &configuration) const;
    QString
    elementDirPath(ProjectElement *element, const QString &configuration, bool absolute) const;
    QString
    elementBaseName(ProjectElement *element, const QString &configuration, bool complete) const;
    // Empty for no element.
    QString elementName(ProjectElement *element) const;
    // The element's file encoding in "Common"; null for no element.
    QString fileEncoding(ProjectElement *element) const;

    // Rebuilds the solution files, every solution's name index and inheritance lists and the
    // sorted name lists, reporting each project mapped to the progress when one is given.
    void rebuildIndexes(ProjectLoadProgressInterface *progress = nullptr);
    const QStringList &projectNames() const { return m_projectNames; }
    const QStringList &solutionNames() const { return m_solutionNames; }
    const QMap<QString, ProjectElement *> &solutionFiles() const { return m_solutionFiles; }
    // Whether a solution file changed on disk since it was read, or the CMake file behind the
    // solution since it was opened. A file that no longer exists does not count.
    bool projectFilesChanged() const;
    static bool isModified(const ProjectElement *element, bool includeNestedSolutions);
    static void clearModified(ProjectElement *element, bool includeNestedSolutions);
    // Sets the configurations the solution's configuration inherits, making the configuration
    // when missing; emits configurationsChanged when the list changed.
    void setInheritedConfigurations(ProjectElement *solution,
                                    const QString &configuration,
                                    const QStringList &names);

    // Recorded property changes, newest first.
    QList<PropertyChange> changeHistory;
    void clearChangeHistory() { changeHistory.clear(); }

    // Tree editing. The operations mark what they change as modified.
    using QObject::setProperty;
    // A new configuration child of the element with that "Name".
    ProjectElement *addConfiguration(ProjectElement *element, const QString &name);
    // The child folder of that name, else a new one; a new folder with a filter gets it as
    // its folder filter in "Common".
    ProjectElement *
    addFolder(ProjectElement *node, const QString &name, const QString &filter = QString());
    // A new file element for the path as given: in the element when it is a folder, else in
    // the first child folder whose filter lists the file's lower-cased extension, else in the
    // element. Appending takes constant time.
    ProjectElement *addFile(ProjectElement *element, const QString &filePath);
    // A deep copy, modified, not in any tree.
    std::unique_ptr<ProjectElement> cloneElement(ProjectElement *element) const;
    void detachChild(ProjectElement *parent, ProjectElement *child);
    // Detaches the element and, with destroy, deletes it and forgets every record and list
    // entry that points into it; the indexes are rebuilt for a solution or a project.
    void removeElement(ProjectElement *element, bool destroy);
    // Removes the configuration of that name from every element of the subtree.
    void removeConfiguration(ProjectElement *element, const QString &name);
    bool hasChildNamed(ProjectElement *node, const QString &name) const;
    // Makes the element's and its files' paths resolve again; emits projectChanged for the
    // element and for each folder below it.
    void invalidatePaths(ProjectElement *element);

    // Property texts of one configuration, neither recorded nor signalled. Both return the
    // configuration child's modified flag from before the change (false when it had none).
    bool setPropertyText(ProjectElement *element,
                         const QString &name,
                         const QString &configuration,
                         const QString &value);
    bool
    removePropertyText(ProjectElement *element, const QString &name, const QString &configuration);
    // The same, recorded in the change history and signalled with propertyChanged.
    void setProperty(ProjectElement *element,
                     const PropertyClass *propertyClass,
                     const QString &configuration,
                     const QString &value);
    void removeProperty(ProjectElement *element,
                        const PropertyClass *propertyClass,
                        const QString &configuration);
    // Undoes the recorded changes made at or after the time, newest first, restoring the
    // modified flags they found. A dynamic folder whose settings go back is filled again
    // through the dynamic-folder store (DynamicFolderPropertyValue), so that the explorer's
    // rows follow.
    void revertPropertyChanges(const QDateTime &since);

    // Makes the folder dynamic: its four settings, only its configuration children kept (and
    // the settings of its files), then filled from disk. The settings that change are
    // recorded in the change history.
    void setDynamicFolder(ProjectElement *folder,
                          const QString &source,
                          const QString &filter,
                          bool recurse,
                          const QString &exclude);
    void clearDynamicFolder(ProjectElement *folder);
    bool dynamicFolderSettings(ProjectElement *folder,
                               QString &source,
                               QString &filter,
                               bool &recurse,
                               QString &exclude) const;

    // Appends the packages that the projects below the element (imports included) need.
    void collectPackageDependencies(ProjectElement *element,
                                    const QString &configuration,
                                    QStringList &list);
    // Copies the file the property names into the project directory and points the property
    // at the copy ("$(ProjectDir)/name"), asking before it replaces a file.
    void importLocalFile(QWidget *parent,
                         ProjectElement *element,
                         const PropertyClass *propertyClass,
                         const QString &configuration);
    // The values of the element's property list.
    std::unique_ptr<PropertyValueList> propertyValues(ProjectElement *element,
                                                      const QString &configuration);

    QString solutionFilePath;
    QDateTime openTime;
    QStringList loadChain;
    QString templatesFile;
    QList<ProjectElement *> templatedProjects;
    QList<ProjectElement *> dynamicFolders;
    // The "import" elements the reader replaced; emptied after each file is read.
    std::vector<std::unique_ptr<XMLNode>> replacedImports;
    // The open solution's environment entries ("NAME=value"): they apply to the processes
    // started for the solution, never to our own environment.
    QStringList solutionEnvironment;

    // Solution files (solutionfile.cpp). Every read failure is a SolutionLoadError.
    //
    // Reads a solution file and the files it imports. defines is null for a root file.
    std::unique_ptr<ProjectElement> loadSolution(const QString &baseDirectory,
                                                 const QString &fileName,
                                                 ProjectFileNotFoundErrorHandler *handler,
                                                 ProjectLoadProgressInterface *progress,
                                                 const QString &defines = QString());
    // Closes the open solution, reads the file, expands its templated projects, maps it and
    // fills its dynamic folders, then emits solutionLoaded.
    void openSolution(const QString &filePath,
                      ProjectFileNotFoundErrorHandler *handler,
                      TemplateNotFoundErrorHandler *templateHandler,
                      ProjectLoadProgressInterface *progress,
                      bool checkTarget);
    // Writes the solution to its own file, whole or not at all; false when it could not. An
    // imported solution that may not be modified is never written (false).
    bool saveProjectFile(ProjectElement *solution);
    // Writes the solution to another file, which becomes its file only while it is written
    // (saving under a new name). A read-only import may be written so, but never over its own
    // file (false).
    bool saveProjectFileAs(ProjectElement *solution, const QString &fileName);
    // Writes the solution's file and the files below its directory into a package archive.
    // Throws HException when the archive cannot be written or a file's name cannot be stored
    // in it (characters outside Latin-1); nothing is written then.
    void packageSolution(ProjectElement *solution,
                         const QString &archivePath,
                         const QString &extraFile = QString());
    ProjectElement *readElementTree(const QString &baseDirectory,
                                    ProjectElement *element,
                                    ProjectFileNotFoundErrorHandler *handler,
                                    ProjectLoadProgressInterface *progress);
    XMLElement *writeElementTree(XMLDocument *document, ProjectElement *element);
    // Links a further solution file below the element; returns its root, or the child that
    // already links that file.
    ProjectElement *loadImport(ProjectElement *element,
                               const QString &fileName,
                               ProjectFileNotFoundErrorHandler *handler = nullptr,
                               ProjectLoadProgressInterface *progress = nullptr);

    // Queries over the tree.
    ProjectElement *findElementByPath(ProjectElement *element,
                                      const QString &configuration,
                                      const Path &path) const;
    ProjectElement *findElementByName(ProjectElement *element, const QString &name) const;
    ProjectElement *findFileByName(ProjectElement *element,
                                   const QString &configuration,
                                   const QString &fileName) const;
    ProjectElement *configurationElement(ProjectElement *element,
                                         const QString &configuration) const;
    ProjectElement *findFolder(ProjectElement *element, const QString &name) const;
    ProjectElement *findProject(ProjectElement *element, const QString &name) const;

    // Flags of the configuration lists.
    enum ConfigurationFlags { WithCommon = 1, Hidden = 2, Visible = 4 };
    QStringList configurationNames(ProjectElement *element, int flags) const;
    void collectConfigurationNames(ProjectElement *element, QStringList &names, int flags) const;
    QStringList matchingConfigurations(ProjectElement *element, const QString &configuration) const;
    bool configurationApplies(ProjectElement *element, const QString &configuration) const;

    QStringList projectDependencies(ProjectElement *element,
                                    const QString &configuration,
                                    bool thisElementOnly) const;
    QList<ProjectElement *> dependencyProjects(ProjectElement *element,
                                               const QString &configuration) const;
    // The element first, each dependency after the project naming it, none twice: a cycle
    // ends where an element is already listed, with a warning that names it.
    QList<ProjectElement *> dependencyClosure(ProjectElement *element,
                                              const QString &configuration) const;
    bool buildsInParallel(ProjectElement *project, const QString &configuration) const;

    static QList<ProjectElement *> fileElements(ProjectElement *element);
    void collectFilePaths(QStringList &paths,
                          ProjectElement *first,
                          const QString &configuration,
                          bool withDependencies) const;
    // The resolved paths of every file below the element (each followed by its dependency
    // files when asked), sorted by code unit, without duplicates: the files a find in a
    // project or solution searches.
    QStringList sortedFilePaths(ProjectElement *element,
                                const QString &configuration,
                                bool withDependencies) const;
    QList<ProjectElement *> browsableSourceFiles(ProjectElement *element,
                                                 const QString &configuration) const;
    bool
    containsFile(ProjectElement *element, const QString &configuration, const Path &path) const;
    static int countFiles(ProjectElement *element);
    static int countProjects(ProjectElement *first);

    static bool isFile(const ProjectElement *element);
    static bool isProject(const ProjectElement *element);
    static bool isHidden(const ProjectElement *element);
    bool isDynamicFolder(const ProjectElement *element) const;
    // Whether the user may change the element: it and every solution above it may be
    // modified (a read-only import makes everything below it read-only, nested imports too).
    static bool isModifiable(const ProjectElement *element);
    // An imported solution that may not be modified: its file is never written.
    static bool isReadOnlyImport(const ProjectElement *solution);

    // Dynamic folders: fills the folder from every directory or file its source property
    // names, or the element from one directory (written as writtenDirectory in the file names
    // it makes). Symbolic links to directories are shown like the directories, except links
    // back to a directory being walked, which would loop; what directories reached a second
    // time may add is bounded, so that links cannot multiply the walk without end.
    // Folders already there are filled; the settings of its files and subfolders (the
    // configurations below a file or folder element) pass to the new elements of the same
    // files and directories.
    void populateDynamicFolder(ProjectElement *folder);
    // A fill of a dynamic folder stops once it has made this many file and folder elements,
    // so that a folder that names a whole file system (or any very large tree) cannot hold up
    // the program; the folder then shows what the fill found first. Tests lower it.
    static int dynamicFolderEntryLimit;
    // It also stops once it has looked at this many directory entries, which a fill whose
    // filter keeps few of them reaches first. Tests lower it.
    static int dynamicFolderListingLimit;
    // The message that names a folder whose last fill stopped at that limit; empty when its
    // last fill was complete (or it was never filled).
    QString dynamicFolderLimitMessage(ProjectElement *folder) const;
    // The file and folder elements below a dynamic folder, at any depth, that hold
    // configurations of their own: what the solution file keeps of the folder's contents.
    static QList<ProjectElement *> dynamicFolderSettingHolders(ProjectElement *folder);
    // The folders directly below a folder of a dynamic folder that hold settings, or have
    // folders below them that do: the solution file keeps them by their names, nested as they
    // are, so that the next fill finds them again.
    static QList<ProjectElement *> dynamicSubfoldersWithSettings(ProjectElement *folder);
    void populateDirectory(ProjectElement *element,
                           const QString &directory,
                           const QString &writtenDirectory,
                           const QStringList &filters,
                           bool recurse,
                           const QStringList &excludes);

    // Lookups (the element may be null: the class default).
    QString propertyValue(ProjectElement *element,
                          const PropertyClass *propertyClass,
                          const QString &configuration,
                          PropertySourceList *sources = nullptr) const;
    QString expandedPropertyValue(ProjectElement *element,
                                  const PropertyClass *propertyClass,
                                  const QString &configuration) const;
    QStringList propertyValueList(const QString &prefix,
                                  ProjectElement *element,
                                  const PropertyClass *propertyClass,
                                  const QString &configuration,
                                  bool expandMacros,
                                  bool escapedSplit,
                                  bool quote) const;
    QStringList replaceMacrosInList(ProjectElement *element,
                                    const QStringList &items,
                                    const QString &configuration) const;
    // The element's own value in that configuration: no inheritance, no default; null when
    // not set.
    QString elementPropertyText(ProjectElement *element,
                                const PropertyClass *propertyClass,
                                const QString &configuration) const;

    // The project macro table of the element (which may be null) for the configuration.
    MacroTable macros(ProjectElement *element, const QString &configuration) const;
    // The text expanded with the element's macros, the global and the system tables; a text
    // without '$' is returned as it is, without building the table.
    QString
    replaceMacros(ProjectElement *element, const QString &text, const QString &configuration) const;

    // The program the debugger loads for the project in the configuration: the output file of
    // an "Executable", the external executable file (macros expanded) of an "Externally Built
    // Executable" or its output file when that is not set; empty for other project types.
    QString debugExecutable(ProjectElement *project, const QString &configuration) const;

    // How many macro tables were built; for checking that texts without macros build none.
    int macroTablesBuilt() const { return m_macroTablesBuilt; }

    // What the concrete project system decides.
    virtual QString sourceLanguage(ProjectElement *file, const QString &configuration) const = 0;
    virtual QString configurationFilterText() const = 0;
    // Appends the files that the element's output depends on: with includeSource the element's
    // own input, with includeSystemHeaders also headers outside the project, with
    // readDependencyFile the files its last compilation recorded.
    virtual void targetDependencies(ProjectElement *element,
                                    const QString &configuration,
                                    bool includeSource,
                                    bool includeSystemHeaders,
                                    bool readDependencyFile,
                                    QStringList &paths) const = 0;
    virtual QString
    targetPath(ProjectElement *element, const QString &configuration, bool absolute) const = 0;
    virtual QString dependencyFilePath(ProjectElement *file,
                                       const QString &configuration,
                                       const QString &target,
                                       bool absolute) const = 0;
    virtual quint16
    stepCount(ProjectElement *element, const QString &configuration, int flags) const = 0;
    // Issues the element's work on the builder; non-zero when work was done or is due.
    virtual int buildElement(ProjectElement *element,
                             const QString &configuration,
                             Builder *builder,
                             Idler *idler,
                             int flags)
            = 0;
    virtual bool
    buildsAsUnit(ProjectElement *folder, const QString &configuration, int flags) const = 0;
    virtual void closeSolution();
    virtual QString templateFiles() const = 0;
    virtual void solutionOpened(ProjectElement *solution);
    // The first values of the element's property list; the caller owns the list.
    virtual PropertyValueList *generalPropertyValues(ProjectElement *element,
                                                     const QString &configuration);
    // The three values the concrete system enters in every macro table.
    virtual QString toolPrefixValue(ProjectElement *element,
                                    const QString &configuration) const = 0;
    virtual QString outputExtensionValue(ProjectElement *element,
                                         const QString &configuration) const = 0;
    virtual QString hostPlatformValue(ProjectElement *element,
                                      const QString &configuration) const = 0;
    virtual void addProjectMacros(ProjectElement *element,
                                  const QString &configuration,
                                  MacroTable &table) const;

    // Build state that the builders share.
    bool buildFailed = false;
    bool buildCancelled = false;
    // In a build that keeps going after a failure: the files that commands of this build
    // failed to make, or were not run to make. Such a file is not made again in the same
    // build, and no command that reads it runs. Emptied when a build starts.
    QSet<QString> failedOutputs;

    // The classes of the project options; not owned, filled by the concrete system.
    PropertyClass *fileEncodingClass = nullptr;
    PropertyClass *dynamicFolderSourceClass = nullptr;
    PropertyClass *dynamicFolderFilterClass = nullptr;
    PropertyClass *dynamicFolderRecurseClass = nullptr;
    PropertyClass *dynamicFolderExcludeClass = nullptr;
    PropertyClass *configurationFilterClass = nullptr;
    PropertyClass *projectDirectoryClass = nullptr;
    PropertyClass *projectTypeClass = nullptr;
    PropertyClass *projectDependenciesClass = nullptr;
    PropertyClass *buildInParallelClass = nullptr;
    PropertyClass *excludeFromBrowsingClass = nullptr;
    PropertyClass *configurationPatternsClass = nullptr;
    PropertyClass *environmentClass = nullptr;
    PropertyClass *excludeFromBuildClass = nullptr;
    PropertyClass *folderFilterClass = nullptr;
    PropertyClass *packageDependenciesClass = nullptr;
    PropertyClass *macroListClass = nullptr;
    PropertyClass *propertyGroupFileClass = nullptr;
    // The project options that chosen property group entries add to.
    PropertyClass *preprocessorDefinitionsClass = nullptr;
    PropertyClass *includeDirectoriesClass = nullptr;
    PropertyClass *librariesClass = nullptr;
    // The fixed rows of property lists: paths, file times and the resolved project directory.
    PropertyClass *resolvedPathClass = nullptr;
    PropertyClass *rawFileNameClass = nullptr;
    PropertyClass *creationTimeClass = nullptr;
    PropertyClass *modificationTimeClass = nullptr;
    PropertyClass *resolvedProjectDirectoryClass = nullptr;
    // The classes the build driver reads besides those above: the staging directory of staging
    // projects, and the commands run before and after a project's build with their working
    // directories and run controls ("Always Run" runs them whether or not work was due).
    PropertyClass *stagingPropertyClass = nullptr;
    PropertyClass *preBuildCommandClass = nullptr;
    PropertyClass *preBuildWorkingDirectoryClass = nullptr;
    PropertyClass *preBuildRunControlClass = nullptr;
    PropertyClass *postBuildCommandClass = nullptr;
    PropertyClass *postBuildWorkingDirectoryClass = nullptr;
    PropertyClass *postBuildRunControlClass = nullptr;
    // The special files of an executable project, which the explorer's "use for" commands
    // set to a file of the project, and the directory list whose package entries an import
    // copies into the project directory.
    PropertyClass *linkerScriptSwitchClass = nullptr;
    PropertyClass *linkerScriptFileClass = nullptr;
    PropertyClass *sectionPlacementFileClass = nullptr;
    PropertyClass *memoryMapFileClass = nullptr;
    PropertyClass *registerDefinitionFileClass = nullptr;
    PropertyClass *threadsScriptClass = nullptr;
    PropertyClass *packageIncludeDirectoriesClass = nullptr;
    // What kind of special project file the file is: "Section Placement", "Memory Map",
    // "Linker Script", "Register Definitions", or empty for an ordinary file. By name: a
    // ".ld" file is a linker script, a ".svd" file register definitions, an XML file whose
    // name ends in "_MemoryMap" or "_Placement" a memory map or a section placement.
    virtual QString specialFileKind(ProjectElement *file, const QString &configuration) const;
    // The program an externally built executable project debugs (macros allowed).
    PropertyClass *externalExecutableClass = nullptr;

    // The classes of the built-in project macros; an entry's macro name is its class's name.
    // A null slot leaves its entry out.
    struct MacroClasses
    {
        PropertyClass *elementName = nullptr;
        PropertyClass *folderName = nullptr;
        PropertyClass *folderPath = nullptr;
        PropertyClass *projectDirectory = nullptr;
        PropertyClass *projectName = nullptr;
        PropertyClass *solutionDirectory = nullptr;
        PropertyClass *solutionBaseName = nullptr;
        PropertyClass *solutionFileName = nullptr;
        PropertyClass *solutionPath = nullptr;
        PropertyClass *solutionSuffix = nullptr;
        PropertyClass *inputDirectory = nullptr;
        PropertyClass *inputBaseName = nullptr;
        PropertyClass *inputFileName = nullptr;
        PropertyClass *inputSuffix = nullptr;
        PropertyClass *inputPath = nullptr;
        PropertyClass *inputExpandedName = nullptr;
        PropertyClass *inputExpandedDirectory = nullptr;
        PropertyClass *configuration = nullptr;
        PropertyClass *toolPrefix = nullptr;
        PropertyClass *outputExtension = nullptr;
        PropertyClass *hostPlatform = nullptr;
        PropertyClass *packageFileType = nullptr;
        // Taken from properties of the element, expanded with the table built so far: the
        // first ("." when empty), A, B ("." when empty), the path from B to A, the fourth.
        PropertyClass *firstProperty = nullptr;
        PropertyClass *firstMacro = nullptr;
        PropertyClass *propertyA = nullptr;
        PropertyClass *macroA = nullptr;
        PropertyClass *propertyB = nullptr;
        PropertyClass *macroB = nullptr;
        PropertyClass *relativeMacro = nullptr;
        PropertyClass *fourthProperty = nullptr;
        PropertyClass *fourthMacro = nullptr;
    } macroClasses;

signals:
    void solutionLoaded();
    void fileSaved(Path path);
    void configurationsChanged(ProjectElement *solution);
    void projectChanged(ProjectElement *project);
    // A property of the element changed; propertyClass is null when several texts of the
    // configuration changed at once.
    void propertyChanged(ProjectElement *element,
                         QString configuration,
                         const PropertyClass *propertyClass);

protected:
    // Makes the class the system's own and enters it in the class map under its name.
    PropertyClass *addPropertyClass(std::unique_ptr<PropertyClass> propertyClass);

private:
    // Writes the solution to the file it resolves to now.
    bool writeProjectFile(ProjectElement *solution);
    // Destroys the solution and empties every list that points into it.
    void forgetSolution();
    // A new folder of that name appended to the node, without looking for an existing one.
    ProjectElement *newFolder(ProjectElement *node, const QString &name, const QString &filter);
    // Drops the history records and list entries that point into the subtree.
    void forgetSubtree(ProjectElement *element);
    // Records in the change history what the edit does to the property, then signals it. The
    // edit returns the configuration child's modified flag from before it.
    void recordPropertyChange(ProjectElement *element,
                              const PropertyClass *propertyClass,
                              const QString &configuration,
                              const std::function<bool()> &edit);
    void makeListClasses();
    // One dynamic-folder fill: its patterns and the directories walked so far. populate
    // takes over the open directory descriptor.
    struct Population;
    // Fills the folder from disk, adding to what it holds.
    void fillDynamicFolder(ProjectElement *folder);
    // Fills the folder again, its former contents gone first when asked (else only the file
    // elements that hold settings), the settings passed to the new elements of their files
    // and subfolders.
    void refillDynamicFolder(ProjectElement *folder, bool replaceContents);
    void populate(Population &population,
                  ProjectElement *element,
                  int directoryDescriptor,
                  const QString &written,
                  int depth);
    // Enters every project and solution below the element in the indexes.
    void mapElements(ProjectElement *top,
                     ProjectLoadProgressInterface *progress,
                     int &mapped,
                     int total);
    // path holds the projects being walked, so that a cycle is told from a shared dependency.
    void appendClosure(ProjectElement *element,
                       const QString &configuration,
                       QList<ProjectElement *> &list,
                       QList<ProjectElement *> &path) const;

    std::unique_ptr<ProjectElement> m_solution;
    QStringList m_projectNames;
    QStringList m_solutionNames;
    QMap<QString, ProjectElement *> m_solutionFiles;
    QMap<QString, PropertyClass *> m_propertyClasses;
    std::vector<std::unique_ptr<PropertyClass>> m_ownedClasses;
    // Loading a group file while building a macro table fills the cache.
    mutable PropertyValueGroupFileCache m_propertyGroupFiles;
    mutable int m_macroTablesBuilt = 0;
    // While a revert fills folders again: what it does then is not a change to record.
    bool m_reverting = false;
    // The settings of files and subfolders that a fill of a dynamic folder no longer showed,
    // by folder and by what names the file or directory ("f" or "d" and the key the fill
    // uses): a later fill of the folder that shows them again gives them back, as when a
    // folder setting is changed and changed back, or taken back by a cancelled dialog. Kept
    // until the folder or the solution goes; never written.
    std::map<const ProjectElement *,
             std::vector<std::pair<QString, std::unique_ptr<ProjectElement>>>>
            m_setAsideSettings;
    // The dynamic folders whose last fill stopped at dynamicFolderEntryLimit; the elements the
    // fill under way has made, over all of its sources, and whether it stopped.
    QSet<const ProjectElement *> m_limitedFolders;
    qint64 m_fillElements = 0;
    qint64 m_fillListed = 0;
    bool m_fillStopped = false;
};
