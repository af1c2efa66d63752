// Shows each search window with realistic content and writes one PNG per window into the
// folder given as the first argument (default: search-gallery): the find dialog with its
// options, the insert menu, quick open on a small firmware project and at the computer's
// volumes, the go-to-method popup, the project template chooser, and the code editor's find bar
// and find dialogs on a C header, and on a small firmware project parsed by libclang the source
// browser, go to symbol, the references window and the outlines of code, memory maps, device
// trees and documentation markup. Runs offscreen unless a display is asked for.

#include "clangcodemodel/clangcodemodel.h"
#include "codemodel/codemodelrecords.h"
#include "compat/q3listview.h"
#include "editcore/codebufferposition.h"
#include "editors/codeedit.h"
#include "editors/codeeditfindincrementaldialog.h"
#include "editors/editormainwindow.h"
#include "foundation/findinterface.h"
#include "foundation/findparameters.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "foundation/xml/xmlelement.h"
#include "output/bookmark.h"
#include "output/buildlog.h"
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
#include "search/gotosymboldialog.h"
#include "search/methodmatcher.h"
#include "search/navigationservices.h"
#include "search/outlinewindow.h"
#include "search/quickopendialog.h"
#include "search/referenceswindow.h"
#include "search/sourcebrowserwindow.h"
#include "search/templatematchiterator.h"
#include "search/virtualplaces.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistbox.h"
#include "widgets/ambrellistview.h"
#include "widgets/disclosurepanel.h"
#include "widgets/disclosurewidget.h"
#include "widgets/searchbox.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// Set by main() before the first picture, without a slash at the end; save() adds it.
QString outputDir;
// Counts what went wrong. The gallery goes on after a failure to write the remaining pictures, and
// main() turns the count into the exit code.
int failures = 0;

// Handling one event can post others, such as a layout followed by a repaint, so a single round
// may leave a window half drawn.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// The widget is drawn straight into a picture, so this works without a display and when another
// window covers it.
void save(QWidget *widget, const QString &name)
{
    settle();
    const QString path = outputDir + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!widget->grab().save(path)) {
        QTextStream(stderr) << "cannot write " << path << "\n";
        ++failures;
    }
}

// Opening for writing is enough to create the file. It stays empty, since quick open is shown with
// names and not with contents. The folders come first because QFile does not make them.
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
        // Called through the interface, so that it reaches the view's implementation of the same
        // function.
        return static_cast<FindInterface &>(view).find(expression, backwards, wholeWord);
    }

    TextLogWidget view;
};

// Takes the dialog once with its plain options and once with regular expressions and the options
// panel open. The settings are written before each dialog is made.
void findDialog()
{
    using namespace EnvironmentOption;
    environmentSettings->option(FindHistory)->setStringList({"sensor_read", "uart_init", "TODO"});
    environmentSettings->option(FindMatchCase)->setBool(true);
    environmentSettings->option(FindWholeWord)->setBool(true);
    // Declared before both dialogs, so it is destroyed after them.
    LogTarget target;
    {
        // The inner block destroys this dialog before a second one of the same name is made.
        FindDialog dialog(&target, nullptr, "find-dialog");
        dialog.show();
        save(&dialog, QStringLiteral("find-dialog"));
    }
    environmentSettings->option(FindRegularExpression)->setBool(true);
    FindDialog dialog(&target, nullptr, "find-dialog");
    // After C++ unescaping the expression reads warning: .*\[-W. It fits the second line of the
    // log target, from "warning:" up to the "[-W" of the compiler option.
    dialog.comboBox()->setCurrentText(QStringLiteral("warning: .*\\[-W"));
    dialog.extension()->reveal();
    dialog.show();
    save(&dialog, QStringLiteral("find-dialog-options"));

    // The insert menu, grabbed while it runs.
    QTimer::singleShot(300, [] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            save(menu, QStringLiteral("find-insert-menu"));
            // Closing the menu ends its event loop and lets buttonClicked() return.
            menu->close();
        }
    });
    dialog.comboBox()->buttonClicked();
    // The settings are shared by the whole run, so the expression mode is switched off again for
    // the windows that follow.
    environmentSettings->option(FindRegularExpression)->setBool(false);
}

