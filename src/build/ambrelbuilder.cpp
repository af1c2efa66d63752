/*
 * Turns build steps into child processes and their output into rows of a build log. execute serves
 * both kinds of run: a waiting one goes through the SynchronousRun child, a polled one through the
 * builder's own Process base, and the lines of both end in outputLine. A polled command is begun
 * with startCommand and must be polled with commandFinished until that returns true before the
 * next is started, since m_outputFile and m_stopped describe just one. Events may be handled while
 * a child runs, so rows can vanish in between; the kept row pointers are checked against the log's
 * row generation before use.
 */
#include "build/ambrelbuilder.h"

#include "build/ambrelidler.h"
#include "foundation/directories.h"
#include "foundation/fileutils.h"
#include "foundation/service.h"
#include "output/bookmark.h"
#include "output/buildlog.h"
#include "output/buildlogitem.h"
#include "output/diagnosticparser.h"
#include "projects/projectelement.h"
#include "projects/projectservices.h"
#include "projects/projectsystem.h"
#include "widgets/mainwindowinterface.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>

#include <utility>

namespace {

// Row flags of the build log.
const int noteKind = 2;
const int warningKind = 3;
const int errorKind = 4;
const int completedAtOnce = 0x800000;
const int echoFlags = 0x100400;
// The build flag that echoes each command line.
const int echoCommands = 0x800;

} // namespace

// A child run to its end while the builder's polled child, if any, goes on: its lines and
// waiting passes go to the same builder.
class AmbrelBuilder::SynchronousRun : public Process
{
public:
    explicit SynchronousRun(AmbrelBuilder *builder)
        : m_builder(builder)
    {
        setOwnProcessGroup(true);
    }

    using Process::setChildEnvironment;

    void output(bool standardOutput, const char *line) override
    {
        m_builder->outputLine(standardOutput, QByteArray(line));
    }
    void idle() override { m_builder->idle(); }

    // Kept apart from the builder's m_stopped, so that starting one kind of run does not wipe the
    // stop mark of the other.
    bool stopped = false;

private:
    AmbrelBuilder *m_builder;
};

AmbrelBuilder::AmbrelBuilder(int buildIndex,
                             std::unique_ptr<DiagnosticParser> parser,
                             BuildLog *log,
                             AmbrelIdler *idler,
                             int flags)
    : m_codec(QTextCodec::codecForName("utf-8"))
    , m_buildIndex(buildIndex)
    , m_parser(std::move(parser))
    , m_log(log)
    , m_buildFlags(flags)
    , m_idler(idler)
    , m_synchronous(std::make_unique<SynchronousRun>(this))
{
    // A stopped command takes the processes it started with it (a compiler driver's passes).
    setOwnProcessGroup(true);
    if (BuildLog *target = buildLog())
        m_rowGeneration = target->rowGeneration();
}

AmbrelBuilder::~AmbrelBuilder()
{
    // A polled child must not outlive its builder.
    Process::terminate();
    // readOutput returns true while the child still runs, so this loop lasts until the terminated
    // child has ended.
    int exitCode = 0;
    while (Process::readOutput(exitCode)) {
    }
}

BuildLog *AmbrelBuilder::buildLog() const
{
    return m_log ? m_log : Service<MainWindowInterface>::get().mainBuildLog();
}

void AmbrelBuilder::forgetDeletedRows() const
{
    BuildLog *target = buildLog();
    if (!target || target->rowGeneration() == m_rowGeneration)
        return;
    m_rowGeneration = target->rowGeneration();
    // The entries become null but stay on the stack, so its depth still matches the groups begun:
    // after a clear with two groups open, two endGroup calls still find one entry each.
    for (BuildLogItem *&row : m_groups)
        row = nullptr;
    m_currentElementGroup = nullptr;
}

BuildLogItem *AmbrelBuilder::top() const
{
    // Must come before the stack is read, or a pointer to a deleted row could be handed out.
    forgetDeletedRows();
    return m_groups.isEmpty() ? nullptr : m_groups.last();
}

void AmbrelBuilder::setBuildFailed()
{
    if (ProjectSystem *system = ProjectSystem::instance())
        system->buildFailed = true;
}

