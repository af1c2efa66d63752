#pragma once

#include "projects/projecttemplates.h"

#include <QString>

class ProjectTemplates;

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
