// The code editor's context menu, inspected as built (buildTextMenu) rather than run: the word
// the shared entries carry, the entries that depend on the word, the solution, the debugger
// and the file, the options submenu, and what closing the menu puts back.

#include "../projects/projecttree.h"
#include "editcore/builtinhighlighters.h"
#include "editcore/textfilecoding.h"
#include "editors/codeedit.h"
#include "editors/editorfinddialogs.h"
#include "editors/editormainwindow.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "menutexts.h"
#include "monospacefont.h"
#include "projects/standardprojectsystem.h"
#include "properties/ambrelaction.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "properties/propertyclass.h"
#include "properties/userdirectories.h"
#include "search/codeeditfinddialog.h"
#include "search/projectchooser.h"
#include "startup/environmentstartup.h"
#include "temporaryoptiontable.h"
#include "testregistry.h"
#include "widgetimage.h"
#include "widgets/ambrellistbox.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/ambrelslider.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/matchlistboxitem.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QPainter>
#include <QPointer>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <map>
#include <memory>

// Builds the context menu without running it and walks the resulting QMenu tree, finding entries
// by exact text or by the numbered actions of a test window. MenuFixture registers that window as
// a service before its editor exists, and each test sets the caret, file, solution or debugger
// state before calling buildTextMenu, since the menu reflects the state at that moment. Entries
// are triggered and sliders moved directly, and the effect is read from the editor, the option
// table or the window. A newly built menu replaces the previous one, so pointers into an old menu
// must not be used after a rebuild or closeTextMenu. One test runs in the started environment
// instead, with its own options and code model.
class tst_CodeEditMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void wordArguments_data();
    void wordArguments();
    void entriesFollowTheWindowState();
    void addFileToProjectWithASolution();
    void optionsSubmenu();
    void lineEndingsFollowTheFile_data();
    void lineEndingsFollowTheFile();
    void shownOverASource();
    void inTheAssembledEnvironment();
};

namespace {

// The main window's action table: an action per number, made on first use, whose menu text
// takes the argument ("Entry 139 "word""); the files added to projects are kept.
class MenuWindow : public NullEditorMainWindow
{
public:
    // Mutable because the const look-up creates actions on demand. The map owns them, and they
    // outlive the menus that show them.
    mutable std::map<int, std::unique_ptr<AmbrelAction>> table;
    QStringList added;

    // The same number gives the same action for the window's lifetime, which lets the fixture
    // recognise an entry by its pointer. Asking for a number no menu has used simply creates an
    // action that is in none.
    AmbrelAction *action(int number) const override
    {
        std::unique_ptr<AmbrelAction> &slot = table[number];
        if (!slot) {
            const QString text = QStringLiteral("Entry %1").arg(number);
            // The placeholder follows the number directly. With a word the text reads "Entry 139 "
            // and the quoted word; with an empty argument it closes up to "Entry 139".
            slot = std::make_unique<AmbrelAction>(
                    text,
                    QIcon(),
                    text + QStringLiteral("%1"),
                    QKeySequence(),
                    nullptr,
                    QByteArray("entry-" + QByteArray::number(number)).constData());
        }
        return slot.get();
    }
    // Keeps project and file name in one string, such as "Firmware board.c", and reports success
    // without touching any project.
    bool addFileToProject(const QString &project, const Path &file) override
    {
        added += project + QLatin1Char(' ') + file.fileName();
        return true;
    }
};

// The state can be changed between two menu builds. The tests use 0 for idle, 2 for running and 3
// for stopped.
class DebuggingWindow : public NullMainWindowInterface
{
public:
    int state = 0;
    int debugState() const override { return state; }
};

const char *const menuSource = "#include \"board.h\"\n"
                               "\n"
                               "void initialise_peripherals(void)\n"
                               "{\n"
                               "    uart_init(UART0, 115200);\n"
                               "    gpio_set_direction(LED_PIN,   GPIO_OUTPUT);\n"
                               "}\n";

// The member order matters: the window is registered before the editor is built. Destruction runs
// the other way, so the editor goes first and the window is unregistered before it dies.
struct MenuFixture
{
    MenuWindow window;
    Service<EditorMainWindow>::Registration registration{&window};
    CodeEdit editor;

