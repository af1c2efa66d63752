/*
 * Builds menus, strips, tool bars and panels from one XML description and checks the resulting
 * widgets along with the trace text written on the way. Before each test init() writes the
 * description to a file, loads it into a new builder and creates the commands and edits that the
 * item elements look up by name. The tests then populate containers of their own, and cleanup()
 * takes the global pointers back. Builder, action dictionary, services and trace mask are reached
 * through globals, so a test depends on both steps having run.
 */
#include "foundation/service.h"
#include "guitestsupport.h"
#include "testregistry.h"
#include "tracecapture.h"

#include "compat/q3boxlayout.h"
#include "compat/q3mainwindow.h"
#include "compat/q3popupmenu.h"
#include "compat/q3toolbar.h"
#include "properties/ambrelaction.h"
#include "properties/dropdownaction.h"
#include "properties/guibuilder.h"
#include "properties/multiaction.h"
#include "properties/toolbardecoration.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/fluentpanel.h"
#include "widgets/menutitle.h"
#include "widgets/texticonlabel.h"
#include "widgets/widgetstrip.h"
#include "widgets/widgetstripseparator.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWidgetAction>

#include <memory>

// The main window's tool bar class, as far as the builder tells it by class name.
class AmbrelToolBar : public Q3ToolBar
{
    Q_OBJECT

public:
    using Q3ToolBar::Q3ToolBar;
};

namespace {

// The description every test builds from; it goes through the XML preprocessor (the
// define_macro and if directives).
const char description[] = R"gui(<?xml version="1.0" encoding="UTF-8"?>
<gui>
  <define_macro name="edition" value="pro"/>
  <define_menubar name="MainMenu">
    <menu name="FileMenu"/>
    <menu caption="&amp;Empty"><xitem name="Open"/></menu>
    <menu caption=""><item name="Open"/></menu>
    <menu><item name="Open"/></menu>
    <menu caption="&amp;Edit"><item name="Cut"/><separator/><item name="Paste"/></menu>
    <space width="12"/>
    <item name="Search"/>
  </define_menubar>
  <define_menu name="FileMenu" caption="&amp;File">
    <item name="Open"/>
    <if edition="pro"><item name="Save"/></if>
    <if edition="lite"><item name="Cut"/></if>
    <menu name="FileVCSMenu"/>
  </define_menu>
  <define_menu name="FileVCSMenu" caption="Source Control"><item name="Commit"/></define_menu>
  <define_strip name="Strip">
    <item name="Open"/>
    <space width="0"/><space width="101"/><space width="abc"/><space width="7"/>
    <stretch/>
    <separator/>
    <split/>
    <item name="Filter" stretch="3"/>
    <xcomment><bogus/></xcomment>
    <Xcomment/>
    <dropdown action="Open" menu="Recent" name="OpenRecent" text="Recent" menutext="&amp;Recent"/>
    <dropdown menu="Recent"/>
  </define_strip>
  <define_menu name="Recent"><placeholder caption="(no files)"/></define_menu>
  <define_menu name="Context">
    <title text="Build"/>
    <tip text="Hold Shift for all"/>
    <item name="missing,*Cut,Paste"/>
    <dropdown action="Open" menu="Recent"/>
    <stretch/>
    <space width="5"/>
    <strip><item name="Open"/></strip>
    <template><key> fori </key><expansion>for (|)\n{\n}</expansion></template>
    <template name="Main &amp; more"><expansion>int main()</expansion></template>
    <separator/>
    <item name="nobody"/>
  </define_menu>
  <define_toolbar name="BuildBar" caption="Build" kqb_perspectives="Edit,,Debug">
    <item name="Open"/>
    <separator/>
    <dropdown action="Open" menu="Recent" name="BuildRecent" text="Recent"/>
    <item name="Filter" stretchable="yes"/>
  </define_toolbar>
  <define_panels name="Panels">
    <panel caption="Build">
      <item name="Open" label="yes" big="yes"><item name="Save"/></item>
      <stack><item name="Cut"/></stack>
      <group><item name="Paste"/><item name="Commit"/></group>
      <separator/>
      <item name="Open"/>
    </panel>
    <option><item name="Save"/></option>
  </define_panels>
  <define_menu name="Loop"><item name="Open"/><menu name="Loop"/></define_menu>
</gui>
)gui";

