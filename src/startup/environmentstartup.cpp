#include "startup/environmentstartup.h"

#include "clangcodemodel/clangcodemodel.h"
#include "codemodel/codemodel.h"
#include "debugger/elfexecutablefile.h"
#include "debugger/views/breakpointwindow.h"
#include "debugger/views/breakpointwindowmarks.h"
#include "debugger/views/debugwindowevents.h"
#include "debugger/views/displaywindowdispatcher.h"
#include "debugger/views/loadedexecutables.h"
#include "debugger/views/projectfilememorymap.h"
#include "debugger/views/variablewindowcommands.h"
#include "debugger/views/watchwindow.h"
#include "debugger/views/watchwindowcommands.h"
#include "editors/bookmarkswindow.h"
#include "editors/editorbookmarkmarks.h"
#include "editors/editorbreakpoints.h"
#include "editors/editorcommandactions.h"
#include "editors/editorenvironment.h"
#include "editors/editorfinddialogs.h"
#include "editors/editorsavenotices.h"
#include "editors/editorsyntaxcheckers.h"
#include "editors/keyboardshortcuts.h"
#include "editors/xmlsyntaxcheckers.h"
#include "explorer/explorerplaces.h"
#include "explorer/projectitem.h"
#include "explorer/projectwindow.h"
#include "explorer/projectwindowexplorer.h"
#include "explorer/projectwindowsourcecontrol.h"
#include "explorer/sectionsizereader.h"
#include "foundation/contract.h"
#include "foundation/directories.h"
#include "foundation/fileutils.h"
#include "foundation/service.h"
#include "foundation/trace.h"
#include "foundation/xml/xmlppservices.h"
#include "output/bookmarklinkdrag.h"
#include "output/historymanager.h"
#include "output/historystores.h"
#include "output/outputservices.h"
#include "output/sourcecontrol/gitclient.h"
#include "output/sourcecontrol/sourcecontrol.h"
#include "packages/downloads/downloadinfo.h"
#include "packages/downloads/downloadswindow.h"
#include "packages/help/helpcontentswindow.h"
#include "packages/help/helpsystem.h"
#include "packages/help/helpsystemservices.h"
#include "packages/help/webviewmodule.h"
#include "packages/help/webviewplugin.h"
#include "packages/news/linkicons.h"
#include "packages/news/newsfeedreader.h"
#include "packages/packagedocumentationreader.h"
#include "packages/packagesystem.h"
#include "platform/desktopservices.h"
#include "projects/macroexpander.h"
#include "projects/projectservices.h"
#include "projects/standardprojectsystem.h"
#include "properties/environmentlayoutsettings.h"
#include "properties/environmentsettings.h"
#include "properties/filetyperegistry.h"
#include "properties/guibuilder.h"
#include "properties/propertyclass.h"
#include "properties/propertyservices.h"
#include "properties/stringlistcoding.h"
#include "properties/userdirectories.h"
#include "propertyeditors/fileselectorcombobox.h"
#include "propertyeditors/propertyeditorrunner.h"
#include "script/javascript/escontext.h"
#include "script/xmlppserviceregistration.h"
#include "search/codeeditfinddialog.h"
#include "search/finddialog.h"
#include "search/solutionfindservices.h"
#include "startup/buildlogloadlog.h"
#include "startup/projectexecutables.h"
#include "startup/projectnavigationservices.h"
#include "widgets/kitservices.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/targetselectionwidget.h"

#include <QApplication>
#include <QFile>

#include <unistd.h>

#include <limits>

#include <memory>
#include <utility>
#include <vector>

static void initStartupResources()
{
    Q_INIT_RESOURCE(startup);
}

