/*
 * Fills a popup choice list from a project iterator and turns a chosen row into the
 * projectSelected signal.
 */
#include "search/projectchooser.h"

#include "projects/projectiterator.h"
#include "widgets/ambrellineedit.h"
#include "widgets/matchlistboxitem.h"

ProjectChooser::ProjectChooser(QWidget *parent)
    : ChoiceNarrowingWidget(new ProjectIterator, parent, "project-chooser", Qt::WindowFlags(), true)
{
    searchField()->setPlaceholderText(QStringLiteral("Search Projects"));
    refreshMatches(false);
}

void ProjectChooser::itemClicked(Q3ListBoxItem *item)
{
    const auto *row = dynamic_cast<const MatchListBoxItem *>(item);
    if (!row)
        return;
    // Copied before close(), so the signal does not depend on the row still existing.
    const QString project = row->match().name;
    close();
    emit projectSelected(project);
}
