#include "projects/standardprojectsystem.h"

#include "foundation/path.h"
#include "projects/builder.h"
#include "projects/elementwalk.h"
#include "projects/idler.h"
#include "projects/macroexpander.h"
#include "projects/projectnames.h"
#include "properties/propertyclass.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <memory>

namespace {

using ProjectNames::commonName;

const QString hostToolChain = QStringLiteral("Host");
const QString armToolChain = QStringLiteral("arm-none-eabi");

// Every text given as a QString: a literal in the page position would pick the Boolean
// constructor.
std::unique_ptr<PropertyClass> makeClass(const QString &name,
                                         const QString &page,
                                         const QString &group,
                                         const QString &shortText,
                                         const QString &longText,
                                         int type,
                                         const QString &defaultValue = QString(),
                                         const QStringList &enumerations = QStringList())
{
    return std::make_unique<PropertyClass>(
            name, group, shortText, longText, defaultValue, page, type, enumerations);
}

// A class that only names a macro of the project table.
std::unique_ptr<PropertyClass> macroClass(const QString &name, const QString &longText)
{
    auto made = makeClass(name,
                          QStringLiteral("(Internal)"),
                          QStringLiteral("Macros"),
                          name,
                          longText,
                          PropertyClass::String);
    made->setReadOnly(true);
    return made;
}

// The names in a dependency file written by gcc -MMD: "target: input input \" lines, read as
// make reads them. A blank inside a name is written "\ " (with the backslashes before it
// doubled), '#' as "\#" and '$' as "$$"; other backslashes are part of the name.
QStringList readDependencyFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringList();
    const QByteArray text = file.readAll();
    QStringList names;
    QByteArray name;
    bool targetSeen = false;
    auto finish = [&]() {
        if (name.isEmpty())
            return;
        if (!targetSeen && name.endsWith(':')) {
            targetSeen = true;
        } else if (targetSeen) {
            names.append(QFile::decodeName(name));
        }
        name.clear();
    };
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        const char c = text.at(i);
        if (c == '\\') {
            int run = 1;
            while (i + run < size && text.at(i + run) == '\\')
                ++run;
            const char next = i + run < size ? text.at(i + run) : '\0';
            if (run == 1 && (next == '\n' || next == '\r')) {
                // A continued line.
                finish();
                ++i;
                continue;
            }
            if (next == ' ' || next == '\t') {
                // Backslashes before a blank are doubled; an odd one escapes the blank.
                name.append(run / 2, '\\');
                i += run - 1;
                if (run % 2 == 1) {
                    name += next;
                    ++i;
                }
                continue;
            }
            if (run == 1 && next == '#') {
                name += '#';
                ++i;
                continue;
            }
            name.append(run, '\\');
            i += run - 1;
            continue;
        }
        if (c == '$' && i + 1 < size && text.at(i + 1) == '$') {
            name += '$';
            ++i;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            finish();
            if (c == '\n')
                targetSeen = false;
            continue;
        }
        name += c;
    }
    finish();
    return names;
}

// Whether the output is missing or older than any input.
bool isOutOfDate(const QString &output, const QStringList &inputs)
{
    const QFileInfo info(output);
    if (!info.exists())
        return true;
    const QDateTime made = info.lastModified();
    for (const QString &input : inputs) {
        const QFileInfo inputInfo(input);
        if (!inputInfo.exists() || inputInfo.lastModified() > made)
            return true;
    }
    return false;
}

QString withoutObjectSuffix(const QString &path)
{
    return path.endsWith(QLatin1String(".o")) ? path.left(path.size() - 2) : path;
}

} // namespace

