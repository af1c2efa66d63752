/*
 * Builds a menu from a history store whenever it is about to show, so it needs no link to the
 * store's change signal. populateMenu() gives an entry's action its index in the sorted entries;
 * when triggered, it goes through selectMenuAction() to selectMenuItem(), which sorts the store
 * again and opens the location at that index. Without a formatter the entry's own title and
 * location are shown.
 */
#include "output/historymenu.h"

#include "foundation/service.h"
#include "output/historymanager.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/menutitleaction.h"

#include <QAction>
#include <QSet>

#include <algorithm>

HistoryMenuFormatter::~HistoryMenuFormatter() = default;

namespace {

// Whether the environment numbers the first nine entries of its menus.
bool numberedMenus()
{
    // Numbering is the default, both without settings and without the option.
    if (!environmentSettings)
        return true;
    const EnvironmentPropertyValue *option
            = environmentSettings->option(EnvironmentOption::NumberWindowMenuEntries);
    return !option || option->toBool();
}

} // namespace

HistoryMenu::HistoryMenu(HistoryManager *store,
                         HistoryMenuFormatter *entryFormatter,
                         QWidget *parent,
                         const char *name)
    : AmbrelPopupMenu(parent, name)
    , manager(store)
    , formatter(entryFormatter)
{
    connect(this, &QMenu::aboutToShow, this, &HistoryMenu::populateMenu);
}

HistoryMenu::~HistoryMenu() = default;

void HistoryMenu::populateMenu()
{
    QList<Bookmark> entries;
    if (manager)
        entries = manager->sortedEntries(sortSpec, 9999);
    clear();
    // A null store looks like an empty one: a single disabled row and no manage command.
    if (entries.isEmpty()) {
        const int id = insertItem(QStringLiteral("(No History)"));
        setItemEnabled(id, false);
        return;
    }
    const bool numbered = numberedMenus();
    QSet<QString> groups;
    const int shown = std::min(maximumItems, int(entries.size()));
    for (int i = 0; i < shown; ++i) {
        Bookmark &entry = entries[i];
        const QString group = formatter ? formatter->groupTitle(entry) : QString();
        const QString text = formatter ? formatter->itemText(entry) : entry.title;
        const QString tip = formatter ? formatter->toolTip(entry) : entry.location;
        // A title goes in once, before the first entry of its group, and counts neither towards
        // maximumItems nor in the index.
        if (!group.isEmpty() && !groups.contains(group)) {
            groups.insert(group);
            auto *title = new MenuTitleAction(group, this);
            title->setText(group);
            QWidget::addAction(title);
        }
        // Only nine rows get a number, as a single digit serves as the shortcut key: i = 0 gives
        // "&1 name". The text is put in last, so a "%1" inside it is not taken for a placeholder.
        auto *action = new QAction(QIcon(entry.choosePixmap(Bookmark::TitleColumn)),
                                   numbered && i < 9 ? QStringLiteral("&%1 %2").arg(i + 1).arg(text)
                                                     : text,
                                   this);
        action->setToolTip(tip);
        action->setData(i);
        connect(action, &QAction::triggered, this, &HistoryMenu::selectMenuAction);
        QWidget::addAction(action);
    }
    if (manageAction) {
        const QString text = QStringLiteral("Manage %1  ").arg(manageAction->text());
        auto *title = new MenuTitleAction(text, this);
        title->setText(text);
        QWidget::addAction(title);
        QWidget::addAction(manageAction);
    }
}

void HistoryMenu::selectMenuAction()
{
    // sender() is set only while a signal is being handled, so a direct call does nothing.
    if (auto *action = qobject_cast<QAction *>(sender()))
        selectMenuItem(action->data().toInt());
}

void HistoryMenu::selectMenuItem(int index)
{
    if (!manager)
        return;
    // Has to use the same order and limit as populateMenu(), or the index would name another
    // entry.
    const QList<Bookmark> entries = manager->sortedEntries(sortSpec, 9999);
    if (index >= 0 && index < entries.size())
        Service<MainWindowInterface>::get().linkClicked(entries.at(index).location);
}
