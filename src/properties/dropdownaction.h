#pragma once

#include "properties/ambrelaction.h"
#include "properties/livepointers.h"

#include <QList>
#include <QPointer>

class QMenu;

// An action whose buttons carry a drop-down menu: in a tool bar the button gets a separate
// arrow that opens the menu, in a popup menu the action becomes a submenu item.
class DropdownAction : public AmbrelAction
{
    Q_OBJECT

public:
    DropdownAction(const QString &text,
                   const QIcon &icon,
                   const QString &menuText,
                   const QKeySequence &accel,
                   QObject *parent,
                   QMenu *menu,
                   const char *name,
                   bool toggle = false,
                   int popupDelay = 0);
    ~DropdownAction() override;

    // A click on the button itself (not only its arrow) opens the menu; set before placing.
    void setPopupOnClick(bool popup) { m_popupOnClick = popup; }
    bool popupOnClick() const { return m_popupOnClick; }
    int popupDelay() const { return m_popupDelay; }
    QMenu *menu() const;
    // The buttons the action was added to that still exist.
    QList<QToolButton *> dropdownButtons() const;

    // Plain setters: they do not refresh the action's own buttons.
    void setToolTip(const QString &tip) override;
    bool addTo(QWidget *widget) override;

public slots:
    // Enables, disables, shows or hides every drop-down button alike; no enableChanged().
    void setEnabled(bool enable) override;
    void setVisible(bool visible) override;
    // Shows the menu of the tool button that sent the signal.
    void popupMenu();

protected:
    void addedTo(QWidget *actionWidget, QWidget *container) override;
    void addedTo(int index, Q3PopupMenu *menu) override;

private:
    bool m_popupOnClick = false;
    int m_popupDelay = 0;
    QPointer<QMenu> m_menu;
    // Guarded: a tool bar or strip rebuilt later deletes its buttons behind the action's back.
    LivePointerList<QToolButton> m_dropdownButtons;
};
