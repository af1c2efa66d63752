#pragma once

#include "widgets/ambreldialog.h"

class AmbrelLineEdit;
class FileSelectorComboBox;
class QCheckBox;

// Asks for the name of a new project folder and, in a panel the user opens, for the directory,
// filter and exclude list that make it a dynamic folder. The caller runs it and reads the
// fields.
class NewFolderDialog : public AmbrelDialog
{
    Q_OBJECT

public:
    explicit NewFolderDialog(QWidget *parent = nullptr);
    ~NewFolderDialog() override;

    AmbrelLineEdit *folderName = nullptr;
    FileSelectorComboBox *sourceFolder = nullptr;
    AmbrelLineEdit *filter = nullptr;
    AmbrelLineEdit *exclude = nullptr;
    QCheckBox *recurse = nullptr;
};
