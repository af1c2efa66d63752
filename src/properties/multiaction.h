#pragma once

#include "properties/ambrelaction.h"
#include "properties/livepointers.h"

#include <QList>
#include <QPointer>

// One button standing for several actions: it mirrors the first enabled member (or, with
// none enabled, the preferred member, else the first) and activates the mirrored member.
class MultiAction : public AmbrelAction
{
    Q_OBJECT

public:
    explicit MultiAction(QObject *parent, const char *name = nullptr);
    ~MultiAction() override;

    // Appends a member and follows its enabled state.
    void addMember(AmbrelAction *action);
    QList<AmbrelAction *> members() const;
    // The member marked "*" in the GUI description, or null.
    void setPreferred(Q3Action *action) { m_preferred = action; }
    Q3Action *preferred() const { return m_preferred; }
    Q3Action *selected() const { return m_selected; }

public slots:
    void activateSelected();
    void actionEnableChanged();

private:
    void mirror(Q3Action *member);

    QPointer<Q3Action> m_selected;
    QPointer<Q3Action> m_preferred;
    LivePointerList<AmbrelAction> m_members;
};
