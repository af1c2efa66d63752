/*
 * Checks the menu items and sliders that GUIBuilder builds for settings, using real popup menus.
 * Before each test, init makes a settings store, three settings (a Boolean, an enumeration and a
 * ranged integer) and a builder loaded with the menu description; cleanup takes them down again.
 * The tests populate menus, operate an item or slider, and look at the setting and at the other
 * controls showing it. The setting is the hub: a control changes it, and the change goes out from
 * there to the remaining controls. Several tests destroy a menu midway or count signals, to check
 * that updates reach just the living controls and don't run in circles.
 */
#include "foundation/service.h"
#include "guitestsupport.h"
#include "testregistry.h"
#include "tracecapture.h"

#include "compat/q3action.h"
#include "properties/environmentsettings.h"
#include "properties/guibuilder.h"
#include "properties/propertyclass.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/ambrelslider.h"
#include "widgets/menutitle.h"

#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWidgetAction>

#include <memory>

namespace {

// The keys must match the properties that init creates; "Test/Unknown" and "nothing-here"
// deliberately match nothing. The title attribute changes what is built for a Boolean: "View" gets
// a single check item, "Titled" a title row with one entry per value.
const char menuDescription[] = R"gui(<gui>
  <define_menu name="View"><property key="Test/Wrap"/><property key="Test/Unknown"/></define_menu>
  <define_menu name="Editor"><item name="nothing-here"/><property key="Test/Wrap"/></define_menu>
  <define_menu name="Titled"><property key="Test/Wrap" title="Wrapping"/></define_menu>
  <define_menu name="Styles"><property key="Test/Style" title="Style"/></define_menu>
  <define_menu name="Threads"><property key="Test/Threads" title="Build threads"/></define_menu>
  <define_strip name="Strip"><property key="Test/Wrap"/><property key="Test/Threads"/></define_strip>
</gui>)gui";

} // namespace

class tst_PropertyMenuItems : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void booleanInTwoMenus();
    void destroyedMenuLeavesTheOtherWorking();
    void highlightShowsTheDescription();
    void titledBooleanAndEnumerationGroups();
    void sliderSetsTheSettingOnce();
    void sliderTitleAndPageStep();
    void destroyedSliderIsNotTouched();
    void otherWidgetsGetNoCheckItemsOrSliders();

private:
    // Returns the id of the first item in the menu that the builder knows as a Boolean's check
    // item, or 0 if there is none.
    int checkItemId(const QWidget *menu) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TraceCapture> m_trace;
    std::unique_ptr<EnvironmentSettings> m_settings;
    // Owns the property classes. The entries of m_values are built on raw pointers to them, so a
    // class has to outlive its value.
    std::vector<std::unique_ptr<PropertyClass>> m_classes;
    std::vector<std::unique_ptr<EnvironmentPropertyValue>> m_values;
    std::unique_ptr<GUIBuilder> m_builder;
    // Lives as long as the test object and is not made anew for each test, which is why cleanup
    // empties its recorded messages.
    RecordingMainWindow m_mainWindow;
    // These three borrow from m_values and are valid only from init to cleanup.
    EnvironmentPropertyValue *m_wrap = nullptr;
    EnvironmentPropertyValue *m_style = nullptr;
    EnvironmentPropertyValue *m_threads = nullptr;
};

void tst_PropertyMenuItems::initTestCase()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_trace = std::make_unique<TraceCapture>(m_dir->filePath(QStringLiteral("trace.txt")));
}

