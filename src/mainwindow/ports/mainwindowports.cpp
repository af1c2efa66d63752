/*
 * Builds the window's ports and then registers them, so that each registration receives the
 * address of a finished port.
 */
#include "mainwindow/ports/mainwindowports.h"

namespace MainWindowPorts {

// The initialisers follow the declaration order in the class, which is the order C++ uses. The
// script windows, property editors and output ports need no window and are default constructed.
Ports::Ports(AmbrelWindow *window)
    : m_session(window)
    , m_window(window)
    , m_editor(window)
    , m_search(window)
    , m_packages(window)
    , m_sourceControl(window)
    , m_scriptObject(window)
    , m_debugger(window)
    , m_explorer(window)
    , m_properties(window)
    , m_windowRegistration(&m_window)
    , m_editorRegistration(&m_editor)
    , m_searchRegistration(&m_search)
    , m_packagesRegistration(&m_packages)
    , m_sourceControlRegistration(&m_sourceControl)
    , m_scriptWindowsRegistration(&m_scriptWindows)
    , m_propertyEditorsRegistration(&m_propertyEditors)
    , m_scriptObjectRegistration(&m_scriptObject)
    , m_debuggerRegistration(&m_debugger)
    , m_explorerRegistration(&m_explorer)
    , m_outputRegistration(&m_output)
    , m_propertiesRegistration(&m_properties)
{}

} // namespace MainWindowPorts
