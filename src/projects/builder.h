#pragma once

#include <QByteArray>
#include <QLatin1String>
#include <QString>
#include <QStringList>

class DiagnosticParser;
class ProjectElement;

// The executor that the build driver and the project system's element builds hand their work
// to: groups of the build log, command lines, messages. Commands that fail set the project
// system's buildFailed flag.
class Builder
{
public:
    virtual ~Builder() = default;

    virtual void reset() {}
    virtual void beginGroup(ProjectElement *element,
                            const QString &title,
                            const QString &configuration,
                            int flags)
            = 0;
    virtual void endGroup(ProjectElement *element, const QString &configuration) = 0;
    // Runs the argument vector (never through a shell) and waits for it. outputFile is the
    // file the command makes: its directory is made first, and a failed command removes it.
    virtual void runCommand(const QString &workingDirectory,
                            const QStringList &arguments,
                            const QString &outputFile)
            = 0;
    virtual void startCommand(const QString &workingDirectory,
                              const QStringList &arguments,
                              const QString &outputFile)
    {
        Q_UNUSED(workingDirectory)
        Q_UNUSED(arguments)
        Q_UNUSED(outputFile)
    }
    virtual bool commandFinished(ProjectElement *element, const QString &configuration)
    {
        Q_UNUSED(element)
        Q_UNUSED(configuration)
        return true;
    }
    virtual void error(const QString &text) = 0;
    virtual void warning(const QString &text) { Q_UNUSED(text) }
    virtual void note(const QString &text) { Q_UNUSED(text) }
    virtual void success(const QString &text) { Q_UNUSED(text) }
    virtual void status(const QString &text) { Q_UNUSED(text) }
    virtual void terminate() {}
    virtual DiagnosticParser *parser() { return nullptr; }
    virtual bool verifyOutput(const QString &filePath)
    {
        Q_UNUSED(filePath)
        return true;
    }
    virtual void attachTo(ProjectElement *element, const QString &configuration)
    {
        Q_UNUSED(element)
        Q_UNUSED(configuration)
    }
    // Once the command before it has made madeFile, keeps the command's arguments in
    // recordFile (recordText), for the next build to compare; a builder that ran the command
    // writes the file, one that only writes the commands down keeps nothing.
    virtual void
    recordInputs(const QString &recordFile, const QStringList &arguments, const QString &madeFile);

    // The text of a record: one argument a line, a backslash and a line break escaped.
    static QByteArray recordText(const QStringList &arguments)
    {
        QByteArray text;
        for (const QString &argument : arguments) {
            QString escaped = argument;
            escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
            escaped.replace(QLatin1Char('\n'), QLatin1String("\\n"));
            text += escaped.toUtf8();
            text += '\n';
        }
        return text;
    }
};

// A builder that does nothing: dry runs ask it only whether work is due.
class NullBuilder : public Builder
{
public:
    void beginGroup(ProjectElement *, const QString &, const QString &, int) override {}
    void endGroup(ProjectElement *, const QString &) override {}
    void runCommand(const QString &, const QStringList &, const QString &) override {}
    void error(const QString &) override {}
    void recordInputs(const QString &, const QStringList &, const QString &) override {}
};
