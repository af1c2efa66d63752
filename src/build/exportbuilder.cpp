#include "build/exportbuilder.h"

#include "build/helperprogram.h"
#include "foundation/path.h"
#include "output/diagnosticparser.h"
#include "projects/projectelement.h"
#include "projects/projectsystem.h"

#include <QChar>
#include <QFileInfo>
#include <QLatin1String>

namespace {

// The build flag behind which the environment option asks for headers outside the project
// among a target's dependencies.
const int systemHeadersFlag = 0x400;

bool holdsLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// A text shown on one line: line breaks become blanks.
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

bool isShellLiteral(QChar c)
{
    if (c.unicode() >= 0x80)
        return false;
    const char ascii = c.toLatin1();
    return (ascii >= 'a' && ascii <= 'z') || (ascii >= 'A' && ascii <= 'Z')
           || (ascii >= '0' && ascii <= '9') || QByteArray("_@%+=:,./-").contains(ascii);
}

} // namespace

ExportBuilder::ExportBuilder(std::unique_ptr<DiagnosticParser> parser, int makefileMode)
    : m_parser(std::move(parser))
    , m_makefileMode(makefileMode)
{}

ExportBuilder::~ExportBuilder() = default;

QStringList ExportBuilder::makefile() const
{
    QStringList text{QStringLiteral("all: \\")};
    for (const QString &target : m_projectTargets)
        text << QStringLiteral("  ") + target + QLatin1Char('\\');
    text << QString();
    return text + m_lines;
}

void ExportBuilder::beginGroup(ProjectElement *element,
                               const QString &title,
                               const QString &configuration,
                               int flags)
{
    Q_UNUSED(title)
    if (!m_makefileMode || !element)
        return;
    if (m_lastElement) {
        if (m_lastElement == element)
            return;
        m_lines << QString();
    }
    m_ruleRefused = !writeRule(element, configuration, flags);
}

void ExportBuilder::endGroup(ProjectElement *element, const QString &configuration)
{
    Q_UNUSED(configuration)
    m_lastElement = element;
}

void ExportBuilder::runCommand(const QString &workingDirectory,
                               const QStringList &arguments,
                               const QString &outputFile)
{
    if (arguments.isEmpty() || (m_makefileMode && m_ruleRefused))
        return;
    bool lineBreak
            = (!m_makefileMode && holdsLineBreak(workingDirectory)) || holdsLineBreak(outputFile);
    for (const QString &argument : arguments)
        lineBreak = lineBreak || holdsLineBreak(argument);
    if (lineBreak) {
        // A line break would end the command early and make the rest a command of its own.
        error(QStringLiteral("the command of %1 holds a line break and is left out")
                      .arg(oneLine(arguments.first())));
        return;
    }
    // The builders make the output's directory before they run a command; the written
    // commands must do so themselves, or they would fail in a clean tree.
    if (!outputFile.isEmpty()) {
        writeCommand(workingDirectory,
                     {QStringLiteral("mkdir"), QStringLiteral("-p"), QFileInfo(outputFile).path()});
    }
    writeCommand(workingDirectory, arguments);
}

void ExportBuilder::startCommand(const QString &workingDirectory,
                                 const QStringList &arguments,
                                 const QString &outputFile)
{
    runCommand(workingDirectory, arguments, outputFile);
}

void ExportBuilder::error(const QString &text)
{
    // A comment, so that no text of the project is run by the shell that runs the list or
    // read by make as a rule or a variable; both go on past it.
    QString line = QStringLiteral("# ERROR occurred ") + oneLine(text);
    // A backslash at the end would continue a make comment onto the next line.
    if (line.endsWith(QLatin1Char('\\')))
        line += QLatin1Char(' ');
    m_lines << line;
}

DiagnosticParser *ExportBuilder::parser()
{
    return m_parser.get();
}