    MenuFixture()
    {
        editor.setFont(monospaceFont());
        editor.setText(QString::fromLatin1(menuSource));
        editor.resize(700, 300);
    }
    QString argument(int number) const { return window.action(number)->textArgument(); }
    // Looks at the menu's direct entries only, so an entry inside a submenu has to be asked of
    // that submenu.
    bool shows(const QMenu *menu, int number) const
    {
        return menu->actions().contains(window.action(number)->qAction());
    }
};

// Finds a direct submenu by its full text, mnemonic ampersand included. The result is null both
// when no entry matches and when the matching entry opens no menu.
QMenu *submenu(const QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action->menu();
    }
    return nullptr;
}

QAction *entry(const QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Returns the texts in menu order. Comparing with a one-element list therefore also proves that
// nothing else is checked.
QStringList checkedTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        if (action->isChecked())
            texts += action->text();
    }
    return texts;
}

} // namespace

void tst_CodeEditMenu::initTestCase()
{
    // Runs once before the first test. optionsSubmenu relies on there being at least one
    // registered language.
    registerBuiltInHighlighters();
}

void tst_CodeEditMenu::cleanup()
{
    CodeEdit::resetSharedState();
}

void tst_CodeEditMenu::wordArguments_data()
{
    // The selection from one point (line, column) to another; equal points: the caret alone.
    QTest::addColumn<QPoint>("from");
    // The points hold the line in x and the column in y, the reverse of screen coordinates.
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QString>("simplified");
    QTest::addColumn<QString>("plain");

    // The caret in a long word: its first 20 characters and "...", quoted.
    QTest::newRow("long word") << QPoint(2, 9) << QPoint(2, 9) << "\"initialise_periphera...\""
                               << "\"initialise_periphera...\"";
    // Column 6 is inside "uart_init", which starts at column 4, so the whole word is taken from a
    // caret in its middle.
    QTest::newRow("short word") << QPoint(4, 6) << QPoint(4, 6) << "\"uart_init\""
                                << "\"uart_init\"";
    // A selection on one line is taken as it is; the simplified form closes up its blanks
    // (and here gets short enough to show whole).
    QTest::newRow("selection with blanks")
            << QPoint(5, 23) << QPoint(5, 45) << "\"LED_PIN, GPIO_OUTPUT\""
            << "\"LED_PIN,   GPIO_OUTP...\"";
    // On an empty line there is no word.
    QTest::newRow("empty line") << QPoint(1, 0) << QPoint(1, 0) << QString() << QString();
}

void tst_CodeEditMenu::wordArguments()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QString, simplified);
    QFETCH(QString, plain);
    MenuFixture f;
    // The caret goes to the end point first. When both points are equal no selection is set, and
    // the word has to come from the caret alone.
    f.editor.setCaretPosition({to.x(), to.y()});
    if (from != to)
        f.editor.setSelection(CodeEditSelection({from.x(), from.y()}, {to.x(), to.y()}));
    AmbrelPopupMenu *menu = f.editor.buildTextMenu();
    QVERIFY(menu);
    QCOMPARE(f.editor.openContextMenu(), menu);
    QCOMPARE(menu->parent(), &f.editor);
    // These five actions take the form with closed-up blanks, the next four the text as selected.
    // Only the row with the blanks can tell the two apart: its 22 characters are cut to 20, while
    // the simplified 20 fit whole.
    for (int number : {385, 384, 383, 30, 410})
        QCOMPARE(f.argument(number), simplified);
    for (int number : {139, 32, 31, 33})
        QCOMPARE(f.argument(number), plain);
    if (!plain.isEmpty())
        QCOMPARE(f.window.action(139)->qAction()->text(), QStringLiteral("Entry 139 ") + plain);

    // The word's entries only with a word.
    QMenu *extras = submenu(menu, QStringLiteral("Find E&xtras"));
    // An empty argument must leave the submenu out altogether, not offer it with a blank word.
    QCOMPARE(extras != nullptr, !plain.isEmpty());
    QCOMPARE(f.shows(menu, 139), !plain.isEmpty());
    QCOMPARE(f.shows(menu, 384), !simplified.isEmpty());
    QCOMPARE(f.shows(menu, 410), !simplified.isEmpty());
    if (extras) {
        QVERIFY(f.shows(extras, 33));
        QVERIFY(f.shows(extras, 31));
        QVERIFY(f.shows(extras, 32));
    }
    // Always there.
    for (int number : {399, 238, 41, 48, 55})
        QVERIFY2(f.shows(menu, number), qPrintable(QString::number(number)));
    QVERIFY(entry(menu, QStringLiteral("Compare To Dis&k Copy")));
    // No solution is open: nothing to add the file to.
    QVERIFY(!submenu(menu, QStringLiteral("&Add File to Project")));

    // Closing takes the word off every entry and forgets the menu.
    const QPointer<AmbrelPopupMenu> gone(menu);
    // The guarded pointer is null right after the call, so the menu is destroyed at once and not
    // when events are next served.
    f.editor.closeTextMenu();
    QVERIFY(!gone);
    QVERIFY(!f.editor.openContextMenu());
    // The actions belong to the window and survive the menu, so a word left on them would show
    // wherever else they appear.
    for (int number : {385, 384, 383, 30, 410, 139, 32, 31, 33})
        QCOMPARE(f.argument(number), QString());
    QCOMPARE(f.window.action(139)->qAction()->text(), QStringLiteral("Entry 139"));
}

