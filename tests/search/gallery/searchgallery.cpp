// Shows each search window with realistic content and writes one PNG per window into the
// folder given as the first argument (default: search-gallery): the find dialog with its
// options, the insert menu, quick open on a small firmware project and at the computer's
// volumes, the go-to-method popup, the project template chooser, and the code editor's find bar
// and find dialogs on a C header. Runs offscreen unless a display is asked for.

#include "codemodel/codemodelrecords.h"
#include "editors/codeedit.h"
#include "editors/codeeditfindincrementaldialog.h"
#include "foundation/findinterface.h"
#include "foundation/findparameters.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "foundation/xml/xmlelement.h"
#include "output/textlogwidget.h"
#include "projects/projecttemplates.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "propertyeditors/fileselectorcombobox.h"
#include "search/choicenarrowingwidget.h"
#include "search/codeeditfinddialog.h"
#include "search/finddialog.h"
#include "search/findfilesdialog.h"
#include "search/findstringcombobox.h"
#include "search/findwindow.h"
#include "search/methodmatcher.h"
#include "search/quickopendialog.h"
#include "search/templatematchiterator.h"
#include "search/virtualplaces.h"
#include "widgets/ambrellineedit.h"
#include "widgets/disclosurepanel.h"
#include "widgets/disclosurewidget.h"
#include "widgets/searchbox.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

QString outputDir;
int failures = 0;

void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

void save(QWidget *widget, const QString &name)
{
    settle();
    const QString path = outputDir + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!widget->grab().save(path)) {
        QTextStream(stderr) << "cannot write " << path << "\n";
        ++failures;
    }
}

void writeFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        ++failures;
}

// A build log's worth of lines to search in.
class LogTarget : public FindInterface
{
public:
    LogTarget()
    {
        view.appendLines({"arm-none-eabi-gcc -c src/main.c -o build/main.o",
                          "src/sensor.c:42:9: warning: unused variable 'raw' [-Wunused-variable]",
                          "arm-none-eabi-ld build/main.o build/sensor.o -o firmware.elf"});
    }
    bool find(const QRegExp &expression, bool backwards, bool wholeWord) override
    {
        return static_cast<FindInterface &>(view).find(expression, backwards, wholeWord);
    }

    TextLogWidget view;
};

void findDialog()
{
    using namespace EnvironmentOption;
    environmentSettings->option(FindHistory)->setStringList({"sensor_read", "uart_init", "TODO"});
    environmentSettings->option(FindMatchCase)->setBool(true);
    environmentSettings->option(FindWholeWord)->setBool(true);
    LogTarget target;
    {
        FindDialog dialog(&target, nullptr, "find-dialog");
        dialog.show();
        save(&dialog, QStringLiteral("find-dialog"));
    }
    environmentSettings->option(FindRegularExpression)->setBool(true);
    FindDialog dialog(&target, nullptr, "find-dialog");
    dialog.comboBox()->setCurrentText(QStringLiteral("warning: .*\\[-W"));
    dialog.extension()->reveal();
    dialog.show();
    save(&dialog, QStringLiteral("find-dialog-options"));

    // The insert menu, grabbed while it runs.
    QTimer::singleShot(300, [] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            save(menu, QStringLiteral("find-insert-menu"));
            menu->close();
        }
    });
    dialog.comboBox()->buttonClicked();
    environmentSettings->option(FindRegularExpression)->setBool(false);
}

void quickOpen(const QString &root)
{
    for (const char *name : {"Makefile",
                             "README.md",
                             "linker.ld",
                             "src/main.c",
                             "src/main.h",
                             "src/sensor.c",
                             "src/uart.c",
                             "include/board.h",
                             "include/memmap.h",
                             "tools/flash.sh",
                             "tests/test_main.c"})
        writeFile(root + QStringLiteral("/firmware/") + QString::fromLatin1(name));
    QuickOpenDialog dialog(VirtualLocation::fromDirectory(root + QStringLiteral("/firmware")));
    dialog.resize(420, dialog.height());
    dialog.show();
    save(&dialog, QStringLiteral("quick-open-folder"));
    dialog.searchField()->setText(QStringLiteral("ma"));
    save(&dialog, QStringLiteral("quick-open-narrowed"));
    dialog.searchField()->setText(QStringLiteral("kernel"));
    save(&dialog, QStringLiteral("quick-open-no-match"));
}