void tst_PropertyMenuItems::init()
{
    m_settings = std::make_unique<EnvironmentSettings>(Path(m_dir->filePath("environment.xml")),
                                                       Path(m_dir->filePath("windows.xml")));
    environmentSettings = m_settings.get();
    // Takes over the class passed in, makes a value for it and returns a borrowed pointer. The
    // pointer stays good when the vectors grow, because they hold unique_ptrs and the objects
    // themselves don't move.
    auto add = [this](PropertyClass *propertyClass) {
        m_classes.emplace_back(propertyClass);
        m_values.push_back(std::make_unique<EnvironmentPropertyValue>(propertyClass, 0));
        return m_values.back().get();
    };
    // The short text "Wrap Lines" becomes the label of the check item, and the long text is what
    // the main window shows when the item is highlighted.
    m_wrap = add(new PropertyClass(QStringLiteral("Test/Wrap"),
                                   QStringLiteral("Editor"),
                                   QStringLiteral("Wrap Lines"),
                                   QStringLiteral("Wraps long lines at the window's edge."),
                                   QStringLiteral("No"),
                                   QStringLiteral("Editor"),
                                   PropertyClass::Boolean));
    // The ampersand in "K&R" is there on purpose: menu texts treat it specially, the stored value
    // must not.
    m_style = add(new PropertyClass(QStringLiteral("Test/Style"),
                                    QStringLiteral("Editor"),
                                    QStringLiteral("Style"),
                                    QString(),
                                    QStringLiteral("K&R"),
                                    QStringLiteral("Editor"),
                                    PropertyClass::Enumeration,
                                    {"K&R", "Allman", "GNU"}));
    auto *threads = new PropertyClass(QStringLiteral("Test/Threads"),
                                      QStringLiteral("Build"),
                                      QStringLiteral("Threads"),
                                      QString(),
                                      QStringLiteral("4"),
                                      QStringLiteral("Build"),
                                      PropertyClass::RangedInteger);
    // The range is set before the value and any slider are made; the sliders take their limits, 1
    // and 16, from it.
    threads->setRange(1, 16);
    m_threads = add(threads);

    m_builder = std::make_unique<GUIBuilder>();
    guiBuilder = m_builder.get();
    QDomDocument document;
    QVERIFY(document.setContent(QByteArray(menuDescription)));
    m_builder->setDescription(document);
    // One recording object serves as both interfaces, so the tests can look at a single list of
    // status messages.
    Service<MainWindowInterface>::set(&m_mainWindow);
    Service<PropertiesMainWindow>::set(&m_mainWindow);
    traceLevelMask = 0x3;
    // Throws away what the setup has traced, so a test compares only its own output.
    m_trace->take();
}

// The order follows who refers to whom: the builder goes before the values it hands out, the
// values before the classes they were built from, and the settings store last. The menus are
// locals of the tests and are gone by now.
void tst_PropertyMenuItems::cleanup()
{
    Service<MainWindowInterface>::reset();
    Service<PropertiesMainWindow>::reset();
    m_mainWindow.statusMessages.clear();
    m_builder.reset();
    guiBuilder = nullptr;
    m_values.clear();
    m_classes.clear();
    m_settings.reset();
    traceLevelMask = 0;
}

int tst_PropertyMenuItems::checkItemId(const QWidget *menu) const
{
    // The cast is not checked at run time, so callers must pass a Q3PopupMenu or a class derived
    // from it.
    const auto *popup = static_cast<const Q3PopupMenu *>(menu);
    for (int i = 0; i < popup->count(); ++i) {
        const int id = popup->idAt(i);
        if (m_builder->booleanValue(id))
            return id;
    }
    return 0;
}

void tst_PropertyMenuItems::booleanInTwoMenus()
{
    AmbrelPopupMenu view;
    AmbrelPopupMenu editor;
    // The result counts what was really added: "View" names two properties, but just one of them
    // exists, and the unknown item in "Editor" does not count either.
    QCOMPARE(m_builder->populate(&view, "View"), 1);
    QCOMPARE(m_builder->populate(&editor, "Editor"), 1);
    // An unknown key is skipped without a word; the unknown item is reported.
    QCOMPARE(m_trace->take(),
             QString("error: GUIBuilder::iterateAndPopulate(): object nothing-here isn't in the "
                     "dictionary.\n"));
    QCOMPARE(view.count(), 1);
    const int viewId = checkItemId(&view);
    const int editorId = checkItemId(&editor);
    // The same setting gets a separate id in each menu, which lets the builder tell the two items
    // apart.
    QVERIFY(viewId != 0 && editorId != 0 && viewId != editorId);
    QAction *viewItem = view.findItem(viewId);
    QAction *editorItem = editor.findItem(editorId);
    QCOMPARE(viewItem->text(), QString("Wrap Lines"));
    QVERIFY(viewItem->isCheckable());
    QVERIFY(!viewItem->isChecked());

    // Choosing the item in one menu switches the setting; both items follow.
    viewItem->trigger();
    QVERIFY(m_wrap->toBool());
    QCOMPARE(m_wrap->value(), QString("Yes"));
    QVERIFY(viewItem->isChecked());
    QVERIFY(editorItem->isChecked());

    // A change made elsewhere reaches both.
    m_wrap->setValue(QStringLiteral("No"));
    QVERIFY(!viewItem->isChecked());
    QVERIFY(!editorItem->isChecked());
    // The same from the second menu, so neither menu is the leading one.
    editorItem->trigger();
    QVERIFY(m_wrap->toBool());
    QVERIFY(viewItem->isChecked());
}

