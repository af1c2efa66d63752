/*
 * Describes projects built with a GNU tool chain and builds them. Two tables list the options and
 * macros, and the constructor turns each row into a property class and keeps a pointer to it; the
 * other methods read those classes and the macro table to derive languages, output paths, inputs
 * and command lines. buildElement hands a file to buildFile and a project to buildProject, which
 * compiles the files first and then links or archives, since a compiled file makes the link due.
 * Work is skipped when time stamps and, for links, the recorded command show nothing changed.
 * Failures travel through the shared buildFailed flag, while the return values say whether there
 * was work.
 */
#include "projects/standardprojectsystem.h"

#include "foundation/fileutils.h"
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

// These spellings are the values gcc_tool_chain offers, and the second is also the start of the
// program names: toolPrefixValue adds '-' to it, so "gcc" becomes "arm-none-eabi-gcc". Changing
// the text changes which programs are run.
const char toolChainHost[] = "Host";
const char toolChainArm[] = "arm-none-eabi";
const QString armToolChain = QString::fromLatin1(toolChainArm);

// Short names for the type column of the option table, as plain ints because OptionRow::type is
// one.
constexpr int Boolean = PropertyClass::Boolean;
constexpr int String = PropertyClass::String;
constexpr int StringList = PropertyClass::StringList;
constexpr int Location = PropertyClass::Location;
constexpr int Enumeration = PropertyClass::Enumeration;

using Macros = ProjectSystem::MacroClasses;

// Where the system keeps a class it makes: a member of its own, one of its macro classes, or
// nowhere but the class map.
struct ClassSlot
{
    // The empty slot of a row such as target_script_file: fill() then stores nothing, and the
    // class is not reachable through a member.
    constexpr ClassSlot() = default;
    // Not explicit, so that a table row can name the member directly. A pointer to a member of
    // ProjectSystem converts to one of StandardProjectSystem by itself, which lets the same column
    // hold members of both classes.
    constexpr ClassSlot(PropertyClass *StandardProjectSystem::*member)
        : member(member)
    {}
    // Rows that name a member of Macros land here, because that pointer type does not convert to
    // the one above.
    constexpr ClassSlot(PropertyClass *Macros::*macro)
        : macro(macro)
    {}

    // Stores the pointer that addPropertyClass returned; the slot does not own the class. Each
    // constructor sets at most one of the two pointers, so the order of the tests does not matter.
    void fill(StandardProjectSystem &system, PropertyClass *made) const
    {
        if (member)
            system.*member = made;
        else if (macro)
            system.macroClasses.*macro = made;
    }

    // Null in both pointers means the empty slot.
    PropertyClass *StandardProjectSystem::*member = nullptr;
    PropertyClass *Macros::*macro = nullptr;
};

// Bits of OptionRow::flags, tested singly in the constructor of the system. A further flag needs
// an unused bit and a test of its own there.
enum OptionFlag {
    // The option takes one value for every configuration.
    NotConfigurable = 0x1,
    // The default is the platform the environment runs on.
    HostPlatformDefault = 0x2
};

// One option of the standard projects: where the system keeps its class, its name, page,
// group and texts, its type, its default and the values an enumeration offers.
struct OptionRow
{
    // The fields are filled by position in the table below, so moving one or adding one in the
    // middle shifts the meaning of the rows.
    ClassSlot slot;
    const char *name;
    const char *page;
    const char *group;
    const char *shortText;
    const char *longText;
    // One of the type constants above.
    int type;
    // Null leaves the option with a null default text, unless HostPlatformDefault supplies one.
    const char *defaultValue = nullptr;
    // Unused places stay null and the constructor skips them. The project_type row fills all six,
    // so a seventh value needs a larger array.
    const char *enumerations[6] = {};
    int flags = 0;
};

// Each text is listed as an enumeration value and the first is also the default, for the pre-build
// and the post-build option alike. Sharing the constants keeps default and offered value spelled
// the same.
const char runWhenDue[] = "When Build Due";
const char runAlways[] = "Always Run";

