#pragma once

#include "search/findwindowservices.h"

// What the project system answers for the find window: the loaded solution's files and its
// macros in folder texts, with the active build configuration. The start-up registers it; the
// project window, which knows the active project, extends it.
class SolutionFindServices : public FindWindowServices
{
public:
    QStringList solutionFiles(bool dependencies, bool *hasSolution) const override;
    QString expandFolder(const QString &folder) const override;
    bool solutionLoaded() const override;
    QStringList buildOutputFolders() const override;
};
