#pragma once

#include "projects/solutionfile.h"

#include <QString>

class ProjectElement;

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
