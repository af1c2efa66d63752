/*
 * Passes the debugger windows' requests on to the main window, mostly as a single call.
 * tableAction() asks actionTable() instead, while localFileName() and getDebugEditor() add a step
 * of their own to the window's answer.
 */
#include "mainwindow/ports/debuggerport.h"

#include "editors/binary/binaryedit.h"
#include "editors/codeedit.h"
#include "editors/edit.h"
#include "mainwindow/actiontable.h"
#include "mainwindow/ambrelwindow.h"

namespace MainWindowPorts {

int DebuggerPort::selectedFrameIndex() const
{
    return m_window->selectedFrameIndex();
}

BinaryEdit *DebuggerPort::createNewBinaryEdit()
{
    return m_window->createNewBinaryEdit();
}

void DebuggerPort::focusEdit(Edit *editor)
{
    m_window->focusEdit(editor);
}

Q3Action *DebuggerPort::tableAction(int entry) const
{
    return actionTable().action(entry);
}

const void *DebuggerPort::selectedFrame() const
{
    return m_window->selectedFrameHandle();
}

void DebuggerPort::selectFrame(int index)
{
    m_window->selectFrame(index);
}

void DebuggerPort::updateDebugState()
{
    m_window->updateDebugState();
}

void DebuggerPort::updateEditor(bool all)
{
    m_window->updateEditor(all);
}

Path DebuggerPort::debugFileName(const Path &localFile) const
{
    return m_window->getDebugFileName(localFile);
}

Path DebuggerPort::localFileName(const Path &debugFile) const
{
    const Path local = m_window->getLocalFileName(debugFile);
    // A file without a local counterpart keeps the debugger's name, so callers get an empty path
    // only if they passed one.
    return local.isEmpty() ? debugFile : local;
}

bool DebuggerPort::isTargetConnected() const
{
    // Connected means that a target object exists; whether it is running or stopped plays no part.
    return m_window->debugTarget() != nullptr;
}

bool DebuggerPort::isTargetAccessHeld() const
{
    return m_window->isTargetAccessHeld();
}

ExecutableFile *DebuggerPort::getExecutableFile(bool flag)
{
    return m_window->getExecutableFile(flag);
}

CodeEdit *DebuggerPort::getDebugEditor(const QString &executable, const Path &file, int line)
{
    // One program is debugged at a time: its files are those of any executable named.
    Q_UNUSED(executable)
    CodeEdit *editor = m_window->getDebugEditor(file.toString(), file, line);
    // The window may return no editor, and null is then passed on to the caller. A line of 0 or
    // less skips the jump made here.
    if (editor && line > 0)
        editor->gotoLine(line, -1);
    return editor;
}

void DebuggerPort::startFind(const FindParameters &request)
{
    m_window->startFind(request);
}

} // namespace MainWindowPorts
