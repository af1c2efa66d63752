#pragma once

#include "widgets/ambreldialog.h"

class AmbrelComboBoxQt4;
class AmbrelLineEdit;
class QCheckBox;
class QLabel;

// Switches to an existing branch, creates and switches to a new one, and can delete the branch
// that was current. The switch comes first: a provider cannot delete the branch it stands on.
// When the delete fails, the switch is taken back, so that a failed delete changes nothing.
class SourceCodeControlSwitchBranchDialog : public AmbrelDialog
{
    Q_OBJECT

public:
    explicit SourceCodeControlSwitchBranchDialog(QWidget *parent);

    QLabel *currentBranch() const { return m_currentBranch; }
    AmbrelComboBoxQt4 *existingBranches() const { return m_existingBranches; }
    AmbrelLineEdit *newBranch() const { return m_newBranch; }
    QCheckBox *deleteCurrent() const { return m_deleteCurrent; }

public slots:
    void accept() override;

private:
    QString m_current;
    QLabel *m_currentBranch = nullptr;
    AmbrelComboBoxQt4 *m_existingBranches = nullptr;
    AmbrelLineEdit *m_newBranch = nullptr;
    QCheckBox *m_deleteCurrent = nullptr;
};