// Builds a project tree of empty files below the given folder and shows quick open on it three
// times: unfiltered, narrowed by "ma", and with a text that finds nothing.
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
    // Only the width is fixed; the height stays as the dialog chose it.
    dialog.resize(420, dialog.height());
    dialog.show();
    save(&dialog, QStringLiteral("quick-open-folder"));
    dialog.searchField()->setText(QStringLiteral("ma"));
    save(&dialog, QStringLiteral("quick-open-narrowed"));
    // No file of the project has this word in its name, which gives the picture of an empty
    // result.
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
        // Only the computer's place is replaced; other places are listed as usual.
        if (location.kind != VirtualLocation::Computer)
            return VirtualPlaces::entries(location);
        // The made-up volumes, each a mount point with its file system type, pass through the same
        // function that builds the entries, so the picture shows its real naming and choice.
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
    // Stands between the places and the dialog, so at the end the dialog goes first, then the
    // registration, then the object it points to.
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
    // Typed with a capital although the names are in lower case, so the picture also shows how
    // narrowing treats case.
    chooser.searchField()->setText(QStringLiteral("Sensor"));
    save(&chooser, QStringLiteral("method-chooser-narrowed"));
}

// The table is given the addresses of the three elements, which live in this function. They are
// declared before the table and the chooser and so outlive both.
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
    // None of the three names contains this word, but two of the descriptions do. The picture
    // therefore shows that descriptions are searched too.
    chooser.searchField()->setText(QStringLiteral("program"));
    save(&chooser, QStringLiteral("template-chooser"));
}

} // namespace

// A real C source in a code editor: the find bar stepping through the matches of a word,
// then the replace dialog over a selection of several lines.
void codeEditFind()
{
    QFile source(QStringLiteral("/usr/include/zlib.h"));
    // A machine without this header gets no editor pictures, and that does not count as a failure.
    if (!source.open(QIODevice::ReadOnly))
        return;
    CodeEdit editor;
    editor.resize(900, 560);
    editor.setText(QString::fromUtf8(source.readAll()));
    editor.show();
    editor.setCaretPosition({220, 0});
    // Lets the editor appear and scroll to the caret before the bar is opened over it.
    settle();
    editor.findIncremental();
    CodeEditFindIncrementalDialog *bar = editor.incrementalFindBar();
    if (!bar)
        return;
    bar->findText()->setText(QStringLiteral("deflate"));
    settle();
    // Taken after the word was typed and the events were handled, so the match is already marked
    // in the text.
    QPixmap picture = editor.grab();
    {
        // The bar is a popup window of its own; draw it where it stands over the editor.
        QPainter painter(&picture);
        // The position of a top-level window is in screen coordinates. With the editor's contents
        // at 100,100 and the bar at 700,110, it is drawn at 600,10. The block around this ends the
        // painter before the picture is saved.
        painter.drawPixmap(editor.mapFromGlobal(bar->pos()), bar->grab());
    }
    // Written by hand because save() takes one widget, and this picture is put together from two.
    const QString path = outputDir + QStringLiteral("/code-edit-find-bar.png");
    if (!picture.save(path))
        ++failures;
    bar->close();
    settle();

    editor.setSelection({{230, 0}, {236, 10}});
    // The second argument chooses between replacing and only finding; the dialog further down
    // passes false.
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
    // The source folder is joined to the path at compile time, so the sources must still be there
    // when the gallery runs.
    request.folder = QStringLiteral(AMBREL_SOURCE_DIR "/src/search");
    request.findText = QStringLiteral("FindParameters");
    request.flags = FindParameters::MatchCase | FindParameters::WholeWords;
    request.fileTypes = QStringLiteral("*.cpp, *.h");
    QEventLoop loop;
    // Connected before the first search starts, so that an early end is not missed. The same loop
    // and connection serve the second search.
    QObject::connect(&window, &FindWindow::findFinished, &loop, &QEventLoop::quit);
    window.startFind(request);
    // A search that already ended inside startFind() has sent its signal. Entering the loop then
    // would wait for one that never comes.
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
        // The run of 5000 letters can be cut into words in a huge number of ways, and the "!" at
        // the end makes each of them fail.
        table.write("static const char table[] =\n" + QByteArray(5000, 'a') + "!\n");
        // The first line matches the expression below: "int ", "sensor_count", then the semicolon.
        // The second does not, because of its parentheses.
        plain.write("int sensor_count;\nint sensor_read(void);\n");
        // Closing writes the buffered text to disk, where the search will read it.
        table.close();
        plain.close();
    }
    request.context = FindWindow::Folder;
    request.folder = slow.path();
    // A repeated group of repeated letters. Since the space is optional, "aaa" alone can be split
    // in four ways: aaa, a+aa, aa+a and a+a+a. Each further letter doubles the number.
    request.findText = QStringLiteral("^(\\w+\\s?)+;?$");
    request.flags = FindParameters::RegularExpression | FindParameters::Greedy;
    request.fileTypes = QStringLiteral("*.c");
    // The refinement of the first search would otherwise still apply and hide the new results.
    window.refineField()->lineEdit->setText(QString());
    window.startFind(request);
    if (window.isBusy())
        loop.exec();
    save(&window, QStringLiteral("find-window-too-much-work"));

    FindFilesDialog dialog(&window);
    dialog.findCombo()->setCurrentText(QStringLiteral("readSettings"));
    // The enum value is used as the row number, so the rows of the combo box must keep the order
    // of the enum.
    dialog.contextCombo()->setCurrentIndex(FindWindow::FolderAndSubfolders);
    dialog.folderSelector()->setText(QStringLiteral("/home/user/firmware/src"));
    dialog.show();
    save(&dialog, QStringLiteral("find-files-dialog"));
}