// The computer's place on a workstation with a stick, a share and a disc mounted; the
// volumes are given, so that the picture does not depend on the machine that makes it.
class GalleryPlaces : public VirtualPlaces
{
public:
    QList<MatchData> entries(const VirtualLocation &location) const override
    {
        if (location.kind != VirtualLocation::Computer)
            return VirtualPlaces::entries(location);
        return computerPlaceEntries({{QStringLiteral("/"), "ext4"},
                                     {QStringLiteral("/media/alice/FIRMWARE"), "vfat"},
                                     {QStringLiteral("/mnt/builds"), "nfs4"},
                                     {QStringLiteral("/mnt/archive"), "ext4"},
                                     {QStringLiteral("/run/media/alice/TOOLS_2024"), "iso9660"}});
    }
};

void quickOpenComputer()
{
    GalleryPlaces places;
    Service<VirtualPlaces>::Registration registration(&places);
    QuickOpenDialog dialog(VirtualLocation(VirtualLocation::Computer, QString()));
    dialog.resize(420, dialog.height());
    dialog.show();
    save(&dialog, QStringLiteral("quick-open-computer"));
}

void methodChooser()
{
    auto *matcher = new MethodMatcher({{12, "main(void)"},
                                       {40, "sensor_init(struct sensor *)"},
                                       {77, "sensor_read(struct sensor *, uint16_t *)"},
                                       {120, "sensor_calibrate(int)"},
                                       {160, "uart_write(const char *, size_t)"},
                                       {201, "SysTick_Handler(void)"}});
    ChoiceNarrowingWidget chooser(matcher, nullptr, "method-chooser", Qt::WindowFlags(), true);
    chooser.searchField()->description = QStringLiteral("Search Methods");
    chooser.resize(360, chooser.height());
    chooser.show();
    chooser.refreshMatches(true);
    save(&chooser, QStringLiteral("method-chooser"));
    chooser.searchField()->setText(QStringLiteral("Sensor"));
    save(&chooser, QStringLiteral("method-chooser-narrowed"));
}

void templateChooser()
{
    XMLElement executable("project");
    executable.setAttribute("description", "A program for a Cortex-M board");
    XMLElement library("project");
    library.setAttribute("description", "A static library");
    XMLElement externally("project");
    externally.setAttribute("description", "A program built by its own Makefile");
    ProjectTemplateNodeList table;
    table.add(QStringLiteral("Executable"), &executable);
    table.add(QStringLiteral("Library"), &library);
    table.add(QStringLiteral("Externally Built Executable"), &externally);
    const QStringList names{"Executable", "Library", "Externally Built Executable"};
    ChoiceNarrowingWidget chooser(new TemplateMatchIterator(table, names), nullptr, "templates");
    chooser.searchField()->description = QStringLiteral("Search Project Templates");
    chooser.resize(420, 180);
    chooser.show();
    chooser.searchField()->setText(QStringLiteral("program"));
    save(&chooser, QStringLiteral("template-chooser"));
}

} // namespace

