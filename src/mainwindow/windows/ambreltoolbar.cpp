/*
 * Remembers a tool bar's visibility separately for each perspective. Qt's visibilityChanged signal
 * reaches the slot, which writes Yes or No to the current perspective's option, and showOption
 * makes that option once and then serves it from the map.
 */
#include "mainwindow/windows/ambreltoolbar.h"

#include "mainwindow/windows/windowgroup.h"
#include "properties/environmentsettings.h"
#include "properties/windowstate.h"

bool AmbrelToolBar::suppressVisibilityRecording = false;

AmbrelToolBar::AmbrelToolBar(const QString &caption, Q3MainWindow *mainWindow, const char *name)
    : Q3ToolBar(caption, mainWindow, Qt::TopToolBarArea, false, name)
{
    connect(this, &QToolBar::visibilityChanged, this, &AmbrelToolBar::toolbarVisibilityChanged);
}

PropertyValue *AmbrelToolBar::showOption(const QString &perspective, bool defaultShown)
{
    // A reference into the map: the lookup inserts a null entry for a new perspective, and the
    // assignment below fills it. Later calls ignore defaultShown.
    PropertyValue *&option = perspectiveShowOptions[perspective];
    if (!option)
        option = toolbarShowProperty(windowTitle(), perspective, defaultShown);
    return option;
}

void AmbrelToolBar::toolbarVisibilityChanged(bool visible)
{
    Q_UNUSED(visible)
    // A closing or minimised main window hides its tool bars too: that is no choice of the
    // user's, and is not recorded.
    if (suppressVisibilityRecording || windowTitle().isEmpty() || !window()->isVisible())
        return;
    showOption(WindowGroups::currentPerspective(), false)
            ->setValue(isVisibleTo(window()) ? QStringLiteral("Yes") : QStringLiteral("No"));
}

PropertyValue *
perspectiveToolbarProperty(AmbrelToolBar *toolBar, const QString &perspective, bool defaultShown)
{
    return toolBar->showOption(perspective, defaultShown);
}
