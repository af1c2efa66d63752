/*
 * Starts and stops the environment inside one test process and compares what works while it runs
 * with what is left once it has stopped. The core is a table of functions that each return a short
 * text; one data-driven test runs a row's function after a start and again after the stop, with
 * the same StartupProbe, and compares both texts. The other tests look closer at single results of
 * a start, such as macros, messages, settings files, reported errors, the build log and the code
 * model. The environment is process-wide state, so cleanup() stops it after a test whether it
 * passed or failed. Files go under one temporary folder, and initTestCase() must redirect the user
 * folder before the first start.
 */
#include "../projects/projecttree.h"
#include "build/ambrelidler.h"
#include "clangcodemodel/clangcodemodel.h"
#include "codemodel/codemodel.h"
#include "compat/q3listview.h"
#include "debugger/addressrangelist.h"
#include "debugger/executablefile.h"
#include "debugger/segmentinformation.h"
#include "debugger/views/debugwindowevents.h"
#include "debugger/views/displaywindow.h"
#include "debugger/views/loadedexecutables.h"
#include "debugger/views/variableview.h"
#include "debugger/views/variablewindowcommands.h"
#include "debugger/views/watchwindow.h"
#include "editors/bookmarkswindow.h"
#include "editors/codeedit.h"
#include "editors/editorbreakpoints.h"
#include "editors/editorfinddialogs.h"
#include "editors/editorsavenotices.h"
#include "editors/editorsyntaxcheckers.h"
#include "editors/xmlsyntaxcheckers.h"
#include "explorer/projectitem.h"
#include "explorer/projectlistview.h"
#include "explorer/projectwindow.h"
#include "explorer/sectionsizereader.h"
#include "foundation/directories.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "foundation/trace.h"
#include "foundation/xml/xmlelement.h"
#include "foundation/xml/xmlpp.h"
#include "foundation/xml/xmlpp2.h"
#include "foundation/xml/xmlppservices.h"
#include "output/bookmark.h"
#include "output/bookmarklinkdrag.h"
#include "output/buildlog.h"
#include "output/buildlogitem.h"
#include "output/diff/diffdisplaywidget.h"
#include "output/diff/diffdocument.h"
#include "output/historymanager.h"
#include "output/historystores.h"
#include "output/outputservices.h"
#include "output/sourcecontrol/sourcecontrol.h"
#include "output/sourcecontrol/sourcecontrolservices.h"
#include "output/textlogwidget.h"
#include "packages/downloads/downloadservice.h"
#include "packages/downloads/downloadswindow.h"
#include "packages/news/newsfeedreader.h"
#include "packages/packagemanagerdialog.h"
#include "packages/packagemanagerlistview.h"
#include "packages/packagesystem.h"
#include "platform/desktopservices.h"
#include "projects/ambrelprojectloadprogress.h"
#include "projects/macroexpander.h"
#include "projects/projectelement.h"
#include "projects/projectservices.h"
#include "projects/standardprojectsystem.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "properties/filetyperegistry.h"
#include "properties/guibuilder.h"
#include "properties/propertyclass.h"
#include "properties/propertyvalue.h"
#include "properties/userdirectories.h"
#include "propertyeditors/propertylistdialog.h"
#include "script/javascript/escontext.h"
#include "search/codeeditfinddialog.h"
#include "search/finddialog.h"
#include "search/findstringcombobox.h"
#include "search/findwindowservices.h"
#include "search/navigationservices.h"
#include "search/outlinewindow.h"
#include "search/referenceswindow.h"
#include "search/sourcebrowserwindow.h"
#include "search/virtuallocation.h"
#include "search/virtualplaces.h"
#include "startup/environmentstartup.h"
#include "startup/projectexecutables.h"
#include "testdeadlines.h"
#include "testfiles.h"
#include "testregistry.h"
#include "webviews/ambrelwebview.h"
#include "widgets/ambreldialog.h"
#include "widgets/kitservices.h"
#include "widgets/mainwindowinterface.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWebFrame>

#include <iterator>
#include <memory>
#include <typeinfo>

namespace {

// Sets just the trace flags and the message files. The settings folder, the GUI description and
// the saving switch keep the defaults of Options, so a test that depends on one of those has to
// set it on the returned value.
EnvironmentStartup::Options startOptions(int traceFlags, const QStringList &messageFiles = {})
{
    EnvironmentStartup::Options options;
    options.traceFlags = traceFlags;
    options.messageFiles = messageFiles;
    return options;
}

// What an observation may use: a folder of the row's own, the options the environment starts
// with (settings in that folder, a message file of the row's own texts), and a restart with the
// same options, as the program's next run would do.
class StartupProbe
{
public:
    // Prepares the folder and the options but starts nothing, so a row can fail on start() itself.
    // mkpath() makes missing parents too, which the nested rows/<number> folders need.
    explicit StartupProbe(const QString &folder)
        : m_folder(folder)
    {
        QDir().mkpath(folder);
        // The keys are chosen for two kinds of lookup: a plain caption key, which kitMessage()
        // asks for directly, and a class name with the suffix .page or .short, which
        // classTextsByName() relies on. Changing a text here means changing the expected text in
        // serviceRows as well.
        writeBytes(file(QStringLiteral("messages.xml")),
                   "<messages>"
                   "<message key=\"probe-dialog.caption\">Probe</message>"
                   "<message key=\"Environment/Probe/Flag.page\">General</message>"
                   "<message key=\"Environment/Probe/Flag.short\">Probe flag</message>"
                   "</messages>");
        // The trace row masks with 0x3 and expects 2, so this value has to keep bit 1 set and bit
        // 0 clear.
        m_options.traceFlags = 0x2;
        // The folder belongs to one row, so a restart reads back what that same row saved and no
        // row sees the settings of another.
        m_options.settingsDirectory = file(QStringLiteral("settings"));
        m_options.messageFiles = QStringList{file(QStringLiteral("messages.xml"))};
    }

