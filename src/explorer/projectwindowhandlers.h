#pragma once

#include "projects/projecttemplates.h"
#include "projects/solutionfile.h"

#include <QString>

class ProjectElement;
class ProjectTemplates;
class QWidget;

// The explorer's answers to the project system's questions while one solution is loaded or
// saved. Each is made on the stack of the operation that uses it and lives for that one
// operation.

// A missing solution or linked file is never supplied: the load fails with the project
// system's "does not exist" error.
class ProjectWindowProjectFileNotFoundErrorHandler : public ProjectFileNotFoundErrorHandler
{
public:
    bool fileNotFound(const QString &fileName) override;
};

// Asks which template fills a project that names none; a choice made "for all projects" is
// answered without asking for the rest of the load.
class ProjectWindowTemplateNotFoundErrorHandler : public TemplateNotFoundErrorHandler
{
public:
    bool chooseTemplate(ProjectTemplates *templates,
                        const QString &projectName,
                        QString &templateName) override;

    const QString &chosenTemplate() const { return m_chosen; }
    bool appliesToAll() const { return m_applyToAll; }

private:
    QString m_chosen;
    bool m_applyToAll = false;
};

// Asks what to do about a project file that could not be written: "&Ignore" gives up on it
// but lets the save count as done, "&Overwrite" makes the file writable and tries again,
// "Cancel" fails the save.
class ProjectWindowProjectFileSaveErrorHandler : public ProjectFileSaveErrorHandler
{
public:
    explicit ProjectWindowProjectFileSaveErrorHandler(const QString &configuration);

    bool handle(ProjectElement *projectFile) override;
    bool ignored() const { return m_ignore; }

private:
    QString m_configuration;
    bool m_ignore = false;
};
