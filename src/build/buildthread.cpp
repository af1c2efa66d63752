#include "build/buildthread.h"

#include "foundation/fileutils.h"
#include "projects/projectsystem.h"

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

bool BuildThread::verifyOutput(const QString &filePath)
{
    record(BuildOperation::VerifyOutput, nullptr, QString()).text = filePath;
    return true;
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
        case BuildOperation::RunCommand:
            if (m_builder)
                m_builder->startCommand(
                        operation.workingDirectory, operation.arguments, operation.outputFile);
            ++m_cursor;
            return false;
        case BuildOperation::CommandFinished:
            if (m_builder
                && !m_builder->commandFinished(operation.element, operation.configuration))
                return false;
            if (system && (system->buildFailed || system->buildCancelled)) {
                // The step's group shows that it was cut short; closing the idler's step
                // afterwards leaves that mark in place.
                if (m_builder && system->buildFailed)
                    m_builder->terminate();
                if (m_idler)
                    m_idler->endStep(operation.element, operation.configuration);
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
            }
            break;
        default:
            break;
        }
        ++m_cursor;
    }
    return true;
}
