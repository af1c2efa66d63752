/*
 * Gathers the adapters between the main window and the lower layers into one object, so that their
 * lifetimes are managed together. Constructing it creates the ports and enters them as services
 * under their interfaces, and destroying it undoes this in reverse. Lower layers then reach the
 * window through Service and the interface type. The session port is the exception: it has no
 * registration and is handed out by its accessor.
 */
#pragma once

#include "foundation/service.h"
#include "mainwindow/ports/debuggerport.h"
#include "mainwindow/ports/editorport.h"
#include "mainwindow/ports/explorerport.h"
#include "mainwindow/ports/outputport.h"
#include "mainwindow/ports/packagesport.h"
#include "mainwindow/ports/propertiesport.h"
#include "mainwindow/ports/propertyeditorsport.h"
#include "mainwindow/ports/scriptobjectport.h"
#include "mainwindow/ports/scriptwindowsport.h"
#include "mainwindow/ports/searchport.h"
#include "mainwindow/ports/sessionport.h"
#include "mainwindow/ports/sourcecontrolport.h"
#include "mainwindow/ports/windowport.h"

class AmbrelWindow;

namespace MainWindowPorts {

// Every port of the window, one per role interface of the layers below it, registered while
// the window lives.
class Ports
{
public:
    explicit Ports(AmbrelWindow *window);

    // The reference points into this object and is valid only as long as it lives.
    SessionPort &session() { return m_session; }

private:
    SessionPort m_session;
    WindowPort m_window;
    EditorPort m_editor;
    SearchPort m_search;
    PackagesPort m_packages;
    SourceControlPort m_sourceControl;
    ScriptWindowsPort m_scriptWindows;
    PropertyEditorsPort m_propertyEditors;
    ScriptObjectPort m_scriptObject;
    DebuggerPort m_debugger;
    ExplorerPort m_explorer;
    OutputPort m_output;
    PropertiesPort m_properties;
    // The registrations must stay declared after the ports. Members are destroyed in reverse
    // order, so each registration goes before the port whose address it was given, and no service
    // is left pointing at a destroyed port.
    Service<MainWindowInterface>::Registration m_windowRegistration;
    Service<EditorMainWindow>::Registration m_editorRegistration;
    Service<SearchMainWindow>::Registration m_searchRegistration;
    Service<PackagesMainWindow>::Registration m_packagesRegistration;
    Service<SourceControlMainWindow>::Registration m_sourceControlRegistration;
    Service<ScriptWindowsMainWindow>::Registration m_scriptWindowsRegistration;
    Service<PropertyEditorsMainWindow>::Registration m_propertyEditorsRegistration;
    Service<JavaScriptAmbrelHost>::Registration m_scriptObjectRegistration;
    Service<DebuggerMainWindow>::Registration m_debuggerRegistration;
    Service<ExplorerMainWindow>::Registration m_explorerRegistration;
    Service<OutputMainWindow>::Registration m_outputRegistration;
    Service<PropertiesMainWindow>::Registration m_propertiesRegistration;
};

} // namespace MainWindowPorts
