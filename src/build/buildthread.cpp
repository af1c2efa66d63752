/*
 * Works in two passes over one list: the group, command, check and progress calls append entries,
 * and step() later walks them with a cursor, forwarding each to the real builder or idler. The
 * walk pauses while a command runs, so step() must be called again until it returns true. Steps
 * share their failure state through the project system, whose buildFailed, buildCancelled and
 * failedOutputs decide whether the replay goes on, skips a command or ends.
 */
#include "build/buildthread.h"

#include "editcore/punctuationprovider.h"
#include "foundation/fileutils.h"
#include "projects/projectsystem.h"

#include <QFileInfo>

namespace {

// The same bit as BuildDriver::KeepGoing, tested in the constructor's flags, not in a group's
// recorded flags.
const int keepGoingFlag = 0x80;

} // namespace

BuildThread::BuildThread(ProjectElement *element,
                         const QString &configuration,
                         Builder *builder,
                         Idler *idler,
                         int flags,
                         DiagnosticParser *parser)
    : m_element(element)
    , m_configuration(configuration)
    , m_builder(builder)
    , m_idler(idler)
    , m_parser(parser)
    , m_flags(flags)
{}

BuildThread::~BuildThread() = default;

// Appends an entry and hands it back for the caller to fill in the fields its kind uses. Each
// entry is allocated on its own, so a reference to it outlives growth of the vector.
BuildOperation &BuildThread::record(int kind, ProjectElement *element, const QString &configuration)
{
    auto operation = std::make_unique<BuildOperation>();
    operation->kind = kind;
    operation->element = element;
    operation->configuration = configuration;
    m_operations.push_back(std::move(operation));
    return *m_operations.back();
}

void BuildThread::beginGroup(ProjectElement *element,
                             const QString &title,
                             const QString &configuration,
                             int flags)
{
    BuildOperation &operation = record(BuildOperation::BeginGroup, element, configuration);
    operation.text = title;
    operation.count = flags;
}

void BuildThread::endGroup(ProjectElement *element, const QString &configuration)
{
    record(BuildOperation::EndGroup, element, configuration);
}

// One command becomes two entries, its start and the wait for its end. The second carries the
// step's element and configuration, which the replay needs to ask for the result and to close the
// idler's step after a failure.
void BuildThread::runCommand(const QString &workingDirectory,
                             const QStringList &arguments,
                             const QString &outputFile)
{
    BuildOperation &run = record(BuildOperation::RunCommand, nullptr, QString());
    run.workingDirectory = workingDirectory;
    run.arguments = arguments;
    run.outputFile = outputFile;
    record(BuildOperation::CommandFinished, m_element, m_configuration).outputFile = outputFile;
}

// Not recorded, so a message given while recording reaches the builder before the step's commands
// have started. Without a builder it is dropped.
void BuildThread::error(const QString &text)
{
    if (m_builder)
        m_builder->error(text);
}

void BuildThread::warning(const QString &text)
{
    if (m_builder)
        m_builder->warning(text);
}

void BuildThread::note(const QString &text)
{
    if (m_builder)
        m_builder->note(text);
}

void BuildThread::success(const QString &text)
{
    if (m_builder)
        m_builder->success(text);
}

void BuildThread::status(const QString &text)
{
    if (m_builder)
        m_builder->status(text);
}

// The true returned here says nothing about the file, as its command has not run yet; step() takes
// the real builder's answer.
bool BuildThread::verifyOutput(const QString &filePath)
{
    record(BuildOperation::VerifyOutput, nullptr, QString()).text = filePath;
    return true;
}

// The made file is kept in outputFile, where the replay looks for an earlier failure.
void BuildThread::recordInputs(const QString &recordFile,
                               const QStringList &arguments,
                               const QString &madeFile)
{
    BuildOperation &operation = record(BuildOperation::RecordInputs, nullptr, QString());
    operation.text = recordFile;
    operation.arguments = arguments;
    operation.outputFile = madeFile;
}

void BuildThread::beginStep(ProjectElement *element,
                            const QString &title,
                            const QString &configuration,
                            int stepCount)
{
    BuildOperation &operation = record(BuildOperation::BeginStep, element, configuration);
    operation.text = title;
    operation.count = stepCount;
}

void BuildThread::stepDone(ProjectElement *element, const QString &configuration)
{
    record(BuildOperation::StepDone, element, configuration);
}

void BuildThread::endStep(ProjectElement *element, const QString &configuration)
{
    record(BuildOperation::EndStep, element, configuration);
}

// Looks up the command's own output first, then each argument as a whole. With /b/a.o in
// failedOutputs, a link command with the argument /b/a.o gets that name back; an argument that
// merely contains it does not match.
QString BuildThread::failedInput(const BuildOperation &run) const
{
    const ProjectSystem *system = ProjectSystem::instance();
    if (!system || !(m_flags & keepGoingFlag) || system->failedOutputs.isEmpty())
        return QString();
    if (!run.outputFile.isEmpty() && system->failedOutputs.contains(run.outputFile))
        return run.outputFile;
    for (const QString &argument : run.arguments) {
        if (system->failedOutputs.contains(argument))
            return argument;
    }
    return QString();
}

