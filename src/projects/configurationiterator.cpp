/*
 * Turns the typed pattern into chooser rows by looking for it, ignoring case, anywhere in each
 * configuration name. Rows keep the order of the names.
 */
#include "projects/configurationiterator.h"

#include "foundation/service.h"
#include "projects/projectservices.h"
#include "projects/projectsystem.h"
#include "widgets/imagecatalogue.h"

#include <QStringList>

QList<MatchData> ConfigurationIterator::match(const QString &pattern)
{
    // Without a solution shown the lookup takes the root solution, and without any solution it
    // gives "Common" alone.
    const ProjectSystem *system = ProjectSystem::instance();
    const QStringList names = system ? system->configurationNames(
                                      Service<ProjectServices::Explorer>::get().shownSolution(),
                                      ProjectSystem::Visible)
                                     : QStringList(QStringLiteral("Common"));
    const QString lowerPattern = pattern.toLower();
    QList<MatchData> result;
    for (const QString &name : names) {
        // Only the first occurrence counts: "bu" in "Debug Build" gives start 2 and length 2. An
        // empty pattern is found at 0, so every name is listed with nothing marked.
        const int position = name.toLower().indexOf(lowerPattern);
        if (position < 0)
            continue;
        MatchData match;
        match.matchStart = position;
        match.matchLength = pattern.length();
        match.text = name;
        match.pixmap = *configurationPixmap();
        match.number = -1;
        result.append(match);
    }
    return result;
}
