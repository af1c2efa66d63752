#pragma once

#include "output/diagnosticparser.h"
#include "projects/builder.h"

#include <QString>
#include <QStringList>

#include <memory>

class ProjectElement;

// A builder that writes the commands of a build down instead of running them: as a command
// list for the POSIX shell ("cd" lines and command lines), or as makefile rules whose recipes
// are the commands. Every word is quoted so that the shell (and make) read it back unchanged;
// a command or a file name that cannot be written so is left out with an "ERROR occurred "
// comment line, as are the errors reported to the builder, and the export goes on. Commands
// that make an output file are preceded by the making of its directory.
class ExportBuilder : public Builder
{
public:
    enum Mode { CommandList = 0, Makefile = 1 };

    // The builder owns the parser, which may be null.
    ExportBuilder(std::unique_ptr<DiagnosticParser> parser, int makefileMode);
    ~ExportBuilder() override;
    ExportBuilder(const ExportBuilder &) = delete;
    ExportBuilder &operator=(const ExportBuilder &) = delete;

    // The text written so far, one entry per line.
    const QStringList &lines() const { return m_lines; }
    int makefileMode() const { return m_makefileMode; }
    // The whole makefile: first the rule "all", which names the output of every project whose
    // rule was written (in that order) so that it is make's default goal, then an empty line
    // and the rules.
    QStringList makefile() const;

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
    void error(const QString &text) override;
    DiagnosticParser *parser() override;
    // The commands are only written down: no link ran, nothing is recorded.
    void recordInputs(const QString &, const QStringList &, const QString &) override {}

    // The word as the POSIX shell reads it back: unchanged when every character is one the
    // shell takes literally, else between single quotes (a quote inside written '\'').
    static QString shellWord(const QString &word);
    // The file name as a make rule names it: blanks, '#', ':' and wildcards behind a
    // backslash, '$' doubled, and in a target '%' behind a backslash. Null when make cannot
    // name the file at all (';', '|', '=', tabs, line breaks, a backslash that make would
    // read as an escape, or a name ending in ')' that make would read as an archive member).
    static QString makeName(const QString &fileName, bool target);

private:
    void writeCommand(const QString &workingDirectory, const QStringList &arguments);
    // Writes the rule of the element; false when a name could not be written.
    bool writeRule(ProjectElement *element, const QString &configuration, int flags);
    void refuseName(const QString &fileName);

    QStringList m_lines;
    QString m_currentDirectory;
    std::unique_ptr<DiagnosticParser> m_parser;
    int m_makefileMode;
    ProjectElement *m_lastElement = nullptr;
    // Commands after a rule that could not be written are left out with it.
    bool m_ruleRefused = false;
    // The outputs of the projects whose rules were written, as make names them.
    QStringList m_projectTargets;
};