    // False means that start-up reported a problem, not that the environment is stopped:
    // damagedMessageFileIsReported() gets false from a start after which isStarted() is true.
    bool start() { return EnvironmentStartup::start(m_options); }
    // Saves the settings and starts again; nothing while the environment is stopped.
    void restart()
    {
        if (!EnvironmentStartup::isStarted())
            return;
        // Saving has to come before the stop, because stopping removes the settings object and
        // clears this global pointer. The result of the new start is not passed on; a row notices
        // a failed restart by the text it then observes.
        environmentSettings->saveSettings();
        EnvironmentStartup::stop();
        EnvironmentStartup::start(m_options);
    }
    // Builds the path and nothing more. A caller that needs the file or a subfolder makes it
    // itself.
    QString file(const QString &name) const { return m_folder + QLatin1Char('/') + name; }

private:
    QString m_folder;
    // Kept as a member so that start() and restart() use identical options, which is what lets a
    // second run find the settings of the first.
    EnvironmentStartup::Options m_options;
};

// A preprocessed document that ignores the preprocessor's messages.
class ProbeDocument : public XMLPP2
{
public:
    // Rows judge the preprocessor by the resulting tree, so a warning about an include that cannot
    // be resolved does not matter here.
    void reportWarning(const QString &) override {}
};

// The main window, as far as it shows the main build log.
class BuildLogWindow : public NullMainWindowInterface
{
public:
    // The log is borrowed, not owned. A caller declares it before the window so that it outlives
    // it, and a window whose log was not set answers null.
    BuildLog *mainBuildLog() const override { return log; }
    BuildLog *log = nullptr;
};

// The project explorer, noting whether a row was marked for refresh.
class RefreshNotingExplorer : public ProjectServices::Explorer
{
public:
    // The row pointer is neither read nor kept. This is why activeConfigurations() can pass the
    // address of a plain int as the project's explorer row.
    void setRefreshFlags(void *, int) override { refreshed = true; }
    bool refreshed = false;
};

// The global pointer itself is the observation: it is set by the start and null again after the
// stop.
QString settingsObject(StartupProbe &)
{
    return environmentSettings ? QStringLiteral("made") : QStringLiteral("none");
}

// Masks out the higher bits so that trace switches outside the two tested ones cannot change the
// text.
QString traceSwitches(StartupProbe &)
{
    return QString::number(traceLevelMask & 0x3);
}

// Asks the widget kit rather than the GUI builder, so the row shows that the kit was connected to
// the message table. After the stop the same call has to be harmless and give an empty text.
QString kitMessage(StartupProbe &)
{
    return KitServices::message(QStringLiteral("probe-dialog.caption"));
}

// The class gets a name and no texts, so the short text can come from the message stored under the
// name plus ".short" and from nowhere else in this function. The object is made anew per call,
// hence it reflects the message table of that moment.
QString classTextsByName(StartupProbe &)
{
    const PropertyClass propertyClass(QStringLiteral("Environment/Probe/Flag"), 0, 0);
    return propertyClass.shortText();
}

QString rememberedLayout(StartupProbe &)
{
    KitServices::LayoutValueDefinition definition;
    definition.name = QStringLiteral("Environment/probe-dialog/Geometry");
    // The chained assignment gives group, page and both texts the same value; the row is
    // interested in whether a value is made, not in its texts.
    definition.group = definition.shortText = definition.longText = definition.page
            = QStringLiteral("(Internal)");
    // A null result means that the kit has no place to remember a layout, which is the expected
    // state after the stop.
    return KitServices::createLayoutValue(definition) ? QStringLiteral("kept")
                                                      : QStringLiteral("not kept");
}

// Compares with userDataDirectory() and returns a fixed text, so the table needs no path that
// differs from run to run. The expander is also used after the stop, where the macro must no
// longer give the user's folder.
QString systemMacros(StartupProbe &)
{
    return MacroExpander::instance()->systemMacro(QStringLiteral("AmbrelUserDir"))
                           == userDataDirectory()
                   ? QStringLiteral("the user's folder")
                   : QStringLiteral("none");
}

// Returns the class name from the meta-object, so the row fails if a different project system is
// installed, not just if there is none.
QString projectSystem(StartupProbe &)
{
    const ProjectSystem *system = ProjectSystem::instance();
    return system ? QString::fromLatin1(system->metaObject()->className()) : QStringLiteral("none");
}

QString historyAcrossRuns(StartupProbe &probe)
{
    {
        // The inner block destroys this store before the restart. The entry counted afterwards
        // therefore comes from a store made later under the same name, not from memory still held
        // by this one.
        HistoryManager store(QStringLiteral("Probe/History"));
        Bookmark visit(QStringLiteral("/src/main.c"));
        store.addVisit(visit);
        HistoryManager::saveAllBookmarks();
    }
    // Does nothing once the environment is stopped, so in that state the function checks that a
    // visit leaves no trace: the second store is expected to have 0 entries instead of 1.
    probe.restart();
    const HistoryManager again(QStringLiteral("Probe/History"));
    return QStringLiteral("%1 entries").arg(again.entries().size());
}

// The table expects the same text in both states: the name of a file type does not depend on a
// running environment.
QString bookmarkFileType(StartupProbe &)
{
    return Bookmark(QStringLiteral("/src/main.c")).fieldText(Bookmark::FileTypeColumn);
}

// Looks at which widget the document made for its file field. With the environment it is the
// selector with its list, without it a plain line edit, so the compare document stays usable
// either way.
QString compareFileField(StartupProbe &)
{
    const DiffDocument document;
    return QString::fromLatin1(document.leftSelector()->metaObject()->className());
}

QString includeWithSystemMacro(StartupProbe &)
{
    // The part lies in the user's folder, which the include names by its system macro.
    const QString folder = userDataDirectory() + QStringLiteral("/probe-include");
    QDir().mkpath(folder);
    writeBytes(folder + QStringLiteral("/part.xml"), "<part/>");
    ProbeDocument document;
    if (!document.parse("<root><include filename='$(AmbrelUserDir)/probe-include/part.xml'/>"
                        "</root>"))
        return QStringLiteral("not parsed");
    // Passes the path of a main.xml that this function does not write; the document was parsed
    // from memory. The include names its part through the macro, so the macro and not this path
    // has to lead to the file.
    XmlPP::processConditionals(
            &document, document.root(), folder + QStringLiteral("/main.xml"), {}, false);
    // The included element replaces the include, so success shows as a first child named part. A
    // missing child and a child of another name both count as not included.
    const XMLElement *first = asElement(document.root()->firstChild());
    return first && first->name() == "part" ? QStringLiteral("included")
                                            : QStringLiteral("not included");
}

// Checks two users of the active configuration against each other, the builders and the properties
// dialog, so that they cannot disagree unnoticed. Both are expected to say Debug with a project
// system and Common without one.
QString activeConfigurations(StartupProbe &)
{
    // A solution with two configurations, as loading one leaves it, while a project system
    // exists to hold it.
    auto solution = std::make_unique<ProjectElement>("solution");
    solution->setProperty("Name", QStringLiteral("Firmware"));
    // Release is added before Debug, yet Debug is the expected answer. The row would fail if the
    // first configuration in the tree were simply taken.
    ProjectTree::configuration(solution.get(), QStringLiteral("Release"));
    ProjectTree::configuration(solution.get(), QStringLiteral("Debug"));
    ProjectElement *project = ProjectTree::add(solution.get(), "project", QStringLiteral("App"));
    int explorerRow = 0;
    // Gives the project a non-null explorer row without building an explorer. The int has to stay
    // alive as long as the tree may hand out its address.
    project->setExplorerItem(&explorerRow);
    ProjectSystem *system = ProjectSystem::instance();
    // Without a project system the solution is not moved, and the local pointer keeps the tree
    // alive to the end of the function. The project pointer is therefore valid below in both
    // cases.
    if (system)
        system->setSolution(std::move(solution));

    // The builders: an ending step marks the project's explorer row only in the active
    // configuration.
    RefreshNotingExplorer explorer;
    // Declared after the explorer and so destroyed before it, which means the registration does
    // not outlast the object it points to.
    Service<ProjectServices::Explorer>::Registration registration(&explorer);
    QString builders = QStringLiteral("none");
    AmbrelIdler idler(nullptr);
    for (const QString &configuration :
         {QStringLiteral("Common"), QStringLiteral("Debug"), QStringLiteral("Release")}) {
        // Cleared before the step so that a mark left by the previous configuration is not counted
        // for this one.
        explorer.refreshed = false;
        idler.beginStep(project, QStringLiteral("Building App"), configuration, 1);
        idler.endStep(project, configuration);
        // Keeps the last configuration that marked the row. An answer of Debug proves that
        // Release, tried after it, did not mark; a mark made by Common would have been
        // overwritten.
        if (explorer.refreshed)
            builders = configuration;
    }
    // The properties dialog, with no configuration chosen in it.
    const QString dialog = PropertyListDialog(nullptr, project, QString()).configurationInForce();
    // The tree still holds the address of the local explorerRow, so the project system has to give
    // it up before this function returns.
    if (system)
        system->setSolution(nullptr);
    return QStringLiteral("builders %1, dialog %2").arg(builders, dialog);
}

// The editor dialog is modal and blocks inside runEditor(), so a timer inspects and closes it from
// within the dialog's own event loop. With no dialog, runEditor() returns at once and the starting
// text is the answer.
QString propertyEditorDialog(StartupProbe &)
{
    const PropertyClass textClass(QStringLiteral("Environment/Probe/Text"),
                                  QString(),
                                  QStringLiteral("Text"),
                                  QString(),
                                  QString(),
                                  QStringLiteral("General"),
                                  PropertyClass::String);
    const SimplePropertyValue value(&textClass, QStringLiteral("x"));
    QString shown = QStringLiteral("no dialog");
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&shown] {
        QWidget *modal = QApplication::activeModalWidget();
        // A dialog can be the active modal widget before it is visible. Waiting for the next tick
        // avoids rejecting one that has not been shown yet.
        if (!modal || !modal->isVisible())
            return;
        shown = QString::fromLatin1(modal->metaObject()->className());
        // Ends the modal loop, without which runEditor() would not return and the test would hang.
        // The cast relies on the property editors being QDialogs.
        static_cast<QDialog *>(modal)->reject();
    });
    poll.start();
    QString result;
    bool accepted = false;
    value.runEditor(result, accepted);
    return shown;
}

QString solutionLoadingRows(StartupProbe &)
{
    BuildLog log;
    BuildLogWindow window;
    window.log = &log;
    // The main window is registered in both states, so it is not what makes the difference. What
    // the stop takes away is the service that carries the load progress into this window's log.
    Service<MainWindowInterface>::Registration registration(&window);
    {
        // The block ends the progress object before the log is read, so the row that is found
        // belongs to the log and outlives the object that reported it.
        AmbrelProjectLoadProgress progress;
        progress.beginGroup(QStringLiteral("Opening solution"), 0);
        progress.endGroup();
    }
    return log.listView()->firstChild() ? QStringLiteral("a group row") : QStringLiteral("nothing");
}

QString linkButtonDrag(StartupProbe &)
{
    // dynamic_cast gives null for a null pointer as well as for another type. A missing service
    // and a wrong one therefore lead to the same text, as in the other rows that test a service by
    // its type.
    return dynamic_cast<BookmarkLinkDrag *>(Service<KitServices::BookmarkDrag>::registered())
                   ? QStringLiteral("bookmark drag")
                   : QStringLiteral("nothing");
}