// Separators appear as "-", so one list comparison covers the order, the texts and the separators
// of a menu.
QStringList itemTexts(const QWidget *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

} // namespace

class tst_GUIBuilder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void menuBarMenusAndCaptions();
    void stripSpacesSeparatorsAndDropdowns();
    void contextMenuEntriesAndDiagnostics();
    void templatesExpandIntoTheEditor();
    void perspectiveToolBar();
    void unknownDefinitionLeavesTheWidget();
    void panelsAndOptions();
    void definitionUsingItselfIsRefused();
    void diagnosticsFollowTheTraceSwitches();
    void damagedDescriptionKeepsThePrevious();
    void widgetIsNotPlacedIntoItself();
    void deepNestingIsCutOff();

private:
    // The directory and the trace capture last for the whole run. Members are destroyed in reverse
    // order, so the capture goes before the directory that holds its file.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TraceCapture> m_trace;
    // Builder and owner are made anew for each test, so templates, dropdowns and commands from one
    // test don't reach the next.
    std::unique_ptr<GUIBuilder> m_builder;
    std::unique_ptr<QWidget> m_owner;
    // The two recorders live as long as the test object, so their recordings have to be cleared
    // between tests.
    RecordingMainWindow m_mainWindow;
    RecordingEditor m_editor;
};

void tst_GUIBuilder::initTestCase()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_trace = std::make_unique<TraceCapture>(m_dir->filePath(QStringLiteral("trace.txt")));
}

