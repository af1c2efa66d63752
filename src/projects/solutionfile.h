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

// The document a solution file is read into: every element it makes is a ProjectElement.
class ProjectSystemXMLPP2 : public XMLPP2
{
public:
    ProjectSystemXMLPP2();
    ~ProjectSystemXMLPP2() override;

    XMLElement *createElement(const QByteArray &name) override;
    void reportWarning(const QString &message) override;
};

// The arguments of a command line: blanks separate them outside double quotes, a backslash
// before a double quote makes it literal, and every other character is kept as it is.
QStringList splitCommandLine(const QString &text);

// Decides whether the load commands of a solution file may run. Gets the file's path and the
// command lines exactly as they would run; true runs them, false opens the solution without
// running them.
using LoadCommandConsent
        = std::function<bool(const QString &solutionPath, const QStringList &commands)>;

// Replaces the question asked before a solution's load commands run; a null function brings
// back the message box. Without a GUI application the default answer is no.
void setLoadCommandConsent(LoadCommandConsent consent);
// Answers are remembered for this run per canonical file path and content, so that an
// unchanged file is not asked about twice; this forgets them.
void forgetLoadCommandConsents();
