/*
 * Shows the back end's disassembly in a locked text editor and asks for more lines when the user
 * moves past an edge. The back end supplies the lines and the mapping between lines and addresses;
 * the view remembers the address to show, whether to mark it as the execution line, and whether
 * its text is stale. Requests set the stale flag and reload at once if the view is visible,
 * otherwise when it is next shown. The movement overrides fetch lines first and then let the base
 * class move.
 */
#include "debugger/views/disassemblycodeedit.h"

#include "debugger/debuggerbackend.h"
#include "foundation/service.h"

#include <QShowEvent>
#include <QStringList>

namespace {

// Looked up at each use instead of being stored, so callers follow a back end that comes or goes;
// they must test for null.
DebuggerBackEnd *disassemblyBackEnd()
{
    return Service<DebuggerBackEnd>::registered();
}

} // namespace

DisassemblyCodeEdit::DisassemblyCodeEdit(QWidget *parent)
    : CodeEdit(parent)
{
    setObjectName(QStringLiteral("$disassembly-edit"));
    setModState(Edit::Locked, true);
}

void DisassemblyCodeEdit::setLocation(int address, bool execution)
{
    if (DebuggerBackEnd *debugger = disassemblyBackEnd())
        debugger->setDisassemblyAddress(quint32(address));
    // An address with its top bit set arrives as a negative int and the cast restores it: -16
    // becomes 0xFFFFFFF0.
    m_pcAddress = quint32(address);
    m_locatedAddress = quint32(address);
    m_showPC = execution;
    m_reloadPending = true;
    if (isVisible())
        reload();
}

void DisassemblyCodeEdit::locateAddress(quint32 address)
{
    if (DebuggerBackEnd *debugger = disassemblyBackEnd())
        debugger->setDisassemblyAddress(address);
    m_pcAddress = address;
    m_locatedAddress = address;
    m_showPC = false;
    m_reloadPending = true;
    if (isVisible())
        reload();
}

void DisassemblyCodeEdit::reload()
{
    reloadDisassembly();
    if (isVisible())
        showLocation();
}

void DisassemblyCodeEdit::reloadDisassembly()
{
    // Stays empty without a back end, which clears the view.
    QStringList lines;
    if (DebuggerBackEnd *debugger = disassemblyBackEnd())
        debugger->disassemblyLines(lines);
    // The same lines keep the caret and the selection where they are.
    if (lines != getContents())
        CodeEdit::setText(lines);
    m_reloadPending = false;
}

void DisassemblyCodeEdit::showLocation()
{
    DebuggerBackEnd *debugger = disassemblyBackEnd();
    if (!debugger)
        return;
    const int pcLine = m_showPC ? debugger->lineOfAddress(m_pcAddress) : -1;
    setExecutionLine(pcLine + 1);
    const int located = debugger->lineOfAddress(m_locatedAddress);
    if (located >= 0)
        gotoLine(located + 1, -1);
    setCaretPosition({caret().line, 0});
    setLeftColumn(0);
}

quint32 DisassemblyCodeEdit::addressOfLine(int line) const
{
    DebuggerBackEnd *debugger = disassemblyBackEnd();
    return debugger ? debugger->addressOfLine(line) : DebuggerService::NoAddress;
}

void DisassemblyCodeEdit::scrollBy(int direction)
{
    DebuggerBackEnd *debugger = disassemblyBackEnd();
    if (!debugger)
        return;
    const quint32 address = debugger->addressOfLine(caret().line);
    debugger->scrollDisassembly(direction);
    m_reloadPending = true;
    reloadDisassembly();
    if (isVisible())
        showLocation();
    // showLocation() has just moved the caret to the located address; this returns it to the
    // address it was on, if that is still listed.
    const int line = address == DebuggerService::NoAddress ? -1 : debugger->lineOfAddress(address);
    if (line >= 0)
        gotoLine(line + 1, -1);
}

void DisassemblyCodeEdit::nextLine()
{
    // Asks for more one line before the end: with 100 lines and 20 visible, the last top line is
    // 80 and the request is made from 79 on.
    if (topLine() >= lineCount() - visibleLines() - 1)
        scrollBy(1);
}

void DisassemblyCodeEdit::nextPage()
{
    if (lineCount() - visibleLines() - 1 < visibleLines() + topLine())
        scrollBy(1);
}

void DisassemblyCodeEdit::prevLine()
{
    if (topLine() == 0 && caret().line == 0)
        scrollBy(-1);
}

void DisassemblyCodeEdit::changeMode(int index)
{
    DebuggerBackEnd *debugger = disassemblyBackEnd();
    if (!debugger)
        return;
    QStringList modes;
    debugger->disassemblyModes(modes);
    // The index counts in the back end's current mode list, which is read afresh; one outside it
    // changes nothing.
    if (index < 0 || index >= modes.size())
        return;
    debugger->setDisassemblyMode(modes[index]);
    m_reloadPending = true;
    if (isVisible())
        reload();
}

void DisassemblyCodeEdit::refreshDisassembly()
{
    DebuggerBackEnd *debugger = disassemblyBackEnd();
    if (!debugger)
        return;
    debugger->updateDisassembly();
    m_reloadPending = true;
    if (isVisible())
        reload();
}

// Moving past the first or last line asks the back end for the lines beyond it.
void DisassemblyCodeEdit::scrollUp()
{
    // Fetching comes before the base class call, which could not move above the first line
    // otherwise.
    if (topLine() == 0)
        scrollBy(-1);
    CodeEdit::scrollUp();
}

void DisassemblyCodeEdit::lineUp()
{
    prevLine();
    CodeEdit::lineUp();
}

void DisassemblyCodeEdit::pageUp()
{
    if (topLine() == 0)
        scrollBy(-1);
    CodeEdit::pageUp();
}

void DisassemblyCodeEdit::scrollDown()
{
    nextLine();
    CodeEdit::scrollDown();
}

void DisassemblyCodeEdit::lineDown()
{
    if (caret().line >= lineCount() - 1)
        nextLine();
    CodeEdit::lineDown();
}

void DisassemblyCodeEdit::pageDown()
{
    nextPage();
    CodeEdit::pageDown();
}

void DisassemblyCodeEdit::scrollWindow(int nlines)
{
    if (nlines > 0)
        nextLine();
    else if (nlines < 0 && topLine() == 0)
        scrollBy(-1);
    CodeEdit::scrollWindow(nlines);
}

void DisassemblyCodeEdit::settingChanged(const QString &key)
{
    CodeEdit::settingChanged(key);
}

void DisassemblyCodeEdit::showEvent(QShowEvent *event)
{
    CodeEdit::showEvent(event);
    // A hidden view was left out of date; bring it up now.
    if (m_reloadPending)
        reload();
}