void tst_GUIBuilder::init()
{
    // Bit 0x1 lets errors through and bit 0x2 warnings. Both are on, since many tests compare the
    // complete trace text.
    traceLevelMask = 0x3;
    m_builder = std::make_unique<GUIBuilder>();
    guiBuilder = m_builder.get();
    const QString file = m_dir->filePath(QStringLiteral("gui.xml"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(description);
    // Closing flushes the text to disk; loadDescription() opens the file by name and would
    // otherwise risk reading an incomplete one.
    out.close();
    QString error;
    QVERIFY2(m_builder->loadDescription(file, &error), qPrintable(error));

    // The commands and widgets the description names.
    m_owner = std::make_unique<QWidget>();
    for (const char *name : {"Open", "Save", "Cut", "Paste", "Commit"}) {
        QPixmap picture(16, 16);
        picture.fill(Qt::blue);
        // The pointer isn't kept because m_owner deletes the action. The last argument is the name
        // that item elements and actionDictionary().find() use, while the text gets a mnemonic, as
        // in "&Open".
        new AmbrelAction(QString::fromLatin1(name),
                         picture,
                         QStringLiteral("&") + QString::fromLatin1(name),
                         QKeySequence(),
                         m_owner.get(),
                         name);
    }
    for (const char *name : {"Search", "Filter"}) {
        auto *edit = new QLineEdit(m_owner.get());
        // registerAction() is given only the object, so the name has to be set before the call.
        edit->setObjectName(QString::fromLatin1(name));
        registerAction(edit);
    }
    m_mainWindow.codeEdit = &m_editor;
    Service<MainWindowInterface>::set(&m_mainWindow);
    Service<PropertiesMainWindow>::set(&m_mainWindow);
    // Drops whatever the setup traced, so that a test sees only its own messages.
    m_trace->take();
}

void tst_GUIBuilder::cleanup()
{
    Service<MainWindowInterface>::reset();
    Service<PropertiesMainWindow>::reset();
    m_editor.calls.clear();
    m_mainWindow.perspectives.clear();
    // A test may have set a local strip as host, and that strip is already destroyed when
    // cleanup() runs.
    setPanelHost(nullptr);
    m_owner.reset();
    m_builder.reset();
    // The global would otherwise keep pointing at the builder just deleted.
    guiBuilder = nullptr;
    traceLevelMask = 0;
}

void tst_GUIBuilder::menuBarMenusAndCaptions()
{
    QMenuBar bar;
    // populate() returns 1 when the definition exists, even if some of its elements are skipped,
    // and 0 when the name is unknown.
    QCOMPARE(m_builder->populate(&bar, "MainMenu"), 1);
    QVERIFY(populatingMenuBar);
    // The empty menu is left out; the menus without a caption are warned about and skipped.
    QCOMPARE(itemTexts(&bar), (QStringList{" &File ", " &Edit "}));
    // One warning comes from caption="" and one from the menu with no caption attribute at all.
    // The "Empty" menu holds nothing but an xitem and disappears without a message.
    QCOMPARE(m_trace->take(),
             QString("warning: Empty menu caption\nwarning: Empty menu caption\n"));

    QMenu *file = bar.actions().at(0)->menu();
    QVERIFY(file);
    QCOMPARE(file->objectName(), QString("FileMenu"));
    QCOMPARE(file->windowTitle(), QString("&File"));
    // The preprocessor kept the "pro" entry and dropped the "lite" one.
    QCOMPARE(itemTexts(file), (QStringList{"&Open", "&Save", "Source Control"}));
    QVERIFY(fileVcsMenu());
    // The menu defined as FileVCSMenu can also be reached through fileVcsMenu(), which has to
    // return the very submenu placed in File.
    QCOMPARE(file->actions().at(2)->menu(), fileVcsMenu());
    QCOMPARE(itemTexts(fileVcsMenu()), QStringList{"&Commit"});
    QCOMPARE(itemTexts(bar.actions().at(1)->menu()), (QStringList{"&Cut", "-", "&Paste"}));

    // Where each entry went, for a command's menu path.
    QObject *save = actionDictionary().find("Save");
    QCOMPARE(menuContainers().value(save), file);
    // The last place recorded counts: Open went last into a menu that was then dropped.
    QObject *open = actionDictionary().find("Open");
    // value() returns null for a missing key too, so contains() is needed to show that Open has an
    // entry whose menu is gone.
    QVERIFY(menuContainers().contains(open));
    QVERIFY(!menuContainers().value(open));
    // Menus are recorded like commands, so a path can be followed upwards: Save leads to File, and
    // File to the bar.
    QCOMPARE(menuContainers().value(file), &bar);
    QCOMPARE(menuContainers().value(fileVcsMenu()), file);

    // The space and the search field stand in the corner.
    QWidget *corner = bar.cornerWidget(Qt::TopRightCorner);
    QVERIFY(corner && corner->inherits("MenuWidget"));
    QCOMPARE(corner->layout()->count(), 2);
    QCOMPARE(corner->layout()->itemAt(0)->widget()->width(), 12);
    QCOMPARE(corner->layout()->itemAt(1)->widget()->objectName(), QString("Search"));

    // A destroyed entry leaves the map.
    delete open;
    QVERIFY(!menuContainers().contains(open));
}

void tst_GUIBuilder::stripSpacesSeparatorsAndDropdowns()
{
    WidgetStrip strip;
    // With this flag on, the last check shows that a strip records no containers even while a menu
    // bar counts as being populated.
    populatingMenuBar = true;
    QCOMPARE(m_builder->populateFromDefinition(&strip, "Strip"), 1);
    // The lower-case xcomment is skipped silently together with its unknown child, whereas
    // Xcomment is reported: the match on the tag name is case-sensitive.
    QCOMPARE(m_trace->take(),
             QString("error: GUIBuilder::iterateAndPopulate(): bad tag name <Xcomment>\n"
                     "warning: GUIBuilder::iterateAndPopulate(): dropdown without action "
                     "name.\n"));
    // The split element ends the first row and starts the second.
    QCOMPARE(strip.rowsLayout->count(), 2);
    QLayout *first = strip.rowsLayout->itemAt(0)->layout();
    // Button, the one valid space, the stretch and the separator.
    QCOMPARE(first->count(), 4);
    QVERIFY(first->itemAt(0)->widget()->inherits("AmbrelToolButton"));
    // The widths 0, 101 and "abc" produce neither an item nor a message; only 7 gets through.
    QCOMPARE(first->itemAt(1)->spacerItem()->sizeHint().width(), 7);
    // A stretch element without a value gets the factor 100, while Filter below brings its own
    // factor of 3.
    QCOMPARE(static_cast<QBoxLayout *>(first)->stretch(2), 100);
    QVERIFY(dynamic_cast<WidgetStripSeparator *>(first->itemAt(3)->widget()));

    auto *second = static_cast<QBoxLayout *>(strip.rowsLayout->itemAt(1)->layout());
    // Filter and the first dropdown. The second dropdown names no action and leaves nothing
    // behind.
    QCOMPARE(second->count(), 2);
    QCOMPARE(second->itemAt(0)->widget()->objectName(), QString("Filter"));
    QCOMPARE(second->stretch(0), 3);
    // The name attribute makes the dropdown itself available in the dictionary, next to the "Open"
    // action it runs.
    auto *dropdown = qobject_cast<DropdownAction *>(actionDictionary().find("OpenRecent"));
    QVERIFY(dropdown);
    QCOMPARE(dropdown->parent(), &strip);
    QCOMPARE(dropdown->text(), QString("Recent"));
    QCOMPARE(dropdown->menuText(), QString("&Recent"));
    // The menu was made from the definition of its name.
    QVERIFY(dropdown->menu());
    QCOMPARE(itemTexts(dropdown->menu()), QStringList{"(no files)"});
    QCOMPARE(dropdown->dropdownButtons().size(), 1);

    // A click on the button part runs the looked-up action.
    auto *open = qobject_cast<Q3Action *>(actionDictionary().find("Open"));
    QSignalSpy opened(open, &Q3Action::activated);
    dropdown->activate();
    QCOMPARE(opened.count(), 1);
    // Strips are not menus: nothing was recorded for them.
    QVERIFY(!menuContainers().contains(open));
    // cleanup() doesn't touch this global, so the test puts it back itself.
    populatingMenuBar = false;
}

void tst_GUIBuilder::contextMenuEntriesAndDiagnostics()
{
    AmbrelPopupMenu menu;
    QCOMPARE(m_builder->populate(&menu, "Context"), 1);
    // The messages follow the order of the elements in the definition. Each problem is reported
    // and passed over, and building goes on with what comes next.
    QCOMPARE(m_trace->take(),
             QString("error: GUIBuilder::iterateAndPopulate(): ambrel action missing isn't in "
                     "the dictionary.\n"
                     "warning: GUIBuilder::iterateAndPopulate(): dropdown not on toolbar or "
                     "widget strip.\n"
                     "error: GUIBuilder::iterateAndPopulate(): bad widget for stretch\n"
                     "error: GUIBuilder::iterateAndPopulate(): bad widget for space\n"
                     "error: GUIBuilder::iterateAndPopulate(): object nobody isn't in the "
                     "dictionary.\n"));
    const QList<QAction *> items = menu.actions();
    // Title, tip, multi action, strip, two templates and the separator, at positions 0 to 6. The
    // dropdown, the stretch, the space and "nobody" add no entry.
    QCOMPARE(items.size(), 7);
    // Gives null for an entry that carries no widget, so the check that follows fails instead of
    // crashing. QVERIFY leaves the test on failure, which is what makes the later static casts
    // acceptable.
    auto widgetOf = [&items](int i) {
        auto *action = qobject_cast<QWidgetAction *>(items.at(i));
        return action ? action->defaultWidget() : nullptr;
    };
    QVERIFY(dynamic_cast<MenuTitle *>(widgetOf(0)));
    QCOMPARE(static_cast<QLabel *>(widgetOf(0))->text(), QString("Build"));
    auto *tip = dynamic_cast<TextIconLabel *>(widgetOf(1));
    QVERIFY(tip);
    QCOMPARE(tip->texts[0], QString("Hold Shift for all"));
    QVERIFY(widgetOf(3) && widgetOf(3)->inherits("WidgetStrip"));
    QVERIFY(items.at(6)->isSeparator());

    // The multi action stands for the two members found, the marked one preferred.
    const QList<MultiAction *> multis = m_builder->findChildren<MultiAction *>();
    QCOMPARE(multis.size(), 1);
    MultiAction *multi = multis.first();
    QObject *cut = actionDictionary().find("Cut");
    QObject *paste = actionDictionary().find("Paste");
    QCOMPARE(multi->members().size(), 2);
    // The item name was "missing,*Cut,Paste": the unknown member is dropped, and the star marks
    // Cut as preferred without being part of its name.
    QCOMPARE(multi->members().at(0), cut);
    QCOMPARE(multi->members().at(1), paste);
    QCOMPARE(multi->preferred(), cut);
    QCOMPARE(items.at(2), multi->qAction());
    QCOMPARE(multi->text(), QString("Cut"));
    // Once the preferred member is disabled, the selection moves to the next enabled one.
    static_cast<Q3Action *>(cut)->setEnabled(false);
    QCOMPARE(multi->selected(), paste);
    // With no enabled member left, the selection falls back to the preferred one and the multi
    // action is disabled as a whole.
    static_cast<Q3Action *>(paste)->setEnabled(false);
    QCOMPARE(multi->selected(), cut);
    QVERIFY(!multi->isEnabled());
}

void tst_GUIBuilder::templatesExpandIntoTheEditor()
{
    AmbrelPopupMenu menu;
    m_builder->populate(&menu, "Context");
    const QChar ellipsis(0x2026);
    const QChar arrow(0x21E5);
    const QList<QAction *> items = menu.actions();
    // A template without a name is shown by its expansion: the bar becomes an ellipsis, line
    // breaks become spaces, and the key follows the arrow. The blanks around " fori " in the
    // description are trimmed.
    QCOMPARE(items.at(4)->text(), "for (" + QString(ellipsis) + ") { }" + arrow + "fori");
    // The ampersand is doubled for display, since a menu would take a single one as a mnemonic
    // mark; the stored name keeps just one.
    QCOMPARE(items.at(5)->text(), QString("Main && more"));
    QCOMPARE(m_builder->templates().size(), 2);
    QCOMPARE(m_builder->templates().at(0).key, QString("fori"));
    // The description is a raw string, so it holds a backslash and an n. The builder turns each
    // such pair into a real line break.
    QCOMPARE(m_builder->templates().at(0).expansion, QString("for (|)\n{\n}"));
    QCOMPARE(m_builder->templates().at(1).name, QString("Main & more"));

    items.at(4)->trigger();
    // One selection makes four calls on the editor, with the expansion enclosed by begin and end.
    QCOMPARE(m_editor.calls, (QStringList{"begin 0", "deselect", "expand for (|)\n{\n}", "end"}));
    // Without an editor nothing happens; an unknown id expands an empty text.
    m_mainWindow.codeEdit = nullptr;
    items.at(5)->trigger();
    QCOMPARE(m_editor.calls.size(), 4);
    m_mainWindow.codeEdit = &m_editor;
    m_builder->templateSelected(12345);
    // The first trigger left calls 0 to 3, so 4 and 5 are the begin and deselect of this
    // selection, and 6 is its expansion.
    QCOMPARE(m_editor.calls.at(6), QString("expand "));

    // Every build appends its templates again, in any container.
    m_builder->populate(&menu, "Context");
    QCOMPARE(m_builder->templates().size(), 4);
}

void tst_GUIBuilder::perspectiveToolBar()
{
    // Declared before the bars, so that they are destroyed first and have left the window by the
    // time it goes.
    Q3MainWindow window;
    AmbrelToolBar bar(&window, "build-bar");
    QCOMPARE(m_builder->populate(&bar, "BuildBar"), 1);
    QCOMPARE(bar.windowTitle(), QString("Build"));
    QCOMPARE(bar.label(), QString("Build"));
    // "Edit,,Debug" is split at the commas and the empty middle part dropped, which leaves two
    // perspectives, each passed on with a "+" appended.
    QCOMPARE(m_mainWindow.perspectives.size(), 2);
    QCOMPARE(m_mainWindow.perspectives.at(0).first, &bar);
    QCOMPARE(m_mainWindow.perspectives.at(0).second, QString("Edit+"));
    QCOMPARE(m_mainWindow.perspectives.at(1).second, QString("Debug+"));

    // Lets pending events run before the width of the decoration is read.
    QApplication::processEvents();
    const QList<ToolBarDecoration *> decorations = bar.findChildren<ToolBarDecoration *>();
    QCOMPARE(decorations.size(), 1);
    QCOMPARE(decorations.first()->width(), 3);
    auto *dropdown = qobject_cast<DropdownAction *>(actionDictionary().find("BuildRecent"));
    QVERIFY(dropdown);
    QCOMPARE(dropdown->dropdownButtons().size(), 1);
    QCOMPARE(dropdown->dropdownButtons().first()->popupMode(), QToolButton::MenuButtonPopup);
    auto *filter = actionDictionary().find("Filter");
    // Placing a registered widget moves it from m_owner to the container, and stretchable="yes"
    // makes it expand horizontally.
    QCOMPARE(static_cast<QWidget *>(filter)->parentWidget(), &bar);
    QCOMPARE(static_cast<QWidget *>(filter)->sizePolicy().horizontalPolicy(),
             QSizePolicy::Expanding);
    QCOMPARE(m_trace->take(), QString());

    // A plain tool bar gets neither perspectives nor the decoration.
    Q3ToolBar plain(&window, "plain");
    m_mainWindow.perspectives.clear();
    m_builder->populate(&plain, "BuildBar");
    QVERIFY(m_mainWindow.perspectives.isEmpty());
    QVERIFY(plain.findChildren<ToolBarDecoration *>().isEmpty());
}

void tst_GUIBuilder::unknownDefinitionLeavesTheWidget()
{
    AmbrelPopupMenu menu;
    QCOMPARE(m_builder->populate(&menu, "Nowhere"), 0);
    QVERIFY(menu.actions().isEmpty());
    Q3MainWindow window;
    AmbrelToolBar bar(&window, "bar");
    QCOMPARE(m_builder->populate(&bar, "Nowhere"), 0);
    // The decoration belongs to the bar and not to the definition, so it is added even when the
    // name is unknown. The unknown name itself leaves no trace message.
    QCOMPARE(bar.findChildren<ToolBarDecoration *>().size(), 1);
    QCOMPARE(m_trace->take(), QString());
}

void tst_GUIBuilder::panelsAndOptions()
{
    WidgetStrip strip;
    // Without a panel host, panels build nothing.
    m_builder->populate(&strip, "Panels");
    QVERIFY(strip.findChildren<FluentPanel *>().isEmpty());

    WidgetStrip host;
    setPanelHost(&host);
    WidgetStrip second;
    m_builder->populate(&second, "Panels");
    QCOMPARE(m_trace->take(), QString());
    // Panels are created in the panel host and not in the container handed to populate().
    const QList<FluentPanel *> panels = host.findChildren<FluentPanel *>();
    QCOMPARE(panels.size(), 1);
    FluentPanel *panel = panels.first();
    QCOMPARE(panel->captionLabel->text(), QString("Build"));
    // The labelled item's column, then the stack.
    QCOMPARE(panel->columnsRow->count(), 2);

    auto *open = qobject_cast<AmbrelAction *>(actionDictionary().find("Open"));
    const QList<QToolButton *> openButtons = open->toolButtons();
    QToolButton *big = nullptr;
    // The panel holds two buttons for Open, the labelled one and the plain one after the
    // separator. The class name singles out the labelled one.
    for (QToolButton *button : openButtons) {
        if (button->parentWidget() == panel && button->inherits("FluentToolButton"))
            big = button;
    }
    QVERIFY(big);
    QCOMPARE(big->width(), 60);
    QVERIFY(big->menu());
    // An item nested in a labelled item becomes an entry of that button's menu.
    QCOMPARE(itemTexts(big->menu()), QStringList{"&Save"});
    QVERIFY(!static_cast<AmbrelPopupMenu *>(big->menu())->keepShortcuts);
    QCOMPARE(big->popupMode(), QToolButton::MenuButtonPopup);

    // Paste and Commit share the group's row inside the stack.
    auto *paste = qobject_cast<AmbrelAction *>(actionDictionary().find("Paste"));
    auto *commit = qobject_cast<AmbrelAction *>(actionDictionary().find("Commit"));
    // toolButtons() lists every button of the command, and the last is the one made most recently.
    QWidget *pasteButton = paste->toolButtons().last();
    QWidget *commitButton = commit->toolButtons().last();
    QCOMPARE(pasteButton->y(), commitButton->y());
    QVERIFY(panel->currentColumn);
    QVERIFY(panel->replacementLayout);
    // The last Open button is the one after the separator. It is placed in the replacement layout,
    // so it isn't among the two columns counted above.
    QVERIFY(panel->replacementLayout->indexOf(open->toolButtons().last()) >= 0);

    // The option element: an "Options" button with a menu of the children.
    QList<DropdownAction *> options = m_builder->findChildren<DropdownAction *>();
    // Both populate() calls made one, as an option doesn't depend on the panel host. The last one
    // belongs to the second strip.
    QCOMPARE(options.size(), 2);
    DropdownAction *option = options.last();
    QCOMPARE(option->text(), QString("Options"));
    QVERIFY(option->popupOnClick());
    QCOMPARE(option->popupDelay(), 1);
    QCOMPARE(itemTexts(option->menu()), QStringList{"&Save"});
    QCOMPARE(option->dropdownButtons().size(), 1);
    // Unlike the panel, the option's button stays in the container being populated.
    QCOMPARE(option->dropdownButtons().first()->parentWidget(), &second);
}

void tst_GUIBuilder::definitionUsingItselfIsRefused()
{
    AmbrelPopupMenu menu;
    QCOMPARE(m_builder->populate(&menu, "Loop"), 1);
    // Loop contains a menu element naming Loop. The inner use is refused at once, the entry before
    // it stays, and the call still returns 1.
    QCOMPARE(itemTexts(&menu), QStringList{"&Open"});
    QCOMPARE(m_trace->take(),
             QString("error: GUIBuilder::iterateAndPopulate(): definition Loop is used within "
                     "itself.\n"));
}

void tst_GUIBuilder::diagnosticsFollowTheTraceSwitches()
{
    AmbrelPopupMenu menu;
    // Context suits this test because building it produces errors as well as warnings. take()
    // empties the capture, so each round sees only its own text.
    traceLevelMask = 0x1;
    m_builder->populate(&menu, "Context");
    const QString errorsOnly = m_trace->take();
    QVERIFY(errorsOnly.contains("error: "));
    QVERIFY(!errorsOnly.contains("warning: "));
    traceLevelMask = 0x2;
    m_builder->populate(&menu, "Context");
    const QString warningsOnly = m_trace->take();
    QVERIFY(!warningsOnly.contains("error: "));
    QVERIFY(warningsOnly.contains("warning: "));
    traceLevelMask = 0;
    m_builder->populate(&menu, "Context");
    QCOMPARE(m_trace->take(), QString());
}

void tst_GUIBuilder::damagedDescriptionKeepsThePrevious()
{
    const QString file = m_dir->filePath(QStringLiteral("damaged.xml"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // The first 300 bytes end long before the closing gui tag, so the XML isn't well formed.
    out.write(QByteArray(description).left(300));
    out.close();
    QString error;
    QVERIFY(!m_builder->loadDescription(file, &error));
    QVERIFY(error.contains("damaged.xml"));
    QVERIFY(!m_builder->loadDescription(m_dir->filePath("missing.xml"), &error));
    QVERIFY(error.contains("missing.xml"));
    AmbrelPopupMenu menu;
    // "Recent" comes from the description loaded in init(). Neither the damaged nor the missing
    // file has replaced it.
    QCOMPARE(m_builder->populate(&menu, "Recent"), 1);
}

void tst_GUIBuilder::widgetIsNotPlacedIntoItself()
{
    QDomDocument document;
    QVERIFY(document.setContent(
            QByteArray("<gui><define_strip name='Self'><item name='selfish'/></define_strip>"
                       "</gui>")));
    // Passes a parsed document straight to the builder, with no file involved.
    m_builder->setDescription(document);
    WidgetStrip strip(nullptr, "selfish");
    // Registering the strip under its own name lets the item element find the very widget being
    // filled.
    registerAction(&strip);
    m_builder->populate(&strip, "Self");
    QCOMPARE(m_trace->take(),
             QString("error: GUIBuilder::iterateAndPopulate(): widget selfish can't be placed "
                     "into itself.\n"));
    QVERIFY(!strip.parentWidget());

    // Nor a registered menu into itself.
    QVERIFY(document.setContent(
            QByteArray("<gui><define_menu name='Outer'><menu name='context'/><item name='Open'/>"
                       "</define_menu></gui>")));
    m_builder->setDescription(document);
    // No definition is called "context", so the menu element resolves to this registered menu,
    // which is also the one being populated.
    AmbrelPopupMenu context(nullptr, "context");
    registerAction(&context);
    QCOMPARE(m_builder->populate(&context, "Outer"), 1);
    // Only the offending element is skipped; the item after it is still added.
    QCOMPARE(itemTexts(&context), QStringList{"&Open"});
    QCOMPARE(m_trace->take(),
             QString("error: GUIBuilder::iterateAndPopulate(): context can't be placed into "
                     "itself.\n"));
}

void tst_GUIBuilder::deepNestingIsCutOff()
{
    // Hostile nesting: a thousand menus inside each other, each with an entry.
    QByteArray xml = "<gui><define_menu name='Deep'>";
    for (int i = 0; i < 1000; ++i)
        xml += "<menu caption='m'><item name='Open'/>";
    for (int i = 0; i < 1000; ++i)
        xml += "</menu>";
    xml += "</define_menu></gui>";
    QDomDocument document;
    QVERIFY(document.setContent(xml));
    m_builder->setDescription(document);
    AmbrelPopupMenu menu;
    QCOMPARE(m_builder->populate(&menu, "Deep"), 1);
    // The limit is reported once: building stops at that level and never visits the hundreds of
    // menus below it.
    QCOMPARE(m_trace->take(),
             QString("error: GUIBuilder::iterateAndPopulate(): elements nested too deeply below "
                     "<menu>\n"));
    int depth = 0;
    // Steps down through the submenu found at each level and counts the levels. The outermost menu
    // counts as 1, so the limit includes the container itself.
    for (QMenu *level = &menu; level; ++depth) {
        QMenu *next = nullptr;
        for (QAction *action : level->actions()) {
            if (action->menu())
                next = action->menu();
        }
        level = next;
    }
    QCOMPARE(depth, int(GUIBuilder::MaximumDepth));
}

// Real widgets are created here, so a full application object is needed and not just a core one.
QTEST_MAIN(tst_GUIBuilder)
#include "tst_guibuilder.moc"
