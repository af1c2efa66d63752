/*
 * Keeps one replaceable callback for each service the logs ask for. A setter moves its function
 * into a function-local static, and the matching getter calls through that same object each time,
 * caching no result.
 */
#include "output/buildlogservices.h"

#include <utility>

namespace BuildLogServices {

namespace {

MainBuildLogLookup &mainLookup()
{
    // Built on first use, so a registration made during static initialisation already finds it
    // constructed.
    static MainBuildLogLookup lookup;
    return lookup;
}

RunStateLookup &runStateLookup()
{
    static RunStateLookup lookup;
    return lookup;
}

BuildActionsLookup &actionsLookup()
{
    static BuildActionsLookup lookup;
    return lookup;
}

DiagnosticPopupCloser &popupCloser()
{
    static DiagnosticPopupCloser closer;
    return closer;
}

} // namespace

void setMainBuildLogLookup(MainBuildLogLookup lookup)
{
    mainLookup() = std::move(lookup);
}

BuildLog *mainBuildLog()
{
    // Calling an empty std::function would throw, hence the test first.
    return mainLookup() ? mainLookup()() : nullptr;
}

void setRunStateLookup(RunStateLookup lookup)
{
    runStateLookup() = std::move(lookup);
}

int runState()
{
    return runStateLookup() ? runStateLookup()() : 0;
}

void setBuildActionsLookup(BuildActionsLookup lookup)
{
    actionsLookup() = std::move(lookup);
}

QList<Q3Action *> buildActions()
{
    return actionsLookup() ? actionsLookup()() : QList<Q3Action *>();
}

void setDiagnosticPopupCloser(DiagnosticPopupCloser closer)
{
    popupCloser() = std::move(closer);
}

void closeDiagnosticPopup()
{
    if (popupCloser())
        popupCloser()();
}

} // namespace BuildLogServices