namespace {

// The bell needs a widget application, which the platform layer cannot see.
class ApplicationDesktopServices : public Platform::DesktopServices
{
public:
    void beep() override { QApplication::beep(); }
};

// The GUI builder's message table, for the widget kit.
class GuiBuilderMessages : public KitServices::MessageTable
{
public:
    QString message(const QString &key) const override
    {
        return guiBuilder ? guiBuilder->message(key) : QString();
    }
};

// The compare document's file-name fields: the property layer's file selector, which
// completes typed paths and browses for a file.
class FileSelectorFields : public OutputServices::FileSelectors
{
public:
    QWidget *makeFileSelector(QWidget *parent, const char *name) override
    {
        return new FileSelectorComboBox(FileSelectorComboBox::OpenFile, parent, name);
    }
};

// The explorer's size columns: the allocated sections of the built ELF file, split into code
// (executable), data (writable, .bss included) and read-only data.
class ElfSectionSizes : public ExplorerServices::SectionSizeReader
{
public:
    bool read(const QString &path, ExplorerServices::SectionSizes &sizes) override
    {
        sizes = ExplorerServices::SectionSizes();
        QString error;
        // The sizes need the section headers alone: no objdump or nm for every built file.
        const std::unique_ptr<ElfExecutableFile> file
                = ElfExecutableFile::open(path, error, ElfExecutableFile::Reading::Headers);
        if (!file)
            return false;
        enum : quint64 { Write = 0x1, Alloc = 0x2, Exec = 0x4 };
        quint64 code = 0;
        quint64 data = 0;
        quint64 readOnly = 0;
        for (const ElfExecutableFile::Section &section : file->allSections()) {
            if (!(section.flags & Alloc))
                continue;
            if (section.flags & Exec)
                code += section.size;
            else if (section.flags & Write)
                data += section.size;
            else
                readOnly += section.size;
        }
        const auto clamp = [](quint64 value) {
            return qint32(qMin<quint64>(value, std::numeric_limits<qint32>::max()));
        };
        sizes.code = clamp(code);
        sizes.data = clamp(data);
        sizes.readOnly = clamp(readOnly);
        return true;
    }
};

// The choice popup of property rows: the framed pick list fitted to its content, as a popup.
class PropertyRowTargetSelection : public KitServices::TargetSelection
{
public:
    QWidget *
    make(const PropertyClass *propertyClass, QWidget *parent, Qt::WindowFlags flags) override
    {
        if (!propertyClass)
            return nullptr;
        return new TargetSelectionWidget(true,
                                         true,
                                         true,
                                         false,
                                         propertyClass->enumerations(),
                                         propertyClass->displayTexts(),
                                         parent,
                                         "target-selection",
                                         flags);
    }
};

// One provider registered for a service of a lower layer. Destroying it withdraws the
// registration (what was registered before start() comes back) and then deletes the provider.
class Provision
{
public:
    virtual ~Provision() = default;
};

template<typename Interface, typename Provider>
class ProvisionOf : public Provision
{
public:
    explicit ProvisionOf(std::unique_ptr<Provider> provider)
        : m_provider(std::move(provider))
        , m_registration(m_provider.get())
    {}

private:
    std::unique_ptr<Provider> m_provider;
    typename Service<Interface>::Registration m_registration;
};

struct Environment
{
    bool started = false;
    int previousTraceMask = 0;
    QStringList errors;
    std::unique_ptr<GUIBuilder> builder;
    std::unique_ptr<EnvironmentSettings> settings;
    std::unique_ptr<ApplicationDesktopServices> desktopServices;
    std::unique_ptr<StandardProjectSystem> projectSystem;
    // In the order they were registered; stop() withdraws them in reverse.
    std::vector<std::unique_ptr<Provision>> provisions;
    std::unique_ptr<HistoryManager> feeds;
    std::unique_ptr<PackageSystem> packages;
    // The parent of every command action, and the anchor among its children that the
    // keyboard map finds it by.
    std::unique_ptr<QObject> commands;
    // The project explorer, in a program with widgets; the main window docks it.
    std::unique_ptr<ProjectWindow> explorer;
    // The breakpoints window, the one store of breakpoints, in a program with widgets.
    std::unique_ptr<BreakpointWindow> breakpoints;
    // The watch window, which the code editor's watch commands reach, with its watches read
    // back from the settings; in a program with widgets.
    std::unique_ptr<WatchWindow> watches;
    // The help system and its contents window, in a program with widgets.
    std::unique_ptr<HelpSystem> help;
    std::unique_ptr<HelpContentsWindow> helpContents;
};

Environment &environment()
{
    static Environment instance;
    return instance;
}

// The text logs' find command: the search layer's find dialog over the view, modal, gone when
// it closes.
class TextLogFindDialogs : public OutputServices::Search
{
public:
    bool runFindDialog(FindInterface *target, QWidget *view) override
    {
        FindDialog dialog(target, view, "find-dialog");
        dialog.exec();
        return true;
    }
};

// Registers provider as the Interface service until stop().
template<typename Interface, typename Provider>
void provide(Environment &env, std::unique_ptr<Provider> provider)
{
    // Two providers of one service would leave one of them unheard.
    AMBREL_EXPECT(!Service<Interface>::registered(), "service the start-up provides");
    env.provisions.push_back(
            std::make_unique<ProvisionOf<Interface, Provider>>(std::move(provider)));
}

void makeGuiBuilder(Environment &env, const EnvironmentStartup::Options &options)
{
    initStartupResources();
    env.builder = std::make_unique<GUIBuilder>();
    // The property classes read the table through this pointer.
    guiBuilder = env.builder.get();
    QStringList files{QStringLiteral(":/startup/messages.xml")};
    files += options.messageFiles;
    for (const QString &file : files) {
        QString error;
        if (!env.builder->loadMessages(file, &error))
            env.errors.append(error);
    }
    provide<KitServices::MessageTable>(env, std::make_unique<GuiBuilderMessages>());
}

// Whether the settings folder takes the files that saving writes (made when missing).
bool settingsFolderWritable(const QString &directory)
{
    return ensureDirectory(directory)
           && ::access(QFile::encodeName(directory).constData(), W_OK | X_OK) == 0;
}

void makeSettings(Environment &env, const EnvironmentStartup::Options &options)
{
    const QString directory
            = options.settingsDirectory.isEmpty() ? userDataDirectory() : options.settingsDirectory;
    env.settings = std::make_unique<EnvironmentSettings>(
            Path(directory + QLatin1String("/environment.xml")),
            Path(directory + QLatin1String("/windows.xml")));
    environmentSettings = env.settings.get();
    env.settings->makeOptionTable();
    env.settings->setSavingEnabled(options.savingEnabled);
    for (const QString &damaged : env.settings->damagedStores()) {
        env.errors.append(QStringLiteral("%1: the settings file was damaged and was moved to "
                                         "%1.damaged")
                                  .arg(damaged));
    }
    env.errors += env.settings->tooLargeStores();
    env.errors += env.settings->unusableStores();
    // Said once, here: every save of the layout and the options would fail silently.
    if (options.savingEnabled && !settingsFolderWritable(directory)) {
        env.errors.append(QStringLiteral("The settings cannot be saved: the folder %1 is not "
                                         "writable, so the window layout and the options of "
                                         "this session will not be kept")
                                  .arg(directory));
    }
    provide<KitServices::Settings>(env, std::make_unique<EnvironmentLayoutSettings>());
}

// The user setting "JavaScriptMemoryLimit", in MiB, bounds what each new script context
// may take; without it (or with a value that is no positive number) the engine sizes the
// limit to the machine.
const char scriptMemoryLimitSetting[] = "JavaScriptMemoryLimit";

void applyScriptMemoryLimit(const QString &value)
{
    bool ok = false;
    const qint64 megabytes = value.trimmed().toLongLong(&ok);
    ESContext::setDefaultMemoryLimit(
            ok && megabytes > 0 && megabytes < (qint64(1) << 40) ? megabytes << 20 : 0);
}

void followScriptMemoryLimit(EnvironmentSettings *settings)
{
    const QString name = QLatin1String(scriptMemoryLimitSetting);
    applyScriptMemoryLimit(settings->userSetting(name));
    QObject::connect(settings,
                     &EnvironmentSettings::userSettingChanged,
                     settings,
                     [name](const QString &changed, const QString &value) {
                         if (changed == name)
                             applyScriptMemoryLimit(value);
                     });
}

// The command actions of the environment and their keys: the installation's defaults, then
// the user's own map. Actions need a widget application.
void makeCommands(Environment &env)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    env.commands = std::make_unique<QObject>();
    env.commands->setObjectName(QStringLiteral("command-actions"));
    auto *anchor = new QObject(env.commands.get());
    anchor->setObjectName(QStringLiteral("(action-anchor)"));
    setProgramActionAnchor(anchor);
    EditorCommandActions::create(env.commands.get());
    loadCommandKeys(anchor, &env.errors);
}

