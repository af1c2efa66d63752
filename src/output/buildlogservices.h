#pragma once

// What the build logs need of the main window, registered at start-up: which log is the main
// build log that the builders write to, whether a build is running, the three shared build
// actions of the main build log's context menu, and closing the editors' open diagnostic
// popup when stepping through messages reaches an end. Nothing has to be registered: without
// a registration no log is the main one, nothing is building, the menu has no build actions
// and no popup is closed. Registered functions are called on the GUI thread; tests register
// fakes and unregister them with an empty function.

#include <QList>

#include <functional>

class BuildLog;
class Q3Action;

namespace BuildLogServices {

using MainBuildLogLookup = std::function<BuildLog *()>;
void setMainBuildLogLookup(MainBuildLogLookup lookup);
// The main build log, or nullptr.
BuildLog *mainBuildLog();

// The main window's run state: 0 idle, 1 building, 2 running, 3 stopped.
using RunStateLookup = std::function<int()>;
void setRunStateLookup(RunStateLookup lookup);
int runState();

using BuildActionsLookup = std::function<QList<Q3Action *>()>;
void setBuildActionsLookup(BuildActionsLookup lookup);
QList<Q3Action *> buildActions();

using DiagnosticPopupCloser = std::function<void()>;
void setDiagnosticPopupCloser(DiagnosticPopupCloser closer);
void closeDiagnosticPopup();

} // namespace BuildLogServices