QString desktopBell(StartupProbe &)
{
    // typeid on a reference to a class with virtual functions gives the type of the actual object.
    // Equality with the base class means that no derived implementation is installed, which is the
    // state expected after the stop.
    return typeid(Platform::desktopServices()) == typeid(Platform::DesktopServices)
                   ? QStringLiteral("the system's")
                   : QStringLiteral("the application's");
}

QString editorFindDialogs(StartupProbe &)
{
    return dynamic_cast<CodeEditFindDialogs *>(Service<EditorFindDialogs>::registered())
                   ? QStringLiteral("the code editor's find dialogs")
                   : QStringLiteral("none");
}

QString editorSyntaxCheckers(StartupProbe &)
{
    return dynamic_cast<XmlSyntaxCheckers *>(Service<EditorSyntaxCheckers>::registered())
                   ? QStringLiteral("the XML checker")
                   : QStringLiteral("none");
}

// Checks which model is registered and no more. registersAWorkingCodeModel() covers whether it can
// index a file.
QString codeModel(StartupProbe &)
{
    return qobject_cast<ClangCodeModel *>(Service<CodeModel>::registered())
                   ? QStringLiteral("the libclang code model")
                   : QStringLiteral("none");
}

// The registered providers, and whether the first claims a real working tree.
QString sourceControl(StartupProbe &probe)
{
    SourceControl *control = Service<SourceControl>::registered();
    // Tests the provider list before front() is used, since front() on an empty list is undefined.
    // After the stop the function leaves here, so git runs once per row.
    if (!control || control->registry().providers().empty())
        return QStringLiteral("none");
    const SourceControlProvider &provider = control->registry().providers().front();
    const QString tree = probe.file(QStringLiteral("tree"));
    QDir().mkpath(tree);
    QProcess init;
    init.setWorkingDirectory(tree);
    // A real repository is needed because the provider is asked whether it claims the directory,
    // and an empty folder would not be a working tree.
    init.start(QStringLiteral("git"), {QStringLiteral("init"), QStringLiteral("-q")});
    // waitForFinished() is false when git cannot be started or takes too long. The row then fails
    // with a text that names the cause instead of passing unnoticed.
    if (!init.waitForFinished(childDeadlineMs) || init.exitCode() != 0)
        return QStringLiteral("no git");
    QList<QByteArray> information;
    // The order of the conditions matters: claimsDirectory() fills the list that the second
    // condition reads. value(0) gives an empty array for an empty list, and canonicalPath()
    // resolves symbolic links, so a temporary folder reached through a link still compares equal.
    const bool claimed = provider.client->claimsDirectory(QFile::encodeName(tree), information)
                         && information.value(0) == QFile::encodeName(QDir(tree).canonicalPath());
    return provider.name
           + (claimed ? QStringLiteral(" claims a working tree")
                      : QStringLiteral(" claims nothing"));
}
// Whether the find window's solution context sees a solution the project system holds.
QString findInSolution(StartupProbe &)
{
    // Gives the solution to the project system and leaves it there; the stop after the first
    // observation takes the project system away. On the second call there is none, so no solution
    // is stored.
    if (ProjectSystem *system = ProjectSystem::instance()) {
        auto solution = std::make_unique<ProjectElement>("solution");
        solution->setProperty("Name", QStringLiteral("Firmware"));
        system->setSolution(std::move(solution));
    }
    bool hasSolution = false;
    // get() is used in both states, so it has to provide an object that can be asked even when
    // nothing is registered. The flag starts as false and counts as the answer.
    Service<FindWindowServices>::get().solutionFiles(false, &hasSolution);
    return hasSolution ? QStringLiteral("the loaded solution") : QStringLiteral("no solution");
}

// The active project's C files with the code model's arguments, and the navigation windows.
QString navigation(StartupProbe &probe)
{
    if (ProjectSystem *system = ProjectSystem::instance()) {
        auto solution = std::make_unique<ProjectElement>("solution");
        solution->setProperty("Name", QStringLiteral("Firmware"));
        // The location gives the relative file names a base folder. Nothing is written there: the
        // paths and arguments are derived from the tree and not from files on disk.
        solution->setLoadedFrom(Path(probe.file(QStringLiteral("nav/firmware.qvProject"))));
        ProjectTree::configuration(solution.get(), QStringLiteral("Common"));
        ProjectElement *app = ProjectTree::add(solution.get(), "project", QStringLiteral("App"));
        ProjectTree::add(app, "file", QString(), QStringLiteral("main.c"));
        // A text file beside main.c shows that the list is filtered. The expected text names
        // main.c alone, so notes.txt appearing in it would fail the row.
        ProjectTree::add(app, "file", QString(), QStringLiteral("notes.txt"));
        system->setSolution(std::move(solution));
    }
    NavigationServices &services = Service<NavigationServices>::get();
    bool hasProject = false;
    const QList<NavigationFile> files = services.activeProjectFiles(&hasProject);
    if (!hasProject)
        return QStringLiteral("no project");
    QStringList parts;
    for (const NavigationFile &file : files) {
        // Checks for an empty list first, because last() on an empty list is not allowed. Complete
        // arguments end with the file itself and contain its working directory, for example
        // -working-directory= followed directly by the folder.
        const bool complete = !file.arguments.isEmpty() && file.arguments.last() == file.path
                              && file.arguments.contains(QStringLiteral("-working-directory=")
                                                         + file.workingDirectory);
        parts << QFileInfo(file.path).fileName()
                         + (complete ? QStringLiteral(" with its arguments")
                                     : QStringLiteral(" without arguments"));
    }
    // The three windows are reported as one item, so a single missing window turns the text into
    // "no windows".
    parts << (services.referencesWindow() && services.sourceBrowserWindow()
                              && services.outlineWindow()
                      ? QStringLiteral("the windows")
                      : QStringLiteral("no windows"));
    return parts.join(QStringLiteral(", "));
}

QString downloads(StartupProbe &)
{
    auto *window = dynamic_cast<DownloadsWindow *>(Service<DownloadService>::registered());
    return window ? QStringLiteral("the downloads window") : QStringLiteral("none");
}
// A description stored in the user's packages folder is listed after a refresh.
QString packageService(StartupProbe &)
{
    // The global pointer is null after the stop, and returning here also keeps the second call
    // from writing to the packages folder.
    if (!packageSystem)
        return QStringLiteral("none");
    const QString folder = packageSystem->packagesRoot() + QStringLiteral("/packages");
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/probe_package.xml"));
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("no packages folder");
    file.write("<packages><package name=\"probe\" version=\"1.0\"/></packages>\n");
    // Closing writes out the buffered text. A refresh made before this could read an empty or
    // partial file.
    file.close();
    packageSystem->refresh(false);
    const bool listed = packageSystem->packageList().findPackage(QStringLiteral("probe"));
    // The folder belongs to the package system and not to the row's own folder, so the description
    // is removed again. The search result has been stored by then.
    file.remove();
    return listed ? QStringLiteral("lists installed packages") : QStringLiteral("nothing");
}

// Installed packages come with their documentation pages.
QString packageDocumentation(StartupProbe &)
{
    if (!packageSystem)
        return QStringLiteral("none");
    const QString folder = packageSystem->packagesRoot() + QStringLiteral("/packages");
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/probedoc_package.xml"));
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("no packages folder");
    file.write("<packages><package name=\"probedoc\" title=\"Probe\" version=\"1.0\">"
               "<documentation><section name=\"Notes\"><p>Read me</p></section>"
               "</documentation></package></packages>\n");
    file.close();
    // Without this refresh the package system would not know the new description and the page
    // address below would lead to nothing.
    packageSystem->refresh(false);
    QString body;
    QString title;
    // The address names the package and then the section, here probedoc and Notes. The expected
    // title "Probe - Notes" joins the package's title, not its name, with the section's name.
    packageSystem->getDynamicPage(
            QUrl(QStringLiteral("dynamic://packages/docs/probedoc/Notes")), body, title);
    file.remove();
    // Refreshing after the file is gone drops the probe package from the list again. Body and
    // title were filled before and are not affected.
    packageSystem->refresh(false);
    return body.contains(QLatin1String("<p>Read me</p>")) ? title : QStringLiteral("no page");
}

QString feedStore(StartupProbe &)
{
    return feedHistory ? QStringLiteral("made") : QStringLiteral("none");
}