// A real C source in a code editor: the find bar stepping through the matches of a word,
// then the replace dialog over a selection of several lines.
void codeEditFind()
{
    QFile source(QStringLiteral("/usr/include/zlib.h"));
    if (!source.open(QIODevice::ReadOnly))
        return;
    CodeEdit editor;
    editor.resize(900, 560);
    editor.setText(QString::fromUtf8(source.readAll()));
    editor.show();
    editor.setCaretPosition({220, 0});
    settle();
    editor.findIncremental();
    CodeEditFindIncrementalDialog *bar = editor.incrementalFindBar();
    if (!bar)
        return;
    bar->findText()->setText(QStringLiteral("deflate"));
    settle();
    QPixmap picture = editor.grab();
    {
        // The bar is a popup window of its own; draw it where it stands over the editor.
        QPainter painter(&picture);
        painter.drawPixmap(editor.mapFromGlobal(bar->pos()), bar->grab());
    }
    const QString path = outputDir + QStringLiteral("/code-edit-find-bar.png");
    if (!picture.save(path))
        ++failures;
    bar->close();
    settle();

    editor.setSelection({{230, 0}, {236, 10}});
    CodeEditFindDialog dialog(&editor, true, &editor);
    dialog.findComboBox()->setCurrentText(QStringLiteral("strm"));
    dialog.show();
    save(&dialog, QStringLiteral("code-edit-replace-dialog"));
    CodeEditFindDialog findDialog(&editor, false, &editor);
    findDialog.show();
    save(&findDialog, QStringLiteral("code-edit-find-dialog"));
}

// The find window over this project's own search sources, then refined, and the find-in-files
// dialog with its options for a folder search.
void findInFiles()
{
    FindWindow window;
    window.resize(900, 640);
    window.show();
    FindParameters request;
    request.context = FindWindow::FolderAndSubfolders;
    request.folder = QStringLiteral(AMBREL_SOURCE_DIR "/src/search");
    request.findText = QStringLiteral("FindParameters");
    request.flags = FindParameters::MatchCase | FindParameters::WholeWords;
    request.fileTypes = QStringLiteral("*.cpp, *.h");
    QEventLoop loop;
    QObject::connect(&window, &FindWindow::findFinished, &loop, &QEventLoop::quit);
    window.startFind(request);
    if (window.isBusy())
        loop.exec();
    save(&window, QStringLiteral("find-window"));
    window.refineField()->lineEdit->setText(QStringLiteral("flags"));
    save(&window, QStringLiteral("find-window-refined"));
    window.refineField()->lineEdit->setText(QStringLiteral("no such text"));
    save(&window, QStringLiteral("find-window-no-match"));

    // A file on which the expression needs too much work, beside one that matches.
    QTemporaryDir slow;
    QFile table(slow.filePath(QStringLiteral("generated_table.c")));
    QFile plain(slow.filePath(QStringLiteral("sensor.c")));
    if (table.open(QIODevice::WriteOnly) && plain.open(QIODevice::WriteOnly)) {
        table.write("static const char table[] =\n" + QByteArray(5000, 'a') + "!\n");
        plain.write("int sensor_count;\nint sensor_read(void);\n");
        table.close();
        plain.close();
    }
    request.context = FindWindow::Folder;
    request.folder = slow.path();
    request.findText = QStringLiteral("^(\\w+\\s?)+;?$");
    request.flags = FindParameters::RegularExpression | FindParameters::Greedy;
    request.fileTypes = QStringLiteral("*.c");
    window.refineField()->lineEdit->setText(QString());
    window.startFind(request);
    if (window.isBusy())
        loop.exec();
    save(&window, QStringLiteral("find-window-too-much-work"));

    FindFilesDialog dialog(&window);
    dialog.findCombo()->setCurrentText(QStringLiteral("readSettings"));
    dialog.contextCombo()->setCurrentIndex(FindWindow::FolderAndSubfolders);
    dialog.folderSelector()->setText(QStringLiteral("/home/user/firmware/src"));
    dialog.show();
    save(&dialog, QStringLiteral("find-files-dialog"));
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    outputDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("search-gallery");
    if (!QDir().mkpath(outputDir)) {
        QTextStream(stderr) << "cannot make " << outputDir << "\n";
        return 1;
    }
    QTemporaryDir work;
    if (!work.isValid())
        return 1;
    EnvironmentSettings settings(Path(work.filePath(QStringLiteral("environment.xml"))),
                                 Path(work.filePath(QStringLiteral("windows.xml"))));
    environmentSettings = &settings;
    settings.makeOptionTable();

    findDialog();
    quickOpen(QDir(work.path()).canonicalPath());
    quickOpenComputer();
    methodChooser();
    templateChooser();
    codeEditFind();
    findInFiles();
    environmentSettings = nullptr;
    return failures == 0 ? 0 : 1;
}
