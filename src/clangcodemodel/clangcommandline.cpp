#include "clangcodemodel/clangcommandline.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The options that take their value as the next argument.
bool takesSeparateValue(const QString &option)
{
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
                                     QStringLiteral("-working-directory")};
    return options.contains(option);
}

// Options that write files or ask for a dependency list instead of a parse, with or without
// a separate value.
bool writesFiles(const QString &option)
{
    return option == QLatin1String("-o") || option.startsWith(QLatin1String("-M"));
}

} // namespace

ClangCommandLine ClangCommandLine::make(const QStringList &arguments, const QString &filePath)
{
    ClangCommandLine line;
    QString workingDirectory;
    QStringList inputs;
    QStringList kept;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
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
        const bool separate = takesSeparateValue(argument) && i + 1 < arguments.size();
        if (writesFiles(argument)) {
            if (separate)
                ++i;
            continue;
        }
        kept.append(argument);
        if (separate)
            kept.append(arguments.at(++i));
    }
    line.workingDirectory = QDir::cleanPath(
            workingDirectory.isEmpty()
                    ? QDir::currentPath()
                    : QDir(QDir::currentPath()).absoluteFilePath(workingDirectory));
    // libclang resolves the relative names of the arguments against the directory it is
    // given; without one it would use the process's.
    if (workingDirectory.isEmpty())
        kept.prepend(QStringLiteral("-working-directory=") + line.workingDirectory);
    const QString main = !filePath.isEmpty() ? filePath : inputs.value(inputs.size() - 1);
    if (!main.isEmpty())
        line.mainFile = line.absolutePath(main);
    for (const QString &argument : qAsConst(kept))
        line.arguments.append(argument.toUtf8());
    return line;
}

QString ClangCommandLine::absolutePath(const QString &path) const
{
    if (path.isEmpty())
        return QString();
    return QDir::cleanPath(
            QDir(workingDirectory).absoluteFilePath(QDir::fromNativeSeparators(path)));
}
