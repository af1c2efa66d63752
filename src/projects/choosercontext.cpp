/*
 * Keeps two replaceable callbacks, each behind a setter and a getter, and calls them afresh on
 * every query, so a caller gets the present answer and not one remembered from registration.
 */
#include "projects/choosercontext.h"

#include <utility>

namespace ChooserContext {

namespace {

// The static is made on first use, so a registration during static initialisation finds it ready.
ShownSolution &shownSolutionFunction()
{
    static ShownSolution function;
    return function;
}

ActiveProjectName &activeProjectNameFunction()
{
    static ActiveProjectName function;
    return function;
}

} // namespace

void setShownSolution(ShownSolution shownSolution)
{
    shownSolutionFunction() = std::move(shownSolution);
}

ProjectElement *shownSolution()
{
    const ShownSolution &function = shownSolutionFunction();
    return function ? function() : nullptr;
}

void setActiveProjectName(ActiveProjectName activeProjectName)
{
    activeProjectNameFunction() = std::move(activeProjectName);
}

QString activeProjectName()
{
    const ActiveProjectName &function = activeProjectNameFunction();
    return function ? function() : QString();
}

} // namespace ChooserContext