// The options in the order the system makes them.
constexpr OptionRow optionRows[] = {
        {&ProjectSystem::fileEncodingClass,
         "file_codec",
         "General",
         "Editor Options",
         "File Encoding",
         "The encoding of the project's text files.",
         Enumeration,
         "UTF-8",
         {"UTF-8", "ISO-8859-1"}},
        {&ProjectSystem::dynamicFolderSourceClass,
         "path",
         "General",
         "Folder",
         "Dynamic Folder Directory",
         "The directories, separated by ';', whose files the folder shows.",
         Location},
        {&ProjectSystem::dynamicFolderFilterClass,
         "filter",
         "General",
         "Folder",
         "Dynamic Folder Filter",
         "Wildcards of the files the folder shows.",
         String},
        {&ProjectSystem::dynamicFolderRecurseClass,
         "recurse",
         "General",
         "Folder",
         "Dynamic Folder Recurse",
         "Whether the folder shows the files of subdirectories too.",
         Boolean,
         "No"},
        {&ProjectSystem::dynamicFolderExcludeClass,
         "exclude",
         "General",
         "Folder",
         "Dynamic Folder Exclude",
         "Wildcards of the files the folder leaves out.",
         String},
        {&ProjectSystem::configurationFilterClass,
         "build_platform",
         "General",
         "Build Options",
         "Platform",
         "The platform a configuration builds on; configurations of other platforms are not "
         "offered.",
         String,
         nullptr,
         {},
         HostPlatformDefault},
        {&ProjectSystem::projectDirectoryClass,
         "project_directory",
         "General",
         "Project Options",
         "Project Directory",
         "The directory of the project, relative to the solution.",
         Location,
         nullptr,
         {},
         NotConfigurable},
        {&ProjectSystem::projectTypeClass,
         "project_type",
         "General",
         "Project Options",
         "Project Type",
         "What the project builds.",
         Enumeration,
         "Executable",
         {"Executable",
          "Externally Built Executable",
          "Library",
          "Externally Built Library",
          "Staging",
          "Combining"},
         NotConfigurable},
        {&ProjectSystem::projectDependenciesClass,
         "project_dependencies",
         "Build",
         "Build Options",
         "Project Dependencies",
         "The projects, separated by ';', built before this one.",
         String},
        {&ProjectSystem::buildInParallelClass,
         "build_in_parallel",
         "Build",
         "Build Options",
         "Build In Parallel",
         "Whether the project may build beside others.",
         Enumeration,
         "Default",
         {"Yes", "No", "Default"}},
        {&ProjectSystem::excludeFromBrowsingClass,
         "exclude_from_browsing",
         "General",
         "Source Browsing",
         "Exclude From Browsing",
         "Keeps the project or file out of source browsing.",
         Boolean,
         "No"},
        {&ProjectSystem::configurationPatternsClass,
         "build_dependency_configurations",
         "Build",
         "Build Options",
         "Dependency Configurations",
         "The configurations, or wildcards of them, separated by ';', that dependencies build "
         "in.",
         String},
        {&ProjectSystem::environmentClass,
         "environment_variables",
         "Build",
         "Build Options",
         "Environment Variables",
         "Variables of the form name=value given to the build's commands.",
         StringList},
        {&ProjectSystem::excludeFromBuildClass,
         "build_exclude_from_build",
         "Build",
         "Build Options",
         "Exclude From Build",
         "Leaves the project or file out of the build.",
         Boolean,
         "No"},
        {&ProjectSystem::folderFilterClass,
         "file_filter",
         "General",
         "Folder",
         "File Filter",
         "The file extensions, separated by ';', added to this folder.",
         String},
        {&ProjectSystem::packageDependenciesClass,
         "package_dependencies",
         "General",
         "Package Options",
         "Package Dependencies",
         "The packages, separated by ';', the project needs.",
         String},
        {&ProjectSystem::macroListClass,
         "macros",
         "General",
         "Macros",
         "Macros",
         "Project macros of the form name=value, separated by ';'.",
         StringList},
        {&ProjectSystem::propertyGroupFileClass,
         "property_groups_file_path",
         "General",
         "Project Options",
         "Property Groups File",
         "The file that defines the project's property groups.",
         Location},
        {&StandardProjectSystem::toolChainClass,
         "gcc_tool_chain",
         "Build",
         "Build Options",
         "Tool Chain",
         "The GNU tool chain that builds the project: the host's, or arm-none-eabi.",
         Enumeration,
         toolChainHost,
         {toolChainHost, toolChainArm}},
        {&ProjectSystem::preprocessorDefinitionsClass,
         "c_preprocessor_definitions",
         "Code Generation",
         "Preprocessor Options",
         "Preprocessor Definitions",
         "Macros defined for the compiler, name or name=value.",
         StringList},
        {&ProjectSystem::includeDirectoriesClass,
         "c_user_include_directories",
         "Code Generation",
         "Preprocessor Options",
         "User Include Directories",
         "Directories searched for included files.",
         StringList},
        {&ProjectSystem::librariesClass,
         "link_libraries",
         "Code Generation",
         "Linker Options",
         "Libraries",
         "Libraries linked: names for -l, or paths of library files.",
         StringList},
        {&StandardProjectSystem::compilerOptionsClass,
         "c_additional_options",
         "Code Generation",
         "Compiler Options",
         "Additional Compiler Options",
         "Further arguments of the compiler, one per item.",
         StringList},
        {&StandardProjectSystem::linkerOptionsClass,
         "linker_additional_options",
         "Code Generation",
         "Linker Options",
         "Additional Linker Options",
         "Further arguments of the linker, one per item.",
         StringList},
        {&ProjectSystem::stagingPropertyClass,
         "staging_directory",
         "Build",
         "Staging Options",
         "Staging Directory",
         "Where a staging project copies its files.",
         Location},
        {&ProjectSystem::preBuildCommandClass,
         "build_pre_build_command",
         "Build",
         "User Build Step Options",
         "Pre-Build Command",
         "Commands, joined by ' && ', run before the project builds.",
         String},
        {&ProjectSystem::preBuildWorkingDirectoryClass,
         "build_pre_build_working_directory",
         "Build",
         "User Build Step Options",
         "Pre-Build Working Directory",
         "The directory the pre-build command runs in.",
         Location,
         "$(ProjectDir)"},
        {&ProjectSystem::preBuildRunControlClass,
         "build_pre_build_run_control",
         "Build",
         "User Build Step Options",
         "Pre-Build Run Control",
         "Whether the pre-build command runs only when the project has work due, or always.",
         Enumeration,
         runWhenDue,
         {runWhenDue, runAlways}},
        {&ProjectSystem::postBuildCommandClass,
         "build_post_build_command",
         "Build",
         "User Build Step Options",
         "Post-Build Command",
         "Commands, joined by ' && ', run after the project built.",
         String},
        {&ProjectSystem::postBuildWorkingDirectoryClass,
         "build_post_build_working_directory",
         "Build",
         "User Build Step Options",
         "Post-Build Working Directory",
         "The directory the post-build command runs in.",
         Location,
         "$(ProjectDir)"},
        {&ProjectSystem::postBuildRunControlClass,
         "build_post_build_run_control",
         "Build",
         "User Build Step Options",
         "Post-Build Run Control",
         "Whether the post-build command runs only when something was built, or always.",
         Enumeration,
         runWhenDue,
         {runWhenDue, runAlways}},
        {&ProjectSystem::externalExecutableClass,
         "debug_external_executable",
         "General",
         "Debug Options",
         "External Executable File",
         "The program an externally built executable project debugs; the output file path when "
         "empty.",
         Location},
        {&Macros::firstProperty,
         "build_output_directory",
         "Build",
         "Build Options",
         "Output Directory",
         "Where the project's output goes.",
         Location,
         "$(ProjectDir)/$(Configuration)"},
        {&Macros::propertyA,
         "build_intermediate_directory",
         "Build",
         "Build Options",
         "Intermediate Directory",
         "Where object and dependency files go.",
         Location,
         "$(OutDir)/obj"},
        {&Macros::propertyB,
         "build_working_directory",
         "Build",
         "Build Options",
         "Working Directory",
         "The directory the build's commands run in.",
         Location,
         "$(ProjectDir)"},
        {&Macros::fourthProperty,
         "build_output_file_path",
         "Build",
         "Build Options",
         "Output File Path",
         "The file the project builds.",
         Location,
         "$(OutDir)/$(ProjectName)$(OutputExt)"},
        // The special files of an executable project.
        {&ProjectSystem::linkerScriptSwitchClass,
         "linker_use_linker_script_file",
         "Build",
         "Linker Options",
         "Use Linker Script File",
         "Whether the link follows the linker script file instead of the section placement file.",
         Boolean,
         "No"},
        {&ProjectSystem::linkerScriptFileClass,
         "linker_script_file",
         "Build",
         "Linker Options",
         "Linker Script File",
         "The linker script the link uses.",
         Location},
        {&ProjectSystem::sectionPlacementFileClass,
         "linker_section_placement_file",
         "Build",
         "Linker Options",
         "Section Placement File",
         "Where the linked sections are placed in memory.",
         Location},
        {&ProjectSystem::memoryMapFileClass,
         "linker_memory_map_file",
         "Build",
         "Linker Options",
         "Memory Map File",
         "The memory segments of the target.",
         Location},
        {&ProjectSystem::registerDefinitionFileClass,
         "debug_register_definition_file",
         "Build",
         "Debugger Options",
         "Register Definition File",
         "The target's registers as the debugger shows them.",
         Location},
        {&ProjectSystem::threadsScriptClass,
         "debug_threads_script",
         "Build",
         "Debugger Options",
         "Threads Script File",
         "The script that lists the target's threads.",
         Location},
        {{},
         "target_script_file",
         "Build",
         "Debugger Options",
         "Target Script File",
         "The script that prepares the target.",
         Location},
};

