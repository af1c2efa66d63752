#pragma once

#include "widgets/ambreldialog.h"

class QComboBox;

// The dialog that imports a project of another toolchain's installation; it chooses the
// installation folder from a combo box, to which the user can add a folder by browsing.
class QuillbayImportProjectDialog : public AmbrelDialog
{
    Q_OBJECT

public:
    explicit QuillbayImportProjectDialog(QWidget *parent = nullptr);

    QComboBox *installationCombo() const { return m_installations; }

public slots:
    // Asks for a folder and puts it first in the combo box, current.
    void browse();

protected:
    // The system's folder dialog; an empty text when the user cancelled.
    virtual QString chooseDirectory();

private:
    QComboBox *m_installations = nullptr;
};
