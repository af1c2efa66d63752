// Shows the project explorer as the started program shows it: the environment is started with
// EnvironmentStartup::start, a solution with two projects, configurations, folders, a dynamic
// folder and objects built by the real gcc is loaded, and the explorer is written as a PNG into
// the folder given as the first argument (default: explorer-gallery). Runs offscreen unless a
// display is asked for; look at the picture under a real X server with the system's fonts.

#include "compat/q3listview.h"
#include "explorer/cmakelistsdialog.h"
#include "explorer/configurationeditor.h"
#include "explorer/configurationselector.h"
#include "explorer/dtseditdialog.h"
#include "explorer/dynamicfoldereditor.h"
#include "explorer/exploreroptions.h"
#include "explorer/explorerservices.h"
#include "explorer/newfiledialog.h"
#include "explorer/newfolderdialog.h"
#include "explorer/projectdependencyeditor.h"
#include "explorer/projectlistview.h"
#include "explorer/projectselector.h"
#include "explorer/projecttemplatechooserdialog.h"
#include "explorer/projectwindow.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "projects/newfiletemplate.h"
#include "projects/projectelement.h"
#include "projects/projectpropertyvalue.h"
#include "projects/projectsystem.h"
#include "propertyeditors/fileselectorcombobox.h"
#include "startup/environmentstartup.h"
#include "widgets/ambrellineedit.h"
#include "widgets/disclosurepanel.h"
#include "widgets/imagecatalogue.h"
#include "widgets/searchbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <memory>

namespace {

// The parent must not be null. Null strings leave their property unset, which is how files get a
// file name but no name. Returning the new element lets callers chain a setProperty onto it.
ProjectElement *add(ProjectElement *parent,
                    const char *tag,
                    const QString &name = QString(),
                    const QString &fileName = QString())
{
    auto *element = new ProjectElement(tag);
    if (!name.isNull())
        element->setProperty("Name", name);
    if (!fileName.isNull())
        element->setProperty("file_name", fileName);
    parent->addChild(element);
    return element;
}

// Reuses the configuration child if the element already has one of that name, so several values
// for "Common" end up side by side on a single child.
void set(ProjectElement *element,
         const QString &configuration,
         const char *name,
         const QString &value)
{
    ProjectElement *child = element->configuration(configuration);
    if (!child)
        child = add(element, "configuration", configuration);
    child->setProperty(QString::fromLatin1(name), value);
}

// Creates the directories on the way and replaces the content of an existing file; the git part
// below depends on that when it rewrites util.c.
void write(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
}

// Compiles the source into the object the project system names for it.
bool compile(ProjectElement *file, const QString &configuration)
{
    // Asking the query service for the path, instead of making one up, puts the object where
    // anyone else asking the same service will look for it.
    const QString object
            = Service<ExplorerServices::ProjectQueries>::get().outputFile(file, configuration);
    // Has to come before resolvedPath() is read for the gcc arguments below.
    file->resolvePath(configuration);
    if (object.isEmpty())
        return false;
    // gcc does not create the directory of its output file, so it must exist before the compiler
    // runs.
    QDir().mkpath(QFileInfo(object).absolutePath());
    // Blocks until gcc ends. The result is the exit code, or a negative number when gcc cannot be
    // started or crashes, so comparing with 0 covers all the failures. The arguments go over as a
    // list without a shell, so spaces in paths need no quoting.
    return QProcess::execute(QStringLiteral("gcc"),
                             {QStringLiteral("-c"),
                              QStringLiteral("-O1"),
                              file->resolvedPath().filePath(),
                              QStringLiteral("-o"),
                              object})
           == 0;
}

// Handling one event can post others, such as layout and repaint requests after a show or resize,
// so a single pass may leave a half-drawn window. Called before the pictures are taken.
void settle()
{
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
}

} // namespace