// One built-in project macro: a read-only class off the pages that names the macro.
struct MacroRow
{
    // Must be set in each row: the constructor writes through it without a test, unlike ClassSlot,
    // which may be empty.
    PropertyClass *Macros::*slot;
    // Serves as the class name and as its short text. The build code looks up IntDir, WorkingDir
    // and OutputPath in the macro table by these spellings, so renaming one here needs the same
    // change there.
    const char *name;
    const char *longText;
};

// With the default options, the macros build on one another. For an arm-none-eabi executable named
// app in /w/app and the configuration Debug, OutDir is /w/app/Debug, IntDir is /w/app/Debug/obj,
// OutputExt is ".elf" and OutputPath becomes /w/app/Debug/app.elf.
constexpr MacroRow macroRows[] = {
        {&Macros::elementName, "ItemName", "The element's name."},
        {&Macros::folderName, "FolderName", "The enclosing folder's name."},
        {&Macros::folderPath, "FolderPath", "The names of the enclosing folders, joined by '/'."},
        {&Macros::projectDirectory, "ProjectDir", "The project directory."},
        {&Macros::projectName, "ProjectName", "The project's name."},
        {&Macros::solutionDirectory, "SolutionDir", "The directory of the solution file."},
        {&Macros::solutionBaseName,
         "SolutionName",
         "The solution file's name up to its first '.'."},
        {&Macros::solutionFileName, "SolutionFileName", "The solution file's name."},
        {&Macros::solutionPath, "SolutionPath", "The solution file's path."},
        {&Macros::solutionSuffix, "SolutionExt", "The solution file's name after its first '.'."},
        {&Macros::inputDirectory, "InputDir", "The file's directory."},
        {&Macros::inputBaseName, "InputName", "The file's name up to its last '.'."},
        {&Macros::inputFileName, "InputFileName", "The file's name."},
        {&Macros::inputSuffix, "InputExt", "The file's name after its last '.'."},
        {&Macros::inputPath, "InputPath", "The file's absolute path."},
        {&Macros::inputExpandedName,
         "RelInputPath",
         "The file's name as written, macros expanded."},
        {&Macros::inputExpandedDirectory,
         "RelInputDir",
         "The directory of the file's name as written."},
        {&Macros::configuration, "Configuration", "The configuration's name."},
        {&Macros::toolPrefix, "ToolChainPrefix", "What the tool chain's programs begin with."},
        {&Macros::outputExtension, "OutputExt", "The extension of the project's output file."},
        {&Macros::hostPlatform, "HostOS", "The system the build runs on."},
        {&Macros::packageFileType, "PackageExt", "The extension of package files."},
        {&Macros::firstMacro, "OutDir", "The output directory."},
        {&Macros::macroA, "IntDir", "The intermediate directory."},
        {&Macros::macroB, "WorkingDir", "The working directory."},
        {&Macros::relativeMacro,
         "RelIntDir",
         "The intermediate directory relative to the working directory."},
        {&Macros::fourthMacro, "OutputPath", "The project's output file."},
};

