/*
 * Fills a narrowing list with build configurations and preselects the active one. The constructor
 * has to fill the list before it can search it for the active name; itemClicked() closes the
 * pop-up and hands the chosen name to the main window.
 */
#include "explorer/configurationselector.h"

#include "compat/q3listboxitem.h"
#include "explorer/explorermainwindow.h"
#include "foundation/service.h"
#include "projects/configurationiterator.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistbox.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/matchlistboxitem.h"

ConfigurationSelector::ConfigurationSelector(QWidget *parent,
                                             const char *name,
                                             Qt::WindowFlags flags)
    : ChoiceNarrowingWidget(new ConfigurationIterator, parent, name, flags, true)
{
    searchField()->description = QStringLiteral("Search Build Configurations");
    refreshMatches(false);
    const QString active = Service<MainWindowInterface>::get().buildConfiguration();
    int found = -1;
    for (uint i = 0; i < listBox()->count(); ++i) {
        auto *row = dynamic_cast<MatchListBoxItem *>(listBox()->item(int(i)));
        if (row && row->match().text == active)
            found = int(i);
    }
    // Without a match the list keeps the current row it had.
    if (found >= 0)
        listBox()->setCurrentItem(found);
}

void ConfigurationSelector::itemClicked(Q3ListBoxItem *item)
{
    auto *row = dynamic_cast<MatchListBoxItem *>(item);
    if (!row)
        return;
    // The name is copied before close(), so nothing after it depends on the row.
    const QString configuration = row->match().text;
    close();
    Service<ExplorerMainWindow>::get().setBuildConfiguration(configuration);
}
