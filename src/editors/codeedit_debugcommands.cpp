// The code editor's commands that hand the word or line at the caret to the debugger windows
// (watches, memory, disassembly, breakpoints), run the document as a script and scroll a line
// into the middle for a preview. The numeric argument's slots are the key handling's.

#include "editcore/debuggerservice.h"
#include "editors/codeedit.h"
#include "editors/editorbreakpoints.h"
#include "editors/editormainwindow.h"
#include "foundation/service.h"
#include "widgets/mainwindowinterface.h"

// These commands read the word or line at the caret from the model and hand it to a service. The
// editor counts lines from 0 and the services from 1, so each line gets + 1 on its way out. Both
// breakpoint toggles read the present state, choose the next one and leave setting it and
// repainting to toggleBreakpointAt().
void CodeEdit::quickWatch()
{
    Service<EditorMainWindow>::get().quickWatch(
            this, m_filePath, m_model->caret().line + 1, m_model->getCurrentWord());
}

void CodeEdit::removeFromWatch()
{
    Service<EditorMainWindow>::get().removeWatch(
            m_model->getCurrentWord(), m_filePath, m_model->caret().line + 1);
}

void CodeEdit::locateMemory()
{
    // For the word count, the window gets the expressions &count and sizeof count; an empty word
    // would leave both without an operand.
    const QString word = m_model->getCurrentWord();
    if (word.isEmpty())
        return;
    Service<MainWindowInterface>::get().showMemory(QStringLiteral("&") + word,
                                                   QStringLiteral("sizeof ") + word);
}

void CodeEdit::locateDisassembly()
{
    // No debugger may be registered, and a line may have no address; in both cases nothing
    // happens.
    DebuggerService *debugger = Service<DebuggerService>::registered();
    if (!debugger)
        return;
    QString error;
    const quint32 address
            = debugger->addressOfLine(error, debuggerPath(), m_model->caret().line + 1);
    if (address != DebuggerService::NoAddress)
        Service<EditorMainWindow>::get().locateDisassembly(address);
}

// Takes the line counted from 0. The states the editor holds are forgotten before the repaint, so
// that it shows the new one.
void CodeEdit::toggleBreakpointAt(int line, int state)
{
    Service<EditorBreakpoints>::get().setBreakpoint(m_filePath, line + 1, state);
    forgetBreakpointStates();
    m_model->requestFullRepaint();
}

void CodeEdit::toggleBreakpoint()
{
    const int line = m_model->caret().line;
    bool enabled = false;
    const int state = Service<EditorBreakpoints>::get().state(m_filePath, line + 1, &enabled);
    // States 0 and 1 become 2; 2 and above become 1.
    toggleBreakpointAt(line, state <= 1 ? 2 : 1);
}

void CodeEdit::toggleBreakpointEnable()
{
    const int line = m_model->caret().line;
    bool enabled = false;
    const int state = Service<EditorBreakpoints>::get().state(m_filePath, line + 1, &enabled);
    // State 2 becomes 3 and any other becomes 2, so a line in state 0 or 1 gets a breakpoint too.
    toggleBreakpointAt(line, state == 2 ? 3 : 2);
}

void CodeEdit::setExpressionBreakpoint()
{
    Service<EditorBreakpoints>::get().setExpressionBreakpoint(
            m_filePath, m_model->caret().line + 1, m_model->getCurrentWord());
}

void CodeEdit::runScript()
{
    Service<EditorMainWindow>::get().runScript(text(), m_filePath.toString());
}

void CodeEdit::preview(int line)
{
    if (line < 0)
        return;
    setTopLine(line - visibleLines() / 2);
}
