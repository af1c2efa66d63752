#include "clangcodemodel/clangcodemodel.h"
#include "codemodel/codemodel.h"
#include "editors/codeedit.h"
#include "foundation/directories.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "foundation/trace.h"
#include "foundation/xml/xmlpp.h"
#include "foundation/xml/xmlppservices.h"
#include "output/buildlog.h"
#include "output/buildlogitem.h"
#include "output/buildlogservices.h"
#include "output/sourcecontrol/sourcecontrol.h"
#include "platform/desktopservices.h"
#include "projects/ambrelprojectloadprogress.h"
#include "projects/macroexpander.h"
#include "projects/standardprojectsystem.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "properties/filetyperegistry.h"
#include "properties/guibuilder.h"
#include "properties/propertyclass.h"
#include "properties/userdirectories.h"
#include "script/javascript/escontext.h"
#include "startup/environmentstartup.h"
#include "testdeadlines.h"
#include "testregistry.h"
#include "widgets/ambreldialog.h"
#include "widgets/kitservices.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

EnvironmentStartup::Options startOptions(int traceFlags, const QStringList &messageFiles = {})
{
    EnvironmentStartup::Options options;
    options.traceFlags = traceFlags;
    options.messageFiles = messageFiles;
    return options;
}

} // namespace

class tst_EnvironmentStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void fillsSystemMacrosWithLinuxPaths();
    void secondCallIsHarmless();
    void messageTableReachesClassesAndKit();
    void damagedMessageFileIsReported();
    void guiDescriptionIsPreprocessed();
    void registersLowerLayerServices();
    void registersTheGitSourceControlProvider();
    void stopWithdrawsRegistrations();
    void makesSettingsWithTheOptionTable();
    void dialogsRememberTheirGeometry();
    void damagedSettingsFileIsReported();
    void solutionLoadingReportsIntoTheMainBuildLog();
    void registersAWorkingCodeModel();
    void editorsDimWhatTheCodeModelSkips();
    void scriptMemoryLimitFollowsTheUserSetting();

private:
    QTemporaryDir m_dir;
};

void tst_EnvironmentStartup::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("DREVON_ROOT_USER_DIR", QFile::encodeName(m_dir.filePath(QStringLiteral("user"))));
    forgetRootUserDirectory();
}

void tst_EnvironmentStartup::cleanup()
{
    EnvironmentStartup::stop();
}

void tst_EnvironmentStartup::fillsSystemMacrosWithLinuxPaths()
{
    QVERIFY(EnvironmentStartup::start());
    const MacroExpander *expander = MacroExpander::instance();
    const QString user = m_dir.filePath(QStringLiteral("user/KORVEL Quillbay/v3"));
    QCOMPARE(expander->systemMacro(QStringLiteral("AmbrelUserDir")), user);
    QCOMPARE(expander->systemMacro(QStringLiteral("PackagesDir")), user + "/packages");
    // The test program lies in <build>/tests/startup: the installation root is
    // one level up.
    const QString install = expander->systemMacro(QStringLiteral("AmbrelDir"));
    QCOMPARE(install, QDir(QCoreApplication::applicationDirPath() + "/..").canonicalPath());
    for (const QString &path : expander->systemMacros()) {
        QVERIFY2(path.startsWith('/') && !path.contains('\\'), qPrintable(path));
    }
    QCOMPARE(expander->replaceSystemMacros(QStringLiteral("$(AmbrelUserDir)/tools.xml")),
             user + "/tools.xml");
}

void tst_EnvironmentStartup::secondCallIsHarmless()
{
    QVERIFY(EnvironmentStartup::start(startOptions(0x2)));
    GUIBuilder *builder = guiBuilder;
    QVERIFY(builder);
    builder->setMessage(QStringLiteral("kept"), QStringLiteral("yes"));
    const auto macros = MacroExpander::instance()->systemMacros();
    QVERIFY(EnvironmentStartup::start(startOptions(0x1)));
    QCOMPARE(guiBuilder, builder);
    QCOMPARE(guiBuilder->message(QStringLiteral("kept")), QStringLiteral("yes"));
    QCOMPARE(MacroExpander::instance()->systemMacros(), macros);
    QCOMPARE(traceLevelMask & 0x3, 0x2);
}

