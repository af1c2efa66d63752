/*
 * Builds the argument list with which libclang parses a file the way its project would compile it.
 * codeModelFileArguments() looks up the element for a path, or takes the fallback, and passes it
 * to codeModelElementArguments(), which has codeModelArguments() fill in language, target,
 * standard, definitions, include directories and the compiler options that matter, then adds the
 * working directory and the file. The order of the list carries meaning, because some options act
 * only on what follows them or override what came before.
 */
#include "clangcodemodel/codemodelarguments.h"

#include "foundation/path.h"
#include "projects/projectelement.h"
#include "projects/projectnames.h"
#include "projects/projectsystem.h"
#include "projects/standardprojectsystem.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// The compiler options that change how a file parses; the rest (optimisation, code
// generation, output) would only make libclang complain about options it does not know.
bool bearsOnParsing(const QString &option)
{
    static const QStringList prefixes{QStringLiteral("-std="),
                                      QStringLiteral("-D"),
                                      QStringLiteral("-U"),
                                      QStringLiteral("-I"),
                                      QStringLiteral("-isystem"),
                                      QStringLiteral("-iquote"),
                                      QStringLiteral("-idirafter"),
                                      QStringLiteral("-include"),
                                      QStringLiteral("-imacros"),
                                      QStringLiteral("-f"),
                                      QStringLiteral("-m"),
                                      QStringLiteral("-W"),
                                      QStringLiteral("-ansi"),
                                      QStringLiteral("-pedantic")};
    // Options for the assembler, the linker or the preprocessor's own command line, and those
    // that load code into the parser.
    static const QStringList excluded{QStringLiteral("-Wa,"),
                                      QStringLiteral("-Wl,"),
                                      QStringLiteral("-Wp,"),
                                      QStringLiteral("-fplugin"),
                                      QStringLiteral("-fpass-plugin")};
    // The exclusions are tested first because they also match the wider prefixes: "-Wl,-s" starts
    // with "-W" and "-fplugin=x.so" with "-f", so the other order would let them through.
    for (const QString &prefix : excluded) {
        if (option.startsWith(prefix))
            return false;
    }
    for (const QString &prefix : prefixes) {
        if (option.startsWith(prefix))
            return true;
    }
    return false;
}

// Options whose value is the next item.
bool takesNextItem(const QString &option)
{
    // The whole option is compared, not a prefix: "-I" alone has its value in the next item, while
    // "-Iinc" already carries it.
    static const QStringList options{QStringLiteral("-D"),
                                     QStringLiteral("-U"),
                                     QStringLiteral("-I"),
                                     QStringLiteral("-isystem"),
                                     QStringLiteral("-iquote"),
                                     QStringLiteral("-idirafter"),
                                     QStringLiteral("-include"),
                                     QStringLiteral("-imacros")};
    return options.contains(option);
}

// One C++ file is enough to make the answer true. Without an enclosing project, only the files
// under the element itself are searched.
bool projectCompilesCplusplus(ProjectSystem &system,
                              ProjectElement *element,
                              const QString &configuration)
{
    ProjectElement *project = element->nearestProject();
    for (ProjectElement *file : ProjectSystem::fileElements(project ? project : element)) {
        if (system.sourceLanguage(file, configuration) == QLatin1String("C++"))
            return true;
    }
    return false;
}

} // namespace

