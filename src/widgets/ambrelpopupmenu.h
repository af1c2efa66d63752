#pragma once

#include "widgets/qtxpopupmenu.h"

class MenuItemTip;

// The framework's popup menu: its window title from the message texts by object name, item
// tool tips, optional stripping of item shortcuts each time it opens, title rows skipped by
// the keyboard, and the actions' shortcut hints shown while Control is held.
class AmbrelPopupMenu : public QTx::PopupMenu
{
    Q_OBJECT

public:
    explicit AmbrelPopupMenu(QWidget *parent = nullptr, const char *name = nullptr);
    ~AmbrelPopupMenu() override;

    virtual void setOn(bool on) { this->on = on; }
    virtual void setToolTip(int id, const QString &text);
    using QMenu::setToolTip;

    MenuItemTip *itemTip() const { return m_itemTip; }

    // When false, the items' shortcuts are cleared whenever the menu is about to show.
    bool keepShortcuts = true;
    bool on = false;

public slots:
    void conditionallyRemoveAccels();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    MenuItemTip *m_itemTip = nullptr;
};

// Appends a title row to a fresh popup menu so that it heads the menu; nothing for an empty
// title or a widget that is no popup menu. The context is not used.
void addMenuTitle(QObject *context, QWidget *menu, const QString &title);
// Clears the shortcut of every item; context menus run it before they open.
void clearMenuShortcuts(Q3PopupMenu *menu);
// Closes a widget embedded in a menu and the menu with it; false when no menu holds it.
bool closeWithPopupMenu(QWidget *widget);