void AmbrelBuilder::reset()
{
    // Rows deleted before now are no concern of the groups to come: catching up here keeps
    // the next group from being forgotten for a deletion that happened before it was opened.
    forgetDeletedRows();
    m_groups.clear();
}

QList<BuildLogItem *> AmbrelBuilder::takeGroups()
{
    forgetDeletedRows();
    QList<BuildLogItem *> groups;
    groups.swap(m_groups);
    return groups;
}

void AmbrelBuilder::restoreGroups(const QList<BuildLogItem *> &groups)
{
    m_groups = groups;
    // Rows deleted meanwhile are forgotten at the next use.
}

void AmbrelBuilder::beginGroup(ProjectElement *element,
                               const QString &title,
                               const QString &configuration,
                               int flags)
{
    Q_UNUSED(configuration)
    BuildLogItem *parent = top();
    BuildLog *target = buildLog();
    BuildLogItem *group = target ? target->beginGroup(parent, title, flags, m_buildIndex) : nullptr;
    // Without a log a null is pushed all the same, so that the matching endGroup does not pop an
    // outer group.
    m_groups.append(group);
    // A group begun without an element leaves this alone, so diagnostics keep going to the
    // element's group.
    if (element)
        m_currentElementGroup = group;
}

void AmbrelBuilder::endGroup(ProjectElement *element, const QString &configuration)
{
    forgetDeletedRows();
    if (!m_groups.isEmpty()) {
        BuildLogItem *group = m_groups.takeLast();
        if (BuildLog *target = buildLog())
            target->endGroup(group, QString(), QString());
    }
    // The explorer is refreshed only for the active configuration.
    if (element && element->explorerItem()
        && configuration == ProjectServices::activeConfiguration())
        Service<ProjectServices::Explorer>::get().setRefreshFlags(element->explorerItem(), 1);
    // Cleared at the end of whichever group, also one without an element; from then on diagnostics
    // go to the innermost open group.
    m_currentElementGroup = nullptr;
}

void AmbrelBuilder::runCommand(const QString &workingDirectory,
                               const QStringList &arguments,
                               const QString &outputFile)
{
    execute(workingDirectory, arguments, outputFile, true);
}

void AmbrelBuilder::startCommand(const QString &workingDirectory,
                                 const QStringList &arguments,
                                 const QString &outputFile)
{
    execute(workingDirectory, arguments, outputFile, false);
}

void AmbrelBuilder::addMessage(const QString &text, int flags)
{
    BuildLogItem *parent = top();
    if (BuildLog *target = buildLog())
        target->addMessage(m_buildIndex, parent, text, flags);
}

void AmbrelBuilder::error(const QString &text)
{
    addMessage(text, errorKind);
}

void AmbrelBuilder::warning(const QString &text)
{
    addMessage(text, warningKind);
}

void AmbrelBuilder::note(const QString &text)
{
    addMessage(text, noteKind);
}

void AmbrelBuilder::success(const QString &text)
{
    addMessage(text, completedAtOnce);
}

void AmbrelBuilder::status(const QString &text)
{
    addMessage(text, noteKind);
}

void AmbrelBuilder::terminate()
{
    forgetDeletedRows();
    BuildLog *target = buildLog();
    if (m_groups.isEmpty() || !target)
        return;
    BuildLogItem *group = m_groups.first();
    // Asked before the log is told of the termination, so that it reflects the row's state until
    // then: a group that was already completed keeps its status text.
    const bool open = group && !group->isCompleted();
    target->terminated(group);
    // A build that a command of its own failed says so; a build the user stopped was
    // terminated.
    const ProjectSystem *system = ProjectSystem::instance();
    if (open && system && system->buildFailed && !system->buildCancelled && !m_stopped
        && !m_synchronous->stopped)
        group->setStatusText(QStringLiteral("Failed"));
}

bool AmbrelBuilder::verifyOutput(const QString &filePath)
{
    Q_UNUSED(filePath)
    return true;
}

void AmbrelBuilder::attachTo(ProjectElement *element, const QString &configuration)
{
    if (!m_idler)
        return;
    forgetDeletedRows();
    // The row found is stacked like a group begun here: later messages go below it, and endGroup
    // pops it.
    m_groups.append(m_idler->findLogItem(element, configuration));
}