StandardProjectSystem::StandardProjectSystem(QObject *parent)
    : ProjectSystem(parent)
{
    const QString general = QStringLiteral("General");
    const QString build = QStringLiteral("Build");
    const QString code = QStringLiteral("Code Generation");
    const QString folder = QStringLiteral("Folder");
    const QString yesNo = QStringLiteral("No");
    const QStringList yesNoDefault{
            QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Default")};

    fileEncodingClass
            = addPropertyClass(makeClass(QStringLiteral("file_codec"),
                                         general,
                                         QStringLiteral("Editor Options"),
                                         QStringLiteral("File Encoding"),
                                         QStringLiteral("The encoding of the project's "
                                                        "text files."),
                                         PropertyClass::Enumeration,
                                         QStringLiteral("UTF-8"),
                                         {QStringLiteral("UTF-8"), QStringLiteral("ISO-8859-1")}));
    dynamicFolderSourceClass = addPropertyClass(
            makeClass(QStringLiteral("path"),
                      general,
                      folder,
                      QStringLiteral("Dynamic Folder Directory"),
                      QStringLiteral("The directories, separated by ';', whose files the folder "
                                     "shows."),
                      PropertyClass::Location));
    dynamicFolderFilterClass
            = addPropertyClass(makeClass(QStringLiteral("filter"),
                                         general,
                                         folder,
                                         QStringLiteral("Dynamic Folder Filter"),
                                         QStringLiteral("Wildcards of the files the folder shows."),
                                         PropertyClass::String));
    dynamicFolderRecurseClass = addPropertyClass(
            makeClass(QStringLiteral("recurse"),
                      general,
                      folder,
                      QStringLiteral("Dynamic Folder Recurse"),
                      QStringLiteral("Whether the folder shows the files of subdirectories too."),
                      PropertyClass::Boolean,
                      yesNo));
    dynamicFolderExcludeClass = addPropertyClass(
            makeClass(QStringLiteral("exclude"),
                      general,
                      folder,
                      QStringLiteral("Dynamic Folder Exclude"),
                      QStringLiteral("Wildcards of the files the folder leaves out."),
                      PropertyClass::String));
    configurationFilterClass = addPropertyClass(
            makeClass(QStringLiteral("build_platform"),
                      general,
                      QStringLiteral("Build Options"),
                      QStringLiteral("Platform"),
                      QStringLiteral("The platform a configuration builds on; configurations of "
                                     "other platforms are not offered."),
                      PropertyClass::String,
                      hostPlatformValue(nullptr, QString())));
    projectDirectoryClass = addPropertyClass(
            makeClass(QStringLiteral("project_directory"),
                      general,
                      QStringLiteral("Project Options"),
                      QStringLiteral("Project Directory"),
                      QStringLiteral("The directory of the project, relative to the solution."),
                      PropertyClass::Location));
    projectDirectoryClass->setConfigurable(false);
    projectTypeClass = addPropertyClass(makeClass(QStringLiteral("project_type"),
                                                  general,
                                                  QStringLiteral("Project Options"),
                                                  QStringLiteral("Project Type"),
                                                  QStringLiteral("What the project builds."),
                                                  PropertyClass::Enumeration,
                                                  QStringLiteral("Executable"),
                                                  {QStringLiteral("Executable"),
                                                   QStringLiteral("Externally Built Executable"),
                                                   QStringLiteral("Library"),
                                                   QStringLiteral("Externally Built Library"),
                                                   QStringLiteral("Staging"),
                                                   QStringLiteral("Combining")}));
    projectTypeClass->setConfigurable(false);
    projectDependenciesClass = addPropertyClass(
            makeClass(QStringLiteral("project_dependencies"),
                      build,
                      QStringLiteral("Build Options"),
                      QStringLiteral("Project Dependencies"),
                      QStringLiteral("The projects, separated by ';', built before this one."),
                      PropertyClass::String));
    buildInParallelClass = addPropertyClass(
            makeClass(QStringLiteral("build_in_parallel"),
                      build,
                      QStringLiteral("Build Options"),
                      QStringLiteral("Build In Parallel"),
                      QStringLiteral("Whether the project may build beside others."),
                      PropertyClass::Enumeration,
                      QStringLiteral("Default"),
                      yesNoDefault));
    excludeFromBrowsingClass = addPropertyClass(
            makeClass(QStringLiteral("exclude_from_browsing"),
                      general,
                      QStringLiteral("Source Browsing"),
                      QStringLiteral("Exclude From Browsing"),
                      QStringLiteral("Keeps the project or file out of source browsing."),
                      PropertyClass::Boolean,
                      yesNo));
    configurationPatternsClass = addPropertyClass(
            makeClass(QStringLiteral("build_dependency_configurations"),
                      build,
                      QStringLiteral("Build Options"),
                      QStringLiteral("Dependency Configurations"),
                      QStringLiteral("The configurations, or wildcards of them, separated by ';', "
                                     "that dependencies build in."),
                      PropertyClass::String));
    environmentClass = addPropertyClass(
            makeClass(QStringLiteral("environment_variables"),
                      build,
                      QStringLiteral("Build Options"),
                      QStringLiteral("Environment Variables"),
                      QStringLiteral("Variables of the form name=value given to the build's "
                                     "commands."),
                      PropertyClass::StringList));
    excludeFromBuildClass = addPropertyClass(
            makeClass(QStringLiteral("build_exclude_from_build"),
                      build,
                      QStringLiteral("Build Options"),
                      QStringLiteral("Exclude From Build"),
                      QStringLiteral("Leaves the project or file out of the build."),
                      PropertyClass::Boolean,
                      yesNo));
    folderFilterClass = addPropertyClass(makeClass(
            QStringLiteral("file_filter"),
            general,
            folder,
            QStringLiteral("File Filter"),
            QStringLiteral("The file extensions, separated by ';', added to this folder."),
            PropertyClass::String));
    packageDependenciesClass = addPropertyClass(
            makeClass(QStringLiteral("package_dependencies"),
                      general,
                      QStringLiteral("Package Options"),
                      QStringLiteral("Package Dependencies"),
                      QStringLiteral("The packages, separated by ';', the project needs."),
                      PropertyClass::String));
    macroListClass = addPropertyClass(
            makeClass(QStringLiteral("macros"),
                      general,
                      QStringLiteral("Macros"),
                      QStringLiteral("Macros"),
                      QStringLiteral("Project macros of the form name=value, separated by ';'."),
                      PropertyClass::StringList));
    propertyGroupFileClass = addPropertyClass(
            makeClass(QStringLiteral("property_groups_file_path"),
                      general,
                      QStringLiteral("Project Options"),
                      QStringLiteral("Property Groups File"),
                      QStringLiteral("The file that defines the project's property groups."),
                      PropertyClass::Location));

    toolChainClass = addPropertyClass(
            makeClass(QStringLiteral("gcc_tool_chain"),
                      build,
                      QStringLiteral("Build Options"),
                      QStringLiteral("Tool Chain"),
                      QStringLiteral("The GNU tool chain that builds the project: the host's, or "
                                     "arm-none-eabi."),
                      PropertyClass::Enumeration,
                      hostToolChain,
                      {hostToolChain, armToolChain}));
    preprocessorDefinitionsClass = addPropertyClass(
            makeClass(QStringLiteral("c_preprocessor_definitions"),
                      code,
                      QStringLiteral("Preprocessor Options"),
                      QStringLiteral("Preprocessor Definitions"),
                      QStringLiteral("Macros defined for the compiler, name or name=value."),
                      PropertyClass::StringList));
    includeDirectoriesClass
            = addPropertyClass(makeClass(QStringLiteral("c_user_include_directories"),
                                         code,
                                         QStringLiteral("Preprocessor Options"),
                                         QStringLiteral("User Include Directories"),
                                         QStringLiteral("Directories searched for included files."),
                                         PropertyClass::StringList));
    librariesClass = addPropertyClass(
            makeClass(QStringLiteral("link_libraries"),
                      code,
                      QStringLiteral("Linker Options"),
                      QStringLiteral("Libraries"),
                      QStringLiteral("Libraries linked: names for -l, or paths of library files."),
                      PropertyClass::StringList));
    compilerOptionsClass = addPropertyClass(
            makeClass(QStringLiteral("c_additional_options"),
                      code,
                      QStringLiteral("Compiler Options"),
                      QStringLiteral("Additional Compiler Options"),
                      QStringLiteral("Further arguments of the compiler, one per item."),
                      PropertyClass::StringList));
    linkerOptionsClass = addPropertyClass(
            makeClass(QStringLiteral("linker_additional_options"),
                      code,
                      QStringLiteral("Linker Options"),
                      QStringLiteral("Additional Linker Options"),
                      QStringLiteral("Further arguments of the linker, one per item."),
                      PropertyClass::StringList));

    const QStringList runControls{QStringLiteral("When Build Due"), QStringLiteral("Always Run")};
    stagingPropertyClass = addPropertyClass(
            makeClass(QStringLiteral("staging_directory"),
                      build,
                      QStringLiteral("Staging Options"),
                      QStringLiteral("Staging Directory"),
                      QStringLiteral("Where a staging project copies its files."),
                      PropertyClass::Location));
    preBuildCommandClass = addPropertyClass(
            makeClass(QStringLiteral("build_pre_build_command"),
                      build,
                      QStringLiteral("User Build Step Options"),
                      QStringLiteral("Pre-Build Command"),
                      QStringLiteral("Commands, joined by ' && ', run before the project builds."),
                      PropertyClass::String));
    preBuildWorkingDirectoryClass = addPropertyClass(
            makeClass(QStringLiteral("build_pre_build_working_directory"),
                      build,
                      QStringLiteral("User Build Step Options"),
                      QStringLiteral("Pre-Build Working Directory"),
                      QStringLiteral("The directory the pre-build command runs in."),
                      PropertyClass::Location,
                      QStringLiteral("$(ProjectDir)")));
    preBuildRunControlClass = addPropertyClass(
            makeClass(QStringLiteral("build_pre_build_run_control"),
                      build,
                      QStringLiteral("User Build Step Options"),
                      QStringLiteral("Pre-Build Run Control"),
                      QStringLiteral("Whether the pre-build command runs only when the project "
                                     "has work due, or always."),
                      PropertyClass::Enumeration,
                      runControls.first(),
                      runControls));
    postBuildCommandClass = addPropertyClass(
            makeClass(QStringLiteral("build_post_build_command"),
                      build,
                      QStringLiteral("User Build Step Options"),
                      QStringLiteral("Post-Build Command"),
                      QStringLiteral("Commands, joined by ' && ', run after the project built."),
                      PropertyClass::String));
    postBuildWorkingDirectoryClass = addPropertyClass(
            makeClass(QStringLiteral("build_post_build_working_directory"),
                      build,
                      QStringLiteral("User Build Step Options"),
                      QStringLiteral("Post-Build Working Directory"),
                      QStringLiteral("The directory the post-build command runs in."),
                      PropertyClass::Location,
                      QStringLiteral("$(ProjectDir)")));
    postBuildRunControlClass = addPropertyClass(
            makeClass(QStringLiteral("build_post_build_run_control"),
                      build,
                      QStringLiteral("User Build Step Options"),
                      QStringLiteral("Post-Build Run Control"),
                      QStringLiteral("Whether the post-build command runs only when something "
                                     "was built, or always."),
                      PropertyClass::Enumeration,
                      runControls.first(),
                      runControls));
    externalExecutableClass = addPropertyClass(
            makeClass(QStringLiteral("debug_external_executable"),
                      general,
                      QStringLiteral("Debug Options"),
                      QStringLiteral("External Executable File"),
                      QStringLiteral("The program an externally built executable project "
                                     "debugs; the output file path when empty."),
                      PropertyClass::Location));

    MacroClasses &m = macroClasses;
    m.firstProperty = addPropertyClass(makeClass(QStringLiteral("build_output_directory"),
                                                 build,
                                                 QStringLiteral("Build Options"),
                                                 QStringLiteral("Output Directory"),
                                                 QStringLiteral("Where the project's output goes."),
                                                 PropertyClass::Location,
                                                 QStringLiteral("$(ProjectDir)/$(Configuration)")));
    m.propertyA
            = addPropertyClass(makeClass(QStringLiteral("build_intermediate_directory"),
                                         build,
                                         QStringLiteral("Build Options"),
                                         QStringLiteral("Intermediate Directory"),
                                         QStringLiteral("Where object and dependency files go."),
                                         PropertyClass::Location,
                                         QStringLiteral("$(OutDir)/obj")));
    m.propertyB = addPropertyClass(
            makeClass(QStringLiteral("build_working_directory"),
                      build,
                      QStringLiteral("Build Options"),
                      QStringLiteral("Working Directory"),
                      QStringLiteral("The directory the build's commands run in."),
                      PropertyClass::Location,
                      QStringLiteral("$(ProjectDir)")));
    m.fourthProperty
            = addPropertyClass(makeClass(QStringLiteral("build_output_file_path"),
                                         build,
                                         QStringLiteral("Build Options"),
                                         QStringLiteral("Output File Path"),
                                         QStringLiteral("The file the project builds."),
                                         PropertyClass::Location,
                                         QStringLiteral("$(OutDir)/$(ProjectName)$(OutputExt)")));

    m.elementName = addPropertyClass(
            macroClass(QStringLiteral("ItemName"), QStringLiteral("The element's name.")));
    m.folderName = addPropertyClass(macroClass(QStringLiteral("FolderName"),
                                               QStringLiteral("The enclosing folder's name.")));
    m.folderPath = addPropertyClass(macroClass(QStringLiteral("FolderPath"),
                                               QStringLiteral("The names of the enclosing "
                                                              "folders, joined by '/'.")));
    m.projectDirectory = addPropertyClass(
            macroClass(QStringLiteral("ProjectDir"), QStringLiteral("The project directory.")));
    m.projectName = addPropertyClass(
            macroClass(QStringLiteral("ProjectName"), QStringLiteral("The project's name.")));
    m.solutionDirectory = addPropertyClass(macroClass(
            QStringLiteral("SolutionDir"), QStringLiteral("The directory of the solution file.")));
    m.solutionBaseName = addPropertyClass(
            macroClass(QStringLiteral("SolutionName"),
                       QStringLiteral("The solution file's name up to its first '.'.")));
    m.solutionFileName = addPropertyClass(macroClass(QStringLiteral("SolutionFileName"),
                                                     QStringLiteral("The solution file's name.")));
    m.solutionPath = addPropertyClass(macroClass(QStringLiteral("SolutionPath"),
                                                 QStringLiteral("The solution file's path.")));
    m.solutionSuffix = addPropertyClass(
            macroClass(QStringLiteral("SolutionExt"),
                       QStringLiteral("The solution file's name after its first '.'.")));
    m.inputDirectory = addPropertyClass(
            macroClass(QStringLiteral("InputDir"), QStringLiteral("The file's directory.")));
    m.inputBaseName = addPropertyClass(macroClass(
            QStringLiteral("InputName"), QStringLiteral("The file's name up to its last '.'.")));
    m.inputFileName = addPropertyClass(
            macroClass(QStringLiteral("InputFileName"), QStringLiteral("The file's name.")));
    m.inputSuffix = addPropertyClass(macroClass(
            QStringLiteral("InputExt"), QStringLiteral("The file's name after its last '.'.")));
    m.inputPath = addPropertyClass(
            macroClass(QStringLiteral("InputPath"), QStringLiteral("The file's absolute path.")));
    m.inputExpandedName = addPropertyClass(
            macroClass(QStringLiteral("RelInputPath"),
                       QStringLiteral("The file's name as written, macros expanded.")));
    m.inputExpandedDirectory = addPropertyClass(
            macroClass(QStringLiteral("RelInputDir"),
                       QStringLiteral("The directory of the file's name as written.")));
    m.configuration = addPropertyClass(macroClass(QStringLiteral("Configuration"),
                                                  QStringLiteral("The configuration's name.")));
    m.toolPrefix = addPropertyClass(
            macroClass(QStringLiteral("ToolChainPrefix"),
                       QStringLiteral("What the tool chain's programs begin with.")));
    m.outputExtension = addPropertyClass(
            macroClass(QStringLiteral("OutputExt"),
                       QStringLiteral("The extension of the project's output file.")));
    m.hostPlatform = addPropertyClass(
            macroClass(QStringLiteral("HostOS"), QStringLiteral("The system the build runs on.")));
    m.packageFileType = addPropertyClass(macroClass(
            QStringLiteral("PackageExt"), QStringLiteral("The extension of package files.")));
    m.firstMacro = addPropertyClass(
            macroClass(QStringLiteral("OutDir"), QStringLiteral("The output directory.")));
    m.macroA = addPropertyClass(
            macroClass(QStringLiteral("IntDir"), QStringLiteral("The intermediate directory.")));
    m.macroB = addPropertyClass(
            macroClass(QStringLiteral("WorkingDir"), QStringLiteral("The working directory.")));
    m.relativeMacro = addPropertyClass(
            macroClass(QStringLiteral("RelIntDir"),
                       QStringLiteral("The intermediate directory relative to the working "
                                      "directory.")));
    m.fourthMacro = addPropertyClass(
            macroClass(QStringLiteral("OutputPath"), QStringLiteral("The project's output file.")));

    // The special files of an executable project.
    const QString linker = QStringLiteral("Linker Options");
    const QString debug = QStringLiteral("Debugger Options");
    linkerScriptSwitchClass = addPropertyClass(
            makeClass(QStringLiteral("linker_use_linker_script_file"),
                      build,
                      linker,
                      QStringLiteral("Use Linker Script File"),
                      QStringLiteral("Whether the link follows the linker script file instead of "
                                     "the section placement file."),
                      PropertyClass::Boolean,
                      QStringLiteral("No")));
    linkerScriptFileClass
            = addPropertyClass(makeClass(QStringLiteral("linker_script_file"),
                                         build,
                                         linker,
                                         QStringLiteral("Linker Script File"),
                                         QStringLiteral("The linker script the link uses."),
                                         PropertyClass::Location));
    sectionPlacementFileClass = addPropertyClass(
            makeClass(QStringLiteral("linker_section_placement_file"),
                      build,
                      linker,
                      QStringLiteral("Section Placement File"),
                      QStringLiteral("Where the linked sections are placed in memory."),
                      PropertyClass::Location));
    memoryMapFileClass
            = addPropertyClass(makeClass(QStringLiteral("linker_memory_map_file"),
                                         build,
                                         linker,
                                         QStringLiteral("Memory Map File"),
                                         QStringLiteral("The memory segments of the target."),
                                         PropertyClass::Location));
    registerDefinitionFileClass = addPropertyClass(
            makeClass(QStringLiteral("debug_register_definition_file"),
                      build,
                      debug,
                      QStringLiteral("Register Definition File"),
                      QStringLiteral("The target's registers as the debugger shows them."),
                      PropertyClass::Location));
    threadsScriptClass = addPropertyClass(
            makeClass(QStringLiteral("debug_threads_script"),
                      build,
                      debug,
                      QStringLiteral("Threads Script File"),
                      QStringLiteral("The script that lists the target's threads."),
                      PropertyClass::Location));
    addPropertyClass(makeClass(QStringLiteral("target_script_file"),
                               build,
                               debug,
                               QStringLiteral("Target Script File"),
                               QStringLiteral("The script that prepares the target."),
                               PropertyClass::Location));
    // Package imports copy the include directories that lie in the packages directory.
    packageIncludeDirectoriesClass = includeDirectoriesClass;
}

StandardProjectSystem::~StandardProjectSystem() = default;

QString StandardProjectSystem::sourceLanguage(ProjectElement *file,
                                              const QString &configuration) const
{
    if (!file || !file->isFile())
        return QString();
    file->resolvePath(configuration);
    // Case matters: "x.C" is C++ and "x.S" assembly run through the preprocessor.
    const QString suffix = file->resolvedPath().isEmpty()
                                   ? QString()
                                   : QFileInfo(file->resolvedPath().filePath()).suffix();
    if (suffix == QLatin1String("c"))
        return QStringLiteral("C");
    static const QStringList cplusplus{QStringLiteral("cpp"),
                                       QStringLiteral("cc"),
                                       QStringLiteral("cxx"),
                                       QStringLiteral("c++"),
                                       QStringLiteral("C")};
    if (cplusplus.contains(suffix))
        return QStringLiteral("C++");
    if (suffix == QLatin1String("s") || suffix == QLatin1String("S"))
        return QStringLiteral("Assembly");
    return QString();
}

QString StandardProjectSystem::configurationFilterText() const
{
    return hostPlatformValue(nullptr, QString());
}

QString StandardProjectSystem::hostPlatformValue(ProjectElement *, const QString &) const
{
    return QStringLiteral("Linux");
}

QString StandardProjectSystem::toolPrefixValue(ProjectElement *element,
                                               const QString &configuration) const
{
    if (!element)
        return QString();
    const QString chain = propertyValue(element, toolChainClass, configuration);
    return chain == armToolChain ? armToolChain + QLatin1Char('-') : QString();
}

QString StandardProjectSystem::outputExtensionValue(ProjectElement *element,
                                                    const QString &configuration) const
{
    if (!element)
        return QString();
    const QString type = projectType(element, configuration);
    if (type == QLatin1String("Library"))
        return QStringLiteral(".a");
    if (type == QLatin1String("Executable")
        && propertyValue(element, toolChainClass, configuration) == armToolChain)
        return QStringLiteral(".elf");
    return QString();
}

QString StandardProjectSystem::projectType(ProjectElement *element,
                                           const QString &configuration) const
{
    Q_UNUSED(configuration)
    ProjectElement *project = element ? element->nearestProject() : nullptr;
    return propertyValue(project ? project : element, projectTypeClass, commonName);
}

QString StandardProjectSystem::toolProgram(ProjectElement *element,
                                           const QString &configuration,
                                           const QString &tool) const
{
    return toolPrefixValue(element, configuration) + tool;
}

QString StandardProjectSystem::missingToolChainMessage(ProjectElement *element,
                                                       const QString &configuration) const
{
    const QString compiler = toolProgram(element, configuration, QStringLiteral("gcc"));
    if (!QStandardPaths::findExecutable(compiler).isEmpty())
        return QString();
    if (compiler.startsWith(armToolChain))
        return QStringLiteral("The arm-none-eabi tool chain is not installed: %1 was not found "
                              "on the PATH. Install the package gcc-arm-none-eabi.")
                .arg(compiler);
    return QStringLiteral("The GNU tool chain is not installed: %1 was not found on the PATH. "
                          "Install the package build-essential.")
            .arg(compiler);
}

bool StandardProjectSystem::isExcluded(ProjectElement *element, const QString &configuration) const
{
    return propertyValue(element, excludeFromBuildClass, configuration) == QLatin1String("Yes");
}

QList<ProjectElement *> StandardProjectSystem::compiledFiles(ProjectElement *element,
                                                             const QString &configuration) const
{
    QList<ProjectElement *> files;
    walkElements(element, [&](ProjectElement *below) {
        if (below->isFile()) {
            if (!sourceLanguage(below, configuration).isEmpty()
                && !isExcluded(below, configuration))
                files.append(below);
            return false;
        }
        return below == element || below->isFolder();
    });
    return files;
}

QString StandardProjectSystem::workingDirectory(ProjectElement *element,
                                                const QString &configuration) const
{
    const QString directory = macros(element, configuration).value(QStringLiteral("WorkingDir"));
    if (directory.isEmpty() || directory == QLatin1String("."))
        return element && element->nearestProject() ? element->nearestProject()->projectDirectory()
                                                    : loadedSolutionDirectory();
    return directory;
}

QString StandardProjectSystem::targetPath(ProjectElement *element,
                                          const QString &configuration,
                                          bool absolute) const
{
    if (!element)
        return QString();
    QString path;
    if (element->isFile()) {
        const MacroTable table = macros(element, configuration);
        const QString intermediate = table.value(QStringLiteral("IntDir"));
        ProjectElement *project = element->nearestProject();
        const QString projectDirectory = project ? project->projectDirectory() : QString();
        element->resolvePath(configuration);
        QString relative;
        // Objects keep the source's place below the project directory, so that files of the
        // same name in two directories make two objects.
        if (element->inProjectDirectory()
            && makeRelativeFilePath(projectDirectory, element->resolvedPath().filePath(), relative))
            path = intermediate + QLatin1Char('/') + relative + QLatin1String(".o");
        else
            path = intermediate + QLatin1Char('/') + element->resolvedPath().fileName()
                   + QLatin1String(".o");
    } else if (element->isProject()) {
        path = macros(element, configuration).value(QStringLiteral("OutputPath"));
    } else {
        return QString();
    }
    Path::clean(path, QLatin1Char('/'));
    if (absolute)
        return QFileInfo(path).absoluteFilePath();
    ProjectElement *project = element->nearestProject();
    QString relative;
    if (project && makeRelativeFilePath(project->projectDirectory(), path, relative))
        return relative;
    return path;
}

QString StandardProjectSystem::dependencyFilePath(ProjectElement *file,
                                                  const QString &configuration,
                                                  const QString &target,
                                                  bool absolute) const
{
    const QString object = target.isEmpty() ? targetPath(file, configuration, absolute) : target;
    if (object.isEmpty())
        return QString();
    return withoutObjectSuffix(object) + QLatin1String(".d");
}

void StandardProjectSystem::targetDependencies(ProjectElement *element,
                                               const QString &configuration,
                                               bool includeSource,
                                               bool includeSystemHeaders,
                                               bool readDependencies,
                                               QStringList &paths) const
{
    if (!element)
        return;
    if (element->isProject()) {
        for (ProjectElement *file : compiledFiles(element, configuration))
            paths.append(targetPath(file, configuration, true));
        if (readDependencies && projectType(element, configuration) == QLatin1String("Executable"))
            paths += linkedLibraries(element, configuration);
        return;
    }
    if (!element->isFile())
        return;
    element->resolvePath(configuration);
    if (includeSource)
        paths.append(element->resolvedPath().absFilePath());
    if (!readDependencies)
        return;
    const QString object = targetPath(element, configuration, true);
    ProjectElement *project = element->nearestProject();
    const Path projectDirectory(project ? project->projectDirectory() : QString());
    for (const QString &name :
         readDependencyFile(dependencyFilePath(element, configuration, object, true))) {
        const QString path = QFileInfo(name).isRelative()
                                     ? QFileInfo(workingDirectory(element, configuration)
                                                 + QLatin1Char('/') + name)
                                               .absoluteFilePath()
                                     : name;
        if (Path(path) == element->resolvedPath())
            continue;
        if (!includeSystemHeaders && !projectDirectory.isEmpty()) {
            QString relative;
            if (!makeRelativeFilePath(projectDirectory.toString(), path, relative)
                || relative.startsWith(QLatin1String("..")))
                continue;
        }
        paths.append(path);
    }
}

QStringList StandardProjectSystem::linkedLibraries(ProjectElement *project,
                                                   const QString &configuration) const
{
    QStringList libraries;
    for (ProjectElement *dependency : dependencyClosure(project, configuration)) {
        if (dependency != project
            && projectType(dependency, configuration) == QLatin1String("Library"))
            libraries << targetPath(dependency, configuration, true);
    }
    return libraries;
}

quint16 StandardProjectSystem::stepCount(ProjectElement *element,
                                         const QString &configuration,
                                         int flags) const
{
    Q_UNUSED(flags)
    if (!element)
        return 0;
    int count = compiledFiles(element, configuration).size();
    if (element->isProject())
        ++count;
    return quint16(qMin(count, 0xFFFF));
}

bool StandardProjectSystem::buildsAsUnit(ProjectElement *, const QString &, int) const
{
    return false;
}

QString StandardProjectSystem::templateFiles() const
{
    return MacroExpander::instance()->replaceSystemMacros(
            QStringLiteral("$(AmbrelDir)/templates/*.xml;$(AmbrelUserDir)/templates/*.xml"));
}

int StandardProjectSystem::buildElement(ProjectElement *element,
                                        const QString &configuration,
                                        Builder *builder,
                                        Idler *idler,
                                        int flags)
{
    if (!element || !builder)
        return 0;
    if (element->isFile()) {
        if (sourceLanguage(element, configuration).isEmpty() || isExcluded(element, configuration))
            return 0;
        return buildFile(element, configuration, builder, idler, flags);
    }
    if (element->isProject())
        return buildProject(element, configuration, builder, idler, flags);
    if (element->isFolder()) {
        int result = 0;
        for (ProjectElement *file : compiledFiles(element, configuration)) {
            result |= buildFile(file, configuration, builder, idler, flags);
            if (buildFailed || buildCancelled)
                break;
        }
        return result;
    }
    return 0;
}

int StandardProjectSystem::buildFile(ProjectElement *file,
                                     const QString &configuration,
                                     Builder *builder,
                                     Idler *idler,
                                     int flags)
{
    const QString object = targetPath(file, configuration, true);
    // A build that keeps going compiles a file that failed once only once.
    if (failedOutputs.contains(object))
        return 0;
    const QString dependencies = dependencyFilePath(file, configuration, object, true);
    if ((flags & Rebuild) && (flags & CleanOnly)) {
        const bool removedObject = QFile::remove(object);
        const bool removedDependencies = QFile::remove(dependencies);
        return removedObject || removedDependencies ? 1 : 0;
    }

    QStringList inputs;
    targetDependencies(file, configuration, true, true, true, inputs);
    const bool due = (flags & (Rebuild | Force)) || !QFileInfo::exists(dependencies)
                     || isOutOfDate(object, inputs);
    if (!due)
        return 0;
    if (flags & CheckOnly)
        return 1;

    const QString missing = missingToolChainMessage(file, configuration);
    if (!missing.isEmpty()) {
        builder->error(missing);
        buildFailed = true;
        return 1;
    }

    const bool cplusplus = sourceLanguage(file, configuration) == QLatin1String("C++");
    QStringList arguments{toolProgram(file,
                                      configuration,
                                      cplusplus ? QStringLiteral("g++") : QStringLiteral("gcc")),
                          QStringLiteral("-c"),
                          QStringLiteral("-MMD"),
                          QStringLiteral("-MF"),
                          dependencies};
    arguments += propertyValueList(QStringLiteral("-D"),
                                   file,
                                   preprocessorDefinitionsClass,
                                   configuration,
                                   true,
                                   true,
                                   false);
    arguments += propertyValueList(
            QStringLiteral("-I"), file, includeDirectoriesClass, configuration, true, true, false);
    arguments += propertyValueList(
            QString(), file, compilerOptionsClass, configuration, true, true, false);
    arguments << QStringLiteral("-o") << object << file->resolvedPath().absFilePath();

    builder->beginGroup(
            file, QStringLiteral("Compiling ") + file->displayName(), configuration, flags);
    builder->runCommand(workingDirectory(file, configuration), arguments, object);
    if (!buildFailed)
        builder->verifyOutput(object);
    builder->endGroup(file, configuration);
    if (idler)
        idler->stepDone(file, configuration);
    return 1;
}

int StandardProjectSystem::buildProject(ProjectElement *project,
                                        const QString &configuration,
                                        Builder *builder,
                                        Idler *idler,
                                        int flags)
{
    const QString type = projectType(project, configuration);
    const bool executable = type == QLatin1String("Executable");
    const bool library = type == QLatin1String("Library");
    if (!executable && !library)
        return 0;

    const QString target = targetPath(project, configuration, true);
    const QList<ProjectElement *> files = compiledFiles(project, configuration);
    if ((flags & Rebuild) && (flags & CleanOnly)) {
        int result = QFile::remove(target) ? 1 : 0;
        for (ProjectElement *file : files)
            result |= buildFile(file, configuration, builder, idler, flags);
        return result;
    }

    int result = 0;
    for (ProjectElement *file : files) {
        result |= buildFile(file, configuration, builder, idler, flags);
        if (buildFailed || buildCancelled)
            return 1;
    }
    QStringList objects;
    targetDependencies(project, configuration, false, false, false, objects);
    if (objects.isEmpty())
        return result;
    const QStringList dependencyLibraries
            = executable ? linkedLibraries(project, configuration) : QStringList();
    if (!(flags & (Rebuild | Force)) && !result
        && !isOutOfDate(target, objects + dependencyLibraries))
        return 0;
    if (flags & CheckOnly)
        return 1;

    const QString missing = missingToolChainMessage(project, configuration);
    if (!missing.isEmpty()) {
        builder->error(missing);
        buildFailed = true;
        return 1;
    }

    QStringList arguments;
    QString title;
    if (library) {
        arguments << toolProgram(project, configuration, QStringLiteral("ar"))
                  << QStringLiteral("rcs") << target << objects;
        title = QStringLiteral("Archiving ");
    } else {
        bool cplusplus = false;
        for (ProjectElement *file : files)
            cplusplus = cplusplus || sourceLanguage(file, configuration) == QLatin1String("C++");
        arguments << toolProgram(
                project, configuration, cplusplus ? QStringLiteral("g++") : QStringLiteral("gcc"))
                  << QStringLiteral("-o") << target << objects << dependencyLibraries;
        arguments += propertyValueList(
                QString(), project, linkerOptionsClass, configuration, true, true, false);
        for (const QString &library : propertyValueList(
                     QString(), project, librariesClass, configuration, true, true, false)) {
            const bool isFile = library.contains(QLatin1Char('/'))
                                || library.endsWith(QLatin1String(".a"))
                                || library.contains(QLatin1String(".so"));
            arguments << (isFile ? library : QStringLiteral("-l") + library);
        }
        title = QStringLiteral("Linking ");
    }
    builder->beginGroup(project, title + QFileInfo(target).fileName(), configuration, flags);
    // A fresh archive: members of files that left the project must not linger in it. The
    // removal is a command of its own, so that builders that only write the commands down
    // (exports) write it rather than remove the user's library.
    if (library) {
        const QString remover = QStandardPaths::findExecutable(QStringLiteral("rm"));
        builder->runCommand(workingDirectory(project, configuration),
                            {remover.isEmpty() ? QStringLiteral("/bin/rm") : remover,
                             QStringLiteral("-f"),
                             target},
                            QString());
    }
    builder->runCommand(workingDirectory(project, configuration), arguments, target);
    if (!buildFailed)
        builder->verifyOutput(target);
    builder->endGroup(project, configuration);
    if (idler)
        idler->stepDone(project, configuration);
    return 1;
}