void tst_CodeEditMenu::entriesFollowTheWindowState()
{
    MenuFixture f;
    DebuggingWindow window;
    // Declared after the window it points to, so it is unregistered first when the test ends.
    Service<MainWindowInterface>::Registration registration(&window);
    // The caret is in "uart_init", so the entries that need a word are possible and their presence
    // depends on the debugger state.
    f.editor.setCaretPosition({4, 6});
    const auto built = [&f] {
        return f.editor.buildTextMenu();
    };

    // Idle: the word's two look-ups and no debugger entries.
    AmbrelPopupMenu *menu = built();
    QVERIFY(f.shows(menu, 384));
    // 384 is offered for a word at any time, while 385 needs a debugger session as well.
    QVERIFY(!f.shows(menu, 385));
    QVERIFY(!f.shows(menu, 375));
    QVERIFY(!entry(menu, QStringLiteral("Go To Disassembly")));
    // Running: the word's debugger entries.
    window.state = 2;
    menu = built();
    for (int number : {385, 384, 410, 387})
        QVERIFY(f.shows(menu, number));
    QVERIFY(!f.shows(menu, 375));
    // The disassembly entry comes with the debugger commands' slot.
    QCOMPARE(entry(menu, QStringLiteral("Go To Disassembly")) != nullptr,
             f.editor.metaObject()->indexOfSlot("locateDisassembly()") >= 0);
    // Stopped: three more.
    window.state = 3;
    menu = built();
    for (int number : {375, 382, 376, 385})
        QVERIFY(f.shows(menu, number));
    // Stopped on an empty line: only the three.
    f.editor.setCaretPosition({1, 0});
    // The debugger is still stopped, but without a word 385 and the disassembly entry drop out.
    // The two conditions work separately.
    menu = built();
    QVERIFY(f.shows(menu, 375));
    QVERIFY(!f.shows(menu, 385));
    QVERIFY(!entry(menu, QStringLiteral("Go To Disassembly")));
    // Building a new menu replaced the old ones: one menu at a time.
    QCOMPARE(f.editor.findChildren<AmbrelPopupMenu *>(QStringLiteral("code-edit-context-menu"))
                     .size(),
             1);
    f.editor.closeTextMenu();
}

