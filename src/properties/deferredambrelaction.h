#pragma once

#include "properties/ambrelaction.h"

// An action whose command runs only once every nested event loop (a modal dialog, a popup
// menu) has returned to the main loop: its activation is passed on as deferredActivated().
class DeferredAmbrelAction : public AmbrelAction
{
    Q_OBJECT

public:
    // Texts and keys from the GUI message table by name; activated() is connected to
    // onActivated() here, so the owner connects only deferredActivated().
    DeferredAmbrelAction(QObject *parent, const char *name, bool toggle = false);
    ~DeferredAmbrelAction() override;

public slots:
    void onActivated();

signals:
    void deferredActivated();
};