// A bookmark made in the environment's bookmarks window marks its line in an editor that opens
// the file.
QString bookmarkMarks(StartupProbe &probe)
{
    const QString path = probe.file(QStringLiteral("marked.c"));
    writeBytes(path, "int a;\nint b;\nint c;\n");
    // The bookmark is made before an editor exists, so the mark must be picked up when the file is
    // loaded. After the stop there is no window and this step is skipped, but the editor still
    // loads the file.
    if (BookmarksWindow *window = BookmarksWindow::instance())
        window->addBookmark(Path(path), 1, 0, 0, 3);
    CodeEdit editor;
    editor.loadFile(Path(path));
    return editor.isBookmarked(1) ? QStringLiteral("marked") : QStringLiteral("not marked");
}

// The environment's own file history keeps a visit across a save and a new start.
QString fileHistoryAcrossRuns(StartupProbe &probe)
{
    // The pointer is read anew after the restart below, because stopping and starting replaces the
    // store. A pointer kept from before would refer to the old one.
    if (!fileHistory)
        return QStringLiteral("no store");
    Bookmark visit(QStringLiteral("/src/visited.c"), 12);
    fileHistory->addVisit(visit);
    // Bookmarks are saved explicitly, before restart() saves the settings and stops.
    HistoryManager::saveAllBookmarks();
    probe.restart();
    if (!fileHistory)
        return QStringLiteral("no store");
    for (const Bookmark &entry : fileHistory->entries()) {
        if (entry.location == QLatin1String("/src/visited.c") && entry.hits == 1
            && entry.line == 12)
            return QStringLiteral("kept");
    }
    return QStringLiteral("lost");
}

// One service of the assembled program: what a user of it observes once the environment has
// started, and once it has stopped. A layer that registers a new service at start-up adds its
// row here.
struct ServiceRow
{
    // Used as the name of the test's data row, so it is what a failure report shows and what
    // selects a single row on the command line.
    const char *service;
    // Runs twice with the same probe, first started and then stopped. It must cope with null
    // global pointers and unregistered services, and report what it finds as text instead of
    // failing by itself.
    QString (*observe)(StartupProbe &probe);
    // Compared exactly with the returned text. A function that reports several facts joins them
    // into one string.
    const char *afterStart;
    // Equal to afterStart for things that must not depend on the environment, such as the bookmark
    // file type.
    const char *afterStop;
};

// The explorer shows the solution the project system loads, and the project system asks it
// which solution that is.
QString projectExplorer(StartupProbe &)
{
    // After the stop there is no project system, so the function makes one of its own. The second
    // observation then tests a missing explorer with a solution that is really loaded, instead of
    // stopping early for want of a solution.
    std::unique_ptr<StandardProjectSystem> own;
    ProjectSystem *system = ProjectSystem::instance();
    if (!system) {
        own = std::make_unique<StandardProjectSystem>();
        system = own.get();
    }
    auto solution = std::make_unique<ProjectElement>("solution");
    solution->setProperty("Name", "Shown");
    ProjectTree::add(solution.get(), "project", "App");
    system->setSolution(std::move(solution));
    // The signal is emitted by hand, since the solution is set directly and not read from a file.
    // The explorer is asked after it.
    emit system->solutionLoaded();
    ProjectElement *shown = Service<ProjectServices::Explorer>::get().shownSolution();
    // The name is copied out here because shown points into the solution, which is given up in the
    // next step.
    const QString answer = shown ? system->elementName(shown) : QStringLiteral("none");
    // Clears the solution and announces it, so that the explorer does not keep rows for elements
    // that are gone.
    system->setSolution(nullptr);
    emit system->solutionLoaded();
    return answer;
}

// The explorer's size columns read the sections of a built file: this test program.
QString explorerSizeColumns(StartupProbe &)
{
    ExplorerServices::SectionSizes sizes;
    const bool read = Service<ExplorerServices::SectionSizeReader>::get().read(
            QCoreApplication::applicationFilePath(), sizes);
    // Both sizes must be above zero. A reader that opens the file but finds no sections would
    // otherwise pass with zeros.
    return read && sizes.code > 0 && sizes.readOnly > 0 ? QStringLiteral("code and constants")
                                                        : QStringLiteral("nothing");
}

// A file that a new-file template adds to a project enters the explorer as an undoable
// addition.
QString explorerAddsNewFiles(StartupProbe &)
{
    std::unique_ptr<StandardProjectSystem> own;
    ProjectSystem *system = ProjectSystem::instance();
    if (!system) {
        own = std::make_unique<StandardProjectSystem>();
        system = own.get();
    }
    auto solution = std::make_unique<ProjectElement>("solution");
    solution->setProperty("Name", "Added");
    ProjectElement *app = ProjectTree::add(solution.get(), "project", "App");
    system->setSolution(std::move(solution));
    emit system->solutionLoaded();
    QString answer = QStringLiteral("none");
    // Null after the stop, so the answer stays "none" although the solution was set and announced
    // as in the started case.
    if (ProjectWindow *explorer = ProjectWindow::instance()) {
        // itemOf() can find the project's row because solutionLoaded() was emitted first. The file
        // is not created, so the addition works on the name alone.
        ProjectElement *added = Service<ProjectServices::Explorer>::get().addFile(
                ProjectWindow::itemOf(app), Path(QStringLiteral("/tmp/startup-probe-new.c")));
        // The new element alone is not enough: the addition must also have reached the explorer's
        // undo history.
        answer = added && explorer->canUndo() ? QStringLiteral("undoable")
                                              : QStringLiteral("not undoable");
    }
    system->setSolution(nullptr);
    emit system->solutionLoaded();
    return answer;
}

// The editors' margin reaches the breakpoints window: a toggled line becomes an enabled
// breakpoint row.
QString editorBreakpoints(StartupProbe &)
{
    // get() is called in both states. Without a registration the store has to accept the calls and
    // answer -1, which is the text expected after the stop.
    EditorBreakpoints &store = Service<EditorBreakpoints>::get();
    const Path file(QStringLiteral("/tmp/startup-probe.c"));
    store.setBreakpoint(file, 12, 2);
    // The flag asks for the margin's second (trace) look; a plain breakpoint has the first.
    bool trace = true;
    // Read before the next call changes the breakpoint again.
    const int state = store.state(file, 12, &trace);
    store.setBreakpoint(file, 12, 1);
    return QString::number(state) + (trace ? QStringLiteral(" trace") : QStringLiteral(" plain"));
}

// The explorer of the started program opens a solution file into its rows.
QString explorerOpensSolutions(StartupProbe &probe)
{
    ProjectWindow *explorer = ProjectWindow::instance();
    if (!explorer || !ProjectSystem::instance())
        return QStringLiteral("none");
    QString file = probe.file(QStringLiteral("opened.qvProject"));
    writeBytes(file,
               "<!DOCTYPE Pelvane_Project_File>\n<solution Name=\"Opened\">\n"
               "  <project Name=\"App\" />\n</solution>\n");
    // Goes the full way from a file on disk to rows, unlike projectExplorer(), which hands over a
    // finished tree.
    const bool opened = explorer->openSolution(file);
    Q3ListViewItem *top = explorer->listView->firstChild();
    // The cast relies on the explorer's top row being a ProjectItem. A missing row gives a null
    // element and leads to "not opened".
    ProjectElement *element = top ? static_cast<ProjectItem *>(top)->element() : nullptr;
    // Traced for the file above: the solution's name gives "Opened" and its single project gives
    // one child, so the text is "Opened with 1 project".
    const QString answer = opened && element ? element->displayName() + QStringLiteral(" with ")
                                                       + QString::number(top->childCount())
                                                       + QStringLiteral(" project")
                                             : QStringLiteral("not opened");
    // Closes the solution after the text has been built, because the element belongs to it.
    explorer->clearExplorer();
    return answer;
}