// A small firmware project for the navigation windows, parsed by the libclang code model.
class GalleryNavigation : public NavigationServices
{
public:
    // Filled by navigationWindows() before the source browser is shown. The two window pointers
    // below are borrowed and stay null until the windows exist.
    QList<NavigationFile> files;
    ReferencesWindow *references = nullptr;
    SourceBrowserWindow *browser = nullptr;

    bool hasSolution() const override { return true; }
    QList<NavigationFile> activeProjectFiles(bool *hasProject) const override
    {
        // Callers that do not care whether there is a project may pass null.
        if (hasProject)
            *hasProject = true;
        return files;
    }
    ReferencesWindow *referencesWindow() override { return references; }
    SourceBrowserWindow *sourceBrowserWindow() override { return browser; }
    // The gallery shows and sizes its windows itself, so a request to bring one forward does
    // nothing.
    void showWindow(QWidget *window) override { Q_UNUSED(window) }
};

// Opens files in code editors of its own, as the main window would.
class GalleryEditors : public NullEditorMainWindow
{
public:
    // The map owns the editors. They live until the gallery is done with them, even when no window
    // shows them.
    ~GalleryEditors() override { qDeleteAll(editors); }
    // Gives null for a file that has not been opened yet, since a pointer missing from the map
    // comes back as null.
    CodeEdit *findEditor(const Path &file) const override { return editors.value(file.filePath()); }
    // Opens each path once and hands out the same editor afterwards. Line and column are ignored;
    // the callers set the caret themselves.
    CodeEdit *locateTextEditor(const Path &file, int line, int column) override
    {
        Q_UNUSED(line)
        Q_UNUSED(column)
        CodeEdit *editor = editors.value(file.filePath());
        if (!editor) {
            editor = new CodeEdit;
            editor->loadFile(file);
            editors.insert(file.filePath(), editor);
        }
        return editor;
    }
    QMap<QString, CodeEdit *> editors;
};

void writeText(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write counts as a failure too, since a cut-off source would be parsed into something
    // else without further notice.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        ++failures;
}