// Null for a text the table leaves out.
QString text(const char *utf8)
{
    // The constructor passes the default of a row here without testing it, so null has to be
    // accepted.
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

// A dependency file lists a file's headers: one larger than this is no compiler's.
constexpr qint64 largestDependencyFile = qint64(64) << 20;

// The names in a dependency file written by gcc -MMD: "target: input input \" lines, read as
// make reads them. A blank inside a name is written "\ " (with the backslashes before it
// doubled), '#' as "\#" and '$' as "$$"; other backslashes are part of the name.
QStringList readDependencyFile(const QString &path)
{
    // A FIFO or a device in its place is never opened: it would block the build or read
    // without end.
    QByteArray text;
    // A file that is absent, not regular or too large gives an empty list, which reads as "no
    // headers known". That alone would hide changed headers, so buildFile also asks whether the
    // dependency file exists and compiles when it does not.
    if (readRegularFile(path, largestDependencyFile, text) != FileReadResult::Read)
        return QStringList();
    // The scan works on raw bytes: name collects the current name with its escapes removed, and
    // finish() moves it into names when it ends.
    QStringList names;
    QByteArray name;
    // False from the start of a rule until its colon was read. Names met in that state are targets
    // and are dropped.
    bool targetSeen = false;
    // Ends the current name; empty ones, from several blanks in a row, are ignored. In "obj/a.o:
    // a.c a.h" the first name ends with ':' and only sets targetSeen, then a.c and a.h are added.
    // In "obj/a.o : a.c" the target is dropped and the lone colon sets the flag.
    auto finish = [&]() {
        if (name.isEmpty())
            return;
        if (!targetSeen && name.endsWith(':')) {
            targetSeen = true;
        } else if (targetSeen) {
            // The file holds names in the encoding of the file system, which decodeName converts;
            // reading them as UTF-8 or Latin-1 could yield a path that does not exist.
            names.append(QFile::decodeName(name));
        }
        name.clear();
    };
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        const char c = text.at(i);
        if (c == '\\') {
            // Counts the whole run of backslashes first, because its meaning depends on its length
            // and on the character after it.
            int run = 1;
            while (i + run < size && text.at(i + run) == '\\')
                ++run;
            // At the end of the text '\0' stands in for the next character. It matches none of the
            // special cases, so the trailing backslashes are kept as part of the name.
            const char next = i + run < size ? text.at(i + run) : '\0';
            if (run == 1 && (next == '\n' || next == '\r')) {
                // A continued line.
                finish();
                // Steps over the line end, so that the branch for blanks below does not see a '\n'
                // and clear targetSeen: the names on the next line are still inputs of the same
                // target.
                ++i;
                continue;
            }
            if (next == ' ' || next == '\t') {
                // Backslashes before a blank are doubled; an odd one escapes the blank.
                name.append(run / 2, '\\');
                // Moves to the last backslash of the run. With three backslashes and a blank, the
                // name gets one backslash and the blank, and goes on; with two it gets one
                // backslash, and the next pass meets the blank and ends the name there.
                i += run - 1;
                if (run % 2 == 1) {
                    name += next;
                    ++i;
                }
                continue;
            }
            // Applies to a single backslash only. Two or more before '#' are kept as they stand by
            // the code below.
            if (run == 1 && next == '#') {
                name += '#';
                ++i;
                continue;
            }
            // Takes the run in one go. Were only the first backslash of "\\#" consumed, the next
            // pass would find "\#" and wrongly remove the second one.
            name.append(run, '\\');
            i += run - 1;
            continue;
        }
        // Two dollar signs give one in the name. A single '$' falls through to the end of the loop
        // and is kept.
        if (c == '$' && i + 1 < size && text.at(i + 1) == '$') {
            name += '$';
            ++i;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            finish();
            // An unescaped line end closes the rule. If a second rule follows, its target is
            // dropped like the first one instead of being listed as an input.
            if (c == '\n')
                targetSeen = false;
            continue;
        }
        name += c;
    }
    // The last name may reach the end of the text without a blank after it.
    finish();
    return names;
}

// Whether the output is missing or older than any input.
bool isOutOfDate(const QString &output, const QStringList &inputs)
{
    const QFileInfo info(output);
    // A missing output is due even when the list of inputs is empty.
    if (!info.exists())
        return true;
    const QDateTime made = info.lastModified();
    for (const QString &input : inputs) {
        const QFileInfo inputInfo(input);
        // Only a strictly newer input counts, so equal time stamps mean up to date. A missing
        // input counts as a change: when a header was deleted, the file that included it is
        // compiled again, which also renews its list of headers.
        if (!inputInfo.exists() || inputInfo.lastModified() > made)
            return true;
    }
    return false;
}

// Whether the command differs from the one the last link kept, or no link kept one.
// A record that is no regular file (a FIFO, a device, a folder) counts as changed and is
// never opened; one longer than the command is read no further.
bool linkCommandChanged(const QString &record, const QStringList &arguments)
{
    // The size of the expected text is the reading limit, since a longer record cannot be equal.
    // The texts are compared byte for byte, so a changed option or another order of arguments
    // links again even when no file is newer.
    const QByteArray expected = Builder::recordText(arguments);
    QByteArray kept;
    if (readRegularFile(record, expected.size(), kept) != FileReadResult::Read)
        return true;
    return kept != expected;
}

// Turns "main.c.o" into "main.c"; a path with another ending comes back unchanged.
QString withoutObjectSuffix(const QString &path)
{
    return path.endsWith(QLatin1String(".o")) ? path.left(path.size() - 2) : path;
}

} // namespace

