#pragma once

#include "foundation/xml/xmlpp2.h"

#include <QString>
#include <QStringList>

#include <functional>

// Asked when a solution file to be read does not exist; false stops the read.
class ProjectFileNotFoundErrorHandler
{
public:
    virtual ~ProjectFileNotFoundErrorHandler();
    virtual bool fileNotFound(const QString &fileName) = 0;
};

class ProjectElement;

// Asked when a project file (the solution's own or a linked one) could not be written; true
// writes it once more.
class ProjectFileSaveErrorHandler
{
public:
    virtual ~ProjectFileSaveErrorHandler();
    virtual bool handle(ProjectElement *projectFile) = 0;
};

// The document a solution file is read into: every element it makes is a ProjectElement.
class ProjectSystemXMLPP2 : public XMLPP2
{
public:
    ProjectSystemXMLPP2();
    ~ProjectSystemXMLPP2() override;

    XMLElement *createElement(const QByteArray &name) override;
    void reportWarning(const QString &message) override;
    // An imported file's macros are expanded as it is read; the element keeps what was
    // written, so that saving that file writes its macros back.
    void attributeExpanded(XMLElement *element,
                           const QByteArray &name,
                           const QByteArray &written) override;
};

// The arguments of a command line: blanks separate them outside double quotes, a backslash
// before a double quote makes it literal, and every other character is kept as it is.
QStringList splitCommandLine(const QString &text);

// What a solution file asks for that the user must allow before it happens: running its load
// commands, or setting variables that change which code the programs of its builds load.
struct SolutionConsentQuestion
{
    enum Kind { LoadCommands, Environment };

    Kind kind = LoadCommands;
    QString solutionPath;
    // LoadCommands: the command lines exactly as they would run, and the folder they run in.
    QStringList commands;
    QString workingDirectory;
    // LoadCommands: every variable the file gives the commands, as name=value. Environment:
    // the variables the file sets for the programs its builds run that change which code
    // those load (see changesLoadedCode).
    QStringList environment;
};

// Decides whether the solution may do what the question says; true allows it, false opens
// the solution without it.
using SolutionConsent = std::function<bool(const SolutionConsentQuestion &question)>;

// Replaces the question asked; a null function brings back the message box. Without a GUI
// application the default answer is no.
void setSolutionConsent(SolutionConsent consent);
// Answers are remembered for this run per kind, canonical file path and content, so that an
// unchanged file is not asked about twice; this forgets them.
void forgetSolutionConsents();

// Whether a variable (name=value) from a solution file changes which code a program loads:
// the dynamic loader's variables (LD_*), the start-up and search paths of shells, interpreters
// and the compiler's own programs, and a PATH with an entry that is relative, empty (the
// working folder) or inside the solution's folder.
bool changesLoadedCode(const QString &entry, const QString &solutionDirectory);
