#pragma once

#include "projects/projectservices.h"

// The explorer as the project system, its choosers and the builders use it
// (ProjectServices::Explorer), answered by the explorer window while there is one
// (ProjectWindow::instance()); without one it answers as the defaults do.
class ProjectWindowExplorer : public ProjectServices::Explorer
{
public:
    ProjectElement *addFile(void *projectItem, const Path &file) override;
    ProjectElement *shownSolution() const override;
    void setRefreshFlags(void *explorerItem, int flags) override;
    ProjectElement *selectedElement() const override;
    ProjectElement *findFileElement(const Path &file) const override;
};
