#pragma once

#include <QString>
#include <QStringList>

// The start-up of the environment: the one place that makes the framework's shared objects,
// fills their tables and registers the services that the lower layers ask for. The
// application calls start() once before it makes any window; tests start from the same
// function. A run that only reports a crash calls none of this.
//
// What start() provides, and where:
// - the trace switches (traceLevelMask, foundation/trace.h) from the options;
// - the settings object with its two stores and the option table, saving as the options say
//   (properties/environmentsettings.h), and the kit's layout memory in its second store
//   (KitServices::setSettings), so that dialogs, list views and splitters remember their
//   geometry; every option is a RememberedValue for the kit's message boxes;
// - the file-type registry (properties/filetyperegistry.h);
// - the installation root (foundation/directories.h), when nothing set it before;
// - the GUI builder with its message table (properties/guibuilder.h): the built-in table,
//   then the message files of the options; its lookup is given to the property classes
//   (PropertyClass::setMessageLookup) and to the widget kit (KitServices::setMessageLookup);
//   then the GUI description of the options, read through the XML preprocessor once its
//   services are registered;
// - the macro expander's system macros "AmbrelDir", "AmbrelUserDir" and "PackagesDir"
//   (projects/macroexpander.h);
// - the project system for GNU tool chains (projects/standardprojectsystem.h), and the log
//   that solution loading reports into: the main build log (startup/buildlogloadlog.h);
// - the XML preprocessor's services (script/xmlppserviceregistration.h);
// - the desktop services whose beep rings the application's bell (platform/desktopservices.h);
// - the code model on libclang, as Service<CodeModel> (clangcodemodel/clangcodemodel.h), when
//   libclang works here; otherwise that service stays null;
// - the editors' spell checker from the installation's dictionary, and on stop the editors'
//   shared state put back (editors/editorenvironment.h). The editors read their options
//   through the option table and follow its changes themselves.
// Layers built later add their objects here: the actions register their shortcut hints
// themselves (widgets/shortcuthints.h); the bookmark layer registers the link-bookmark drag
// (widgets/linkbookmark.h); the main window registers itself with the kit.
namespace EnvironmentStartup {

struct Options
{
    // Bit 0 enables error traces, bit 1 warnings.
    int traceFlags = 0;
    // Message files read after the built-in table; later keys replace earlier
    // ones.
    QStringList messageFiles;
    // Where the two settings stores lie ("environment.xml" with the options,
    // "windows.xml" with the remembered window state); the user's data directory
    // when empty.
    QString settingsDirectory;
    // Whether saveSettings writes the stores.
    bool savingEnabled = true;
    // The GUI description the builder makes menus and tool bars from; none when empty.
    QString guiDescriptionFile;
};

// Does the start-up; a second call while started changes nothing and returns
// true. False when a message file or the GUI description could not be read or a
// damaged settings file was moved aside (the rest is done all the same); the reasons are in
// errors().
bool start(const Options &options = Options());
bool isStarted();
QStringList errors();
// Withdraws every registration and deletes the objects start() made, for the
// end of the run and for tests that start again.
void stop();

} // namespace EnvironmentStartup
