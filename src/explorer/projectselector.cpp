/*
 * Lists the projects supplied by a ProjectIterator and, when one is clicked, closes and emits its
 * name.
 */
#include "explorer/projectselector.h"

#include "compat/q3listboxitem.h"
#include "projects/projectiterator.h"
#include "widgets/ambrellineedit.h"
#include "widgets/matchlistboxitem.h"

ProjectSelector::ProjectSelector(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : ChoiceNarrowingWidget(new ProjectIterator, parent, name, flags, true)
{
    searchField()->description = QStringLiteral("Search Projects");
    refreshMatches(false);
}

void ProjectSelector::itemClicked(Q3ListBoxItem *item)
{
    auto *row = dynamic_cast<MatchListBoxItem *>(item);
    if (!row)
        return;
    // The name is copied before close(), so the signal does not depend on the row outliving the
    // pop-up.
    const QString project = row->match().name;
    close();
    emit projectSelected(project);
}
