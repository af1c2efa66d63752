#pragma once

#include "editors/codeedit.h"

#include <QtGlobal>

class QShowEvent;

// The disassembly window's view: a locked code editor whose lines come from the debugger back
// end. It marks the program counter's line, keeps the caret on the located address and asks
// the back end for more lines when the user moves past either end of the listing. The back
// end decides the range and the mode; the view asks it to move and re-reads the lines.
class DisassemblyCodeEdit : public CodeEdit
{
    Q_OBJECT

public:
    explicit DisassemblyCodeEdit(QWidget *parent = nullptr);

    // Places the listing at the address: the back end covers it, the caret goes to its line,
    // and with execution set its line is marked as the execution line.
    void setLocation(int address, bool execution) override;

    quint32 pcAddress() const { return m_pcAddress; }
    quint32 locatedAddress() const { return m_locatedAddress; }
    bool showPC() const { return m_showPC; }
    bool reloadPending() const { return m_reloadPending; }

    // The back end moved to the address (not the program counter): the caret goes there and no
    // line is marked.
    void locateAddress(quint32 address);
    // Re-reads the lines when they changed; then, when the view is visible, marks the lines.
    void reload();
    // Re-reads the lines only: the same lines leave the text, the caret and the selection.
    void reloadDisassembly();
    // Moves the back end's range up (direction < 0) or down, keeping the caret on its
    // instruction.
    void scrollBy(int direction);
    // The address shown on a 0-based line; 0xFFFFFFFF when it shows none.
    quint32 addressOfLine(int line) const;

public slots:
    void scrollUp() override;
    void lineUp() override;
    void pageUp() override;
    void scrollDown() override;
    void lineDown() override;
    void pageDown() override;
    void scrollWindow(int nlines) override;
    void settingChanged(const QString &key) override;

private slots:
    void nextLine();
    void nextPage();
    void prevLine();
    void changeMode(int index);
    void refreshDisassembly();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showLocation();

    quint32 m_pcAddress = 0xFFFFFFFFu;
    quint32 m_locatedAddress = 0xFFFFFFFFu;
    bool m_showPC = false;
    bool m_reloadPending = false;
};