// Keeps handling events until the condition holds, so that work in the background can report back.
// A condition that already holds returns at once. After 60 seconds it counts the failure itself,
// so callers need not.
bool waitFor(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 60000) {
            ++failures;
            return false;
        }
        // At most 20 milliseconds of events are handled before the condition is asked again.
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Writes a small C project, indexes it, and takes the pictures in an order where later ones build
// on earlier ones: the source browser's index is needed before the references of a symbol can be
// found from one of its rows.
void navigationWindows(const QString &root)
{
    std::unique_ptr<ClangCodeModel> model = ClangCodeModel::create();
    if (!model) {
        QTextStream(stderr) << "no libclang code model\n";
        ++failures;
        return;
    }
    // Each service object is declared before its registration, and the windows come after them
    // all. At the end the windows go first, while the services still stand.
    Service<CodeModel>::Registration modelRegistration(model.get());
    GalleryNavigation navigation;
    Service<NavigationServices>::Registration navigationRegistration(&navigation);
    GalleryEditors editors;
    Service<EditorMainWindow>::Registration editorsRegistration(&editors);

    const QString dir = root + QStringLiteral("/firmware");
    writeText(dir + "/uart.h",
              "#ifndef UART_H\n#define UART_H\n#include <stdint.h>\n\n"
              "#define UART_BAUD 115200\n#define UART_FIFO_SIZE 16\n\n"
              "typedef uint32_t uart_status_t;\n\n"
              "/** The UART's registers. */\n"
              "struct uart_regs {\n    volatile uint32_t data;\n    volatile uint32_t status;\n"
              "    volatile uint32_t control;\n};\n\n"
              "extern unsigned long uart_overruns;\n\n"
              "void uart_init(unsigned long baud);\nvoid uart_init_default(void);\n"
              "int uart_put(char c);\nint uart_get(void);\n#endif\n");
    // The counter uart_overruns is declared in the header, defined here, cleared in one function
    // and incremented in another. This gives the references window several kinds of use across two
    // files.
    writeText(dir + "/uart.c",
              "#include \"uart.h\"\n\n"
              "static struct uart_regs *const uart = (struct uart_regs *)0x40011000;\n"
              "unsigned long uart_overruns;\nstatic char fifo[UART_FIFO_SIZE];\n\n"
              "/** Sets the divider for the baud rate. */\n"
              "void uart_init(unsigned long baud)\n{\n    uart->control = 16000000 / baud;\n"
              "    uart_overruns = 0;\n}\n\n"
              "void uart_init_default(void)\n{\n    uart_init(UART_BAUD);\n}\n\n"
              "int uart_put(char c)\n{\n    if (uart->status & 1) {\n        ++uart_overruns;\n"
              "        return -1;\n    }\n    uart->data = (uint32_t)c;\n    return 0;\n}\n\n"
              "int uart_get(void)\n{\n    return (int)(uart->data & 0xff);\n}\n");
    writeText(dir + "/main.c",
              "#include \"uart.h\"\n\n#define LED_PIN 5\n\n"
              "/** Counts the main loop's rounds. */\n"
              "static unsigned rounds;\nstatic unsigned errors;\n\n"
              "struct sensor {\n    int id;\n    int value;\n};\n\n"
              "/** Reads one sensor, with the UART as its log. */\n"
              "static int sensor_read(struct sensor *sensor, int channel, ...)\n{\n"
              "    sensor->value = channel;\n    return sensor->value;\n}\n\n"
              "int main(void)\n{\n    struct sensor s = {1, 0};\n    uart_init_default();\n"
              "    for (;;) {\n        ++rounds;\n        if (sensor_read(&s, 3) < 0)\n"
              "            ++errors;\n        uart_put('.');\n    }\n}\n");
    for (const char *name : {"uart.h", "uart.c", "main.c"}) {
        NavigationFile file;
        file.path = dir + QLatin1Char('/') + QLatin1String(name);
        file.workingDirectory = dir;
        // The compiler arguments for this one file: relative paths start from the project folder,
        // and the source itself comes last.
        file.arguments = QStringList{QStringLiteral("-working-directory=") + dir, file.path};
        navigation.files << file;
    }

    SourceBrowserWindow browser;
    ReferencesWindow references;
    // The navigation service hands out these pointers, so they are set before anything asks for a
    // window.
    navigation.browser = &browser;
    navigation.references = &references;
    browser.resize(520, 640);
    browser.show();
    browser.update();
    // The pictures after this need the finished index, so a timeout ends the function. waitFor()
    // has already counted it.
    if (!waitFor([&browser] { return browser.state() == SourceBrowserWindow::Indexed; }))
        return;
    save(&browser, QStringLiteral("source-browser"));
    browser.filterBox()->lineEdit->setText(QStringLiteral("uart_init"));
    save(&browser, QStringLiteral("source-browser-filtered"));
    // Emptied before findRow() looks for uart_overruns, a name the text uart_init does not fit.
    browser.filterBox()->lineEdit->clear();

    GotoSymbolDialog symbols(QString(), nullptr, "goto-symbol", Qt::Window);
    symbols.resize(350, 300);
    symbols.show();
    symbols.searchField()->setText(QStringLiteral("uart"));
    save(&symbols, QStringLiteral("goto-symbol"));
    // A parenthesis cannot be part of a C name, so this gives the empty list.
    symbols.searchField()->setText(QStringLiteral("("));
    save(&symbols, QStringLiteral("goto-symbol-no-match"));

    references.resize(760, 420);
    references.show();
    if (SourceBrowserListViewItem *row = browser.findRow(QStringLiteral("uart_overruns"))) {
        // findReferences() takes no argument and works on the current row, so the row must be
        // selected first.
        browser.listView()->setCurrentItem(row);
        browser.findReferences();
        waitFor([&references] { return !references.isSearching(); });
    } else {
        // A missing row means the index is not what it should be. The pictures are still taken, to
        // show what is there.
        ++failures;
    }
    // The new name is only typed in. Nothing sets off the replacement, so the files stay as they
    // were written.
    references.replacementField()->setText(QStringLiteral("uart_overflows"));
    save(&references, QStringLiteral("references-window"));
    // Of the four places that name the variable, only the increment in uart_put() contains this
    // text.
    references.searchBox()->lineEdit->setText(QStringLiteral("++"));
    save(&references, QStringLiteral("references-window-filtered"));

    OutlineWindow outline;
    outline.resize(360, 620);
    outline.show();
    CodeEdit *main = editors.locateTextEditor(Path(dir + "/main.c"), 1, 1);
    // This line lies in the body of main(), so the outline has a function around the caret. The
    // caret is set before the outline is told of the editor.
    main->setCaretPosition(CodeBufferPosition(24, 4));
    outline.codeEditChanged(main);
    // The outline is built some time after the editor is announced; the picture has to wait for
    // the first build.
    waitFor([&outline] { return outline.buildCount() > 0; });
    save(&outline, QStringLiteral("outline-code"));
    outline.previewAction()->trigger();
    waitFor([&outline] { return !outline.isParsePending(); });
    save(&outline, QStringLiteral("outline-code-preview"));
    // Goes back from the preview to the structure, the view the next picture needs.
    outline.structureAction()->trigger();

    // The example data fits together: the segment runs from 0x40000000 to 0x4001ffff, so the group
    // at 0x40011000 lies inside it. The bit fields DIV_Fraction and DIV_Mantissa follow each other
    // as bits 0 to 3 and 4 to 15.
    writeText(dir + "/board.xml",
              "<!DOCTYPE Board_Memory_Definition_File>\n"
              "<Root name=\"STM32\">\n"
              " <!-- peripherals of the example board -->\n"
              " <MemorySegment name=\"Peripherals\" start=\"0x40000000\" size=\"0x20000\">\n"
              "  <RegisterGroup name=\"USART1\" start=\"0x40011000\">\n"
              "   <Register name=\"SR\" start=\"+0x0\" size=\"4\" access=\"ReadOnly\">\n"
              "    <BitField name=\"PE\" start=\"0\" size=\"1\"/>\n"
              "    <BitField name=\"FE\" start=\"1\" size=\"1\"/>\n"
              "    <BitField name=\"RXNE\" start=\"5\" size=\"1\"/>\n"
              "    <BitField name=\"TXE\" start=\"7\" size=\"1\"/>\n"
              "   </Register>\n"
              "   <Register name=\"BRR\" start=\"+0x8\" size=\"4\">\n"
              "    <BitField name=\"DIV_Fraction\" start=\"0\" size=\"4\"/>\n"
              "    <BitField name=\"DIV_Mantissa\" start=\"4\" size=\"12\"/>\n"
              "   </Register>\n"
              "   <Register name=\"GTPR\" start=\"+0x18\" size=\"1\">\n"
              "    <BitField name=\"PSC\" start=\"0\" size=\"8\"/>\n"
              "   </Register>\n"
              "  </RegisterGroup>\n"
              " </MemorySegment>\n"
              "</Root>\n");
    CodeEdit *map = editors.locateTextEditor(Path(dir + "/board.xml"), 1, 1);
    map->setCaretPosition(CodeBufferPosition(11, 4));
    outline.codeEditChanged(map);
    // Walks the top level only; expandAll() after the loop takes care of the levels below.
    for (Q3ListViewItem *row = outline.listView()->firstChild(); row; row = row->nextSibling())
        row->setOpen(true);
    outline.listView()->expandAll();
    save(&outline, QStringLiteral("outline-memory-map"));
    // The register map needs more width than the tree. The size and the view are put back after
    // the picture.
    outline.resize(1040, 520);
    outline.previewAction()->trigger();
    save(&outline, QStringLiteral("outline-register-map"));
    outline.resize(360, 620);
    outline.structureAction()->trigger();

    // The device tree compiler is optional. Without it one picture is missing, with a message but
    // without a failure.
    const QString dtc = QStandardPaths::findExecutable(QStringLiteral("dtc"));
    if (!dtc.isEmpty()) {
        writeText(
                dir + "/board.dts",
                "/dts-v1/;\n/ {\n    model = \"Example board\";\n    compatible = \"acme,board\";\n"
                "    #address-cells = <1>;\n    #size-cells = <1>;\n"
                "    cpus {\n        #address-cells = <1>;\n        #size-cells = <0>;\n"
                "        cpu@0 { compatible = \"arm,cortex-m4\"; reg = <0>; };\n    };\n"
                "    uart0: serial@40011000 {\n        compatible = \"st,stm32-uart\";\n"
                "        reg = <0x40011000 0x400>;\n        status = \"okay\";\n    };\n"
                "    chosen { stdout-path = &uart0; };\n};\n");
        QProcess compiler;
        // Input and output are both device tree source, so the result is the same tree in the
        // compiler's own layout.
        compiler.start(dtc,
                       {"-q",
                        "-I",
                        "dts",
                        "-O",
                        "dts",
                        "-o",
                        dir + "/board.dts_compiled",
                        dir + "/board.dts"});
        compiler.waitForFinished(60000);
        // Takes the outline off the memory map's editor, so that it follows the file named in the
        // next call, which no editor has open.
        outline.codeEditChanged(nullptr);
        outline.setActiveFile(Path(dir + "/board.dts_compiled"));
        outline.listView()->expandAll();
        save(&outline, QStringLiteral("outline-device-tree"));
    } else {
        QTextStream(stderr) << "no dtc: the device-tree outline is not shown\n";
    }

    // Five pages, each begun by a split command. The contents commands "down" and "up" enclose the
    // pages Commands and Options, which come after Reference.
    writeText(dir + "/manual.dg",
              "\\split\n\\title Getting started\n\\section Installing the tools\n"
              "\\task Connect the probe\n\\subsection Windows drivers\n"
              "\\split\n\\title Reference\n\\contents down\n\\split\n\\title Commands\n"
              "\\section Build commands\n\\split\n\\title Options\n\\contents up\n"
              "\\split\n\\title Index\n");
    outline.setActiveFile(Path(dir + "/manual.dg"));
    save(&outline, QStringLiteral("outline-markup"));
}

