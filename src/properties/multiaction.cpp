/*
 * Presents several actions as one: the chosen member's texts, icon, accelerator and enabled state
 * are copied here, and activating this action is passed on to that member. The choice is made when
 * a member's enableChanged signal arrives, not when a member is added, so actionEnableChanged()
 * must run once before anything is mirrored.
 */
#include "properties/multiaction.h"

MultiAction::MultiAction(QObject *parent, const char *name)
    : AmbrelAction(parent, name)
{
    connect(this, &Q3Action::activated, this, &MultiAction::activateSelected);
}

MultiAction::~MultiAction()
{
    m_members.clear();
}

void MultiAction::addMember(AmbrelAction *action)
{
    if (!action)
        return;
    m_members.append(action);
    connect(action, &AmbrelAction::enableChanged, this, &MultiAction::actionEnableChanged);
}

QList<AmbrelAction *> MultiAction::members() const
{
    return m_members.alive();
}

// Rescans the whole list, so when the mirrored member is disabled the next enabled one takes over.
void MultiAction::actionEnableChanged()
{
    const QList<AmbrelAction *> list = members();
    for (AmbrelAction *member : list) {
        if (member->isEnabled()) {
            mirror(member);
            return;
        }
    }
    if (m_preferred)
        mirror(m_preferred);
    else if (!list.isEmpty())
        mirror(list.first());
}

void MultiAction::mirror(Q3Action *member)
{
    m_selected = member;
    setIconSet(member->iconSet());
    setText(member->text());
    setMenuText(member->menuText());
    setToolTip(member->toolTip());
    setStatusTip(member->statusTip());
    setWhatsThis(member->whatsThis());
    setAccel(member->accel());
    setEnabled(member->isEnabled());
}

void MultiAction::activateSelected()
{
    // The qualified call bypasses any override of activate() in the member.
    if (m_selected && m_selected->isEnabled())
        m_selected->Q3Action::activate();
}