// Other steps see the file in failedOutputs, and clearing buildFailed keeps them from taking this
// failure for their own. The member flag then holds the fact for this step. An empty output names
// no file and is not inserted.
void BuildThread::noteKeptGoingFailure(const QString &output)
{
    ProjectSystem *system = ProjectSystem::instance();
    if (!system)
        return;
    if (!output.isEmpty())
        system->failedOutputs.insert(output);
    system->buildFailed = false;
    m_failedWhileKeepingGoing = true;
}

// For the entries run, finished and verify, the first call starts the command and stops at cursor
// 1. Later calls ask there whether it has ended, and the one that finds it ended without failure
// goes on through the check and returns true.
bool BuildThread::step()
{
    ProjectSystem *system = ProjectSystem::instance();
    while (m_cursor < m_operations.size()) {
        const BuildOperation &operation = *m_operations[m_cursor];
        switch (operation.kind) {
        case BuildOperation::BeginGroup:
            if (m_builder)
                m_builder->beginGroup(operation.element,
                                      operation.text,
                                      operation.configuration,
                                      operation.count);
            break;
        case BuildOperation::EndGroup:
            if (m_builder)
                m_builder->endGroup(operation.element, operation.configuration);
            break;
        case BuildOperation::RunCommand: {
            // Going on after a failure, a command that would make a file that failed before,
            // or read one, is not run: it could only fail again or use a stale file.
            const QString failed = failedInput(operation);
            if (!failed.isEmpty()) {
                if (m_builder)
                    m_builder->note(
                            QStringLiteral("Not run because ")
                            + PunctuationProvider::instance().quoted(QFileInfo(failed).fileName())
                            + QStringLiteral(" was not built"));
                // The skipped command's output counts as failed too, so the skip spreads to
                // commands that read it in turn.
                noteKeptGoingFailure(operation.outputFile);
                // Past the command's end, and past the check of what it would have made.
                ++m_cursor;
                // With the skipped command at 3, its end at 4 and a check of the same file at 5,
                // the replay resumes at 6.
                if (m_cursor < m_operations.size()
                    && m_operations[m_cursor]->kind == BuildOperation::CommandFinished)
                    ++m_cursor;
                if (m_cursor < m_operations.size()
                    && m_operations[m_cursor]->kind == BuildOperation::VerifyOutput
                    && !operation.outputFile.isEmpty()
                    && m_operations[m_cursor]->text == operation.outputFile)
                    ++m_cursor;
                continue;
            }
            if (m_builder)
                m_builder->startCommand(
                        operation.workingDirectory, operation.arguments, operation.outputFile);
            // Moved before returning, or the next call would start the command a second time.
            ++m_cursor;
            return false;
        }
        case BuildOperation::CommandFinished:
            // Still running: the cursor stays here and the next call asks again.
            if (m_builder
                && !m_builder->commandFinished(operation.element, operation.configuration))
                return false;
            // A cancel is excluded, so it ends the step even in a build that keeps going.
            if (system && system->buildFailed && !system->buildCancelled
                && (m_flags & keepGoingFlag)) {
                // This command failed (a build that keeps going clears the flag at once, so
                // it is not another step's): the step goes on with its next command.
                noteKeptGoingFailure(operation.outputFile);
                break;
            }
            if (system && (system->buildFailed || system->buildCancelled)) {
                // The step's group shows that it was cut short; closing the idler's step
                // afterwards leaves that mark in place.
                if (m_builder && system->buildFailed)
                    m_builder->terminate();
                if (m_idler)
                    m_idler->endStep(operation.element, operation.configuration);
                // The remaining entries, a recorded endGroup or endStep among them, are not
                // replayed, and a further call returns true at once unless the replay is rewound.
                m_cursor = m_operations.size();
                return true;
            }
            break;
        case BuildOperation::BeginStep:
            if (m_idler)
                m_idler->beginStep(operation.element,
                                   operation.text,
                                   operation.configuration,
                                   operation.count);
            break;
        case BuildOperation::StepDone:
            if (m_idler)
                m_idler->stepDone(operation.element, operation.configuration);
            break;
        case BuildOperation::EndStep:
            if (m_idler)
                m_idler->endStep(operation.element, operation.configuration);
            break;
        case BuildOperation::VerifyOutput:
            if (m_builder && !m_builder->verifyOutput(operation.text)) {
                removeFile(operation.text);
                if (system)
                    system->buildFailed = true;
                // Clears the buildFailed set just above, and later commands that name this file
                // are skipped.
                if (m_flags & keepGoingFlag)
                    noteKeptGoingFailure(operation.text);
            }
            break;
        case BuildOperation::RecordInputs:
            // Only what a command that succeeded made is kept; a build that keeps going
            // passes here after a failure too.
            if (m_builder && system && !system->buildFailed && !system->buildCancelled
                && !system->failedOutputs.contains(operation.outputFile))
                m_builder->recordInputs(operation.text, operation.arguments, operation.outputFile);
            break;
        default:
            break;
        }
        ++m_cursor;
    }
    return true;
}