// Runs as one script: build the solution, compile it, then show and grab one window after another.
// Failures along the way are collected in saved and built, which together decide the exit code at
// the end.
int main(int argc, char **argv)
{
    // Must happen before the QApplication is constructed, since that is when Qt picks its platform
    // plugin. If either variable is set, the caller's choice stands.
    if (!qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString outputDir
            = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("explorer-gallery");
    QDir().mkpath(outputDir);
    // Holds both the settings and the sample solution, and is deleted with everything in it when
    // main returns. The pictures go to outputDir instead, so they remain.
    QTemporaryDir home;
    EnvironmentStartup::Options options;
    options.settingsDirectory = home.filePath(QStringLiteral("settings"));
    options.savingEnabled = false;
    EnvironmentStartup::start(options);

    const QString root = home.filePath(QStringLiteral("solution"));
    write(root + "/app/main.c",
          "#include <stdio.h>\nstatic const char banner[] = \"hello from the explorer\";\n"
          "int counter = 3;\nint main(void) { puts(banner); return counter; }\n");
    write(root + "/app/util.c",
          "static int table[256];\nint lookup(int i) { return table[i & 255] + i * 7; }\n");
    write(root + "/app/util.h", "int lookup(int i);\n");
    // The two generated sources are never added as elements by hand; the dynamic folder set up
    // further down is pointed at their directory.
    write(root + "/app/generated/registers.c", "const int registers[64] = {1, 2, 3};\n");
    write(root + "/app/generated/vectors.c", "void (*const vectors[16])(void) = {0};\n");
    write(root + "/lib/ring.c",
          "#include <string.h>\nchar ring[1024];\nvoid ring_clear(void) "
          "{ memset(ring, 0, sizeof ring); }\n");
    write(root + "/lib/ring.h", "void ring_clear(void);\n");

    ProjectSystem *system = ProjectSystem::instance();
    auto solution = std::make_unique<ProjectElement>("solution");
    // Kept because solution is moved into the project system later, while top is still needed for
    // the configuration editor.
    ProjectElement *top = solution.get();
    top->setProperty("Name", "Weather Station");
    top->setLoadedFrom(Path(root + "/station.qvProject"));
    top->setProperty("source_control_directory", ".");
    // The inherited configuration is given by name only, so it can be mentioned here although
    // "Tracing" is added a few lines further down.
    add(top, "configuration", "Debug")->setProperty("inherited_configurations", "Tracing");
    add(top, "configuration", "Release");
    add(top, "configuration", "Size Optimised");
    add(top, "configuration", "Tracing")->setProperty("hidden", "Yes");
    add(top, "configuration", "Flash Placement")->setProperty("hidden", "Yes");
    ProjectElement *app = add(top, "project", "Station");
    set(app, "Common", "project_directory", "app");
    ProjectElement *sources = add(app, "folder", "Source Files");
    ProjectElement *main = add(sources, "file", QString(), "main.c");
    // Gets one value for Debug and one for Common, so the tree has options set at both levels on
    // one file. This is also the file selected for the picture and changed for the git one.
    ProjectElement *util = add(sources, "file", QString(), "util.c");
    set(util, "Debug", "c_additional_options", "-O0 -g3");
    set(util, "Common", "c_preprocessor_definitions", "TABLE_SIZE=256");
    ProjectElement *headers = add(app, "folder", "Header Files");
    add(headers, "file", QString(), "util.h");
    // Stays without children here; its files are to come from the dynamic folder.
    ProjectElement *generated = add(app, "folder", "Generated");
    ProjectElement *lib = add(top, "project", "Ring Buffer");
    set(lib, "Common", "project_directory", "lib");
    set(lib, "Common", "project_type", "Library");
    ProjectElement *ring = add(lib, "file", QString(), "ring.c");
    add(lib, "file", QString(), "ring.h");
    // Ownership passes to the project system and solution is null from here on; top, app, lib and
    // the other raw pointers still address the same elements.
    system->setSolution(std::move(solution));
    system->rebuildIndexes();
    // Needs the sources to be on disk already and comes before the files are collected for
    // compiling. The pattern "*.c" fits both registers.c and vectors.c.
    system->setDynamicFolder(generated, root + "/app/generated", "*.c", false, QString());

    // A reference to the live options, not a copy: changes made through it take effect for the
    // explorer, and the source control part below uses it again.
    ExplorerOptions &shown = ExplorerOptions::current();
    shown.showSizes = true;
    shown.optionRows = 2;
    shown.dependencyRows = 2;
    shown.favouriteFilePatterns = QStringList{QStringLiteral("main.c")};
    // The objects are built for the configuration the explorer itself regards as active, so that
    // the sizes it shows belong to files that exist.
    const QString configuration = ProjectWindow::activeConfiguration();
    int built = 0;
    for (ProjectElement *file :
         ProjectSystem::fileElements(app) + ProjectSystem::fileElements(lib)) {
        // The suffix test comes first, so headers are never handed to gcc. A file that fails to
        // compile is simply not counted.
        if (file->fileName().endsWith(QLatin1String(".c")) && compile(file, configuration))
            ++built;
    }
    // The macros only keep the compiler from warning about two unused variables. The signal is
    // emitted by hand, after the objects have been built, so whoever reacts to it can already find
    // them.
    Q_UNUSED(main)
    Q_UNUSED(ring)
    emit system->solutionLoaded();

    ProjectWindow *explorer = ProjectWindow::instance();
    // Follows the changes to the options above, and is called again below when they change a
    // second time.
    explorer->applyColumnOptions();
    explorer->resize(560, 620);
    explorer->show();
    explorer->listView->setColumnWidth(0, 300);
    explorer->listView->expandAll();
    settle();
    explorer->listView->setCurrentItem(ProjectWindow::itemOf(util));
    settle();
    const QString path = outputDir + QStringLiteral("/explorer.png");
    // Starts the running result. The statements for the next pictures put "&& saved" last, so each
    // of those windows is still grabbed and written after an earlier failure; with saved in front,
    // the first failure would skip the rest.
    bool saved = explorer->grab().save(path);

    // The configuration editor, with a new private configuration being named.
    top->updateInheritedConfigurations();
    ConfigurationEditor configurations(top);
    configurations.resize(360, 420);
    configurations.show();
    configurations.listView()->expandAll();
    settle();
    // Called on a window that is already shown and settled, and directly before the grab, so that
    // the picture catches the naming in progress.
    configurations.createPrivateConfiguration();
    settle();
    saved = configurations.grab().save(outputDir + QStringLiteral("/configurations.png")) && saved;

    ProjectDependencyEditor dependencies;
    dependencies.resize(320, 260);
    // The rows are made up for the picture: "Board Support" is not a project of the sample
    // solution.
    dependencies.addRow(QStringLiteral("Ring Buffer"), true, true);
    dependencies.addRow(QStringLiteral("Board Support"), true, false);
    dependencies.addRow(QStringLiteral("Station"), false, false);
    dependencies.show();
    // buildEarlier() takes no argument, so a row has to be current first. Taking the second item,
    // one with another before it, gives the move somewhere to go.
    dependencies.listView()->setCurrentItem(dependencies.listView()->firstChild()->nextSibling());
    dependencies.buildEarlier();
    settle();
    saved = dependencies.grab().save(outputDir + QStringLiteral("/dependencies.png")) && saved;

    ConfigurationSelector configurationChooser;
    // Only the width is fixed; the dialog keeps the height it gave itself. The project chooser is
    // treated the same way.
    configurationChooser.resize(300, configurationChooser.height());
    configurationChooser.show();
    settle();
    saved = configurationChooser.grab().save(outputDir
                                             + QStringLiteral("/configurationchooser.png"))
            && saved;
    ProjectSelector projectChooser;
    projectChooser.resize(300, projectChooser.height());
    projectChooser.show();
    settle();
    saved = projectChooser.grab().save(outputDir + QStringLiteral("/projectchooser.png")) && saved;
    // Adding files: the new folder dialog with its dynamic-folder panel open, the dynamic
    // folder editor on the generated folder, the new file dialog of the CMake command, the
    // CMake lists options and the device-tree editor on a tree compiled by dtc.
    NewFolderDialog newFolder(nullptr);
    newFolder.folderName->setText(QStringLiteral("Drivers"));
    newFolder.extension()->reveal();
    // Just text for the field: the program does not create this directory.
    newFolder.sourceFolder->setText(root + QStringLiteral("/app/drivers"));
    newFolder.filter->setText(QStringLiteral("*.c;*.h"));
    newFolder.recurse->setChecked(true);
    newFolder.show();
    settle();
    saved = newFolder.grab().save(outputDir + QStringLiteral("/newfolder.png")) && saved;

    // Wraps the Generated folder, which was made dynamic above. The editor receives the address of
    // this value, so the value is declared first and outlives it.
    DynamicFolderPropertyValue generatedValue(system->dynamicFolderSourceClass, generated);
    DynamicFolderEditor folderEditor(&generatedValue, nullptr);
    folderEditor.show();
    settle();
    saved = folderEditor.grab().save(outputDir + QStringLiteral("/dynamicfolder.png")) && saved;

    // newFilePixmap() may return null, in which case the template gets an empty pixmap. Both
    // templates are declared before the dialog that is given their addresses, so they are
    // destroyed after it.
    MyNewFileTemplate cTemplate(QStringLiteral("C"),
                                QStringLiteral("C File"),
                                QStringLiteral("Creates a C source file."),
                                QStringLiteral("c"),
                                newFilePixmap() ? *newFilePixmap() : QPixmap());
    MyNewFileTemplate headerTemplate(QStringLiteral("H"),
                                     QStringLiteral("Header File"),
                                     QStringLiteral("Creates a C header file."),
                                     QStringLiteral("h"),
                                     newFilePixmap() ? *newFilePixmap() : QPixmap());
    NewFileDialog newFile(nullptr, ProjectWindow::itemOf(app));
    newFile.addTemplate(&cTemplate);
    newFile.addTemplate(&headerTemplate);
    // Comes after both addTemplate calls, so that the two templates are there when the list is
    // filled.
    newFile.fillTemplates();
    newFile.nameEdit->setText(QStringLiteral("sensor"));
    newFile.show();
    settle();
    saved = newFile.grab().save(outputDir + QStringLiteral("/newfile.png")) && saved;

    CMakeListsDialog cmakeOptions(nullptr,
                                  {QStringLiteral("BOARD_REV=3"), QStringLiteral("USE_RING=1")},
                                  {QStringLiteral("include"), QStringLiteral("../lib")},
                                  {QStringLiteral("-Wall"), QStringLiteral("-Os")});
    cmakeOptions.show();
    settle();
    saved = cmakeOptions.grab().save(outputDir + QStringLiteral("/cmakelists.png")) && saved;

    // Defines the label uart0 and leaves that node "disabled"; the second text given to the editor
    // below refers to the label and sets the status to "okay".
    const QByteArray board = "/dts-v1/;\n/ {\n model = \"Weather Station\";\n"
                             " #address-cells = <1>;\n #size-cells = <1>;\n"
                             " chosen { stdout-path = &uart0; };\n"
                             " memory@80000000 { device_type = \"memory\"; reg = <0x80000000 "
                             "0x4000000>; };\n soc {\n  compatible = \"simple-bus\";\n  ranges;\n"
                             "  uart0: serial@10000000 { compatible = \"ns16550a\"; reg = "
                             "<0x10000000 0x100>; clock-frequency = <3686400>; status = "
                             "\"disabled\"; };\n  i2c1: i2c@10030000 { reg = <0x10030000 0x1000>; "
                             "#address-cells = <1>; #size-cells = <0>;\n   sensor@76 { compatible "
                             "= \"bosch,bme280\"; reg = <0x76>; }; };\n };\n};\n";
    QProcess dtc;
    dtc.start(QStringLiteral("dtc"), {"-q", "-I", "dts", "-O", "dts", "-"});
    // Fallback for a machine without dtc or for a run that fails: the editor then shows the source
    // text as written above.
    QByteArray compiled = board;
    if (dtc.waitForStarted()) {
        dtc.write(board);
        // The final "-" makes dtc read standard input up to its end. Without closing the channel
        // it would go on waiting for input, and waitForFinished() would only return on its
        // timeout.
        dtc.closeWriteChannel();
        dtc.waitForFinished();
        if (dtc.exitCode() == 0)
            compiled = dtc.readAllStandardOutput();
    }
    DTSEditDialog deviceTree(nullptr,
                             QString::fromLatin1(compiled),
                             QStringLiteral("&uart0 { status = \"okay\"; };\n"));
    deviceTree.show();
    // Fills in the search field of the shown dialog, so the picture includes a search for a word
    // that occurs in the tree.
    deviceTree.searchBox->lineEdit->setText(QStringLiteral("uart"));
    settle();
    saved = deviceTree.grab().save(outputDir + QStringLiteral("/devicetree.png")) && saved;

    ProjectTemplateChooserDialog templateChooser(nullptr,
                                                 nullptr,
                                                 QStringLiteral("Blinky"),
                                                 QString(),
                                                 {QStringLiteral("Executable"),
                                                  QStringLiteral("Library"),
                                                  QStringLiteral("Externally Built Executable"),
                                                  QStringLiteral("Staging"),
                                                  QStringLiteral("CMake Project")});
    templateChooser.show();
    settle();
    saved = templateChooser.grab().save(outputDir + QStringLiteral("/templatechooser.png"))
            && saved;

    // The solution under git: one file changed, one never added, the rest clean; the status
    // column and the status icons shown.
    write(root + "/station.qvProject", "<solution/>\n");
    // Runs one git command inside the sample solution. True only if it ended within 120000 ms, two
    // minutes, with exit code 0; a git that cannot be started counts as failure too.
    const auto git = [&root](const QStringList &arguments) {
        QProcess process;
        process.setWorkingDirectory(root);
        process.start(QStringLiteral("git"), arguments);
        return process.waitForFinished(120000) && process.exitCode() == 0;
    };
    // Stops at the first command that fails. Only app and the project file are added, so the files
    // under lib stay untracked. Name and address are passed with -c, so the commit works without a
    // configured git identity and stores none.
    const bool underGit = git({"init", "-q"}) && git({"add", "app", "station.qvProject"})
                          && git({"-c",
                                  "user.name=Gallery",
                                  "-c",
                                  "user.email=gallery@example.invalid",
                                  "commit",
                                  "-q",
                                  "-m",
                                  "station"});
    // Must come after the commit: the table grows from 256 to 512 entries, so the file on disk
    // differs from the committed one and git reports it as modified.
    write(root + "/app/util.c",
          "static int table[512];\nint lookup(int i) { return table[i & 511] + i * 7; }\n");
    // Sizes, option rows and dependency rows are switched off again, leaving the source control
    // display as the subject of this picture. The new values are then applied by
    // applyColumnOptions().
    shown.showSourceControlColumn = true;
    shown.showSourceControlIcons = true;
    shown.showSizes = false;
    shown.optionRows = 0;
    shown.dependencyRows = 0;
    explorer->applyColumnOptions();
    explorer->listView->setColumnWidth(3, 140);
    explorer->discoverSourceControl();
    // Waits for the discovery to finish, handling events so that its results can arrive. Each
    // round sleeps 5 ms and spends up to about 10 ms on events, so 6000 rounds give up after
    // roughly 30 to 90 seconds.
    for (int i = 0; i < 6000 && explorer->purgeAnnouncementPending; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    explorer->listView->expandAll();
    explorer->listView->setCurrentItem(ProjectWindow::itemOf(util));
    settle();
    // Here the conditions stand in front, unlike above: the picture is written only if the
    // repository was set up, the explorer connected to it and the wait ended by itself, not at its
    // limit. Otherwise saved becomes false.
    saved = underGit && explorer->sourceControlConnected && !explorer->purgeAnnouncementPending
            && explorer->grab().save(outputDir + QStringLiteral("/sourcecontrol.png")) && saved;

    QTextStream(stdout) << path << ": " << built << " objects built\n";
    EnvironmentStartup::stop();
    // Success needs every picture and at least four objects. main.c, util.c and ring.c make only
    // three, so at least one source from the dynamic folder must have been found and compiled as
    // well.
    return saved && built >= 4 ? 0 : 1;
}