// A solution in a git working tree: the explorer connects to git once it is loaded, its file
// row shows the file's state, and an editor's save brings the changed state.
QString explorerSourceControl(StartupProbe &probe)
{
    ProjectWindow *explorer = ProjectWindow::instance();
    // The four conditions name what this row needs together: a window, a project system, the
    // connection to source control and the editors' save notices. If one is missing the answer is
    // "none" before git or the disk is touched.
    if (!explorer || !ProjectSystem::instance()
        || !Service<SourceControlProjectWindow>::registered()
        || !Service<EditorSaveNotices>::registered())
        return QStringLiteral("none");
    const QString tree = probe.file(QStringLiteral("controlled"));
    QDir().mkpath(tree);
    QString file = QDir(tree).filePath(QStringLiteral("controlled.qvProject"));
    const QString source = QDir(tree).filePath(QStringLiteral("main.c"));
    // The source control directory "." is relative, so the project file's own folder serves as the
    // working tree, the same folder in which git is run below.
    writeBytes(file,
               "<!DOCTYPE Pelvane_Project_File>\n"
               "<solution Name=\"Controlled\" source_control_directory=\".\">\n"
               "  <project Name=\"App\">\n    <file file_name=\"main.c\" />\n  </project>\n"
               "</solution>\n");
    writeBytes(source, "int x;\n");
    const auto git = [&tree](const QStringList &arguments) {
        QProcess process;
        process.setWorkingDirectory(tree);
        process.start(QStringLiteral("git"), arguments);
        // A git that cannot start or does not finish in time makes the first condition false, and
        // the exit code is then not looked at.
        return process.waitForFinished(childDeadlineMs) && process.exitCode() == 0;
    };
    // The order is init, add, commit. Without the commit main.c would be a newly added file and
    // not a clean one. The identity is passed with -c so that the commit does not depend on the
    // git configuration of the machine.
    if (!git({"init", "-q"}) || !git({"add", "-A"})
        || !git({"-c",
                 "user.name=Probe",
                 "-c",
                 "user.email=probe@example.invalid",
                 "commit",
                 "-q",
                 "-m",
                 "probe"}))
        return QStringLiteral("no git");
    // Waits until the announced refresh is done and, if a row is given, until its column 3 shows
    // the text. qWait() runs the event loop, without which the pending work could not arrive. At
    // the deadline it returns silently, and the compared text then shows what was missing.
    const auto settle = [explorer](ProjectItem *row, const QString &text) {
        QElapsedTimer clock;
        clock.start();
        while ((explorer->purgeAnnouncementPending || (row && row->text(3) != text))
               && clock.elapsed() < childDeadlineMs)
            QTest::qWait(10);
    };
    QString answer = QStringLiteral("not opened");
    if (explorer->openSolution(file)) {
        // As the window's load does once the session is read.
        explorer->openActiveProject();
        explorer->discoverSourceControl();
        // No row can be passed yet: the rows are looked up after this wait, so it covers the
        // pending refresh alone.
        settle(nullptr, QString());
        auto *row = ProjectWindow::findItemOfKind(explorer->listView->firstChild(),
                                                  ProjectItem::FileRow);
        const SourceControlProvider *provider = SourceControl::instance().registry().current();
        // With the committed, unchanged file this gives "Git, Clean". The provider is read as a
        // pointer because there may be no current one.
        answer = (provider ? provider->name : QStringLiteral("no provider")) + QStringLiteral(", ")
                 + (row ? row->text(3) : QStringLiteral("no row"));
        // Writing the file directly does not tell the explorer. The notice in the next step plays
        // the part of an editor's save and is what must trigger the new state.
        writeBytes(source, "int changed;\n");
        Service<EditorSaveNotices>::get().fileSaved(Path(source));
        settle(row, QStringLiteral("Modified"));
        answer += QStringLiteral(", then ") + (row ? row->text(3) : QString());
    }
    explorer->clearExplorer();
    return answer;
}

QString watchWindow(StartupProbe &)
{
    // The code editor's add to watch reaches the watch window through this service (the main
    // window's port hands it on).
    Service<VariableWindowCommands>::get().addWatch(Path(QStringLiteral("/tmp/probe.c")),
                                                    3,
                                                    QStringLiteral("probe"),
                                                    QStringLiteral("probe"));
    // Without a window the watch added above went nowhere, which is the expected state after the
    // stop.
    WatchWindow *window = WatchWindow::instance();
    if (!window)
        return QStringLiteral("none");
    // Column 0 of the first row shows the watched expression. It is copied before the watch is
    // removed again.
    const QString answer = window->view()->firstChild()->text(0);
    window->removeWatch(Path(), 0, QStringLiteral("probe"));
    return answer;
}

// Pages of the installation's documentation get the script object in a web view; a page from
// the network does not.
QString webViewScriptObject(StartupProbe &)
{
    // A remote address goes to the desktop's browser: none is started here.
    class NoBrowser : public Platform::DesktopServices
    {
    public:
        bool openUrl(const QByteArray &) override { return true; }
    } noBrowser;
    // Remembers the current services because the replacement is a local object. They must be put
    // back before the function returns, or the process would keep a pointer to a destroyed object.
    Platform::DesktopServices *previous = &Platform::desktopServices();
    Platform::setDesktopServices(&noBrowser);
    // Made after the replacement, so that a view passing an address on to the desktop reaches
    // NoBrowser and opens nothing.
    AmbrelWebView documentationView;
    documentationView.setHtml(QStringLiteral("<p>probe</p>"),
                              QUrl::fromLocalFile(installDirectory() + QStringLiteral("/html/")));
    // typeof gives "undefined" for a name that does not exist instead of raising an error, so the
    // same script works with and without the object. The base address in the installation's html
    // folder is what makes this text count as documentation.
    const bool documentation = documentationView.page()
                                       ->mainFrame()
                                       ->evaluateJavaScript(QStringLiteral("typeof ambrel"))
                                       .toString()
                               == QLatin1String("object");
    // Text with a remote base neither shows nor runs its scripts here.
    AmbrelWebView remoteView;
    remoteView.setHtml(QStringLiteral("<p>remote</p><script>document.title = 'ran';</script>"),
                       QUrl(QStringLiteral("http://127.0.0.1:1/")));
    QWebFrame *frame = remoteView.page()->mainFrame();
    // Looks for two signs, the title set by the script and the text itself. Either one is enough
    // to show that remote content got through.
    const bool network = frame->evaluateJavaScript(QStringLiteral("document.title")).toString()
                                 == QLatin1String("ran")
                         || frame->toPlainText().contains(QLatin1String("remote"));
    Platform::setDesktopServices(previous);
    // The failure text shows both values as numbers, for example "documentation 1, network 1" if
    // the remote text was shown too. The table expects the same result in both states, so the rule
    // belongs to the view and not to start-up.
    return documentation && !network
                   ? QStringLiteral("documentation pages only")
                   : QStringLiteral("documentation %1, network %2").arg(documentation).arg(network);
}

// The open dialogs' place of the open editors, with one editor open.
QString openDialogPlaces(StartupProbe &probe)
{
    // The editor is given a name and loads nothing, so the file need not exist. It has to stay
    // alive while the entries are asked for, since open editors are what is listed.
    CodeEdit editor;
    editor.setFileName(Path(probe.file(QStringLiteral("opened.c"))));
    const QList<MatchData> entries = Service<VirtualPlaces>::get().entries(
            VirtualLocation(VirtualLocation::OpenFiles, QString()));
    // The expected text is "opened.c", so an entry shows the file name without its folder.
    return entries.isEmpty() ? QStringLiteral("nothing") : entries.first().text;
}

// The property rows' choice popup for a class with two choices.
QString propertyRowChoices(StartupProbe &)
{
    PropertyClass choices(QStringLiteral("probe_device"),
                          QStringLiteral("Probe"),
                          QStringLiteral("Device"),
                          QStringLiteral("Device"),
                          QString(),
                          QStringLiteral("Probe"),
                          PropertyClass::Enumeration,
                          {QStringLiteral("NWF401CE"), QStringLiteral("NWF402CE")});
    // The widget is made without a parent, so nothing else deletes it and the unique_ptr has to. A
    // null result is expected once the kit has lost its maker of such popups.
    std::unique_ptr<QWidget> popup(KitServices::makeTargetSelection(&choices, nullptr, Qt::Popup));
    return popup ? QString::fromLatin1(popup->metaObject()->className()) : QStringLiteral("none");
}

// The package manager lists what the package service knows, and downloads through the
// downloads window.
QString packageManager(StartupProbe &)
{
    if (packageSystem) {
        const QString folder = packageSystem->packagesRoot() + QStringLiteral("/packages");
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/managed_package.xml"));
        if (!file.open(QIODevice::WriteOnly))
            return QStringLiteral("no packages folder");
        file.write("<packages><package name=\"managed\" version=\"1.0\"/></packages>\n");
        file.close();
        packageSystem->refresh(false);
        // Removed before the dialog is made, so the dialog must list what the last refresh found
        // instead of reading the folder itself.
        file.remove();
    }
    // The dialog is made in both states, so it must also cope with a missing package system. It
    // then lists nothing and the row gives "none".
    PackageManagerDialog dialog;
    const bool listed = dialog.listView()->findPackageItem(QStringLiteral("managed"));
    const bool downloads = dynamic_cast<DownloadsWindow *>(Service<DownloadService>::registered());
    // A second refresh, with the file gone, takes the package out of the list again so that it
    // does not stay behind for later use.
    if (packageSystem)
        packageSystem->refresh(false);
    return listed && downloads ? QStringLiteral("lists installed packages")
                               : QStringLiteral("none");
}

