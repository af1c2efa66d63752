#pragma once

#include "compat/q3action.h"
#include "properties/livepointers.h"

#include <QList>
#include <QPointer>

class QToolButton;

// A plain action with tool buttons of its own (in fluent panels), without the focus handling
// and message texts of AmbrelAction.
class FluentAction : public Q3Action
{
    Q_OBJECT

public:
    FluentAction(const QString &text, const QIcon &icon, QObject *parent, const char *name);
    ~FluentAction() override;

    // Connects the button (click, toggle, destruction) and keeps it.
    void addButton(QToolButton *button);
    QList<QToolButton *> toolButtons() const;

public slots:
    // Emits enableChanged() when the state changes.
    void setEnabled(bool enable) override;
    void activate();
    void toolToggled(bool on);
    void objectDestroyed(QObject *object);

signals:
    void enableChanged();

private:
    LivePointerList<QToolButton> m_toolButtons;
};
