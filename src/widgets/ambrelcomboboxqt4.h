#pragma once

#include <QComboBox>

class AmbrelLineEdit;

// The kit's combo box on the Qt 4 combo. An editable one edits in the kit's line edit, with its
// description from the message texts; the history combo boxes of the environment derive from it.
class AmbrelComboBoxQt4 : public QComboBox
{
public:
    AmbrelComboBoxQt4(bool editable, QWidget *parent = nullptr, const char *name = nullptr);

    // The combo's editor; null for a combo that is not editable.
    AmbrelLineEdit *lineEdit = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