void tst_CodeEditMenu::addFileToProjectWithASolution()
{
    MenuFixture f;
    CodeEditFindDialogs dialogs;
    Service<EditorFindDialogs>::Registration chooserRegistration(&dialogs);
    QTemporaryDir dir;
    // Only the name is set. The file is never written, because the entry needs a name to hand over
    // and not the contents.
    f.editor.setFileName(Path(dir.filePath(QStringLiteral("board.c"))));

    StandardProjectSystem system;
    auto solution = std::make_unique<ProjectElement>("solution");
    solution->setLoadedFrom(Path(dir.filePath(QStringLiteral("boards.qvProject"))));
    ProjectTree::add(solution.get(), "project", QStringLiteral("Firmware"));
    ProjectTree::add(solution.get(), "project", QStringLiteral("Bootloader"));
    // The tree passes to the project system here, complete with both projects, and the indexes are
    // rebuilt once it is in place.
    system.setSolution(std::move(solution));
    system.rebuildIndexes();

    AmbrelPopupMenu *menu = f.editor.buildTextMenu();
    QMenu *projects = submenu(menu, QStringLiteral("&Add File to Project"));
    QVERIFY(projects);
    auto *chooser = projects->findChild<ProjectChooser *>();
    QVERIFY(chooser);
    // One row for each of the two projects.
    QCOMPARE(chooser->listBox()->count(), 2);
    // Choosing a row adds the editor's file to that project.
    const auto *row = dynamic_cast<MatchListBoxItem *>(chooser->listBox()->item(0));
    QVERIFY(row);
    // The name is read from the row, so the test does not depend on how the chooser sorts. It is
    // copied before the click and stays valid whatever becomes of the row.
    const QString chosen = row->match().name;
    chooser->itemClicked(chooser->listBox()->item(0));
    // Comparing the whole list shows that one click adds the file once, and to the chosen project
    // only.
    QCOMPARE(f.window.added, QStringList{chosen + QStringLiteral(" board.c")});
    f.editor.closeTextMenu();
}

void tst_CodeEditMenu::optionsSubmenu()
{
    TemporaryOptionTable environment;
    // Set before the menu is built, so the formatting submenu has a known style to check.
    environment.settings->option(EnvironmentOption::FormatterStyle)
            ->setValue(QStringLiteral("GNU"));
    MenuFixture f;
    f.editor.setTabSize(4);
    AmbrelPopupMenu *menu = f.editor.buildTextMenu();
    QMenu *options = submenu(menu, QStringLiteral("Option&s"));
    QVERIFY(options);
    QVERIFY(f.shows(options, 92));
    QVERIFY(f.shows(options, 117));

    // The text size slider sets the size at once.
    QMenu *textSize = submenu(options, QStringLiteral("&Text Size"));
    QVERIFY(textSize);
    auto *sizeSlider = textSize->findChild<AmbrelSlider *>()->slider;
    QCOMPARE(sizeSlider->minimum(), 6);
    QCOMPARE(sizeSlider->maximum(), 36);
    QCOMPARE(sizeSlider->value(), f.editor.editorFont().pointSize());
    // Setting the value emits the slider's signal within the call, so the editor has the new size
    // on the next line without an event loop.
    sizeSlider->setValue(20);
    QCOMPARE(f.editor.editorFont().pointSize(), 20);
    QMenu *tabSize = submenu(options, QStringLiteral("Ta&b Size"));
    QVERIFY(tabSize);
    auto *tabSlider = tabSize->findChild<AmbrelSlider *>()->slider;
    // The slider starts from the 4 set above, and moving it to 8 must reach the editor's model.
    QCOMPARE(tabSlider->value(), 4);
    QCOMPARE(tabSlider->maximum(), 16);
    tabSlider->setValue(8);
    QCOMPARE(f.editor.model().tabSize(), 8);

    // The formatter's styles, the current one checked; choosing one stores it.
    QMenu *formatting = submenu(options, QStringLiteral("Code &Formatting"));
    QVERIFY(formatting);
    QCOMPARE(checkedTexts(formatting), QStringList{QStringLiteral("GNU")});
    // Triggering acts as a click would, though the menu was never opened. The choice goes to the
    // option table and not to the editor.
    entry(formatting, QStringLiteral("WebKit"))->trigger();
    QCOMPARE(environment.settings->option(EnvironmentOption::FormatterStyle)->effectiveText(),
             QStringLiteral("WebKit"));

    // The codecs, the editor's checked; choosing one sets it.
    QMenu *encoding = submenu(options, QStringLiteral("Text Encoding"));
    QVERIFY(encoding);
    // Compares names and order with the editor's own list, so a missing, extra or moved codec
    // fails.
    QCOMPARE(menuTexts(*encoding), CodeEdit::textCodecNames(false, false));
    entry(encoding, QStringLiteral("UTF-8"))->trigger();
    QCOMPARE(f.editor.codecName(), QStringLiteral("UTF-8"));

    // Highlighting: "None" and one entry per language, the editor's checked.
    const QStringList languages = CodeEdit::registeredHighlighterNames();
    QVERIFY(!languages.isEmpty());
    {
        QMenu *highlighting = submenu(options, QStringLiteral("Syntax &Highlighting"));
        QVERIFY(highlighting);
        QCOMPARE(menuTexts(*highlighting), QStringList{QStringLiteral("&None")} + languages);
        entry(highlighting, languages.first())->trigger();
        QCOMPARE(f.editor.syntaxHighlighter(), CodeEdit::highlighterFor(languages.first()));
        // The mark is read from a rebuilt menu, to show that it comes from the editor's
        // highlighter and not from the click. Closing destroys the old menu, so its submenu
        // pointers must not be used from here on.
        f.editor.closeTextMenu();
        menu = f.editor.buildTextMenu();
        highlighting = submenu(submenu(menu, QStringLiteral("Option&s")),
                               QStringLiteral("Syntax &Highlighting"));
        QCOMPARE(checkedTexts(highlighting), QStringList{languages.first()});
        // Choosing this leaves the editor with a null highlighter.
        entry(highlighting, QStringLiteral("&None"))->trigger();
        QVERIFY(!f.editor.syntaxHighlighter());
    }
    f.editor.closeTextMenu();
}