void codeModelArguments(ProjectSystem &system,
                        ProjectElement *element,
                        const QString &configuration,
                        QStringList &arguments)
{
    // With no element the caller's list is left as it was.
    if (!element)
        return;
    bool cplusplus = false;
    if (element->isFile()) {
        // The path is resolved for this configuration first, as the suffix read next decides how
        // the file is parsed.
        element->resolvePath(configuration);
        const QString suffix = QFileInfo(element->resolvedPath().filePath()).suffix();
        // libclang takes a ".h" for C; in a C++ project it is C++.
        static const QStringList headers{QStringLiteral("h"),
                                         QStringLiteral("hpp"),
                                         QStringLiteral("hh"),
                                         QStringLiteral("hxx")};
        // A header is parsed on its own here, where "#pragma once" is no mistake.
        if (headers.contains(suffix))
            arguments << QStringLiteral("-Wno-pragma-once-outside-header");
        // Of the header suffixes only "h" leaves the language open, so the project's other files
        // decide it. "-x" acts on the inputs after it, so it has to stay ahead of the file path,
        // which codeModelElementArguments() puts last.
        if (suffix == QLatin1String("h")) {
            cplusplus = projectCompilesCplusplus(system, element, configuration);
            arguments << QStringLiteral("-x")
                      << (cplusplus ? QStringLiteral("c++-header") : QStringLiteral("c-header"));
        } else {
            // The remaining header suffixes count as C++ whatever language the project system
            // reports for them.
            cplusplus = system.sourceLanguage(element, configuration) == QLatin1String("C++")
                        || headers.contains(suffix);
        }
    } else {
        // An element that is not a file gets no "-x"; here the language only decides whether a
        // default standard is added below.
        cplusplus = projectCompilesCplusplus(system, element, configuration);
    }

    QStringList options;
    // The tool prefix and the compiler options come from a StandardProjectSystem alone; with
    // another project system, options stays empty and no target is named.
    if (auto *standard = qobject_cast<StandardProjectSystem *>(&system)) {
        const QString prefix = standard->toolPrefixValue(element, configuration);
        // A prefix such as "arm-none-eabi-" gives "--target=arm-none-eabi". One that does not end
        // in a dash, an empty one included, adds no target.
        if (prefix.endsWith(QLatin1Char('-')))
            arguments << QStringLiteral("--target=") + prefix.left(prefix.size() - 1);
        const QStringList compilerOptions = system.propertyValueList(QString(),
                                                                     element,
                                                                     standard->compilerOptionsClass,
                                                                     configuration,
                                                                     true,
                                                                     true,
                                                                     false);
        // Keeps the options that bear on parsing, in their order: "-O2", "-include", "cfg.h",
        // "-Wall" becomes "-include", "cfg.h", "-Wall".
        for (int i = 0; i < compilerOptions.size(); ++i) {
            const QString &option = compilerOptions.at(i);
            if (!bearsOnParsing(option))
                continue;
            options << option;
            // The value is taken along with its option and skipped by the loop; tested on its own,
            // "cfg.h" matches no prefix and would be dropped, leaving "-include" to swallow
            // whatever came next.
            if (takesNextItem(option) && i + 1 < compilerOptions.size())
                options << compilerOptions.at(++i);
        }
    }
    // The builders' g++ compiles C++17 with GNU extensions when not told otherwise; libclang
    // would take C++14.
    const bool standardNamed = std::any_of(options.cbegin(), options.cend(), [](const QString &o) {
        return o.startsWith(QLatin1String("-std=")) || o == QLatin1String("-ansi");
    });
    // C files get no default here and keep libclang's own. The check has to follow the loop above,
    // which is what fills options.
    if (cplusplus && !standardNamed)
        arguments << QStringLiteral("-std=gnu++17");
    if (system.preprocessorDefinitionsClass)
        arguments += system.propertyValueList(QStringLiteral("-D"),
                                              element,
                                              system.preprocessorDefinitionsClass,
                                              configuration,
                                              true,
                                              true,
                                              false);
    if (system.includeDirectoriesClass)
        arguments += system.propertyValueList(QStringLiteral("-I"),
                                              element,
                                              system.includeDirectoriesClass,
                                              configuration,
                                              true,
                                              true,
                                              false);
    // The options go after the definitions and include directories, so a "-U" among them can undo
    // a project definition, and their "-I" directories are searched after the project's.
    arguments += options;
}

QStringList codeModelFileArguments(ProjectSystem &system,
                                   const QString &filePath,
                                   const QString &configuration,
                                   ProjectElement *fallback)
{
    ProjectElement *element = nullptr;
    // The fallback is used when there is no solution, the path is empty or no element has that
    // path.
    if (system.solution() && !filePath.isEmpty())
        element = system.findElementByPath(system.solution(), configuration, Path(filePath));
    return codeModelElementArguments(system, element ? element : fallback, configuration, filePath);
}

QStringList codeModelElementArguments(ProjectSystem &system,
                                      ProjectElement *element,
                                      const QString &configuration,
                                      const QString &filePath)
{
    // An empty list means there was no element to take settings from; otherwise at least the
    // working directory and the file path are in it.
    if (!element)
        return QStringList();
    QStringList arguments;
    codeModelArguments(system, element, configuration, arguments);
    // codeModelArguments() resolves a file's path for the given configuration, so this call has to
    // come after it for the commonName resolution to be in force when projectDirectory() is read.
    element->resolvePath(ProjectNames::commonName);
    // Relative paths in the arguments are taken from the project's directory, so "-Iinc" means the
    // inc folder there, not one under the directory this process runs in.
    arguments << QStringLiteral("-working-directory=") + element->projectDirectory() << filePath;
    return arguments;
}
