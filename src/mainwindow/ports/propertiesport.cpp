/*
 * Connects the properties layer to the window's focus, its tool bars and its current code editor.
 * Template code asks for the editor and gets a small adapter, whose calls each look up the current
 * editor afresh and do nothing if there is none.
 */
#include "mainwindow/ports/propertiesport.h"

#include "editcore/textcommands/templates.h"
#include "editors/codeedit.h"
#include "mainwindow/ambrelwindow.h"
#include "mainwindow/windows/ambreltoolbar.h"

namespace MainWindowPorts {

QWidget *PropertiesPort::proxyFocusWidget() const
{
    return m_window->proxyFocusWidget();
}

// The editor is looked up only to decide between the adapter and null. The adapter belongs to this
// port, so the caller must not delete it.
CodeTemplateEditor *PropertiesPort::currentCodeEdit() const
{
    return m_window->currentCodeEdit(1) ? &m_template : nullptr;
}

void TemplatePort::beginEdit(int kind)
{
    if (CodeEdit *editor = m_window->currentCodeEdit(1))
        editor->beginEdit(0, kind);
}

void TemplatePort::deselect()
{
    if (CodeEdit *editor = m_window->currentCodeEdit(1))
        editor->deselect();
}

void TemplatePort::expandTemplate(const QString &text)
{
    if (CodeEdit *editor = m_window->currentCodeEdit(1)) {
        TextCommands::TemplateExpansion expansion;
        expansion.body = text;
        editor->expandTemplate(expansion);
    }
}

void TemplatePort::endEdit()
{
    if (CodeEdit *editor = m_window->currentCodeEdit(1))
        editor->endEdit();
}

// A widget that is not an AmbrelToolBar is ignored. The leading :: selects the global function,
// without which the name would find this member instead.
void PropertiesPort::perspectiveToolbarProperty(QWidget *toolBar,
                                                const QString &perspective,
                                                bool shown)
{
    // The first request for a tool bar and perspective makes the setting with its default.
    if (auto *bar = qobject_cast<AmbrelToolBar *>(toolBar))
        ::perspectiveToolbarProperty(bar, perspective, shown);
}

} // namespace MainWindowPorts