QString ExportBuilder::shellWord(const QString &word)
{
    bool literal = !word.isEmpty();
    for (const QChar c : word)
        literal = literal && isShellLiteral(c);
    if (literal)
        return word;
    QString quoted = word;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString ExportBuilder::makeName(const QString &fileName, bool target)
{
    static const QString escapedByBackslash = QStringLiteral(" #:*?[");
    QString name;
    // A leading '~' would name a home directory.
    if (fileName.startsWith(QLatin1Char('~')))
        name = QStringLiteral("./");
    for (int i = 0; i < fileName.size(); ++i) {
        const QChar c = fileName.at(i);
        switch (c.unicode()) {
        case ';':
        case '|':
        case '=':
        case '\t':
        case '\n':
        case '\r':
            return QString();
        case '\\':
            // Make would read the backslash as an escape of what follows it.
            if (i + 1 == fileName.size() || escapedByBackslash.contains(fileName.at(i + 1))
                || fileName.at(i + 1) == QLatin1Char('%') || fileName.at(i + 1) == c)
                return QString();
            name += c;
            break;
        case '$':
            name += QLatin1String("$$");
            break;
        case '%':
            if (target)
                name += QLatin1Char('\\');
            name += c;
            break;
        default:
            if (escapedByBackslash.contains(c))
                name += QLatin1Char('\\');
            name += c;
        }
    }
    // "archive(member)" names a member of an archive.
    if (fileName.endsWith(QLatin1Char(')')) && fileName.contains(QLatin1Char('(')))
        return QString();
    // Not null, also for an empty name.
    return name.isNull() ? QLatin1String("") : name;
}

void ExportBuilder::writeCommand(const QString &workingDirectory, const QStringList &arguments)
{
    if (!m_makefileMode && workingDirectory != m_currentDirectory) {
        m_lines << QStringLiteral("cd ") + shellWord(toNativeSeparators(workingDirectory));
        m_currentDirectory = workingDirectory;
    }
    const QString program = helperProgram(arguments.first());
    QString programWord = shellWord(m_makefileMode ? program : toNativeSeparators(program));
    // A first word with '=' would be read as a variable assignment.
    if (programWord.contains(QLatin1Char('=')) && !programWord.startsWith(QLatin1Char('\'')))
        programWord = QLatin1Char('\'') + programWord + QLatin1Char('\'');
    QStringList words{programWord};
    for (int i = 1; i < arguments.size(); ++i)
        words << shellWord(arguments.at(i));
    QString line = words.join(QLatin1Char(' '));
    if (m_makefileMode)
        line = QLatin1Char('\t') + line.replace(QLatin1Char('$'), QLatin1String("$$"));
    m_lines << line;
}

bool ExportBuilder::writeRule(ProjectElement *element, const QString &configuration, int flags)
{
    ProjectSystem *system = ProjectSystem::instance();
    if (!system)
        return false;
    // Absolute names: the commands name their files so, and the compiler's dependency files
    // name the targets so; the makefile then also runs from any directory.
    const QString target = system->targetPath(element, configuration, true);
    if (target.isEmpty())
        return true;
    const QString targetName = makeName(target, true);
    if (targetName.isNull()) {
        refuseName(target);
        return false;
    }
    if (element->isFile()) {
        element->resolvePath(configuration);
        const QString source = element->resolvedPath().absFilePath();
        const QString dependencyFile
                = system->dependencyFilePath(element, configuration, target, true);
        const QString sourceName = makeName(source, false);
        const QString dependencyName = makeName(dependencyFile, false);
        if (sourceName.isNull() || dependencyName.isNull()) {
            refuseName(sourceName.isNull() ? source : dependencyFile);
            return false;
        }
        if (!dependencyFile.isEmpty())
            m_lines << QStringLiteral("-include ") + dependencyName;
        m_lines << targetName + QLatin1Char(':') + sourceName;
        return true;
    }

    QStringList dependencies;
    system->targetDependencies(
            element, configuration, false, (flags & systemHeadersFlag) != 0, true, dependencies);
    QStringList names;
    for (const QString &dependency : qAsConst(dependencies)) {
        names << makeName(dependency, false);
        if (names.last().isNull()) {
            refuseName(dependency);
            return false;
        }
    }
    if (element->isProject() && !m_projectTargets.contains(targetName))
        m_projectTargets << targetName;
    m_lines << targetName + QLatin1Char(':') + (names.isEmpty() ? QString() : QStringLiteral("\\"));
    for (int i = 0; i < names.size(); ++i)
        m_lines << QStringLiteral("  ") + names.at(i)
                           + (i + 1 < names.size() ? QStringLiteral("\\") : QString());
    return true;
}

void ExportBuilder::refuseName(const QString &fileName)
{
    error(QStringLiteral("make cannot name the file %1: its name holds a ';', '|', '=', tab, "
                         "line break or escaping backslash; its rule and commands are left out")
                  .arg(fileName));
}