// A stop that the main window reports reaches the display windows: a shown one rebuilds.
QString displayWindowEvents(StartupProbe &)
{
    // Counts rebuilds by overriding the function that a stop is supposed to call, so no real
    // display is needed.
    class StopCounter : public DisplayWindow
    {
    public:
        void update() override { ++updates; }
        int updates = 0;
    };
    StopCounter window;
    // Lets the window count as visible without appearing on the screen. Visibility matters because
    // a shown window is the one that rebuilds.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    // Showing the window can rebuild it too. Resetting the count here leaves just the effect of
    // the reported stop: 1 when it arrives, 0 when nobody passes it on.
    window.updates = 0;
    Service<DebugWindowEvents>::get().targetStopped();
    return QString::number(window.updates);
}

// The memory segments of a project whose memory map file names one.
QString projectMemoryMap(StartupProbe &probe)
{
    ProjectSystem *system = ProjectSystem::instance();
    if (!system)
        return QStringLiteral("none");
    // The map file's path is made of three parts that the service has to join: the folder of the
    // project file, the project directory "app" and the file name, which gives map/app/board.xml.
    QDir().mkpath(probe.file(QStringLiteral("map/app")));
    writeBytes(probe.file(QStringLiteral("map/app/board.xml")),
               "<Root><MemorySegment name=\"RAM\" start=\"0x20000000\" size=\"0x8000\"/></Root>");
    auto solution = std::make_unique<ProjectElement>("solution");
    solution->setLoadedFrom(Path(probe.file(QStringLiteral("map/board.qvProject"))));
    ProjectElement *app = ProjectTree::add(solution.get(), "project", QStringLiteral("App"));
    // The directory is set in Common and the file name in Debug. Asking for Debug below must
    // therefore combine the inherited value with its own.
    ProjectTree::configuration(app, QStringLiteral("Common"))
            ->setProperty(QStringLiteral("project_directory"), QStringLiteral("app"));
    ProjectTree::configuration(app, QStringLiteral("Debug"))
            ->setProperty(QStringLiteral("linker_memory_map_file"), QStringLiteral("board.xml"));
    system->setSolution(std::move(solution));
    AddressRangeList map;
    // A true result with an empty list counts as none too, which also protects at(0) below.
    if (!Service<ProjectMemoryMap>::get().segments(app, QStringLiteral("Debug"), map)
        || map.isEmpty())
        return QStringLiteral("none");
    return QString::fromUtf8(map.at(0).name);
}

// The main window's port hands the debugger windows the active project's built file from this
// provider, which reads an ELF file and keeps it while the file is unchanged.
QString builtExecutable(StartupProbe &)
{
    auto *executables
            = dynamic_cast<ProjectExecutables *>(Service<LoadedExecutables>::registered());
    if (!executables)
        return QStringLiteral("none");
    // A small ELF file without debug information reads quickly.
    const QString elf = QStandardPaths::findExecutable(QStringLiteral("true"));
    ExecutableFile *file = executables->fileAt(elf);
    Path path;
    if (file)
        file->filePath(path);
    // Without an active project the provider has none.
    return file && path == Path(elf) && executables->fileAt(elf) == file
                           && !Service<LoadedExecutables>::get().executableFile(false)
                   ? QStringLiteral("the active project's ELF file")
                   : QStringLiteral("not read");
}

// The position in this table is the row number that the test uses for its folder, so moving rows
// is harmless. The third text is expected while the environment runs and the fourth after it has
// stopped.
const ServiceRow serviceRows[] = {
        {"environment settings", settingsObject, "made", "none"},
        {"trace switches", traceSwitches, "2", "0"},
        {"GUI messages in the widget kit", kitMessage, "Probe", ""},
        {"GUI messages in classes made by name", classTextsByName, "Probe flag", ""},
        {"layout memory of dialogs and lists", rememberedLayout, "kept", "not kept"},
        {"system macros", systemMacros, "the user's folder", "none"},
        {"project system", projectSystem, "StandardProjectSystem", "none"},
        {"history stores across runs", historyAcrossRuns, "1 entries", "0 entries"},
        {"bookmark file type", bookmarkFileType, "C Source Files", "C Source Files"},
        {"compare document file fields", compareFileField, "FileSelectorComboBox", "QLineEdit"},
        {"XML preprocessor system macros", includeWithSystemMacro, "included", "not included"},
        {"active configuration",
         activeConfigurations,
         "builders Debug, dialog Debug",
         "builders Common, dialog Common"},
        {"property editor dialogs", propertyEditorDialog, "StringEditor", "no dialog"},
        {"solution loading log", solutionLoadingRows, "a group row", "nothing"},
        {"link button drag", linkButtonDrag, "bookmark drag", "nothing"},
        {"desktop bell", desktopBell, "the application's", "the system's"},
        {"code model", codeModel, "the libclang code model", "none"},
        {"editor find dialogs", editorFindDialogs, "the code editor's find dialogs", "none"},
        {"editor syntax checkers", editorSyntaxCheckers, "the XML checker", "none"},
        {"news feed store", feedStore, "made", "none"},
        {"bookmarks window marks", bookmarkMarks, "marked", "not marked"},
        {"file history across runs", fileHistoryAcrossRuns, "kept", "no store"},
        {"downloads", downloads, "the downloads window", "none"},
        {"package service", packageService, "lists installed packages", "none"},
        {"package documentation", packageDocumentation, "Probe - Notes", "none"},
        {"source control", sourceControl, "Git claims a working tree", "none"},
        {"project explorer", projectExplorer, "Shown", "none"},
        {"explorer size columns", explorerSizeColumns, "code and constants", "nothing"},
        {"new files in the explorer", explorerAddsNewFiles, "undoable", "none"},
        {"find in the solution", findInSolution, "the loaded solution", "no solution"},
        {"references and source browser",
         navigation,
         "main.c with its arguments, the windows",
         "no project"},
        {"editor breakpoints", editorBreakpoints, "2 plain", "-1 plain"},
        {"solution opening in the explorer",
         explorerOpensSolutions,
         "Opened with 1 project",
         "none"},
        {"watch window", watchWindow, "probe", "none"},
        {"web view script object",
         webViewScriptObject,
         "documentation pages only",
         "documentation pages only"},
        {"open dialog places", openDialogPlaces, "opened.c", "nothing"},
        {"property row choice popup", propertyRowChoices, "TargetSelectionWidget", "none"},
        {"package manager", packageManager, "lists installed packages", "none"},
        {"project memory map", projectMemoryMap, "RAM", "none"},
        {"debugger display window events", displayWindowEvents, "1", "0"},
        {"built executable", builtExecutable, "the active project's ELF file", "none"},
        {"explorer source control", explorerSourceControl, "Git, Clean, then Modified", "none"},
};

} // namespace

// Groups the table-driven test with tests that need their own options, several starts or user
// input. Qt Test runs the private slots in the order of their declaration; they share the
// temporary folder, so each uses its own file names.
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
    void servicesAreLiveAfterStartAndWithdrawnAfterStop_data();
    void servicesAreLiveAfterStartAndWithdrawnAfterStop();
    void compareDocumentFieldsTakeTypedNames();
    void makesSettingsWithTheOptionTable();
    void dialogsRememberTheirGeometry();
    void damagedSettingsFileIsReported();
    void aSettingsFolderThatCannotBeWrittenIsReported();
    void solutionLoadingReportsIntoTheMainBuildLog();
    void textLogFindRunsTheFindDialog();
    void registersAWorkingCodeModel();
    void editorsDimWhatTheCodeModelSkips();
    void scriptMemoryLimitFollowsTheUserSetting();

private:
    // One folder for the whole run. QTemporaryDir removes it with its content when the test object
    // is destroyed.
    QTemporaryDir m_dir;
};

void tst_EnvironmentStartup::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Redirects the user's root folder into the temporary one, so the tests neither read nor
    // change the real settings of the person who runs them.
    qputenv("DREVON_ROOT_USER_DIR", QFile::encodeName(m_dir.filePath(QStringLiteral("user"))));
    // Has to follow the change of the variable, so that a root folder looked up earlier does not
    // stay in use.
    forgetRootUserDirectory();
}

void tst_EnvironmentStartup::cleanup()
{
    // Also runs after a failed check, which leaves a test function early, so the next one does not
    // begin with a running environment. Several tests have stopped it themselves by then, hence
    // stop() must accept being called twice.
    EnvironmentStartup::stop();
}