void tst_CodeEditMenu::lineEndingsFollowTheFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("checked");
    // The tab belongs to the entry's text: QMenu puts what follows it in the shortcut column, and
    // look-ups must include it.
    QTest::newRow("CR LF file") << QByteArray("a\r\nb\r\n") << "&Windows\t(CR+LF)";
    QTest::newRow("LF file") << QByteArray("a\nb\n") << "&Unix\t(LF)";
    QTest::newRow("CR file") << QByteArray("a\rb\r") << "&OS-9\t(CR)";
}

void tst_CodeEditMenu::lineEndingsFollowTheFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, checked);
    MenuFixture f;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lines.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing flushes the buffered bytes, so the editor loads the complete file.
    file.close();
    QVERIFY(f.editor.load(Path(path), QString()));
    // Each call builds a new context menu, which makes the submenu returned by the call before it
    // invalid.
    const auto endings = [&f] {
        QMenu *options = submenu(f.editor.buildTextMenu(), QStringLiteral("Option&s"));
        return submenu(options, QStringLiteral("Line &Endings"));
    };
    QMenu *menu = endings();
    // The same three kinds are offered in the same order for each file; only the mark differs.
    QCOMPARE(menuTexts(*menu), (QStringList{"&Windows\t(CR+LF)", "&Unix\t(LF)", "&OS-9\t(CR)"}));
    QCOMPARE(checkedTexts(menu), QStringList{checked});
    // Choosing another kind makes it the editor's.
    entry(menu, QStringLiteral("&Unix\t(LF)"))->trigger();
    // For the LF file this chooses the kind it already has, and the setting must stay as it is.
    QCOMPARE(f.editor.lineEnding(), int(TextFileCoding::Lf));
    QCOMPARE(checkedTexts(endings()), QStringList{QStringLiteral("&Unix\t(LF)")});
    f.editor.closeTextMenu();
}