void setSystemMacros()
{
    MacroExpander *expander = MacroExpander::instance();
    expander->setSystemMacro(QStringLiteral("AmbrelDir"), installDirectory());
    expander->setSystemMacro(QStringLiteral("AmbrelUserDir"), userDataDirectory());
    expander->setSystemMacro(QStringLiteral("PackagesDir"),
                             userDataDirectory() + QLatin1String("/packages"));
}

// The package service works below the packages folder; the global macros that installed
// packages set come back from their option.
void makePackageSystem(Environment &env)
{
    MacroExpander *expander = MacroExpander::instance();
    const QStringList macros = decodeStringList(
            env.settings->userSetting(QLatin1String(PackageSystem::globalMacrosOption)));
    for (const QString &macro : macros) {
        const int equals = macro.indexOf(QLatin1Char('='));
        if (equals > 0)
            expander->setGlobalMacro(macro.left(equals).trimmed(), macro.mid(equals + 1));
    }
    env.packages
            = std::make_unique<PackageSystem>(expander->systemMacro(QStringLiteral("PackagesDir")));
    packageSystem = env.packages.get();
}

// The help of the installation's "html" folder and of the installed packages, in a program
// with widgets; the help views reach it through Service<HelpServices>.
void makeHelpSystem(Environment &env)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    env.help = std::make_unique<HelpSystem>();
    env.helpContents = std::make_unique<HelpContentsWindow>(packageFilesHistory);
    env.help->setContentsWindow(env.helpContents.get());
    env.help->helpFiles = HelpSystem::findHelpFiles(installDirectory() + QStringLiteral("/html"));
    env.help->followPackages(packageSystem, packageFilesHistory);
    env.help->initialize();
    provide<HelpServices>(
            env, std::make_unique<HelpSystemServices>(env.help.get(), env.helpContents.get()));
}

} // namespace