void tst_EnvironmentStartup::fillsSystemMacrosWithLinuxPaths()
{
    QVERIFY(EnvironmentStartup::start());
    const MacroExpander *expander = MacroExpander::instance();
    // The root set in initTestCase() ends in "user"; the rest is the folder that the program adds
    // below it.
    const QString user = m_dir.filePath(QStringLiteral("user/KORVEL Quillbay/v3"));
    QCOMPARE(expander->systemMacro(QStringLiteral("AmbrelUserDir")), user);
    QCOMPARE(expander->systemMacro(QStringLiteral("PackagesDir")), user + "/packages");
    // The test program lies in <build>/tests/startup: the installation root is
    // one level up.
    const QString install = expander->systemMacro(QStringLiteral("AmbrelDir"));
    // canonicalPath() removes the ".." and resolves links. Without it the two texts could differ
    // for the same folder.
    QCOMPARE(install, QDir(QCoreApplication::applicationDirPath() + "/..").canonicalPath());
    // Checks the whole macro table, so a macro added later is held to the same form: an absolute
    // path with forward slashes.
    for (const QString &path : expander->systemMacros()) {
        QVERIFY2(path.startsWith('/') && !path.contains('\\'), qPrintable(path));
    }
    // Replaces the macro inside a longer text, and what follows it must stay as it is: the result
    // is the user's folder plus "/tools.xml".
    QCOMPARE(expander->replaceSystemMacros(QStringLiteral("$(AmbrelUserDir)/tools.xml")),
             user + "/tools.xml");
}

void tst_EnvironmentStartup::secondCallIsHarmless()
{
    QVERIFY(EnvironmentStartup::start(startOptions(0x2)));
    GUIBuilder *builder = guiBuilder;
    QVERIFY(builder);
    // This message exists in no file. It survives only if the second start keeps the same builder
    // and its table.
    builder->setMessage(QStringLiteral("kept"), QStringLiteral("yes"));
    const auto macros = MacroExpander::instance()->systemMacros();
    // A start while the environment runs reports success but takes over none of the new options:
    // the trace mask checked below stays 0x2 although 0x1 is asked for here.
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
    // Closed before the start so that the buffered text is on disk when the file is read.
    out.close();
    QVERIFY(EnvironmentStartup::start(startOptions(0, {file})));
    // No texts are passed in, so both come from the messages whose keys are this name plus .page
    // and .short.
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
    // The text breaks off inside the closing tag, so the file cannot be parsed as XML.
    out.write("<messages><message key=\"a\">text</messa");
    out.close();
    // Start-up goes on after a damaged file. The result tells that something was reported, while
    // isStarted() tells whether the environment runs.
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
    // The macro gives edition the value pro, so the first condition holds and the second does not.
    // One item must be left in the menu, Save, and the conditions themselves must be gone.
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
    // The options would be ignored while the environment runs, so the second part needs a stop
    // first.
    EnvironmentStartup::stop();

    options.guiDescriptionFile = m_dir.filePath(QStringLiteral("missing-gui.xml"));
    // A missing description is reported by name, like a damaged message file, and gives exactly
    // one error.
    QVERIFY(!EnvironmentStartup::start(options));
    QCOMPARE(EnvironmentStartup::errors().size(), 1);
    QVERIFY(EnvironmentStartup::errors().first().contains(QStringLiteral("missing-gui.xml")));
}

void tst_EnvironmentStartup::servicesAreLiveAfterStartAndWithdrawnAfterStop_data()
{
    QTest::addColumn<int>("row");
    // Passes the index instead of the row, because a column's type has to be known to Qt's
    // meta-type system. The size is taken from the array, so a new row needs no change here.
    for (int i = 0; i < int(std::size(serviceRows)); ++i)
        QTest::newRow(serviceRows[i].service) << i;
}

void tst_EnvironmentStartup::servicesAreLiveAfterStartAndWithdrawnAfterStop()
{
    QFETCH(int, row);
    const ServiceRow &service = serviceRows[row];
    // Row 0 works in rows/0, row 1 in rows/1 and so on. Settings saved by one row cannot influence
    // the next.
    StartupProbe probe(m_dir.filePath(QStringLiteral("rows/%1").arg(row)));
    // A true result is required, so a row also fails when start-up reports an error that has
    // nothing to do with its service.
    QVERIFY(probe.start());
    QCOMPARE(service.observe(probe), QString::fromUtf8(service.afterStart));
    // The same function and probe are used again after this stop, so a difference between the two
    // texts comes from the environment and not from the setup.
    EnvironmentStartup::stop();
    QCOMPARE(service.observe(probe), QString::fromUtf8(service.afterStop));
}

void tst_EnvironmentStartup::compareDocumentFieldsTakeTypedNames()
{
    QVERIFY(EnvironmentStartup::start());
    const QString file = m_dir.filePath(QStringLiteral("compared.txt"));
    QVERIFY(writeBytes(file, "x\ny\n"));
    DiffDocument document;
    document.resize(600, 400);
    document.show();
    document.activateWindow();
    // Key events and focus changes need an active window. Without this wait the focus checks below
    // could fail by chance.
    QVERIFY(QTest::qWaitForWindowActive(&document));
    QLineEdit *left = OutputServices::fileSelectorLineEdit(document.leftSelector());
    QLineEdit *right = OutputServices::fileSelectorLineEdit(document.rightSelector());
    QVERIFY(left && right);
    QCOMPARE(left->placeholderText(), QStringLiteral("First file"));
    const auto typeAndReturn = [&](QLineEdit *edit) {
        QTest::keyClicks(edit, file);
        // The offscreen platform activates every window it shows, the floating list of matches
        // too; a desktop leaves that list inactive and the keys with the field.
        QApplication::setActiveWindow(&document);
        // Return confirms the typed name and moves on to the other field, which the two waits
        // below check: left to right, then right back to left.
        QTest::keyClick(edit, Qt::Key_Return);
    };
    left->setFocus();
    typeAndReturn(left);
    QTRY_VERIFY(right->hasFocus());
    typeAndReturn(right);
    QTRY_VERIFY(left->hasFocus());
    QCOMPARE(document.leftFileName(), file);
    QCOMPARE(document.rightFileName(), file);
    // Splitting "x\ny\n" at the line ends gives a third, empty line after the last one. Both sides
    // name the same file, so the status must say identical.
    QCOMPARE(document.display()->leftLines(), (QStringList{"x", "y", ""}));
    QCOMPARE(document.display()->statusLabel()->text(), QStringLiteral("Files are identical"));
}

void tst_EnvironmentStartup::makesSettingsWithTheOptionTable()
{
    EnvironmentStartup::Options options;
    options.settingsDirectory = m_dir.filePath(QStringLiteral("table"));
    // Switches off writing while the settings object is made as usual. Saving below must then
    // leave no file behind.
    options.savingEnabled = false;
    QVERIFY(EnvironmentStartup::start(options));
    QVERIFY(environmentSettings);
    QVERIFY(!environmentSettings->isSavingEnabled());
    QVERIFY(environmentSettings->option(EnvironmentOption::UserSettings));
    // The order of the stores is fixed: number 0 holds the options and number 1 the window layout.
    // Other tests look for windows.xml by that division.
    QCOMPARE(environmentSettings->store(0)->file().toString(),
             options.settingsDirectory + "/environment.xml");
    QCOMPARE(environmentSettings->store(1)->file().toString(),
             options.settingsDirectory + "/windows.xml");
    QCOMPARE(FileTypeRegistry::instance().typeName(QStringLiteral("c")),
             QStringLiteral("C Source Files"));
    environmentSettings->setUserSetting(QStringLiteral("a"), QStringLiteral("1"));
    environmentSettings->saveSettings();
    // A setting was changed before the save, so the missing file is due to the switch and not to a
    // lack of changes.
    QVERIFY(!QFile::exists(options.settingsDirectory + "/environment.xml"));
    EnvironmentStartup::stop();
    QVERIFY(!environmentSettings);
}

void tst_EnvironmentStartup::dialogsRememberTheirGeometry()
{
    EnvironmentStartup::Options options;
    options.settingsDirectory = m_dir.filePath(QStringLiteral("geometry"));
    QVERIFY(EnvironmentStartup::start(options));
    // Differs in position and size from the dialog's default of 200 by 100, so the default cannot
    // pass for a remembered geometry.
    const QRect placed(40, 50, 320, 210);
    {
        AmbrelDialog dialog(nullptr, "find-dialog", false, "find-dialog", QSize(200, 100));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.setGeometry(placed);
        // The dialog is closed and destroyed inside the block, before the settings are saved. The
        // geometry must have reached the settings by then.
        dialog.accept();
    }
    QVERIFY(environmentSettings->saveSettings());
    EnvironmentStartup::stop();

    QFile windows(options.settingsDirectory + "/windows.xml");
    QVERIFY(windows.open(QIODevice::ReadOnly));
    // Reads the file itself to show that the value went into the layout file and not just into
    // memory.
    QVERIFY(windows.readAll().contains("Environment/find-dialog/Geometry"));

    QVERIFY(EnvironmentStartup::start(options));
    // The second dialog has the same name and is not shown. Its geometry must therefore be
    // restored while it is being made.
    AmbrelDialog again(nullptr, "find-dialog", false, "find-dialog", QSize(200, 100));
    QCOMPARE(again.geometry(), placed);
}

