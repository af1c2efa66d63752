/*
 * Supplies the do-nothing bodies of the two service interfaces, so that a provider overrides just
 * what it can offer, and works out the active build configuration. That answer falls through three
 * sources in order: the registered main window, the loaded solution of the newest ProjectSystem,
 * and the common name.
 */
#include "projects/projectservices.h"

#include "foundation/service.h"
#include "projects/projectnames.h"
#include "projects/projectsystem.h"
#include "widgets/mainwindowinterface.h"

#include <QStringList>

namespace ProjectServices {

Explorer::~Explorer() = default;

ProjectElement *Explorer::addFile(void *, const Path &)
{
    return nullptr;
}

ProjectElement *Explorer::shownSolution() const
{
    return nullptr;
}

void Explorer::setRefreshFlags(void *, int) {}

ProjectElement *Explorer::selectedElement() const
{
    return nullptr;
}

ProjectElement *Explorer::findFileElement(const Path &) const
{
    return nullptr;
}

QString activeConfiguration()
{
    if (const MainWindowInterface *window = Service<MainWindowInterface>::registered()) {
        const QString chosen = window->buildConfiguration();
        // An empty choice counts as no answer: a registered window with nothing chosen still falls
        // through to the loaded solution.
        if (!chosen.isEmpty())
            return chosen;
    }
    // The chooser's first entry: configurationNames never answers an empty list.
    if (const ProjectSystem *system = ProjectSystem::instance()) {
        if (ProjectElement *solution = system->solution())
            return system->configurationNames(solution, ProjectSystem::Visible).constFirst();
    }
    return ProjectNames::commonName;
}

} // namespace ProjectServices

ProjectLoadLog::~ProjectLoadLog() = default;

ProjectLoadLog::Group ProjectLoadLog::beginGroup(const QString &, int)
{
    return nullptr;
}

void ProjectLoadLog::endGroup() {}

void ProjectLoadLog::addMessage(const QString &, int) {}

void ProjectLoadLog::setProgress(Group, int, int) {}

void ProjectLoadLog::processEvents() {}
