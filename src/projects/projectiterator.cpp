/*
 * Builds the rows of a project chooser: each project name whose part before the first '(' contains
 * the typed pattern, letter case aside, becomes one MatchData, in the order of the project
 * system's names.
 */
#include "projects/projectiterator.h"

#include "foundation/service.h"
#include "projects/projectsystem.h"
#include "widgets/imagecatalogue.h"
#include "widgets/mainwindowinterface.h"

#include <QStringList>

QList<MatchData> ProjectIterator::match(const QString &pattern)
{
    QList<MatchData> result;
    const ProjectSystem *system = ProjectSystem::instance();
    if (!system)
        return result;
    const QString lowerPattern = pattern.toLower();
    const QString active = Service<MainWindowInterface>::get().activeProjectName();
    const QStringList &names = system->projectNames();
    for (int i = 0; i < names.size(); ++i) {
        const QString &entry = names.at(i);
        QString head = entry;
        QString shown = entry;
        const int open = entry.indexOf(QLatin1Char('('));
        // "Lib(Shared,Base)" splits into head "Lib" and rest "Shared,Base)", which becomes "Shared
        // > Base". A second '(' ends the rest.
        if (open >= 0) {
            head = entry.left(open);
            const int next = entry.indexOf(QLatin1Char('('), open + 1);
            QString rest = entry.mid(open + 1, next < 0 ? -1 : next - open - 1);
            rest.remove(QLatin1Char(')'));
            rest.replace(QLatin1Char(','), QLatin1String(" > "));
            shown = head + QLatin1String(" in ") + rest;
        }
        // The shown text begins with head, so this position fits it as well; an empty pattern
        // matches at 0.
        const int position = head.toLower().indexOf(lowerPattern);
        if (position < 0)
            continue;
        MatchData match;
        match.matchStart = position;
        match.matchLength = pattern.length();
        match.text = shown;
        match.name = entry;
        if (entry == active)
            match.detail = QStringLiteral("Active");
        match.pixmap = *windowPixmap();
        // The index in the unfiltered names, not the row in the result.
        match.number = i;
        result.append(match);
    }
    return result;
}
