#pragma once

#include "properties/ambrelaction.h"

#include <QList>

class QComboBox;

// An action shown as combo boxes; a choice in any of them is reported as activated(int).
class AmbrelComboAction : public AmbrelAction
{
    Q_OBJECT

public:
    AmbrelComboAction(QObject *parent, const char *name);
    ~AmbrelComboAction() override;

    // Follows the combo box until it is destroyed; its choices are reported.
    void addComboBox(QComboBox *comboBox);
    QList<QComboBox *> comboBoxes() const { return m_comboBoxes; }

public slots:
    void comboDestroyed();

signals:
    void activated(int index);

private:
    QList<QComboBox *> m_comboBoxes;
};