// Goes through both tables in order. addPropertyClass receives each class as a unique_ptr and
// returns the plain pointer that the members keep. The option rows must be done before the last
// assignment, which copies the pointer that the c_user_include_directories row has set.
StandardProjectSystem::StandardProjectSystem(QObject *parent)
    : ProjectSystem(parent)
{
    for (const OptionRow &row : optionRows) {
        QStringList enumerations;
        // Stops at no null but skips each, as the array has a fixed size and most rows offer fewer
        // values or none.
        for (const char *value : row.enumerations) {
            if (value)
                enumerations.append(text(value));
        }
        // During construction a virtual call reaches this class's own version, not an override in
        // a subclass. That version uses neither argument, so a null element and an empty
        // configuration will do.
        const QString defaultValue = row.flags & HostPlatformDefault
                                             ? hostPlatformValue(nullptr, QString())
                                             : text(row.defaultValue);
        PropertyClass *made = addPropertyClass(std::make_unique<PropertyClass>(text(row.name),
                                                                               text(row.group),
                                                                               text(row.shortText),
                                                                               text(row.longText),
                                                                               defaultValue,
                                                                               text(row.page),
                                                                               row.type,
                                                                               enumerations));
        if (row.flags & NotConfigurable)
            made->setConfigurable(false);
        row.slot.fill(*this, made);
    }
    for (const MacroRow &row : macroRows) {
        const QString name = text(row.name);
        auto made = std::make_unique<PropertyClass>(name,
                                                    QStringLiteral("Macros"),
                                                    name,
                                                    text(row.longText),
                                                    QString(),
                                                    QStringLiteral("(Internal)"),
                                                    int(PropertyClass::String));
        // Has to come before the move in the next statement, after which made is empty.
        made->setReadOnly(true);
        macroClasses.*row.slot = addPropertyClass(std::move(made));
    }
    // Package imports copy the include directories that lie in the packages directory.
    packageIncludeDirectoriesClass = includeDirectoriesClass;
}

StandardProjectSystem::~StandardProjectSystem() = default;

// An empty result means that the file is not compiled; compiledFiles and buildElement use it as
// their filter. A null element and anything but a file give the same answer.
QString StandardProjectSystem::sourceLanguage(ProjectElement *file,
                                              const QString &configuration) const
{
    if (!file || !file->isFile())
        return QString();
    // Has to come before resolvedPath() is read below, so that the path is the one for this
    // configuration.
    file->resolvePath(configuration);
    // Case matters: "x.C" is C++ and "x.S" assembly run through the preprocessor.
    // The text after the file name's last dot, as QFileInfo::suffix() gives it, read in place
    // from the cleaned path: this runs for every file row the explorer shows.
    QStringRef suffix;
    if (!file->resolvedPath().isEmpty()) {
        const QString &text = file->resolvedPath().toString();
        const int dot = text.lastIndexOf(QLatin1Char('.'));
        // Accepts a dot only after the last slash. In "/w/v1.2/Makefile" the last dot is at 5 and
        // the last slash at 7, so there is no suffix; without any dot the position is -1 and the
        // test fails as well.
        if (dot > text.lastIndexOf(QLatin1Char('/')))
            suffix = text.midRef(dot + 1);
    }
    if (suffix == QLatin1String("c"))
        return QStringLiteral("C");
    // The result decides more than a label: buildFile compiles these files with g++, and one of
    // them in an executable project makes g++ the linker too.
    for (const char *cplusplus : {"cpp", "cc", "cxx", "c++", "C"}) {
        if (suffix == QLatin1String(cplusplus))
            return QStringLiteral("C++");
    }
    // Assembly goes through gcc just as C does, since buildFile singles out C++ alone.
    if (suffix == QLatin1String("s") || suffix == QLatin1String("S"))
        return QStringLiteral("Assembly");
    return QString();
}

// The same text that the constructor gives the build_platform option as its default, taken from
// one place so that the two agree.
QString StandardProjectSystem::configurationFilterText() const
{
    return hostPlatformValue(nullptr, QString());
}

// Must keep working with a null element, because the constructor and configurationFilterText pass
// one.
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
    // Any value other than arm-none-eabi selects the programs of the host, whose names have no
    // prefix.
    return chain == armToolChain ? armToolChain + QLatin1Char('-') : QString();
}

// The extension follows the project type first and the tool chain second: a library ends in ".a"
// with either chain, an executable in ".elf" only with arm-none-eabi. A host executable has none,
// so a project named app builds plain "app".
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

// The given configuration is ignored: project_type takes one value for all configurations, so it
// is read from the common one. A file or folder answers with the type of its nearest project, and
// an element without a project is asked itself.
QString StandardProjectSystem::projectType(ProjectElement *element,
                                           const QString &configuration) const
{
    Q_UNUSED(configuration)
    ProjectElement *project = element ? element->nearestProject() : nullptr;
    return propertyValue(project ? project : element, projectTypeClass, commonName);
}

// Gives a bare program name without a directory, such as "g++" or "arm-none-eabi-ar".
QString StandardProjectSystem::toolProgram(ProjectElement *element,
                                           const QString &configuration,
                                           const QString &tool) const
{
    return toolPrefixValue(element, configuration) + tool;
}