void tst_EnvironmentStartup::messageTableReachesClassesAndKit()
{
    const QString file = m_dir.filePath(QStringLiteral("messages.xml"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("<messages>"
              "<message key=\"Environment/Test/Flag.page\">Editor</message>"
              "<message key=\"Environment/Test/Flag.short\">Test flag</message>"
              "<message key=\"find-dialog.caption\">Find</message>"
              "</messages>");
    out.close();
    QVERIFY(EnvironmentStartup::start(startOptions(0, {file})));
    const PropertyClass propertyClass(QStringLiteral("Environment/Test/Flag"), 0, 0);
    QCOMPARE(propertyClass.page(), QStringLiteral("Editor"));
    QCOMPARE(propertyClass.shortText(), QStringLiteral("Test flag"));
    QCOMPARE(KitServices::message(QStringLiteral("find-dialog.caption")), QStringLiteral("Find"));
}

void tst_EnvironmentStartup::damagedMessageFileIsReported()
{
    const QString file = m_dir.filePath(QStringLiteral("damaged.xml"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("<messages><message key=\"a\">text</messa");
    out.close();
    QVERIFY(!EnvironmentStartup::start(startOptions(0, {file})));
    QVERIFY(EnvironmentStartup::isStarted());
    QCOMPARE(EnvironmentStartup::errors().size(), 1);
    QVERIFY(EnvironmentStartup::errors().first().contains(file));
    // The rest of the start-up is done all the same.
    QVERIFY(guiBuilder);
    QVERIFY(!MacroExpander::instance()->systemMacro(QStringLiteral("AmbrelDir")).isEmpty());
}

void tst_EnvironmentStartup::guiDescriptionIsPreprocessed()
{
    const QString file = m_dir.filePath(QStringLiteral("gui.xml"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("<gui><define_macro name=\"edition\" value=\"pro\"/>"
              "<define_menu name=\"File\"><if edition=\"pro\"><item name=\"Save\"/></if>"
              "<if edition=\"lite\"><item name=\"Open\"/></if></define_menu></gui>");
    out.close();
    EnvironmentStartup::Options options = startOptions(0);
    options.guiDescriptionFile = file;
    QVERIFY(EnvironmentStartup::start(options));
    const QDomElement menu = findDefineElement(guiBuilder->description().firstChild(), "File");
    QVERIFY(!menu.isNull());
    QCOMPARE(menu.firstChildElement().attribute(QStringLiteral("name")), QStringLiteral("Save"));
    QCOMPARE(menu.childNodes().count(), 1);
    EnvironmentStartup::stop();

    options.guiDescriptionFile = m_dir.filePath(QStringLiteral("missing-gui.xml"));
    QVERIFY(!EnvironmentStartup::start(options));
    QCOMPARE(EnvironmentStartup::errors().size(), 1);
    QVERIFY(EnvironmentStartup::errors().first().contains(QStringLiteral("missing-gui.xml")));
}

void tst_EnvironmentStartup::registersLowerLayerServices()
{
    Platform::DesktopServices *system = &Platform::desktopServices();
    QVERIFY(EnvironmentStartup::start());
    QVERIFY(&Platform::desktopServices() != system);
    QVERIFY(XmlPPServices::current().expandMacros);
    QCOMPARE(XmlPPServices::current().decodeStringList(QStringLiteral("a\\;b;c"), false),
             (QStringList{"a;b", "c"}));
    QVERIFY(PropertyClass::hasMessageLookup());
    QVERIFY(qobject_cast<StandardProjectSystem *>(ProjectSystem::instance()));
    QVERIFY(qobject_cast<ClangCodeModel *>(Service<CodeModel>::registered()));
    EnvironmentStartup::stop();
    QCOMPARE(&Platform::desktopServices(), system);
    QVERIFY(!ProjectSystem::instance());
    QVERIFY(!Service<CodeModel>::registered());
}

void tst_EnvironmentStartup::registersTheGitSourceControlProvider()
{
    QVERIFY(EnvironmentStartup::start());
    SourceControl *control = Service<SourceControl>::registered();
    QVERIFY(control);
    QCOMPARE(control->registry().providers().size(), size_t(1));
    const SourceControlProvider &git = control->registry().providers().front();
    QCOMPARE(git.name, QStringLiteral("Git"));

    // The provider answers for a real working tree and not for a plain folder.
    QTemporaryDir tree;
    QTemporaryDir plain;
    QProcess init;
    init.setWorkingDirectory(tree.path());
    init.start(QStringLiteral("git"), {QStringLiteral("init"), QStringLiteral("-q")});
    QVERIFY(init.waitForFinished(childDeadlineMs) && init.exitCode() == 0);
    // The test's temporary folder lies in the build tree, which may be inside a checkout.
    qputenv("GIT_CEILING_DIRECTORIES",
            QFile::encodeName(QDir(plain.path()).absolutePath() + "/.."));
    QList<QByteArray> information;
    QVERIFY(git.client->claimsDirectory(QFile::encodeName(tree.path()), information));
    QCOMPARE(information.value(0), QFile::encodeName(QDir(tree.path()).canonicalPath()));
    QVERIFY(!git.client->claimsDirectory(QFile::encodeName(plain.path()), information));
    qunsetenv("GIT_CEILING_DIRECTORIES");

    EnvironmentStartup::stop();
    QVERIFY(!Service<SourceControl>::registered());
}

void tst_EnvironmentStartup::stopWithdrawsRegistrations()
{
    QVERIFY(EnvironmentStartup::start(startOptions(0x3)));
    EnvironmentStartup::stop();
    QVERIFY(!EnvironmentStartup::isStarted());
    QVERIFY(!guiBuilder);
    QVERIFY(!PropertyClass::hasMessageLookup());
    QVERIFY(KitServices::message(QStringLiteral("anything")).isNull());
    QVERIFY(MacroExpander::instance()->systemMacro(QStringLiteral("AmbrelDir")).isNull());
    QCOMPARE(traceLevelMask & 0x3, 0);
}

void tst_EnvironmentStartup::makesSettingsWithTheOptionTable()
{
    EnvironmentStartup::Options options;
    options.settingsDirectory = m_dir.filePath(QStringLiteral("table"));
    options.savingEnabled = false;
    QVERIFY(EnvironmentStartup::start(options));
    QVERIFY(environmentSettings);
    QVERIFY(!environmentSettings->isSavingEnabled());
    QVERIFY(environmentSettings->option(EnvironmentOption::UserSettings));
    QCOMPARE(environmentSettings->store(0)->file().toString(),
             options.settingsDirectory + "/environment.xml");
    QCOMPARE(environmentSettings->store(1)->file().toString(),
             options.settingsDirectory + "/windows.xml");
    QCOMPARE(FileTypeRegistry::instance().typeName(QStringLiteral("c")),
             QStringLiteral("C Source Files"));
    environmentSettings->setUserSetting(QStringLiteral("a"), QStringLiteral("1"));
    environmentSettings->saveSettings();
    QVERIFY(!QFile::exists(options.settingsDirectory + "/environment.xml"));
    EnvironmentStartup::stop();
    QVERIFY(!environmentSettings);
}

void tst_EnvironmentStartup::dialogsRememberTheirGeometry()
{
    EnvironmentStartup::Options options;
    options.settingsDirectory = m_dir.filePath(QStringLiteral("geometry"));
    QVERIFY(EnvironmentStartup::start(options));
    const QRect placed(40, 50, 320, 210);
    {
        AmbrelDialog dialog(nullptr, "find-dialog", false, "find-dialog", QSize(200, 100));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.setGeometry(placed);
        dialog.accept();
    }
    QVERIFY(environmentSettings->saveSettings());
    EnvironmentStartup::stop();

    QFile windows(options.settingsDirectory + "/windows.xml");
    QVERIFY(windows.open(QIODevice::ReadOnly));
    QVERIFY(windows.readAll().contains("Environment/find-dialog/Geometry"));

    QVERIFY(EnvironmentStartup::start(options));
    AmbrelDialog again(nullptr, "find-dialog", false, "find-dialog", QSize(200, 100));
    QCOMPARE(again.geometry(), placed);
}

void tst_EnvironmentStartup::damagedSettingsFileIsReported()
{
    const QString directory = m_dir.filePath(QStringLiteral("damaged"));
    QVERIFY(QDir().mkpath(directory));
    QFile file(directory + "/windows.xml");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<settings><setting name=");
    file.close();
    EnvironmentStartup::Options options;
    options.settingsDirectory = directory;
    QVERIFY(!EnvironmentStartup::start(options));
    QCOMPARE(EnvironmentStartup::errors().size(), 1);
    QVERIFY(EnvironmentStartup::errors().first().contains("windows.xml"));
    QVERIFY(QFile::exists(directory + "/windows.xml.damaged"));
    QVERIFY(environmentSettings);
}

void tst_EnvironmentStartup::solutionLoadingReportsIntoTheMainBuildLog()
{
    QVERIFY(EnvironmentStartup::start());
    {
        // Without a main build log the steps show nothing, and the messages are still kept.
        AmbrelProjectLoadProgress progress;
        progress.beginGroup(QStringLiteral("Opening"), 0);
        progress.reportMessage(QStringLiteral("kept"));
        progress.setProgress(1, 2);
        progress.endGroup();
        QCOMPARE(progress.messages(), QStringList{QStringLiteral("kept")});
    }

    BuildLog log;
    BuildLogServices::setMainBuildLogLookup([&log] { return &log; });
    {
        AmbrelProjectLoadProgress progress;
        progress.beginGroup(QStringLiteral("Opening solution"), 0);
        progress.beginGroup(QStringLiteral("Mapping project App"), 1);
        progress.reportMessage(QStringLiteral("imported lib.qvProject"));
        progress.endGroup();
        progress.setProgress(1, 3);
        auto *outer = static_cast<BuildLogItem *>(log.listView()->firstChild());
        QVERIFY(outer);
        QCOMPARE(outer->message(), QStringLiteral("Opening solution"));
        QCOMPARE(outer->stepTotal(), 3);
        QCOMPARE(outer->stepsDone(), 1);
        auto *nested = static_cast<BuildLogItem *>(outer->firstChild());
        QVERIFY(nested);
        QCOMPARE(nested->message(), QStringLiteral("Mapping project App"));
        QVERIFY(nested->firstChild());
        progress.endGroup();
        // A closed outermost group still shows the progress.
        progress.setProgress(2, 3);
        QCOMPARE(outer->stepsDone(), 2);

        // The user clears the log while loading goes on: the kept group is gone, and
        // reporting on it changes nothing (and touches no deleted row).
        log.clear();
        progress.setProgress(3, 3);
        QVERIFY(!log.listView()->firstChild());
    }
    BuildLogServices::setMainBuildLogLookup({});
    EnvironmentStartup::stop();
    QVERIFY(!ProjectLoadLog::global());
}

void tst_EnvironmentStartup::scriptMemoryLimitFollowsTheUserSetting()
{
    const qint64 machine = ESContext::defaultMemoryLimit();
    QVERIFY(machine >= qint64(256) << 20);
    EnvironmentStartup::Options options;
    options.settingsDirectory = m_dir.filePath(QStringLiteral("memory"));
    QVERIFY(EnvironmentStartup::start(options));
    QCOMPARE(ESContext::defaultMemoryLimit(), machine);

    environmentSettings->setUserSetting(QStringLiteral("JavaScriptMemoryLimit"),
                                        QStringLiteral("48"));
    QCOMPARE(ESContext::defaultMemoryLimit(), qint64(48) << 20);
    ESContext context;
    context.initialise();
    QCOMPARE(context.memoryLimit(), qint64(48) << 20);
    // A value that is no size leaves the machine's default.
    environmentSettings->setUserSetting(QStringLiteral("JavaScriptMemoryLimit"),
                                        QStringLiteral("lots"));
    QCOMPARE(ESContext::defaultMemoryLimit(), machine);

    environmentSettings->setUserSetting(QStringLiteral("JavaScriptMemoryLimit"),
                                        QStringLiteral("64"));
    EnvironmentStartup::stop();
    QCOMPARE(ESContext::defaultMemoryLimit(), machine);
}

void tst_EnvironmentStartup::registersAWorkingCodeModel()
{
    const QString source = m_dir.filePath(QStringLiteral("started.c"));
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("int startedUp(void) { return 1; }\n");
    file.close();
    QVERIFY(EnvironmentStartup::start());
    CodeModel *model = Service<CodeModel>::registered();
    QVERIFY(model);
    auto symbols = std::make_shared<CodeModelSymbols>();
    model->indexFile({}, {source}, false, false, false, QString(), symbols, nullptr);
    QTRY_VERIFY(model->indexReady());
    QCOMPARE(symbols->size(), 1);
    QCOMPARE(symbols->first().name, QStringLiteral("startedUp"));
}

void tst_EnvironmentStartup::editorsDimWhatTheCodeModelSkips()
{
    const QString source = m_dir.filePath(QStringLiteral("dimmed.c"));
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#include <stddef.h>\n#if 0\nint hidden;\n#endif\nint shown(void) { return 0; }\n");
    file.close();
    QVERIFY(EnvironmentStartup::start());
    CodeEdit editor;
    QVERIFY(editor.loadFile(Path(source)));
    QVERIFY(editor.skippedTextAlpha() != 255);
    // The first refresh asks, a later one takes the answer once it is there (and the one after
    // that would ask again).
    bool taken = false;
    QTRY_VERIFY((taken = taken || editor.refreshSkippedRanges()));
    QCOMPARE(editor.skippedRanges().size(), 1);
    QCOMPARE(editor.skippedRanges().first().first, 3);
    QCOMPARE(editor.skippedRanges().first().last, 3);
    QCOMPARE(editor.includeList().size(), 1);
    QCOMPARE(editor.includeList().first().name, QStringLiteral("stddef.h"));
    QCOMPARE(editor.functionList().size(), 1);
    QCOMPARE(editor.functionList().first().line, 5);
    QCOMPARE(editor.functionList().first().name, QStringLiteral("shown()"));
}

QTEST_MAIN(tst_EnvironmentStartup)
#include "tst_environmentstartup.moc"
