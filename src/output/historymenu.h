#pragma once

#include "output/bookmark.h"
#include "widgets/ambrelpopupmenu.h"

#include <QString>

class HistoryManager;
class QAction;

// What a history menu shows for an entry: the title of the group it starts, its text and its
// tool tip.
class HistoryMenuFormatter
{
public:
    virtual ~HistoryMenuFormatter();
    virtual QString groupTitle(const Bookmark &entry) = 0;
    virtual QString itemText(const Bookmark &entry) = 0;
    virtual QString toolTip(const Bookmark &entry) = 0;
};

// A menu of the newest entries of a history store (the recent files, the recent projects):
// one command per entry, under group titles, numbered 1 to 9 when the environment numbers its
// menus. Filled each time it is about to show.
class HistoryMenu : public AmbrelPopupMenu
{
    Q_OBJECT

public:
    HistoryMenu(HistoryManager *manager,
                HistoryMenuFormatter *formatter,
                QWidget *parent = nullptr,
                const char *name = nullptr);
    ~HistoryMenu() override;

    HistoryManager *manager = nullptr;
    int maximumItems = 10;
    // A command appended under a title row of its own, or null.
    QAction *manageAction = nullptr;
    BookmarkSortKeys sortSpec{Bookmark::LastVisitedColumn, 0, 0};
    HistoryMenuFormatter *formatter = nullptr;

public slots:
    void populateMenu();
    // Follows the link of the entry at an index of the store's order.
    void selectMenuItem(int index);
    void selectMenuAction();
};
