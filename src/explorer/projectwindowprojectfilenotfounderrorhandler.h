#pragma once

#include "projects/solutionfile.h"

#include <QString>

// A missing solution or linked file is never supplied: the load fails with the project
// system's "does not exist" error.
class ProjectWindowProjectFileNotFoundErrorHandler : public ProjectFileNotFoundErrorHandler
{
public:
    bool fileNotFound(const QString &fileName) override;
};