void tst_PropertyMenuItems::destroyedMenuLeavesTheOtherWorking()
{
    // On the heap, so that it can be destroyed in the middle of the test while the other menu
    // lives on.
    auto view = std::make_unique<AmbrelPopupMenu>();
    AmbrelPopupMenu editor;
    m_builder->populate(view.get(), "View");
    m_builder->populate(&editor, "Editor");
    const int viewId = checkItemId(view.get());
    const int editorId = checkItemId(&editor);
    view.reset();
    // The builder forgets the menu but keeps the link from the id to its setting.
    QVERIFY(!m_builder->booleanMenu(viewId));
    QCOMPARE(m_builder->booleanValue(viewId), m_wrap);

    // Switches both ways, since each change makes the builder update the items of this setting,
    // among which the destroyed menu's must be passed over.
    m_wrap->setValue(QStringLiteral("Yes"));
    QVERIFY(editor.findItem(editorId)->isChecked());
    m_wrap->setValue(QStringLiteral("No"));
    QVERIFY(!editor.findItem(editorId)->isChecked());
    // The gone menu's item id still toggles the setting.
    m_builder->booleanPropertyToggled(viewId);
    QVERIFY(m_wrap->toBool());
    // An id that belongs to no setting is ignored: the setting stays at the "Yes" of the toggle
    // before.
    m_builder->booleanPropertyToggled(424242);
    QVERIFY(m_wrap->toBool());
}

void tst_PropertyMenuItems::highlightShowsTheDescription()
{
    AmbrelPopupMenu view;
    m_builder->populate(&view, "View");
    const int id = checkItemId(&view);
    // Emitting the signal directly takes the place of moving the mouse over the item.
    emit view.highlighted(id);
    QCOMPARE(m_mainWindow.statusMessages, QStringList{"Wraps long lines at the window's edge."});
    // For an id without a Boolean setting no message is added, so the count stays at 1.
    emit view.highlighted(id - 1000);
    QCOMPARE(m_mainWindow.statusMessages.size(), 1);
}

void tst_PropertyMenuItems::titledBooleanAndEnumerationGroups()
{
    AmbrelPopupMenu titled;
    m_builder->populate(&titled, "Titled");
    // A title row, then the Boolean's two exclusive entries instead of a check item.
    QCOMPARE(titled.actions().size(), 3);
    auto *titleAction = qobject_cast<QWidgetAction *>(titled.actions().at(0));
    QVERIFY(titleAction);
    auto *title = dynamic_cast<MenuTitle *>(titleAction->defaultWidget());
    QVERIFY(title);
    QCOMPARE(title->text(), QString("Wrapping"));
    QCOMPARE(titled.actions().at(1)->text(), QString("No"));
    QCOMPARE(titled.actions().at(2)->text(), QString("Yes"));
    // The default value "No" decides which entry starts out checked.
    QVERIFY(titled.actions().at(1)->isChecked());
    // These entries are not registered as check items, so the search by id finds none.
    QCOMPARE(checkItemId(&titled), 0);

    titled.actions().at(2)->trigger();
    QCOMPARE(m_wrap->value(), QString("Yes"));
    QVERIFY(!titled.actions().at(1)->isChecked());
    QVERIFY(titled.actions().at(2)->isChecked());

    // The same group serves every menu the enumeration is placed in.
    AmbrelPopupMenu styles;
    AmbrelPopupMenu moreStyles;
    m_builder->populate(&styles, "Styles");
    m_builder->populate(&moreStyles, "Styles");
    // One title row and the three enumeration values.
    QCOMPARE(styles.actions().size(), 4);
    // A single "&" in a menu text would mark the next character as a shortcut and vanish, so it is
    // doubled for display.
    QCOMPARE(styles.actions().at(1)->text(), QString("K&&R"));
    // Compares pointers: both menus hold the very same QAction, so its check mark can't differ
    // between them.
    QCOMPARE(styles.actions().at(2), moreStyles.actions().at(2));
    styles.actions().at(3)->trigger();
    QCOMPARE(m_style->value(), QString("GNU"));
    m_style->setValue(QStringLiteral("Allman"));
    QVERIFY(moreStyles.actions().at(2)->isChecked());
    QVERIFY(!moreStyles.actions().at(3)->isChecked());
}

void tst_PropertyMenuItems::sliderSetsTheSettingOnce()
{
    AmbrelPopupMenu menu;
    m_builder->populate(&menu, "Threads");
    QCOMPARE(m_builder->sliders().size(), 1);
    QSlider *slider = m_builder->sliders().first();
    // The slider starts at the setting's default, "4", converted to a number.
    QCOMPARE(slider->value(), 4);
    QCOMPARE(slider->minimum(), 1);
    QCOMPARE(slider->maximum(), 16);
    QCOMPARE(slider->orientation(), Qt::Horizontal);
    QCOMPARE(m_builder->sliderValue(slider), m_threads);

    // Both spies are attached after the menu is populated, so signals from building the slider are
    // not counted.
    QSignalSpy changes(m_settings.get(), &EnvironmentSettings::settingChanged);
    QSignalSpy moves(slider, &QSlider::valueChanged);
    slider->setValue(9);
    QCOMPARE(m_threads->toInt(), 9);
    QCOMPARE(changes.count(), 1);
    // The setting's own change comes back to the slider without a second move.
    QCOMPARE(moves.count(), 1);
    QCOMPARE(slider->value(), 9);

    // A change made elsewhere moves the slider quietly.
    m_threads->setValue(12);
    QCOMPARE(slider->value(), 12);
    QCOMPARE(moves.count(), 1);
    // One change for the move to 9 and one for 12: the quiet move does not write the value back to
    // the setting.
    QCOMPARE(changes.count(), 2);
}

