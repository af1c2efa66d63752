#pragma once

#include "properties/ambreldockwindow.h"

#include <QWidget>

class AmbrelLineEdit;
class DisassemblyCodeEdit;
class QComboBox;

// The target's code as disassembly while debugging: a location box that takes an address
// expression and shows the symbol at the caret, a choice of the back end's display modes, and
// the disassembly view.
class DisassemblyWindow : public AmbrelDockWindow
{
    Q_OBJECT

public:
    explicit DisassemblyWindow(QWidget *parent = nullptr);

    DisassemblyCodeEdit *view() const { return m_view; }
    AmbrelLineEdit *locationBox() const { return m_location; }
    QComboBox *modeBox() const { return m_modes; }
    // Fills the mode choice from the back end (a debug session started).
    void updateModes();

private slots:
    void updateLocation();
    void locate();
    void modeChosen(int index);

private:
    DisassemblyCodeEdit *m_view;
    AmbrelLineEdit *m_location;
    QComboBox *m_modes;
};