// An empty result means that the compiler was found. The callers test for that, and otherwise
// report the text as an error and set buildFailed before any command runs.
QString StandardProjectSystem::missingToolChainMessage(ProjectElement *element,
                                                       const QString &configuration) const
{
    const QString compiler = toolProgram(element, configuration, QStringLiteral("gcc"));
    if (!QStandardPaths::findExecutable(compiler).isEmpty())
        return QString();
    // The host compiler is plain "gcc", so the start of the name is enough to tell which package
    // to suggest.
    if (compiler.startsWith(armToolChain))
        return QStringLiteral("The arm-none-eabi tool chain is not installed: %1 was not found "
                              "on the PATH. Install the package gcc-arm-none-eabi.")
                .arg(compiler);
    return QStringLiteral("The GNU tool chain is not installed: %1 was not found on the PATH. "
                          "Install the package build-essential.")
            .arg(compiler);
}

// Boolean options are kept as the texts "Yes" and "No", hence the comparison with a text.
bool StandardProjectSystem::isExcluded(ProjectElement *element, const QString &configuration) const
{
    return propertyValue(element, excludeFromBuildClass, configuration) == QLatin1String("Yes");
}

// Collects the files to compile at and below the element. Files without a known language and
// excluded ones are left out, so buildProject, stepCount and targetDependencies all work from the
// same choice. A file passed in as the element itself is checked like the others.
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
        // The returned value tells the walk whether to go deeper. It enters the starting element
        // and folders, but not a project nested below, whose files belong to that project's own
        // output.
        return below == element || below->isFolder();
    });
    return files;
}

// This is where commands run, and also what relative names in dependency files are relative to. An
// empty value or "." stands for the project directory, or for the solution directory when there is
// no project.
QString StandardProjectSystem::workingDirectory(ProjectElement *element,
                                                const QString &configuration) const
{
    const QString directory = macros(element, configuration).value(QStringLiteral("WorkingDir"));
    if (directory.isEmpty() || directory == QLatin1String("."))
        return element && element->nearestProject() ? element->nearestProject()->projectDirectory()
                                                    : loadedSolutionDirectory();
    return directory;
}

// A file gives its object file, a project its output file, and other elements an empty text, which
// callers have to expect. The path is worked out in full first and made relative to the project
// directory only at the end, when absolute is false.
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
        // With the project in /w/app and IntDir /w/app/Debug/obj, /w/app/src/main.c gives
        // /w/app/Debug/obj/src/main.c.o. The source suffix stays in the name, so main.c and
        // main.cpp beside each other do not share an object. A file outside the project directory,
        // say /w/lib/util.c, gives /w/app/Debug/obj/util.c.o.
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
    // Brings different spellings of a path to one form. buildFile looks for the result in
    // failedOutputs by its text, so the spelling matters.
    Path::clean(path, QLatin1Char('/'));
    if (absolute)
        return QFileInfo(path).absoluteFilePath();
    // Where no relative path can be formed, or there is no project, the cleaned path is returned
    // as it is.
    ProjectElement *project = element->nearestProject();
    QString relative;
    if (project && makeRelativeFilePath(project->projectDirectory(), path, relative))
        return relative;
    return path;
}

// Names the file that keeps the command of the last link. With the output /w/app/Debug/app.elf and
// IntDir /w/app/Debug/obj, it is /w/app/Debug/obj/app.elf.link.
QString StandardProjectSystem::linkRecordPath(ProjectElement *project,
                                              const QString &configuration) const
{
    const QString target = targetPath(project, configuration, true);
    if (target.isEmpty())
        return QString();
    // Among the objects, where no one looks for the program.
    const QString intermediate = macros(project, configuration).value(QStringLiteral("IntDir"));
    // Without an intermediate directory the record stands beside the output file.
    QString path = intermediate.isEmpty()
                           ? target
                           : intermediate + QLatin1Char('/') + QFileInfo(target).fileName();
    path += QStringLiteral(".link");
    Path::clean(path, QLatin1Char('/'));
    return QFileInfo(path).absoluteFilePath();
}

QString StandardProjectSystem::dependencyFilePath(ProjectElement *file,
                                                  const QString &configuration,
                                                  const QString &target,
                                                  bool absolute) const
{
    // A caller that already has the object path passes it as target and saves working it out
    // again; absolute then has no effect. The object main.c.o goes with the dependency file
    // main.c.d.
    const QString object = target.isEmpty() ? targetPath(file, configuration, absolute) : target;
    if (object.isEmpty())
        return QString();
    return withoutObjectSuffix(object) + QLatin1String(".d");
}

// Appends to paths without clearing it. For a project it gives the objects and, if
// readDependencies is set, the libraries an executable links; includeSource and
// includeSystemHeaders play no part there. For a file it gives the source and the headers its last
// compilation recorded. Folders add nothing.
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
        // buildProject leaves readDependencies off and fetches the libraries itself, because its
        // command lists them separately from the objects and an archive must not contain them.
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
    // Passed on to dependencyFilePath so that the file read here is the one buildFile had the
    // compiler write.
    const QString object = targetPath(element, configuration, true);
    ProjectElement *project = element->nearestProject();
    const Path projectDirectory(project ? project->projectDirectory() : QString());
    for (const QString &name :
         readDependencyFile(dependencyFilePath(element, configuration, object, true))) {
        // The compiler writes relative names as seen from the folder it ran in. That is
        // workingDirectory(), not the folder of the source and not the current directory of this
        // process.
        const QString path = QFileInfo(name).isRelative()
                                     ? QFileInfo(workingDirectory(element, configuration)
                                                 + QLatin1Char('/') + name)
                                               .absoluteFilePath()
                                     : name;
        // The compiler lists the source among the inputs. It is skipped here, as includeSource
        // alone decides whether it appears, and it would otherwise be in the list twice.
        if (Path(path) == element->resolvedPath())
            continue;
        // What lies outside the project directory counts as a system header. From /w/app,
        // /usr/include/stdio.h becomes ../../usr/include/stdio.h and is left out, while
        // /w/app/inc/a.h becomes inc/a.h and stays. Without a project directory nothing is
        // filtered.
        if (!includeSystemHeaders && !projectDirectory.isEmpty()) {
            QString relative;
            if (!makeRelativeFilePath(projectDirectory.toString(), path, relative)
                || relative.startsWith(QLatin1String("..")))
                continue;
        }
        paths.append(path);
    }
}

