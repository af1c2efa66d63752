#pragma once

#include <QString>

#include <functional>

class ProjectElement;

// What the project and configuration choosers need of the windows above the project system:
// the solution the project explorer shows and the main window's active project. The project
// explorer and the main window register them at start-up; tests register fakes and clear
// them with an empty function. Without a registration no solution is shown and no project is
// active.
namespace ChooserContext {

using ShownSolution = std::function<ProjectElement *()>;
void setShownSolution(ShownSolution shownSolution);
// Null when the explorer shows no solution.
ProjectElement *shownSolution();

using ActiveProjectName = std::function<QString()>;
void setActiveProjectName(ActiveProjectName activeProjectName);
// Empty when no project is active.
QString activeProjectName();

} // namespace ChooserContext
