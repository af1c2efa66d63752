/*
 * Presents one action through combo boxes: addComboBox() keeps the pointer and forwards the box's
 * activated(int) as the action's own signal, while comboDestroyed() takes the pointer out when the
 * box goes.
 */
#include "properties/ambrelcomboaction.h"

#include <QComboBox>

AmbrelComboAction::AmbrelComboAction(QObject *parent, const char *name)
    : AmbrelAction(parent, name)
{}

AmbrelComboAction::~AmbrelComboAction() = default;

void AmbrelComboAction::addComboBox(QComboBox *comboBox)
{
    if (!comboBox)
        return;
    m_comboBoxes.append(comboBox);
    connect(comboBox, &QObject::destroyed, this, &AmbrelComboAction::comboDestroyed);
    connect(comboBox,
            QOverload<int>::of(&QComboBox::activated),
            this,
            QOverload<int>::of(&AmbrelComboAction::activated));
}

void AmbrelComboAction::comboDestroyed()
{
    // The sender is being destroyed: compared as an object, never cast back to a combo box.
    const QObject *gone = sender();
    // Runs from the end so that removeAt() shifts no entry still to be compared; a box added twice
    // loses both entries.
    for (int i = m_comboBoxes.size() - 1; i >= 0; --i) {
        if (static_cast<QObject *>(m_comboBoxes.at(i)) == gone)
            m_comboBoxes.removeAt(i);
    }
}