// Gives the output files of the library projects this one depends on, directly or through others.
// Projects of other types in the closure add nothing. The order of the closure becomes the order
// on the link line, which matters to linkers that read archives from left to right.
QStringList StandardProjectSystem::linkedLibraries(ProjectElement *project,
                                                   const QString &configuration) const
{
    QStringList libraries;
    for (ProjectElement *dependency : dependencyClosure(project, configuration)) {
        // The project itself is passed over, so that it is never an input of its own link.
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
    // One step for each file to compile and one more for a project's link or archive: a project
    // with three such files counts 4, a folder with the same files 3.
    int count = compiledFiles(element, configuration).size();
    if (element->isProject())
        ++count;
    // Limited before the conversion, since 65536 would wrap round to 0 in sixteen bits.
    return quint16(qMin(count, 0xFFFF));
}

bool StandardProjectSystem::buildsAsUnit(ProjectElement *, const QString &, int) const
{
    return false;
}

QString StandardProjectSystem::templateFiles() const
{
    // Two wildcards separated by ';', with the macros for their folders replaced before the text
    // is returned.
    return MacroExpander::instance()->replaceSystemMacros(
            QStringLiteral("$(AmbrelDir)/templates/*.xml;$(AmbrelUserDir)/templates/*.xml"));
}

// Returns 0 when nothing was due and 1 when there was work, also when that work failed; success
// has to be read from buildFailed. The results of several files are joined with |=, so one file
// with work is enough for 1.
int StandardProjectSystem::buildElement(ProjectElement *element,
                                        const QString &configuration,
                                        Builder *builder,
                                        Idler *idler,
                                        int flags)
{
    if (!element || !builder)
        return 0;
    if (element->isFile()) {
        // Needed for a file asked for directly; files reached through a folder or project have
        // already passed the same two tests in compiledFiles.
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
            // The remaining files of the folder are left alone once the build has failed or was
            // cancelled.
            if (buildFailed || buildCancelled)
                break;
        }
        return result;
    }
    return 0;
}

// Compiles one file if it is due. The steps go from harmless to lasting: clean, decide, answer a
// check, look for the compiler, then run it. A call with CheckOnly therefore returns before
// anything is reported or written.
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
    // Only both flags together mean a clean; Rebuild alone compiles without regard to time stamps.
    if ((flags & Rebuild) && (flags & CleanOnly)) {
        // Both removals run before their results are joined. Written inside the || below, the
        // second would be skipped whenever the first succeeded, leaving the dependency file
        // behind.
        const bool removedObject = QFile::remove(object);
        const bool removedDependencies = QFile::remove(dependencies);
        return removedObject || removedDependencies ? 1 : 0;
    }

    QStringList inputs;
    // Source, project headers and recorded headers outside the project all count here, so a change
    // to any of them compiles the file again.
    targetDependencies(file, configuration, true, true, true, inputs);
    // Without a dependency file the headers are unknown and inputs holds just the source. The
    // object could then look current although a header changed, so the file is compiled to get the
    // list back.
    const bool due = (flags & (Rebuild | Force)) || !QFileInfo::exists(dependencies)
                     || isOutOfDate(object, inputs);
    if (!due)
        return 0;
    if (flags & CheckOnly)
        return 1;

    // Asked only when there is something to compile, so an up-to-date file does not need an
    // installed compiler.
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
                          // Debug information always, so that the debugger finds lines and
                          // variables; the project's own options come after and may say -g0.
                          QStringLiteral("-g"),
                          QStringLiteral("-MMD"),
                          QStringLiteral("-MF"),
                          dependencies};
    // Definitions come first, then include directories, then the additional options. Where gcc
    // lets the last of several contradicting options win, the project's own therefore override the
    // ones set here.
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
    // Object and source are absolute, so the command means the same whatever working directory is
    // set. The source path was resolved for this configuration by targetPath at the start.
    arguments << QStringLiteral("-o") << object << file->resolvedPath().absFilePath();

    // The compiler writes the object and the dependency file through a link standing under
    // their names, and waits for good on a FIFO: such things make way first.
    removeUnlessRegular(object);
    removeUnlessRegular(dependencies);
    // No return stands between here and endGroup, so that each group that is opened is also
    // closed.
    builder->beginGroup(
            file, QStringLiteral("Compiling ") + file->displayName(), configuration, flags);
    // A failure is not returned but shows in buildFailed. The object is verified only after a
    // command that did not fail, as there may be no object to look at otherwise.
    builder->runCommand(workingDirectory(file, configuration), arguments, object);
    if (!buildFailed)
        builder->verifyOutput(object);
    builder->endGroup(file, configuration);
    // Callers may pass no idler. Files that are up to date return earlier and do not report a
    // step.
    if (idler)
        idler->stepDone(file, configuration);
    return 1;
}