QString AmbrelBuilder::echoText(const QStringList &arguments)
{
    QStringList parts;
    parts.reserve(arguments.size());
    // For example cp, "my file" and out are echoed as cp "my file" out. Quotes within an argument
    // are not escaped; execute runs the argument list itself and uses this text only for the log.
    for (const QString &argument : arguments)
        parts << (argument.contains(QLatin1Char(' '))
                          ? QLatin1Char('"') + argument + QLatin1Char('"')
                          : argument);
    return parts.join(QLatin1Char(' '));
}

QList<QByteArray> AmbrelBuilder::programArguments(const QStringList &arguments)
{
    QList<QByteArray> program;
    program.reserve(arguments.size());
    for (const QString &argument : arguments)
        program << QFile::encodeName(argument);
    if (arguments.isEmpty())
        return program;
    const QString &first = arguments.first();
    static const QStringList systemTools{
            QStringLiteral("cp"), QStringLiteral("chmod"), QStringLiteral("rm")};
    static const QStringList ownTools{QStringLiteral("xmlcp"), QStringLiteral("mkhdr")};
    // Only the bare name matches: "cp" is looked up in the installation, while "/bin/cp" stays as
    // given.
    if (!systemTools.contains(first) && !ownTools.contains(first))
        return program;
    const QString installed = installDirectory() + QLatin1String("/bin/") + first;
    // The system's cp, chmod and rm are the same tools; the installation need not ship them.
    if (ownTools.contains(first) || QFileInfo(installed).isExecutable())
        program.first() = QFile::encodeName(installed);
    return program;
}

void AmbrelBuilder::commandFailed(const QString &outputFile, bool stopped)
{
    // A half-written output must not remain and pass for a finished one.
    if (!outputFile.isEmpty())
        removeFile(outputFile);
    setBuildFailed();
    // A command that merely failed leaves its groups open for the caller to end; only a stop
    // closes the log's groups from here.
    if (stopped)
        terminate();
}

int AmbrelBuilder::execute(const QString &workingDirectory,
                           const QStringList &arguments,
                           const QString &outputFile,
                           bool wait)
{
    // commandFinished needs the name later, when the polled command ends. A waiting run must not
    // touch it, as a polled command may still be going.
    if (!wait)
        m_outputFile = outputFile;
    if (!outputFile.isEmpty()) {
        const QString directory = QFileInfo(outputFile).absolutePath();
        if (!makeDirectoryPath(QDir(directory))) {
            error(QStringLiteral("Error creating directory ") + directory);
            setBuildFailed();
            if (!wait)
                m_outputFile.clear();
            return -1;
        }
    }
    if (m_buildFlags & echoCommands) {
        BuildLogItem *parent = top();
        if (BuildLog *target = buildLog())
            target->addMessage(m_buildIndex, parent, echoText(arguments), echoFlags);
    }
    // A synchronous run leaves the parser as the polled command set it.
    const QString savedDirectory = m_parser ? m_parser->workingDirectory() : QString();
    const QString savedTool = m_parser ? m_parser->toolName() : QString();
    if (m_parser) {
        m_parser->setWorkingDirectory(workingDirectory);
        m_parser->setToolName(arguments.isEmpty() ? QString()
                                                  : QFileInfo(arguments.first()).fileName());
    }

    QList<QByteArray> program = programArguments(arguments);
    const QList<QByteArray> redirections = Process::takeRedirections(program);
    const QByteArray directory = QFile::encodeName(workingDirectory);
    // The solution's environment entries are for the processes started for it; ours stays.
    QList<QByteArray> environment;
    if (const ProjectSystem *system = ProjectSystem::instance()) {
        for (const QString &entry : system->solutionEnvironment)
            environment << entry.toUtf8();
    }
    // Each child holds its own environment, so both get the entries, whichever of them runs now.
    m_synchronous->setChildEnvironment(environment);
    setChildEnvironment(environment);
    // Both intervals count from the start of this command, not from the last activity of an
    // earlier one.
    m_idleTimer.start();
    m_eventsTimer.start();

    int result;
    bool stopped;
    if (wait) {
        // Cleared before the start, not after: events handled during the run can call stopProcess,
        // and the mark it leaves is read once start returns.
        m_synchronous->stopped = false;
        result = m_synchronous->start(program, true, directory, true, true, redirections);
        stopped = m_synchronous->stopped;
        if (m_parser) {
            m_parser->setWorkingDirectory(savedDirectory);
            m_parser->setToolName(savedTool);
        }
    } else {
        m_stopped = false;
        // Here 0 only means that the child was started; its exit code comes through
        // commandFinished.
        result = Process::start(program, false, directory, true, true, redirections);
        stopped = m_stopped;
    }
    if (result == -1) {
        error(QStringLiteral("Error starting process ")
              + (arguments.isEmpty() ? QString() : arguments.first()));
        setBuildFailed();
    }
    // For a waiting run this is the exit code, so 1 removes the output file and fails the build. A
    // start that failed with -1 passes here too.
    if (stopped || result != 0)
        commandFailed(outputFile, stopped);
    return result;
}