int main(int argc, char **argv)
{
    // Qt reads this variable when the application object is made, so it has to be set before that.
    // If either variable is present, the choice is left to the user.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    outputDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("search-gallery");
    // An existing folder is fine; this fails only if the folder cannot be made.
    if (!QDir().mkpath(outputDir)) {
        QTextStream(stderr) << "cannot make " << outputDir << "\n";
        return 1;
    }
    // Holds the settings files and the example projects and is removed at the end. It is declared
    // before the settings and so outlives them.
    QTemporaryDir work;
    if (!work.isValid())
        return 1;
    // The settings live in the temporary folder, so the options changed for the pictures never
    // reach the user's own.
    EnvironmentSettings settings(Path(work.filePath(QStringLiteral("environment.xml"))),
                                 Path(work.filePath(QStringLiteral("windows.xml"))));
    environmentSettings = &settings;
    // The options must exist before findDialog() asks for them by name.
    settings.makeOptionTable();

    findDialog();
    // The temporary folder may be reached through a symbolic link; the real path is used for the
    // project shown in quick open.
    quickOpen(QDir(work.path()).canonicalPath());
    quickOpenComputer();
    methodChooser();
    templateChooser();
    codeEditFind();
    findInFiles();
    // Uses the same firmware folder as quickOpen(). The sources of this project lie directly in it
    // and the earlier ones in subfolders, so no file is overwritten.
    navigationWindows(work.path());
    // The global pointer is cleared before the local settings object it points to is destroyed.
    environmentSettings = nullptr;
    // Any number of failures gives exit code 1, so the count cannot overflow the range of an exit
    // code.
    return failures == 0 ? 0 : 1;
}
