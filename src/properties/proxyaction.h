#pragma once

#include <QByteArray>
#include <QObject>

// Forwards a command to whatever has the focus: the first widget, from the proxy focus widget
// (or the focus widget) up through its parents, that has the slot; else the current editor.
class ProxyAction : public QObject
{
    Q_OBJECT

public:
    // slot as SLOT() makes it: the code character followed by the signature, e.g. SLOT(cut()).
    ProxyAction(const char *slot, QObject *parent = nullptr);
    ~ProxyAction() override;

    QByteArray slot() const { return m_slot; }

public slots:
    virtual void activated();

private:
    QByteArray m_slot;
};

// Calls the slot (SLOT() form) on the object when its class or a base class declares a slot of
// that signature; false when none does.
bool invokeSlotByName(QObject *object, const char *slot);
