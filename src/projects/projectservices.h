#pragma once

// What the project system, its choosers and the builders need of the layers above them, as
// small interfaces whose default-constructed objects are the safe defaults. Their providers
// derive from them; the environment's start-up (startup/environmentstartup.cpp) registers
// them with Service<Interface>::set() and withdraws them at stop, and tests register fakes with
// a Service<Interface>::Registration. What this layer needs of the main window is in
// widgets/mainwindowinterface.h. Not owned; GUI thread only.

#include "foundation/path.h"

#include <QString>

class ProjectElement;

namespace ProjectServices {

// The project explorer (the project window), as the project system, its choosers and the
// builders use it. By default no file can be added through it, it shows no solution and marks
// no row.
class Explorer
{
public:
    virtual ~Explorer();
    // Adds a file element for the path under the project of the explorer item (an item as
    // kept by ProjectElement::explorerItem), with its explorer row; the new element, or null
    // when the explorer refused (a duplicate, for example).
    virtual ProjectElement *addFile(void *projectItem, const Path &file);
    // The solution element the explorer shows, or null.
    virtual ProjectElement *shownSolution() const;
    // Marks an explorer row (as kept by ProjectElement::explorerItem) with refresh flags.
    virtual void setRefreshFlags(void *explorerItem, int flags);
    // The element of the explorer's current row, and the file element of a path; null when
    // there is none (the code editor's context menu asks both).
    virtual ProjectElement *selectedElement() const;
    virtual ProjectElement *findFileElement(const Path &file) const;
};

// The active build configuration: the one answer that the builders, the new-file templates,
// the properties dialog and every other caller use. It is the main window's configuration
// chooser (MainWindowInterface::buildConfiguration) while a main window is registered. Without
// one it is what that chooser would select after loading the solution: the first of the
// loaded solution's visible configurations in name order, or "Common" when there are none.
QString activeConfiguration();

} // namespace ProjectServices

// The log that solution loading reports into: the main build log, registered by the start-up
// (startup/buildlogloadlog.h). Groups nest under the current group, and a new group becomes
// the current one. The default shows nothing.
class ProjectLoadLog
{
public:
    using Group = void *;

    virtual ~ProjectLoadLog();

    // The new group, or null when nothing is shown.
    virtual Group beginGroup(const QString &text, int flags);
    // Closes the current group; its parent becomes the current group.
    virtual void endGroup();
    // A message row under the current group (top level when none is open).
    virtual void addMessage(const QString &text, int flags);
    // The group's step count and done count; rows change only where a number differs.
    virtual void setProgress(Group group, int done, int total);
    virtual void processEvents();
};