void tst_CodeEditMenu::shownOverASource()
{
    // The menu as a user sees it, over a C source, for a look at the PNG.
    MenuFixture f;
    DebuggingWindow window;
    // Stopped, with the caret in a word, brings both the word's entries and the debugger's into
    // the picture.
    window.state = 3;
    Service<MainWindowInterface>::Registration registration(&window);
    f.editor.setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
    f.editor.move(0, 0);
    f.editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.editor));
    f.editor.setCaretPosition({2, 9});
    AmbrelPopupMenu *menu = f.editor.buildTextMenu();
    // popup returns at once, where exec would wait for a choice. The offset of 200 and 60 is used
    // again below to place the menu's image over the editor's.
    menu->popup(f.editor.mapToGlobal(QPoint(200, 60)));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    const QImage editorImage = grab(&f.editor);
    const QImage menuImage = grab(menu);
    // The canvas grows when the menu reaches past the editor. With an editor of 700 by 300, that
    // is a menu wider than 500 or taller than 240.
    QImage shot(std::max(editorImage.width(), 200 + menuImage.width()),
                std::max(editorImage.height(), 60 + menuImage.height()),
                QImage::Format_RGB32);
    shot.fill(Qt::white);
    QPainter painter(&shot);
    painter.drawImage(0, 0, editorImage);
    painter.drawImage(200, 60, menuImage);
    // The painter has to let go of the image before it is saved.
    painter.end();
    QVERIFY(shot.save(QDir::current().filePath(QStringLiteral("codeedit-contextmenu.png"))));
    // A menu higher than ten lines of its font cannot be an empty frame.
    QVERIFY(menuImage.height() > 10 * QFontMetrics(menu->font()).height());
    // The options submenu with its sliders and choosers.
    QMenu *options = submenu(menu, QStringLiteral("Option&s"));
    QVERIFY(options);
    options->popup(menu->mapToGlobal(QPoint(menu->width(), 0)));
    QVERIFY(QTest::qWaitForWindowExposed(options));
    QVERIFY(grab(options).save(
            QDir::current().filePath(QStringLiteral("codeedit-contextmenu-options.png"))));
    QMenu *textSize = submenu(options, QStringLiteral("&Text Size"));
    textSize->popup(options->mapToGlobal(QPoint(options->width(), 0)));
    QVERIFY(QTest::qWaitForWindowExposed(textSize));
    QVERIFY(grab(textSize).save(
            QDir::current().filePath(QStringLiteral("codeedit-contextmenu-textsize.png"))));
    // The menus close from the innermost outwards, before the editor discards the whole tree.
    textSize->close();
    options->close();
    menu->close();
    f.editor.closeTextMenu();
}

void tst_CodeEditMenu::inTheAssembledEnvironment()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Kept so that the process gets its own user directory back when the test is done.
    const QByteArray savedRoot = qgetenv("DREVON_ROOT_USER_DIR");
    qputenv("DREVON_ROOT_USER_DIR", QFile::encodeName(dir.filePath(QStringLiteral("user"))));
    // Makes the changed variable count: a root worked out earlier would otherwise stay in use. It
    // has to happen before the start.
    forgetRootUserDirectory();
    QVERIFY(EnvironmentStartup::start());
    {
        // The inner block destroys the editor before the environment stops.
        CodeEdit editor;
        editor.setText(QString::fromLatin1(menuSource));
        editor.setCaretPosition({4, 6});
        AmbrelPopupMenu *menu = editor.buildTextMenu();
        // The toggles of the options submenu are the environment's options, with their texts.
        QMenu *options = submenu(menu, QStringLiteral("Option&s"));
        QVERIFY(options);
        QStringList toggles;
        for (int position : EnvironmentOption::editorContextToggles)
            toggles += environmentSettings->option(position)->propertyClass()->shortText();
        // The expected texts come from the options' own short texts, so renaming an option needs
        // no change here.
        const QStringList texts = menuTexts(*options);
        for (const QString &toggle : toggles)
            QVERIFY2(texts.contains(toggle), qPrintable(toggle));
        // Relies on virtual space being the first of the context toggles. Another order in that
        // list would compare the wrong option.
        QAction *virtualSpace = entry(options, toggles.first());
        QCOMPARE(virtualSpace->isChecked(),
                 environmentSettings->option(EnvironmentOption::EditorVirtualSpace)->toBool());
        // The registered code model offers the navigation submenus.
        QVERIFY(submenu(menu, QStringLiteral("Go to &Function")));
        QVERIFY(submenu(menu, QStringLiteral("Go to &Included File")));
        // The language list of the environment.
        QVERIFY(submenu(options, QStringLiteral("Syntax &Highlighting")));
        editor.closeTextMenu();
    }
    EnvironmentStartup::stop();
    qputenv("DREVON_ROOT_USER_DIR", savedRoot);
    // Forgets the root again, so that later look-ups do not lead into the temporary directory,
    // which is removed when this function returns.
    forgetRootUserDirectory();
}

QTEST_MAIN(tst_CodeEditMenu)
#include "tst_codeeditmenu.moc"
