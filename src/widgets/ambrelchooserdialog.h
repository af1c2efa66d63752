#pragma once

#include "widgets/ambrelchooserradiobutton.h"

#include <QDialog>
#include <QList>

class QPushButton;

// Lets the user pick one installed product version and remembers the choice, under the
// launcher's selection slot, in the application's settings for the next start.
class AmbrelChooserDialog : public QDialog
{
    Q_OBJECT

public:
    AmbrelChooserDialog(const QList<AmbrelChooserEntry> &entries,
                        int slotNumber,
                        QWidget *parent = nullptr);
    ~AmbrelChooserDialog() override;

    // The settings key of an item ("Product" or "Version") of a slot's remembered choice.
    static QString settingsKey(int slotNumber, const QString &item);

    const AmbrelChooserEntry *selection() const { return m_selection; }
    int slotNumber() const { return m_slotNumber; }
    QList<AmbrelChooserRadioButton *> radioButtons() const { return m_buttons; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

public slots:
    void onOk();
    void onCancel();
    void buttonClicked();

private:
    QList<AmbrelChooserEntry> m_entries;
    QList<AmbrelChooserRadioButton *> m_buttons;
    const AmbrelChooserEntry *m_selection = nullptr;
    int m_slotNumber;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
