/*
 * Splits a compiler command line into what libclang is given and what is left out. make() walks
 * the arguments once, noting the working directory, setting input files aside and dropping refused
 * options, and only then makes names absolute, because a -working-directory may come after the
 * names it governs. takesSeparateValue() and refused() are asked about the same argument, so that
 * an option's value is kept or dropped together with it. absolutePath() depends on
 * workingDirectory, which make() sets before calling it.
 */
#include "clangcodemodel/clangcommandline.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The options that take their value as the next argument.
bool takesSeparateValue(const QString &option)
{
    // A separate-value option missing from this list would have its value taken for an input file
    // by make(). Refused options such as -o and -MF are listed too, since their value has to be
    // skipped with them: of "-MF deps.d a.cpp" only a.cpp remains, as an input.
    static const QStringList options{QStringLiteral("-I"),
                                     QStringLiteral("-D"),
                                     QStringLiteral("-U"),
                                     QStringLiteral("-include"),
                                     QStringLiteral("-imacros"),
                                     QStringLiteral("-isystem"),
                                     QStringLiteral("-iquote"),
                                     QStringLiteral("-idirafter"),
                                     QStringLiteral("-iprefix"),
                                     QStringLiteral("-iwithprefix"),
                                     QStringLiteral("-iwithprefixbefore"),
                                     QStringLiteral("-isysroot"),
                                     QStringLiteral("-x"),
                                     QStringLiteral("-o"),
                                     QStringLiteral("-MF"),
                                     QStringLiteral("-MT"),
                                     QStringLiteral("-MQ"),
                                     QStringLiteral("-target"),
                                     QStringLiteral("-arch"),
                                     QStringLiteral("-Xclang"),
                                     QStringLiteral("-Xpreprocessor"),
                                     QStringLiteral("-Xassembler"),
                                     QStringLiteral("-Xlinker"),
                                     QStringLiteral("-Xanalyzer"),
                                     QStringLiteral("--serialize-diagnostics"),
                                     QStringLiteral("-serialize-diagnostics"),
                                     QStringLiteral("-working-directory")};
    return options.contains(option);
}

// Options that would make a parse write files or load code into the program, or that hand
// arbitrary options on to the compiler's inner stages: the arguments come from project files,
// which may come from anywhere. Options with a separate value drop it too.
bool refused(const QString &option)
{
    static const QStringList exact{QStringLiteral("-o"),
                                   QStringLiteral("-Xclang"),
                                   QStringLiteral("-Xpreprocessor"),
                                   QStringLiteral("-Xassembler"),
                                   QStringLiteral("-Xlinker"),
                                   QStringLiteral("-Xanalyzer"),
                                   QStringLiteral("--serialize-diagnostics"),
                                   QStringLiteral("-serialize-diagnostics")};
    // Matched by their start, because these options come in families or carry their value in the
    // same argument. "-M" alone covers -MD, -MMD, -MF and -MT; takesSeparateValue() tells which of
    // them use up the next argument as well.
    static const QStringList prefixes{QStringLiteral("-M"),
                                      QStringLiteral("-fplugin"),
                                      QStringLiteral("-fpass-plugin"),
                                      QStringLiteral("-fcrash-diagnostics"),
                                      QStringLiteral("-fmodules-cache-path"),
                                      QStringLiteral("-ftime-trace"),
                                      QStringLiteral("-save-temps"),
                                      QStringLiteral("-save-stats"),
                                      QStringLiteral("-Wp,"),
                                      QStringLiteral("-Wa,"),
                                      QStringLiteral("-Wl,"),
                                      QStringLiteral("--plugin"),
                                      QStringLiteral("-load")};
    if (exact.contains(option))
        return true;
    for (const QString &prefix : prefixes) {
        if (option.startsWith(prefix))
            return true;
    }
    return false;
}

} // namespace

// For "-I inc -o out.o a.cpp b.cpp" the kept arguments are "-I" and "inc" behind the
// -working-directory added below, -o goes together with out.o, and with an empty filePath the main
// file is b.cpp.
ClangCommandLine ClangCommandLine::make(const QStringList &arguments, const QString &filePath)
{
    ClangCommandLine line;
    QString workingDirectory;
    QStringList inputs;
    QStringList kept;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // The directory is only noted here: the argument still passes through the checks below and
        // ends up among the kept ones. When several are given, the last one wins.
        if (argument.startsWith(QLatin1String("-working-directory="))) {
            workingDirectory = argument.mid(int(qstrlen("-working-directory=")));
        } else if (argument == QLatin1String("-working-directory") && i + 1 < arguments.size()) {
            workingDirectory = arguments.at(i + 1);
        }
        if (argument.isEmpty() || argument == QLatin1String("-"))
            continue;
        if (!argument.startsWith(QLatin1Char('-'))) {
            inputs.append(argument);
            continue;
        }
        // An option at the very end has no value to take; without the bounds test the at() calls
        // below would read past the list.
        const bool separate = takesSeparateValue(argument) && i + 1 < arguments.size();
        if (refused(argument)) {
            if (separate)
                ++i;
            continue;
        }
        kept.append(argument);
        if (separate)
            kept.append(arguments.at(++i));
    }
    // absoluteFilePath() leaves an absolute directory as it is, so the process's directory matters
    // only when the named one is relative or absent.
    line.workingDirectory = QDir::cleanPath(
            workingDirectory.isEmpty()
                    ? QDir::currentPath()
                    : QDir(QDir::currentPath()).absoluteFilePath(workingDirectory));
    // libclang resolves the relative names of the arguments against the directory it is
    // given; without one it would use the process's.
    if (workingDirectory.isEmpty())
        kept.prepend(QStringLiteral("-working-directory=") + line.workingDirectory);
    // Without inputs the index is -1, for which value() returns an empty string, and mainFile then
    // stays empty.
    const QString main = !filePath.isEmpty() ? filePath : inputs.value(inputs.size() - 1);
    if (!main.isEmpty())
        line.mainFile = line.absolutePath(main);
    for (const QString &argument : qAsConst(kept))
        line.arguments.append(argument.toUtf8());
    return line;
}

QString ClangCommandLine::absolutePath(const QString &path) const
{
    // An empty path would otherwise come back as the working directory itself.
    if (path.isEmpty())
        return QString();
    return QDir::cleanPath(
            QDir(workingDirectory).absoluteFilePath(QDir::fromNativeSeparators(path)));
}
