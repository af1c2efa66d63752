#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class WebViewModule;

// The start-up of the environment: the one place that makes the framework's shared objects,
// fills their tables and registers the services that the lower layers ask for. The
// application calls start() once before it makes any window; tests start from the same
// function. A run that only reports a crash calls none of this.
//
// What start() makes and sets:
// - the trace switches (traceLevelMask, foundation/trace.h) from the options;
// - the GUI builder at its global pointer (guiBuilder, properties/guibuilder.h) with its message
//   table: the built-in table, then the message files of the options; property classes made by
//   name read it through that pointer; then the GUI description of the options, read through
//   the XML preprocessor once its services are registered;
// - the settings object at its global pointer (environmentSettings,
//   properties/environmentsettings.h) with its two stores and the option table, saving as the
//   options say; history stores keep their entries there. The object clears that pointer as it
//   goes at stop();
// - the script engines' memory limit per context from the user setting "JavaScriptMemoryLimit"
//   (MiB), followed as it changes, and the machine's default again at stop();
// - the file-type registry (properties/filetyperegistry.h), which bookmarks name file types by;
// - the installation root (foundation/directories.h), when nothing set it before;
// - the macro expander's system macros "AmbrelDir", "AmbrelUserDir" and "PackagesDir"
//   (projects/macroexpander.h);
// - the project system for GNU tool chains (projects/standardprojectsystem.h);
// - the editors' spell checker from the installation's dictionary, and on stop the editors'
//   shared state put back (editors/editorenvironment.h). The editors read their options
//   through the option table and follow its changes themselves;
// - the command actions (a widget application only): the editors' commands under one parent,
//   with the program-wide action anchor (widgets/mainwindowinterface.h) among them, their keys
//   from the installation's "bin/keyboard.xml" and then the user's own keyboard map
//   (editors/keyboardshortcuts.h); a map that does not read changes nothing and is reported
//   in errors();
// - the news-feed store feedHistory (packages/news/newsfeedreader.h), one entry per link and
//   title, and the metatype of the downloads' DownloadInfo records;
// - the history stores of files, projects, help pages, favourites, package files and
//   waypoints (output/historystores.h), kept in the settings by HistoryManager::saveAllBookmarks;
// - the bookmarks window (editors/bookmarkswindow.h) in a widget application, whose rows go to
//   the main window's locateBookmark, or without one move an open editor to the line.
// The search layer's other services have working defaults: the places of quick open
// (search/virtualplaces.h) where the project explorer has not registered its own, and the main
// window's part (search/searchmainwindow.h) where no main window has registered itself.
// The services it registers with Service<Interface> (foundation/service.h), each withdrawn by
// stop():
// - KitServices::MessageTable: the GUI builder's messages for the widget kit;
// - KitServices::Settings: the kit's layout memory (dialog geometry, list columns, splitters)
//   in the settings' second store (properties/environmentlayoutsettings.h);
// - KitServices::BookmarkDrag: link buttons drag their bookmark (output/bookmarklinkdrag.h);
// - EditorBookmarkMarks: an editor that opens a file marks the lines of the bookmarks window's
//   rows of that file (editors/bookmarkswindow.h);
// - ProjectLoadLog: solution loading reports into the main build log
//   (startup/buildlogloadlog.h);
// - XmlPPServices: the macro expander, string lists and expression language for the XML
//   preprocessor (script/xmlppserviceregistration.h);
// - PropertyServices::EditorDialogs: the dialogs that edit one property value
//   (propertyeditors/propertyeditorrunner.h);
// - OutputServices::FileSelectors: the compare document's file fields are the property layer's
//   file selectors (propertyeditors/fileselectorcombobox.h);
// - OutputServices::Search: the text logs' find command runs the search layer's find dialog
//   (search/finddialog.h);
// - CodeModel: the code model on libclang (clangcodemodel/clangcodemodel.h), which opens
//   libclang at its first request; without a working one it answers nothing, and the main
//   window's error display says why once;
// - WebViewModule: the web views (packages/help/webviewmodule.h), the Options' module or the
//   plugin under the installation root (WebViewPlugin), loaded when a page is first shown;
// and the desktop services whose beep rings the application's bell (platform/desktopservices.h).
// Services whose providers are built later register here too: the main window
// (MainWindowInterface, widgets/mainwindowinterface.h), the project explorer
// (ProjectServices::Explorer, KitServices::TargetSelection), the editors, search and packages
// (OutputServices). The actions register their shortcut hints themselves
// (widgets/shortcuthints.h). tests/startup's table of services has a row for each.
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
    // The web views (packages/help/webviewmodule.h), for a program or test that links the
    // module (webviews/webviews.h). Without, the plugin under the installation root is loaded
    // when a page is first shown.
    std::function<std::unique_ptr<WebViewModule>()> webViews;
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
