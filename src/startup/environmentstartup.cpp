#include "startup/environmentstartup.h"

#include "clangcodemodel/clangcodemodel.h"
#include "codemodel/codemodel.h"
#include "editors/editorenvironment.h"
#include "foundation/directories.h"
#include "foundation/service.h"
#include "foundation/trace.h"
#include "output/sourcecontrol/gitclient.h"
#include "output/sourcecontrol/sourcecontrol.h"
#include "platform/desktopservices.h"
#include "projects/ambrelprojectloadprogress.h"
#include "projects/macroexpander.h"
#include "projects/standardprojectsystem.h"
#include "properties/environmentlayoutsettings.h"
#include "properties/environmentsettings.h"
#include "properties/filetyperegistry.h"
#include "properties/guibuilder.h"
#include "properties/propertyclass.h"
#include "properties/userdirectories.h"
#include "propertyeditors/propertyeditorrunner.h"
#include "script/javascript/escontext.h"
#include "script/xmlppserviceregistration.h"
#include "startup/buildlogloadlog.h"
#include "widgets/kitservices.h"

#include <QApplication>

#include <memory>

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

struct Environment
{
    bool started = false;
    int previousTraceMask = 0;
    QStringList errors;
    std::unique_ptr<GUIBuilder> builder;
    std::unique_ptr<EnvironmentSettings> settings;
    std::unique_ptr<EnvironmentLayoutSettings> layoutSettings;
    std::unique_ptr<ApplicationDesktopServices> desktopServices;
    std::unique_ptr<StandardProjectSystem> projectSystem;
    std::unique_ptr<BuildLogLoadLog> loadLog;
    std::unique_ptr<ClangCodeModel> codeModel;
    std::unique_ptr<SourceControl> sourceControl;
};

Environment &environment()
{
    static Environment instance;
    return instance;
}

QString builderMessage(const QString &key)
{
    return guiBuilder ? guiBuilder->message(key) : QString();
}

void makeGuiBuilder(Environment &env, const EnvironmentStartup::Options &options)
{
    initStartupResources();
    env.builder = std::make_unique<GUIBuilder>();
    guiBuilder = env.builder.get();
    QStringList files{QStringLiteral(":/startup/messages.xml")};
    files += options.messageFiles;
    for (const QString &file : files) {
        QString error;
        if (!env.builder->loadMessages(file, &error))
            env.errors.append(error);
    }
    PropertyClass::setMessageLookup(builderMessage);
    KitServices::setMessageLookup(builderMessage);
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
    env.errors += env.settings->unusableStores();
    env.layoutSettings = std::make_unique<EnvironmentLayoutSettings>();
    KitServices::setSettings(env.layoutSettings.get());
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

void setSystemMacros()
{
    MacroExpander *expander = MacroExpander::instance();
    expander->setSystemMacro(QStringLiteral("AmbrelDir"), installDirectory());
    expander->setSystemMacro(QStringLiteral("AmbrelUserDir"), userDataDirectory());
    expander->setSystemMacro(QStringLiteral("PackagesDir"),
                             userDataDirectory() + QLatin1String("/packages"));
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
    env.loadLog = std::make_unique<BuildLogLoadLog>();
    ProjectLoadLog::setGlobal(env.loadLog.get());
    FileTypeRegistry::instance();
    registerXmlPPServices();
    registerPropertyEditorRunner();
    EditorEnvironment::start();
    if (!options.guiDescriptionFile.isEmpty()) {
        QString error;
        if (!env.builder->loadDescription(options.guiDescriptionFile, &error))
            env.errors.append(error);
    }

    env.desktopServices = std::make_unique<ApplicationDesktopServices>();
    Platform::setDesktopServices(env.desktopServices.get());
    // Without a working libclang the pointer stays null and the C and C++ features are off.
    env.codeModel = ClangCodeModel::create();
    Service<CodeModel>::set(env.codeModel.get());
    // The providers the project explorer asks in turn whether they claim a solution's folder.
    env.sourceControl = std::make_unique<SourceControl>();
    env.sourceControl->registry().addProvider(QStringLiteral("Git"), std::make_unique<GitClient>());
    Service<SourceControl>::set(env.sourceControl.get());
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
    Service<SourceControl>::reset();
    env.sourceControl.reset();
    Service<CodeModel>::reset();
    env.codeModel.reset();
    Platform::setDesktopServices(nullptr);
    env.desktopServices.reset();
    EditorEnvironment::stop();
    ProjectLoadLog::setGlobal(nullptr);
    env.loadLog.reset();
    env.projectSystem.reset();
    KitServices::setSettings(nullptr);
    env.layoutSettings.reset();
    env.settings.reset();
    environmentSettings = nullptr;
    ESContext::setDefaultMemoryLimit(0);
    KitServices::setMessageLookup(KitServices::MessageLookup());
    PropertyClass::setMessageLookup(PropertyClass::MessageLookup());
    env.builder.reset();
    guiBuilder = nullptr;
    MacroExpander *expander = MacroExpander::instance();
    for (const char *name : {"AmbrelDir", "AmbrelUserDir", "PackagesDir"})
        expander->setSystemMacro(QString::fromLatin1(name), QString());
    traceLevelMask = env.previousTraceMask;
    env.started = false;
}

} // namespace EnvironmentStartup
