#pragma once

#include "output/sourcecontrol/sourcecontrolclient.h"
#include "widgets/ambreldialog.h"

class AmbrelLineEdit;

// Asks for the provider's user name and password. The password is never filled in from a
// stored login: the user types it, and the caller keeps it in memory only.
class SourceCodeControlSettingsDialog : public AmbrelDialog
{
    Q_OBJECT

public:
    SourceCodeControlSettingsDialog(QWidget *parent, const SourceControlLogin &login);

    AmbrelLineEdit *userName() const { return m_userName; }
    AmbrelLineEdit *password() const { return m_password; }

private:
    AmbrelLineEdit *m_userName = nullptr;
    AmbrelLineEdit *m_password = nullptr;
};