namespace EnvironmentStartup {

bool start(const Options &options)
{
    Environment &env = environment();
    if (env.started)
        return true;
    env.started = true;
    env.errors.clear();

    env.previousTraceMask = traceLevelMask;
    traceLevelMask = (traceLevelMask & ~0x3) | (options.traceFlags & 0x3);
    if (installDirectory().isEmpty())
        setApplicationPaths(executablePath(), 1);

    makeGuiBuilder(env, options);
    makeSettings(env, options);
    followScriptMemoryLimit(env.settings.get());
    setSystemMacros();
    env.projectSystem = std::make_unique<StandardProjectSystem>();
    provide<ProjectLoadLog>(env, std::make_unique<BuildLogLoadLog>());
    FileTypeRegistry::instance();
    provide<XmlPPServices>(env, std::make_unique<ScriptXmlPPServices>());
    provide<PropertyServices::EditorDialogs>(env, std::make_unique<PropertyEditorDialogs>());
    provide<OutputServices::FileSelectors>(env, std::make_unique<FileSelectorFields>());
    provide<KitServices::BookmarkDrag>(env, std::make_unique<BookmarkLinkDrag>());
    provide<OutputServices::Packages>(env, std::make_unique<LinkIcons>());
    EditorEnvironment::start();
    makeCommands(env);
    provide<EditorBookmarkMarks>(env, std::make_unique<BookmarksWindowMarks>());
    provide<EditorSyntaxCheckers>(env, std::make_unique<XmlSyntaxCheckers>());
    HistoryStores::create();
    qRegisterMetaType<DownloadInfo>();
    env.feeds = std::make_unique<HistoryManager>(QStringLiteral("Feed History"), 1);
    feedHistory = env.feeds.get();
    // The downloads window is the one way the environment downloads; it needs a GUI.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        provide<DownloadService>(env, std::make_unique<DownloadsWindow>());
    // Package descriptions are read with their documentation from the first refresh on.
    provide<PackageContentsReader>(env, std::make_unique<PackageDocumentationReader>());
    makePackageSystem(env);
    provide<OutputServices::Search>(env, std::make_unique<TextLogFindDialogs>());
    provide<EditorFindDialogs>(env, std::make_unique<CodeEditFindDialogs>());
    provide<FindWindowServices>(env, std::make_unique<SolutionFindServices>());
    if (!options.guiDescriptionFile.isEmpty()) {
        QString error;
        if (!env.builder->loadDescription(options.guiDescriptionFile, &error))
            env.errors.append(error);
    }

    // The web views: the module the program was given, else the plugin, loaded when a page is
    // first shown.
    if (options.webViews)
        provide<WebViewModule>(env, options.webViews());
    else
        provide<WebViewModule>(
                env,
                std::make_unique<WebViewPlugin>(WebViewPlugin::defaultFile(installDirectory())));
    env.desktopServices = std::make_unique<ApplicationDesktopServices>();
    Platform::setDesktopServices(env.desktopServices.get());
    // libclang is opened by the code model's first request. Without a working one every
    // request is answered with nothing and the main window says why, once.
    auto codeModel = ClangCodeModel::create();
    QObject::connect(codeModel.get(), &CodeModel::unavailable, [](const QString &problem) {
        Service<MainWindowInterface>::get().displayError(problem);
    });
    provide<CodeModel>(env, std::move(codeModel));
    // The providers the project explorer asks in turn whether they claim a solution's folder.
    auto sourceControl = std::make_unique<SourceControl>();
    sourceControl->registry().addProvider(QStringLiteral("Git"), std::make_unique<GitClient>());
    provide<SourceControl>(env, std::move(sourceControl));
    provide<ExplorerServices::SectionSizeReader>(env, std::make_unique<ElfSectionSizes>());
    // Executables that name no segments show those of the project's memory map file.
    provide<ProjectMemoryMap>(env, std::make_unique<ProjectFileMemoryMap>());
    // The explorer follows the project system made above; a program without widgets (a
    // command-line tool) has none, and the explorer service then answers as the default does.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        env.explorer = std::make_unique<ProjectWindow>();
    provide<ProjectServices::Explorer>(env, std::make_unique<ProjectWindowExplorer>());
    // Source control reaches the explorer's rows and background refresh; the editors' saves
    // reach its status.
    provide<SourceControlProjectWindow>(env, std::make_unique<ProjectWindowSourceControl>());
    provide<EditorSaveNotices>(env, std::make_unique<ProjectWindowSaveNotices>());
    // The references window, the source browser and go to symbol search the explorer's
    // active project.
    provide<NavigationServices>(env, std::make_unique<ProjectNavigationServices>([]() {
                                    ProjectWindow *explorer = environment().explorer.get();
                                    ProjectItem *item
                                            = explorer ? explorer->getActiveProjectItem() : nullptr;
                                    return item ? item->element() : nullptr;
                                }));
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        env.breakpoints = std::make_unique<BreakpointWindow>();
    provide<EditorBreakpoints>(env, std::make_unique<BreakpointWindowMarks>());
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        env.watches = std::make_unique<WatchWindow>();
    provide<VariableWindowCommands>(env, std::make_unique<WatchWindowCommands>());
    // The debugging events (connect, stop, run, thread and frame switches, the end of a
    // session) reach every display window through its hooks.
    provide<DebugWindowEvents>(env, std::make_unique<DisplayWindowDispatcher>());
    makeHelpSystem(env);
    // The open dialogs' places: the active project, the open editors and the recent files.
    provide<VirtualPlaces>(env, std::make_unique<ExplorerPlaces>());
    // Property rows with long choice lists pick from a narrowing popup.
    provide<KitServices::TargetSelection>(env, std::make_unique<PropertyRowTargetSelection>());
    // The symbols, call graph and memory usage windows read the active project's built
    // executable through the main window's default.
    provide<LoadedExecutables>(env, std::make_unique<ProjectExecutables>([]() {
                                   ProjectWindow *explorer = environment().explorer.get();
                                   ProjectItem *item
                                           = explorer ? explorer->getActiveProjectItem() : nullptr;
                                   return item ? item->element() : nullptr;
                               }));
    return env.errors.isEmpty();
}

bool isStarted()
{
    return environment().started;
}

QStringList errors()
{
    return environment().errors;
}

void stop()
{
    Environment &env = environment();
    if (!env.started)
        return;
    // Source control and the code model, registered last, go first.
    while (!env.provisions.empty())
        env.provisions.pop_back();
    env.helpContents.reset();
    env.help.reset();
    env.watches.reset();
    env.breakpoints.reset();
    env.explorer.reset();
    Platform::setDesktopServices(nullptr);
    env.desktopServices.reset();
    packageSystem = nullptr;
    env.packages.reset();
    feedHistory = nullptr;
    env.feeds.reset();
    setProgramActionAnchor(nullptr);
    env.commands.reset();
    HistoryStores::destroy();
    EditorEnvironment::stop();
    env.projectSystem.reset();
    // The settings object clears environmentSettings as it goes: one place withdraws the
    // pointer, whoever made the object.
    env.settings.reset();
    ESContext::setDefaultMemoryLimit(0);
    env.builder.reset();
    guiBuilder = nullptr;
    MacroExpander *expander = MacroExpander::instance();
    for (const char *name : {"AmbrelDir", "AmbrelUserDir", "PackagesDir"})
        expander->setSystemMacro(QString::fromLatin1(name), QString());
    traceLevelMask = env.previousTraceMask;
    env.started = false;
}

} // namespace EnvironmentStartup
