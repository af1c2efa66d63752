/*
 * Default answers for running without a provider: no project files, output panes ignored, and a
 * window shown only when it has no parent.
 */
#include "search/navigationservices.h"

#include <QWidget>

NavigationServices::~NavigationServices() = default;

QList<NavigationFile> NavigationServices::activeProjectFiles(bool *hasProject) const
{
    // The caller may pass null when it does not need the answer.
    if (hasProject)
        *hasProject = false;
    return {};
}

void NavigationServices::showWindow(QWidget *window)
{
    if (window && !window->parentWidget())
        window->show();
}

void NavigationServices::addOutputPane(const QString &name, BuildLog *log)
{
    Q_UNUSED(name)
    Q_UNUSED(log)
}

void NavigationServices::showOutputPane(const QString &name)
{
    Q_UNUSED(name)
}
