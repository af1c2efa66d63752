#pragma once

#include <QString>

class Bookmark;
class ProjectElement;

// Turns one line of a tool's output into a located diagnostic, or drops it. A build log and
// each builder own one; the builder sets the working directory and the tool name before each
// command and reports a command that succeeded.
class DiagnosticParser
{
public:
    DiagnosticParser() = default;
    virtual ~DiagnosticParser();
    DiagnosticParser(const DiagnosticParser &) = delete;
    DiagnosticParser &operator=(const DiagnosticParser &) = delete;

    // True when the line is a located diagnostic: fills the bookmark's location, line,
    // column, title and severity (2 note, 3 warning, 4 error, 5 fatal).
    virtual bool parse(const QString &line, Bookmark &out, bool isErrorOutput) = 0;
    // True when the line is to be dropped without looking further.
    virtual bool skip(const QString &line) = 0;
    // The command that made the output file of the element finished without error.
    virtual void commandSucceeded(ProjectElement *element,
                                  const QString &configuration,
                                  const QString &outputFile);

    // The folder relative file names in the output are taken from.
    QString workingDirectory() const { return m_workingDirectory; }
    void setWorkingDirectory(const QString &directory) { m_workingDirectory = directory; }
    // The name of the tool whose output follows.
    QString toolName() const { return m_toolName; }
    void setToolName(const QString &name) { m_toolName = name; }

private:
    QString m_workingDirectory;
    QString m_toolName;
};
