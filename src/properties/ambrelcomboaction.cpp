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
    m_comboBoxes.removeAll(static_cast<QComboBox *>(sender()));
}