bool AmbrelBuilder::commandFinished(ProjectElement *element, const QString &configuration)
{
    // Starts as a failure, so an end for which no exit code is filled in does not count as
    // success.
    int exitCode = -1;
    if (Process::readOutput(exitCode))
        return false;
    // m_stopped is checked as well as the code, so a stopped command fails even if its child still
    // ended with 0. The parser hears only of successes.
    if (m_stopped || exitCode != 0)
        commandFailed(m_outputFile, m_stopped);
    else if (m_parser)
        m_parser->commandSucceeded(element, configuration, m_outputFile);
    return true;
}

void AmbrelBuilder::stopProcess()
{
    // Both marks are set before the children are ended, so that code which sees a child end
    // already finds the stop recorded.
    m_stopped = true;
    m_synchronous->stopped = true;
    // The qualifier matters: the builder's own terminate closes log groups and ends no process.
    Process::terminate();
    m_synchronous->terminate();
}

void AmbrelBuilder::processEvents()
{
    if (!m_idler)
        return;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    // Restarted after the events, so the time spent handling them does not count towards the next
    // interval.
    m_eventsTimer.start();
}

void AmbrelBuilder::output(bool standardOutput, const char *line)
{
    outputLine(standardOutput, QByteArray(line));
}

void AmbrelBuilder::outputLine(bool fromStandardOutput, const QByteArray &line)
{
    const QString text = m_codec ? m_codec->toUnicode(line) : QString::fromUtf8(line);
    // A line the parser skips reaches neither the plain text nor the tree.
    if (m_parser && m_parser->skip(text))
        return;
    BuildLog *target = buildLog();
    if (target)
        target->addPlainOutput(m_buildIndex, text);
    Bookmark diagnostic;
    // The last argument is true for lines from standard error.
    if (m_parser && m_parser->parse(text, diagnostic, !fromStandardOutput)) {
        diagnostic.channel = QStringLiteral("PROJECT_NAME");
        // top has to be called before m_currentElementGroup is read: it forgets deleted rows and
        // so clears that pointer too when it is stale.
        BuildLogItem *parent = top();
        if (m_currentElementGroup)
            parent = m_currentElementGroup;
        if (target)
            target->addProcessedOutput(m_buildIndex, parent, diagnostic);
    }
    // While lines keep coming, events are handled about twice a second rather than at each line,
    // which would slow down a chatty command; in quiet times idle handles them.
    if (m_idler && m_eventsTimer.isValid() && m_eventsTimer.elapsed() > 500)
        processEvents();
}

void AmbrelBuilder::idle()
{
    // Waiting passes can follow each other quickly; the timer limits the message to one per 100
    // ms, so a quiet second adds at most about ten.
    if (m_idleTimer.isValid() && m_idleTimer.elapsed() > 100) {
        m_idleTimer.start();
        status(QStringLiteral("Idle"));
    }
    if (m_idler) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        m_eventsTimer.start();
    }
    // Handling the events returns at once when none are waiting; the child's time is not
    // to be spent polling it.
    Process::idle();
}
