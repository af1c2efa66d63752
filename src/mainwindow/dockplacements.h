#pragma once

#include <QList>
#include <QString>

// Where each of the environment's dock windows goes by default, per perspective: the window
// group's name, after "*" when the window is shown there by default and "^" when it is the
// group's active window; an empty text when the window has no place in that perspective.
// Explorer left, editors in the centre, output, build log and find results at the bottom,
// outline right; the debugger's windows in the Debug perspective; the dashboard in Welcome;
// every window hidden in Hide Docks. Other perspectives (the user's) start as Standard.
namespace DockPlacements {

// The placement of the window of that object name in the perspective; empty when the table
// does not know the window.
QString placement(const QString &objectName, const QString &perspective);
// Whether the table knows the window.
bool knows(const QString &objectName);
// The share of each pane of the main window's splitter of that object name in the perspective
// until the user moves it: room for the debugger's columns on the right and its lists at the
// bottom in Debug, for the explorer and the outline beside the editors elsewhere. Empty for a
// splitter the table does not know.
QList<float> splitterProportions(const QString &splitter, const QString &perspective);

} // namespace DockPlacements
