#include "widgets/ambrelcomboboxqt4.h"

#include "widgets/ambrellineedit.h"

#include <QKeyEvent>

AmbrelComboBoxQt4::AmbrelComboBoxQt4(bool editable, QWidget *parent, const char *name)
    : QComboBox(parent)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    if (editable) {
        lineEdit = new AmbrelLineEdit(this);
        setLineEdit(lineEdit);
    }
    setAttribute(Qt::WA_MouseTracking);
    if (lineEdit && name)
        lineEdit->description = descriptionForName(name);
}

void AmbrelComboBoxQt4::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // A Return on a fully selected text would otherwise leave it selected after the entry is
    // taken, and the next keystroke would replace it.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && lineEdit
        && lineEdit->selectedText() == lineEdit->text())
        lineEdit->deselect();
    QComboBox::keyPressEvent(event);
}
