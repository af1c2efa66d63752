/*
 * Fallback behaviour for the find window's outside needs: the project and solution queries report
 * that nothing is there, replacing does nothing, and showing handles only a window without a
 * parent.
 */
#include "search/findwindowservices.h"

#include <QWidget>

FindWindowServices::~FindWindowServices() = default;

QStringList FindWindowServices::projectFiles(bool dependencies, bool *hasProject) const
{
    Q_UNUSED(dependencies)
    if (hasProject)
        *hasProject = false;
    return {};
}

QStringList FindWindowServices::solutionFiles(bool dependencies, bool *hasSolution) const
{
    Q_UNUSED(dependencies)
    if (hasSolution)
        *hasSolution = false;
    return {};
}

void FindWindowServices::replaceAll(CodeEdit *editor, const FindParameters &request)
{
    Q_UNUSED(editor)
    Q_UNUSED(request)
}

void FindWindowServices::showFindWindow(QWidget *window)
{
    // A window inside a parent is left alone, and null is accepted.
    if (window && !window->parentWidget())
        window->show();
}