void tst_PropertyMenuItems::sliderTitleAndPageStep()
{
    AmbrelPopupMenu menu;
    m_builder->populate(&menu, "Threads");
    QSlider *slider = m_builder->sliders().first();
    MenuTitle *title = m_builder->sliderTitle(slider);
    QVERIFY(title);
    QCOMPARE(title->text(), QString("Build threads"));
    // The slider sits in a row widget together with the two step buttons, which is reached through
    // its parent.
    auto *row = qobject_cast<AmbrelSlider *>(slider->parentWidget());
    QVERIFY(row);
    QCOMPARE(row->increaseButton->toolTip(), QString("More threads (better performance)"));
    QCOMPARE(row->decreaseButton->toolTip(), QString("Fewer threads (better response)"));

    // One page step is 5, so 4 becomes 9. The next two would give 14 and 19, and the second is
    // held at the maximum of 16. The badge in the title follows each time.
    slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(slider->value(), 9);
    QCOMPARE(title->badgeText, QString("9"));
    slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
    slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(slider->value(), 16);
    QCOMPARE(m_threads->toInt(), 16);
    QCOMPARE(title->badgeText, QString("16"));
    // The button moves by a single step, from 16 to 15, and reaches the setting just as the slider
    // does.
    row->decreaseButton->click();
    QCOMPARE(m_threads->toInt(), 15);
    QCOMPARE(title->badgeText, QString("15"));
}

void tst_PropertyMenuItems::destroyedSliderIsNotTouched()
{
    auto menu = std::make_unique<AmbrelPopupMenu>();
    AmbrelPopupMenu kept;
    m_builder->populate(menu.get(), "Threads");
    m_builder->populate(&kept, "Threads");
    // Each menu gets its own slider for the same setting, unlike the shared actions of an
    // enumeration.
    QCOMPARE(m_builder->sliders().size(), 2);
    menu.reset();
    QCOMPARE(m_builder->sliders().size(), 1);
    // Setting changes after the menu went reach only the living slider.
    m_threads->setValue(7);
    // A change to an unrelated setting must leave the slider at 7.
    m_wrap->setValue(QStringLiteral("Yes"));
    QCOMPARE(m_builder->sliders().first()->value(), 7);
    QCOMPARE(m_builder->sliderTitle(m_builder->sliders().first())->badgeText, QString("7"));
}

void tst_PropertyMenuItems::otherWidgetsGetNoCheckItemsOrSliders()
{
    // Neither a popup menu nor derived from one. Check items and sliders are built for popup menus
    // only, so the first two calls add nothing.
    QWidget plain;
    m_builder->populatePropertyMenu(&plain, m_wrap, QString());
    m_builder->populatePropertyMenu(&plain, m_threads, QStringLiteral("Threads"));
    QVERIFY(plain.actions().isEmpty());
    QVERIFY(m_builder->sliders().isEmpty());
    // An enumeration goes anywhere.
    m_builder->populatePropertyMenu(&plain, m_style, QStringLiteral("Style"));
    // The three values without a title row, although a title was passed; a popup menu would have
    // four actions.
    QCOMPARE(plain.actions().size(), 3);
    // Other types build nothing.
    PropertyClass text(QStringLiteral("Test/Text"),
                       QString(),
                       QStringLiteral("Text"),
                       QString(),
                       QString(),
                       QStringLiteral("Editor"),
                       PropertyClass::String);
    // Declared after the class it points to, so it is destroyed first. Neither is handed to
    // m_classes or m_values.
    EnvironmentPropertyValue value(&text, 0);
    AmbrelPopupMenu menu;
    m_builder->populatePropertyMenu(&menu, &value, QStringLiteral("Title"));
    // Not even the title row is added for a type that has no menu form.
    QVERIFY(menu.actions().isEmpty());
}

// Unlike the guiless variant, this creates a full application object, which the menus and sliders
// need.
QTEST_MAIN(tst_PropertyMenuItems)
#include "tst_propertymenuitems.moc"
