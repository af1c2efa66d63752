#pragma once

#include "projects/builder.h"
#include "projects/idler.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class DiagnosticParser;
class ProjectElement;

// One recorded operation of a build step.
struct BuildOperation
{
    enum Kind {
        BeginGroup = 0,
        EndGroup = 1,
        RunCommand = 2,
        CommandFinished = 3,
        BeginStep = 4,
        StepDone = 5,
        EndStep = 6,
        VerifyOutput = 7,
        RecordInputs = 8
    };

    int kind = BeginGroup;
    ProjectElement *element = nullptr;
    QString configuration;
    // The title or the file path.
    QString text;
    // The flags or the step count.
    int count = 0;
    QString workingDirectory;
    QStringList arguments;
    QString outputFile;
};

// Records what the project system issues for one build step (groups, commands, progress
// reports) and replays it later on a real builder and idler, one command at a time, so that
// several steps run side by side on several builders. It is no operating-system thread: the
// build driver steps it on the GUI thread. Messages go to the real builder at once.
class BuildThread : public Builder, public Idler
{
public:
    // The builder and idler are not owned; the parser is the builder's.
    BuildThread(ProjectElement *element,
                const QString &configuration,
                Builder *builder,
                Idler *idler,
                int flags,
                DiagnosticParser *parser);
    ~BuildThread() override;

    void beginGroup(ProjectElement *element,
                    const QString &title,
                    const QString &configuration,
                    int flags) override;
    void endGroup(ProjectElement *element, const QString &configuration) override;
    void runCommand(const QString &workingDirectory,
                    const QStringList &arguments,
                    const QString &outputFile) override;
    void error(const QString &text) override;
    void warning(const QString &text) override;
    void note(const QString &text) override;
    void success(const QString &text) override;
    void status(const QString &text) override;
    DiagnosticParser *parser() override { return m_parser; }
    bool verifyOutput(const QString &filePath) override;
    void recordInputs(const QString &recordFile,
                      const QStringList &arguments,
                      const QString &madeFile) override;

    void beginStep(ProjectElement *element,
                   const QString &title,
                   const QString &configuration,
                   int stepCount) override;
    void stepDone(ProjectElement *element, const QString &configuration) override;
    void endStep(ProjectElement *element, const QString &configuration) override;

    // Replays operations up to the next command that is still running; true when none is
    // left. After a command ends while the build has failed or is cancelled, the step ends
    // its idler step and replays nothing more. A build that keeps going (flag 0x80) instead
    // notes the file the command failed to make in the project system's failedOutputs and
    // goes on; a later command that would make or read such a file is not run.
    bool step();
    // Whether a command of this step failed in a build that keeps going.
    bool failedWhileKeepingGoing() const { return m_failedWhileKeepingGoing; }

    ProjectElement *element() const { return m_element; }
    QString configuration() const { return m_configuration; }
    Builder *builder() const { return m_builder; }
    int flags() const { return m_flags; }
    int result() const { return m_result; }
    void setResult(int result) { m_result = result; }
    // Moves the replay to the first recorded operation.
    void rewind() { m_cursor = 0; }
    const std::vector<std::unique_ptr<BuildOperation>> &operations() const { return m_operations; }

private:
    BuildOperation &record(int kind, ProjectElement *element, const QString &configuration);
    // In a build that keeps going: the file that makes the recorded command pointless (its own
    // output or an input that failed before), else an empty text.
    QString failedInput(const BuildOperation &run) const;
    void noteKeptGoingFailure(const QString &output);

    std::vector<std::unique_ptr<BuildOperation>> m_operations;
    ProjectElement *m_element;
    QString m_configuration;
    Builder *m_builder;
    Idler *m_idler;
    DiagnosticParser *m_parser;
    int m_flags;
    int m_result = 0;
    size_t m_cursor = 0;
    bool m_failedWhileKeepingGoing = false;
};