// Compiles the files of a project, then links or archives them. The complete command is put
// together before deciding whether it is due, because it is compared with the one recorded at the
// last link.
int StandardProjectSystem::buildProject(ProjectElement *project,
                                        const QString &configuration,
                                        Builder *builder,
                                        Idler *idler,
                                        int flags)
{
    const QString type = projectType(project, configuration);
    const bool executable = type == QLatin1String("Executable");
    const bool library = type == QLatin1String("Library");
    // Projects of other types, such as Staging or an externally built library, have nothing to
    // compile or link here.
    if (!executable && !library)
        return 0;

    const QString target = targetPath(project, configuration, true);
    const QString record = linkRecordPath(project, configuration);
    const QList<ProjectElement *> files = compiledFiles(project, configuration);
    if ((flags & Rebuild) && (flags & CleanOnly)) {
        // Removes the output, the link record and, through buildFile with the same flags, each
        // object with its dependency file. The result is 1 if the output or one of the files'
        // products existed; the record does not count.
        int result = QFile::remove(target) ? 1 : 0;
        QFile::remove(record);
        for (ProjectElement *file : files)
            result |= buildFile(file, configuration, builder, idler, flags);
        return result;
    }

    // Becomes 1 when a file was compiled or, in a check, would be. When the files were built as
    // steps of their own it stays 0, and the newer time stamps of their objects make the link due
    // instead.
    int result = 0;
    // Files built as steps of their own are not compiled again here: a rebuild would compile
    // each twice.
    if (!(flags & FilesBuilt) || (flags & CheckOnly)) {
        for (ProjectElement *file : files) {
            result |= buildFile(file, configuration, builder, idler, flags);
            // Leaves before the link, which would otherwise combine new objects with old or
            // missing ones.
            if (buildFailed || buildCancelled)
                return 1;
        }
    }
    QStringList objects;
    // All three switches are off, so the list holds the objects alone and can go straight into the
    // command.
    targetDependencies(project, configuration, false, false, false, objects);
    // Without compiled files there is nothing to link or archive, and an existing output is left
    // as it is.
    if (objects.isEmpty())
        return result;
    // An archive does not take in the libraries its project depends on; the executable that links
    // it gets them through its own closure.
    const QStringList dependencyLibraries
            = executable ? linkedLibraries(project, configuration) : QStringList();

    QStringList arguments;
    QString title;
    if (library) {
        // r inserts or replaces members, c creates the archive without a warning, and s writes the
        // symbol index the linker uses.
        arguments << toolProgram(project, configuration, QStringLiteral("ar"))
                  << QStringLiteral("rcs") << target << objects;
        title = QStringLiteral("Archiving ");
    } else {
        // One C++ file among the sources is enough to link with g++, which adds the C++ standard
        // library that gcc would leave out.
        bool cplusplus = false;
        for (ProjectElement *file : files)
            cplusplus = cplusplus || sourceLanguage(file, configuration) == QLatin1String("C++");
        // The libraries follow the objects because a linker commonly takes from an archive only
        // what earlier inputs still need.
        arguments << toolProgram(
                project, configuration, cplusplus ? QStringLiteral("g++") : QStringLiteral("gcc"))
                  << QStringLiteral("-o") << target << objects << dependencyLibraries;
        arguments += propertyValueList(
                QString(), project, linkerOptionsClass, configuration, true, true, false);
        for (const QString &library : propertyValueList(
                     QString(), project, librariesClass, configuration, true, true, false)) {
            // Names that look like files go to the linker unchanged, for example "libs/foo.o",
            // "libfoo.a" or "libfoo.so.2". Anything else is a name for -l: "m" becomes "-lm".
            const bool isFile = library.contains(QLatin1Char('/'))
                                || library.endsWith(QLatin1String(".a"))
                                || library.contains(QLatin1String(".so"));
            arguments << (isFile ? library : QStringLiteral("-l") + library);
        }
        title = QStringLiteral("Linking ");
    }

    // The link is skipped only if no file was compiled, no input is newer and the command is the
    // same. The last test catches what time stamps cannot: when a source leaves the project, the
    // remaining objects are all old, but the list of arguments is shorter, so the output is linked
    // again.
    if (!(flags & (Rebuild | Force)) && !result
        && !isOutOfDate(target, objects + dependencyLibraries)
        && !linkCommandChanged(record, arguments))
        return 0;
    if (flags & CheckOnly)
        return 1;

    // Comes after the check for due work, so a current project needs no tool chain and CheckOnly
    // never reports a missing one.
    const QString missing = missingToolChainMessage(project, configuration);
    if (!missing.isEmpty()) {
        builder->error(missing);
        buildFailed = true;
        return 1;
    }

    builder->beginGroup(project, title + QFileInfo(target).fileName(), configuration, flags);
    // A fresh archive: members of files that left the project must not linger in it. The
    // removal is a command of its own, so that builders that only write the commands down
    // (exports) write it rather than remove the user's library.
    if (library) {
        // The name is looked up on the PATH, with /bin/rm as the fallback. The option -f keeps the
        // first build, which has no archive yet, from failing.
        const QString remover = QStandardPaths::findExecutable(QStringLiteral("rm"));
        builder->runCommand(workingDirectory(project, configuration),
                            {remover.isEmpty() ? QStringLiteral("/bin/rm") : remover,
                             QStringLiteral("-f"),
                             target},
                            QString());
    }
    // Clears away anything under the output's name that is not a regular file, for the same reason
    // as buildFile does for the object.
    removeUnlessRegular(target);
    builder->runCommand(workingDirectory(project, configuration), arguments, target);
    // The command is recorded only after the output was verified. A link that failed thus does not
    // leave its command behind as if it had been carried out, and the next build does not take it
    // for the last good one.
    if (!buildFailed && builder->verifyOutput(target))
        builder->recordInputs(record, arguments, target);
    builder->endGroup(project, configuration);
    if (idler)
        idler->stepDone(project, configuration);
    return 1;
}