void tst_EnvironmentStartup::aSettingsFolderThatCannotBeWrittenIsReported()
{
    // Below a file: no user, root included, can make the folder.
    const QString plain = m_dir.filePath(QStringLiteral("plain"));
    QFile file(plain);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    EnvironmentStartup::Options options;
    options.settingsDirectory = plain + "/settings";
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!EnvironmentStartup::start(options));
    // Guards against a start that waits or retries for long on a folder that cannot be made. The
    // limit of 20 seconds is generous so that a slow machine does not fail it.
    QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
    // Filters the list because other errors may be reported as well. The comparison then demands
    // this message exactly once, with the folder in it.
    const QStringList said = EnvironmentStartup::errors().filter("cannot be saved");
    QCOMPARE(said,
             QStringList(QStringLiteral("The settings cannot be saved: the folder %1 is not "
                                        "writable, so the window layout and the options of "
                                        "this session will not be kept")
                                 .arg(options.settingsDirectory)));
}

void tst_EnvironmentStartup::damagedSettingsFileIsReported()
{
    const QString directory = m_dir.filePath(QStringLiteral("damaged"));
    QVERIFY(QDir().mkpath(directory));
    QFile file(directory + "/windows.xml");
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Ends in the middle of a tag, so the stored layout cannot be read.
    file.write("<settings><setting name=");
    file.close();
    EnvironmentStartup::Options options;
    options.settingsDirectory = directory;
    QVERIFY(!EnvironmentStartup::start(options));
    QCOMPARE(EnvironmentStartup::errors().size(), 1);
    QVERIFY(EnvironmentStartup::errors().first().contains("windows.xml"));
    // The unreadable file must still exist under another name, so that saving new settings does
    // not destroy what the user had.
    QVERIFY(QFile::exists(directory + "/windows.xml.damaged"));
    QVERIFY(environmentSettings);
}

void tst_EnvironmentStartup::solutionLoadingReportsIntoTheMainBuildLog()
{
    QVERIFY(EnvironmentStartup::start());
    {
        // Without a main build log the steps show nothing, and the messages are still kept.
        AmbrelProjectLoadProgress progress;
        // No main window is registered at this point, so the calls must work without a log.
        progress.beginGroup(QStringLiteral("Opening"), 0);
        progress.reportMessage(QStringLiteral("kept"));
        progress.setProgress(1, 2);
        progress.endGroup();
        QCOMPARE(progress.messages(), QStringList{QStringLiteral("kept")});
    }

    BuildLog log;
    BuildLogWindow window;
    window.log = &log;
    Service<MainWindowInterface>::Registration registration(&window);
    {
        AmbrelProjectLoadProgress progress;
        progress.beginGroup(QStringLiteral("Opening solution"), 0);
        // The level 1 places this group below the one opened with level 0. The checks below find
        // it as the first child of that row.
        progress.beginGroup(QStringLiteral("Mapping project App"), 1);
        progress.reportMessage(QStringLiteral("imported lib.qvProject"));
        progress.endGroup();
        // The nested group is closed, so the progress applies to the outer one again: 1 of 3
        // steps, which the two step counts below confirm.
        progress.setProgress(1, 3);
        auto *outer = static_cast<BuildLogItem *>(log.listView()->firstChild());
        QVERIFY(outer);
        QCOMPARE(outer->message(), QStringLiteral("Opening solution"));
        QCOMPARE(outer->stepTotal(), 3);
        QCOMPARE(outer->stepsDone(), 1);
        auto *nested = static_cast<BuildLogItem *>(outer->firstChild());
        QVERIFY(nested);
        QCOMPARE(nested->message(), QStringLiteral("Mapping project App"));
        // The reported message appears as a child of the group that was open at that moment.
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
    EnvironmentStartup::stop();
    QVERIFY(!Service<ProjectLoadLog>::registered());
}

void tst_EnvironmentStartup::textLogFindRunsTheFindDialog()
{
    TextLogWidget unstarted;
    // Without the environment the view has no find dialog and nothing happens.
    unstarted.find();

    QVERIFY(EnvironmentStartup::start());
    TextLogWidget view;
    view.appendLines({"first line", "the needle is here", "last"});
    QString title;
    QTimer poll;
    poll.setInterval(5);
    // find() blocks in a modal dialog, so the timer plays the user from within the dialog's event
    // loop.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<FindDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before the dialog is used, so that a further tick does not enter this function
        // again while the search runs.
        poll.stop();
        title = dialog->windowTitle();
        // Typed in capitals while the text has small letters, so the match below shows that this
        // search ignores case.
        dialog->comboBox()->setCurrentText(QStringLiteral("NEEDLE"));
        dialog->findNext();
        dialog->reject();
    });
    poll.start();
    view.find();
    QVERIFY(title.contains(QLatin1String("Find")));
    // "the " takes four characters, so the match starts at column 4 and, being six characters
    // long, ends at 10. Lines count from 0, and the match is in the second.
    QCOMPARE(view.selectionStart().line, 1);
    QCOMPARE(view.selectionStart().column, 4);
    QCOMPARE(view.selectionEnd().column, 10);
    const EnvironmentPropertyValue *history
            = environmentSettings->option(EnvironmentOption::FindHistory);
    // The term keeps the user's spelling and comes first in the history. value(0) gives an empty
    // text if the history is empty, so that case fails the comparison instead of reading beyond
    // the list.
    QCOMPARE(history->toStringList().value(0), QString("NEEDLE"));
}

void tst_EnvironmentStartup::scriptMemoryLimitFollowsTheUserSetting()
{
    const qint64 machine = ESContext::defaultMemoryLimit();
    // The default depends on the machine but must be at least 256 MiB, that is 268435456 bytes.
    // The value is kept to recognise the default again below.
    QVERIFY(machine >= qint64(256) << 20);
    EnvironmentStartup::Options options;
    options.settingsDirectory = m_dir.filePath(QStringLiteral("memory"));
    QVERIFY(EnvironmentStartup::start(options));
    QCOMPARE(ESContext::defaultMemoryLimit(), machine);

    environmentSettings->setUserSetting(QStringLiteral("JavaScriptMemoryLimit"),
                                        QStringLiteral("48"));
    // The setting counts in MiB: 48 shifted left by 20 is 50331648 bytes. It takes effect at once,
    // without a restart.
    QCOMPARE(ESContext::defaultMemoryLimit(), qint64(48) << 20);
    ESContext context;
    context.initialise();
    // A new context must take over the limit in force, not just report it as the default for
    // others.
    QCOMPARE(context.memoryLimit(), qint64(48) << 20);
    // A value that is no size leaves the machine's default.
    environmentSettings->setUserSetting(QStringLiteral("JavaScriptMemoryLimit"),
                                        QStringLiteral("lots"));
    QCOMPARE(ESContext::defaultMemoryLimit(), machine);

    environmentSettings->setUserSetting(QStringLiteral("JavaScriptMemoryLimit"),
                                        QStringLiteral("64"));
    // The setting still says 64 when the environment stops. The limit must go back to the
    // machine's value, so it may not outlive the settings it came from.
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
    // Shared with the model, which fills the list after indexFile() has returned. Both sides can
    // hold it for as long as they need it.
    auto symbols = std::make_shared<CodeModelSymbols>();
    model->indexFile({}, {source}, false, false, false, QString(), symbols, nullptr);
    // Runs the event loop until the index is ready. Reading the list before that could find it
    // empty.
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
    // 255 would draw skipped text at full strength, and the dimming tested here would not be
    // visible.
    QVERIFY(editor.skippedTextAlpha() != 255);
    // The first refresh asks, a later one takes the answer once it is there (and the one after
    // that would ask again).
    bool taken = false;
    // The condition is evaluated repeatedly. Once it has been true, the flag keeps
    // refreshSkippedRanges() from being called again, which would begin another request.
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

// Creates a QApplication and not just a core application, because the tests make and show widgets.
QTEST_MAIN(tst_EnvironmentStartup)
#include "tst_environmentstartup.moc"
