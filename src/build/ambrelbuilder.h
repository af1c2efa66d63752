#pragma once

#include "foundation/process.h"
#include "output/diagnosticparser.h"
#include "projects/builder.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>

class AmbrelIdler;
class BuildLog;
class BuildLogItem;
class ProjectElement;
class QTextCodec;

// Runs a build's commands as child processes, one at a time, and reports into a build log:
// groups nest on a stack, output lines echo into the log's plain text and go through the
// builder's diagnostic parser into the tree. Commands started without waiting are polled with
// commandFinished, so that several builders run their children side by side on the GUI
// thread. A failing, unstartable or stopped command removes its output file and sets the
// project system's buildFailed flag.
class AmbrelBuilder : public Builder, public Process
{
public:
    // The parser is owned; a null log selects the main build log; the idler is not owned.
    AmbrelBuilder(int buildIndex,
                  std::unique_ptr<DiagnosticParser> parser,
                  BuildLog *log,
                  AmbrelIdler *idler,
                  int flags);
    ~AmbrelBuilder() override;

    void reset() override;
    void beginGroup(ProjectElement *element,
                    const QString &title,
                    const QString &configuration,
                    int flags) override;
    void endGroup(ProjectElement *element, const QString &configuration) override;
    void runCommand(const QString &workingDirectory,
                    const QStringList &arguments,
                    const QString &outputFile) override;
    void startCommand(const QString &workingDirectory,
                      const QStringList &arguments,
                      const QString &outputFile) override;
    bool commandFinished(ProjectElement *element, const QString &configuration) override;
    void error(const QString &text) override;
    void warning(const QString &text) override;
    void note(const QString &text) override;
    void success(const QString &text) override;
    void status(const QString &text) override;
    void terminate() override;
    DiagnosticParser *parser() override { return m_parser.get(); }
    bool verifyOutput(const QString &filePath) override;
    void attachTo(ProjectElement *element, const QString &configuration) override;

    // Runs the command: waiting, the exit code (-1 when it could not start); otherwise 0 once
    // started. Nothing runs when the output file's directory cannot be made (-1).
    int execute(const QString &workingDirectory,
                const QStringList &arguments,
                const QString &outputFile,
                bool wait);
    // Stops the running children (the polled one and a synchronous one) and marks the run
    // stopped; the main window's cancel calls it on every builder.
    void stopProcess();
    // With an idler, lets the application handle events for at most 100 ms.
    void processEvents();

    int buildIndex() const { return m_buildIndex; }
    int buildFlags() const { return m_buildFlags; }
    void setBuildFlags(int flags) { m_buildFlags = flags; }
    AmbrelIdler *idler() const { return m_idler; }
    void setIdler(AmbrelIdler *idler) { m_idler = idler; }
    // The log written to: the given one, else the main build log; may be null.
    BuildLog *buildLog() const;
    int groupDepth() const { return m_groups.size(); }
    // Hands out the open groups and empties the stack, for a synchronous run (a pre- or
    // post-build command) that goes between the groups of a polled command; restoreGroups
    // puts them back afterwards.
    QList<BuildLogItem *> takeGroups();
    void restoreGroups(const QList<BuildLogItem *> &groups);
    BuildLogItem *currentElementGroup() const { return m_currentElementGroup; }

    // The command line as it is echoed: arguments with a blank between double quotes, joined
    // by single blanks.
    static QString echoText(const QStringList &arguments);
    // The program vector a command runs: the helper tools "cp", "xmlcp", "mkhdr", "chmod" and
    // "rm" named alone are taken from the installation's bin directory (cp, chmod and rm from
    // the system when the installation has none); file names keep their Unicode.
    static QList<QByteArray> programArguments(const QStringList &arguments);

protected:
    // Process hooks: one output line; one pass of waiting for a synchronous child.
    void output(bool standardOutput, const char *line) override;
    void idle() override;

private:
    class SynchronousRun;

    void outputLine(bool fromStandardOutput, const QByteArray &line);
    void addMessage(const QString &text, int flags);
    BuildLogItem *top() const;
    // Forgets rows the log deleted since they were kept (a clear while events ran).
    void forgetDeletedRows() const;
    // What a failed or stopped command leaves behind.
    void commandFailed(const QString &outputFile, bool stopped);
    void setBuildFailed();

    QTextCodec *m_codec;
    bool m_stopped = false;
    int m_buildIndex;
    mutable BuildLogItem *m_currentElementGroup = nullptr;
    mutable QList<BuildLogItem *> m_groups;
    std::unique_ptr<DiagnosticParser> m_parser;
    BuildLog *m_log;
    QElapsedTimer m_idleTimer;
    QElapsedTimer m_eventsTimer;
    QString m_outputFile;
    int m_buildFlags;
    AmbrelIdler *m_idler;
    mutable quint64 m_rowGeneration = 0;
    // Synchronous runs (pre- and post-build commands) use their own child, so that they can
    // run while a polled command of this builder is still going.
    std::unique_ptr<SynchronousRun> m_synchronous;
};
