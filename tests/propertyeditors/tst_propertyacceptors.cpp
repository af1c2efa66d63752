/*
 * Tests the widgets and dialogs through which property values are edited: single acceptors, sheets
 * and lists built from a value list, and the dialogs that hold them as pages. An acceptor copies
 * its value when it is built and writes back only in acceptValue(), which a dialog triggers for
 * its pages when the user applies the changes. Tests fill m_values through add(), build a widget
 * on it, act on the widget and then compare the stored text. The classes behind the values are
 * kept in m_classes and must outlive them, which cleanup() ensures by its order.
 */
#include "testprojectvalues.h"
#include "testregistry.h"

#include "compat/q3listviewitem.h"
#include "compat/q3vbox.h"
#include "compat/q3widgetstack.h"
#include "propertyeditors/environmentpropertyoptionswidget.h"
#include "propertyeditors/pagedialog.h"
#include "propertyeditors/propertieschooserdialog.h"
#include "propertyeditors/propertyacceptors.h"
#include "propertyeditors/propertylistview.h"
#include "propertyeditors/propertylistviewitem.h"
#include "widgets/ambrelframe.h"
#include "widgets/ambrellabel.h"
#include "widgets/titlelabel.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <vector>

// A page that may refuse to be left, counting its initialisations.
class GuardedPage : public QWidget, public WidgetInitializer
{
public:
    using QWidget::QWidget;
    // Counts instead of setting a flag, so that a second initialisation by the dialog would be
    // noticed.
    void initialize() override { ++initializations; }
    // The dialog asks this before it switches to another page and before it closes, both on
    // accept() and on Escape.
    bool canLeave() override { return leavable; }
    int initializations = 0;
    bool leavable = true;
};

// Remembers the last text it was given, so a test can tell whether the dialog passed the filter
// on. It stays a null string until then.
class FilterPage : public QWidget, public EnvironmentOptionsPageFilterInterface
{
public:
    using QWidget::QWidget;
    void setFilter(const QString &text) override { filter = text; }
    QString filter;
};

class tst_PropertyAcceptors : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sheetShowsTheValuesOfThePage_data();
    void sheetShowsTheValuesOfThePage();
    void sheetRowsFollowTheType();
    void acceptorsWriteOnlyWhenAsked();
    void spinBoxClampsToTheRange();
    void spinBoxOfAClassWithoutLimitsTakesAnyNumber_data();
    void spinBoxOfAClassWithoutLimitsTakesAnyNumber();
    void sheetFitsItsPageAndDescribesTheFocusedOption();
    void comboFallsBackToTheFirstEnumeration();
    void checkBoxWithoutValueDoesNothing();
    void pathEditEnablesItsPartsOnly();
    void optionsWidgetShowsDescriptions();
    void theDescribedOptionStaysInView();
    void chooserDialogDescribesAndChoosesPropertyRows();
    void setToDefaultIsOfferedOnlyWhenItChangesSomething();
    void optionsWidgetFilters();
    void simpleDialogMakesPagesForPropertyPages_data();
    void simpleDialogMakesPagesForPropertyPages();
    void checkedPageButtonStaysChecked();
    void pageThatCannotBeLeftKeepsTheDialog();
    void pagesAreInitializedOnce();
    void updateStoresEveryAcceptor();
    void filterGoesToTheVisiblePage();
    void optionsTakeEffectOnlyWhenApplied_data();
    void optionsTakeEffectOnlyWhenApplied();

private:
    // The class is stored first, because the value is built with a plain pointer to it. Each class
    // sits in its own unique_ptr, so it keeps its address when the vector grows.
    PropertyValue *add(std::unique_ptr<PropertyClass> c, const QString &text)
    {
        m_classes.push_back(std::move(c));
        auto *v = new TestValue(m_classes.back().get(), text);
        m_values->append(v);
        return v;
    }
    // The name also serves as the caption, and the description is made from it: "alpha" gets
    // "alpha explained", the text the description tests expect.
    PropertyValue *add(const QString &name,
                       const QString &page,
                       const QString &group,
                       int type,
                       const QString &text)
    {
        return add(makeClass(name, page, group, name, type, name + " explained"), text);
    }

    // Declared before m_values so that it is destroyed after it, even if cleanup() has not run.
    std::vector<std::unique_ptr<PropertyClass>> m_classes;
    std::unique_ptr<PropertyValueList> m_values;
};

void tst_PropertyAcceptors::init()
{
    m_values = std::make_unique<PropertyValueList>();
}

void tst_PropertyAcceptors::cleanup()
{
    // Values before classes: the values were built with pointers to the classes.
    m_values.reset();
    m_classes.clear();
}

namespace {

// Texts of the sheet's grid, row by row: a title as "#title", a value row as "label|kind".
QStringList sheetRows(QWidget *sheet)
{
    // The cast is unchecked and relies on populatePropertySheet() having given the sheet a grid
    // layout. Column 0 holds titles, column 1 labels and column 2 editors.
    auto *grid = static_cast<QGridLayout *>(sheet->layout());
    QStringList rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QString text;
        if (QLayoutItem *item = grid->itemAtPosition(r, 0)) {
            if (auto *title = qobject_cast<TitleLabel *>(item->widget()))
                text = "#" + title->text;
        }
        if (QLayoutItem *label = grid->itemAtPosition(r, 1)) {
            // A title found in column 0 takes precedence, so a label in the same row cannot
            // overwrite it.
            if (auto *l = qobject_cast<QLabel *>(label->widget()); l && text.isEmpty())
                text = l->text();
        }
        // The meta object names the real class of the editor, which is how the tests see the type
        // chosen for a value. An item in this column is expected to be a widget, as its pointer is
        // used unchecked.
        if (QLayoutItem *widget = grid->itemAtPosition(r, 2))
            text += "|" + QString(widget->widget()->metaObject()->className());
        // Grid rows without any content are left out, so positions in the result can differ from
        // grid row numbers.
        if (!text.isEmpty())
            rows.append(text);
    }
    return rows;
}

} // namespace

void tst_PropertyAcceptors::sheetShowsTheValuesOfThePage_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("rows");
    // An empty page name takes the values of all pages. Rows are gathered by group: "c" is added
    // after "b" but stands under "One" together with "a", although the two belong to different
    // pages.
    QTest::newRow("every page") << QString()
                                << QStringList({"#One",
                                                "a:  |BooleanCheckBoxPropertyAcceptor",
                                                "c:  |StringLineEditPropertyAcceptor",
                                                "#Two",
                                                "b:  |IntegerSpinBoxPropertyAcceptor"});
    QTest::newRow("one page") << "P"
                              << QStringList({"#One", "a:  |BooleanCheckBoxPropertyAcceptor"});
}

void tst_PropertyAcceptors::sheetShowsTheValuesOfThePage()
{
    QFETCH(QString, page);
    QFETCH(QStringList, rows);
    add("a", "P", "One", PropertyClass::Boolean, "Yes");
    add("b", "Q", "Two", PropertyClass::Integer, "3");
    add("c", "Q", "One", PropertyClass::String, "x");
    QWidget sheet;
    populatePropertySheet(&sheet, m_values.get(), page);
    QCOMPARE(sheetRows(&sheet), rows);
    auto *grid = static_cast<QGridLayout *>(sheet.layout());
    QCOMPARE(grid->columnMinimumWidth(0), 25);
    QCOMPARE(grid->columnStretch(2), 100);
    if (page.isEmpty()) {
        // Every title but the first has a gap above it.
        QCOMPARE(grid->rowMinimumHeight(0), 0);
        // Row 3 is the second title: row 0 holds "One", rows 1 and 2 hold "a" and "c", and row 3
        // holds "Two".
        QCOMPARE(grid->rowMinimumHeight(3), 50);
    }
}

void tst_PropertyAcceptors::sheetRowsFollowTheType()
{
    add("list", "", "G", PropertyClass::StringList, "a;b\\;c");
    // Colours and fonts get no row on a sheet; neither this value nor the next appears in the
    // expected rows.
    add("colour", "", "G", PropertyClass::Colour, "#ff0000");
    add("font", "", "G", PropertyClass::Font, "Sans,10");
    auto hex = makeClass("hex", "", "G", "hex", PropertyClass::HexInteger);
    hex->setRange(0, 255);
    add(std::move(hex), "0x10");
    // An enumeration without a list of choices gets a plain box instead of a combo box. The next
    // value has the choices "x" and "y" and so gets the combo box.
    add("choice", "", "G", PropertyClass::Enumeration, "");
    add(makeClass("pick", "", "G", "pick", PropertyClass::Enumeration, "", {"x", "y"}), "y");
    QWidget sheet;
    populatePropertySheet(&sheet, m_values.get(), QString());
    QCOMPARE(sheetRows(&sheet),
             QStringList({"#G",
                          "list:  |StringLineEditPropertyAcceptor",
                          "hex:  |IntegerSpinBoxPropertyAcceptor",
                          "choice:  |Q3VBox",
                          "pick:  |StringComboBoxPropertyAcceptor"}));
    auto *line = sheet.findChild<StringLineEditPropertyAcceptor *>();
    // A string list is edited in its stored form, with separators and escapes visible, rather than
    // split into entries.
    QCOMPARE(line->text(), QString("a;b\\;c"));
    // 400 pixels where there is room; narrower on a narrow page.
    QCOMPARE(line->sizeHint().width(), 400);
    // 400 is only the preferred width. The lower minimum is what allows a layout to shrink the
    // field.
    QVERIFY(line->minimumWidth() < 400);
    // The stored text is hexadecimal: "0x10" is shown as 16, which lies within the range 0 to 255
    // set above.
    QCOMPARE(sheet.findChild<IntegerSpinBoxPropertyAcceptor *>()->value(), 16);
}

void tst_PropertyAcceptors::acceptorsWriteOnlyWhenAsked()
{
    PropertyValue *flag = add("flag", "", "G", PropertyClass::Boolean, "No");
    PropertyValue *text = add("text", "", "G", PropertyClass::String, "old");
    QWidget sheet;
    populatePropertySheet(&sheet, m_values.get(), QString());
    auto *box = sheet.findChild<BooleanCheckBoxPropertyAcceptor *>();
    auto *line = sheet.findChild<StringLineEditPropertyAcceptor *>();
    QCOMPARE(box->whatsThis(), QString("flag explained"));
    box->setChecked(true);
    // The cursor stands at the end of the text, so typing "er" turns "old" into "older".
    QTest::keyClicks(line, "er");
    // The widgets already show the new state here while the values still hold the old one; that
    // gap is what lets a dialog be cancelled.
    QCOMPARE(flag->value(), QString("No"));
    QCOMPARE(text->value(), QString("old"));
    box->acceptValue();
    line->acceptValue();
    QCOMPARE(flag->value(), QString("Yes"));
    QCOMPARE(text->value(), QString("older"));
}

void tst_PropertyAcceptors::spinBoxClampsToTheRange()
{
    auto c = makeClass("n", "", "G", "n", PropertyClass::RangedInteger);
    c->setRange(0, 10);
    c->setSuffix("ms");
    c->setSpecialValueText("Off");
    // The stored 15 lies above the maximum of 10. The box shows 10, and accepting writes "10" back
    // even though the user changed nothing.
    PropertyValue *v = add(std::move(c), "15");
    IntegerSpinBoxPropertyAcceptor box(nullptr, v);
    QCOMPARE(box.value(), 10);
    // The class holds the bare unit; the box puts a space before it so that the number and the
    // unit do not run together.
    QCOMPARE(box.suffix(), QString(" ms"));
    QCOMPARE(box.specialValueText(), QString("Off"));
    box.acceptValue();
    QCOMPARE(v->value(), QString("10"));
}

// A QSpinBox ranges from 0 to 99 unless told otherwise, so 250, 1000000 and -5 would all be
// clamped if the acceptor kept that range for a class without limits. The row with 10 would fit
// either way.
void tst_PropertyAcceptors::spinBoxOfAClassWithoutLimitsTakesAnyNumber_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("shown");
    QTest::newRow("integer") << int(PropertyClass::Integer) << "10" << 10;
    QTest::newRow("large integer") << int(PropertyClass::Integer) << "1000000" << 1000000;
    QTest::newRow("negative integer") << int(PropertyClass::Integer) << "-5" << -5;
    QTest::newRow("ranged integer without range")
            << int(PropertyClass::RangedInteger) << "250" << 250;
}

void tst_PropertyAcceptors::spinBoxOfAClassWithoutLimitsTakesAnyNumber()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(int, shown);
    PropertyValue *v = add(makeClass("n", "", "G", "n", type), text);
    IntegerSpinBoxPropertyAcceptor box(nullptr, v);
    QCOMPARE(box.value(), shown);
    // Accepting what the user did not change stores the same number.
    box.acceptValue();
    QCOMPARE(v->value(), text);
    // Moving by 7 checks that there is room above the stored number too; from -5 it also crosses
    // zero, ending at 2.
    box.setValue(shown + 7);
    QCOMPARE(box.value(), shown + 7);
    box.acceptValue();
    QCOMPARE(v->toInt(), shown + 7);
}

void tst_PropertyAcceptors::sheetFitsItsPageAndDescribesTheFocusedOption()
{
    add(makeClass("check",
                  "P",
                  "Package Options",
                  "Check Solution Package Dependencies",
                  PropertyClass::Boolean,
                  "Checks the packages a solution needs."),
        "Yes");
    add(makeClass("dir",
                  "P",
                  "Package Options",
                  "Packages Directory",
                  PropertyClass::LocationSecondMode,
                  "Where packages are installed."),
        "/opt/packages");
    // The page name selects the values, and the false argument asks for a sheet of editors instead
    // of a property list.
    EnvironmentPropertyOptionsWidget page(nullptr, "P", m_values.get(), "P", false, 5);
    page.resize(700, 400);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Lets pending layout work finish, since the widths below are final only after that.
    QApplication::processEvents();
    // The sheet's parent is the viewport and the viewport's parent is the scroll area. If that
    // nesting changes, the cast gives null and the next check fails instead of crashing.
    auto *scroll
            = qobject_cast<QAbstractScrollArea *>(page.sheet()->parentWidget()->parentWidget());
    QVERIFY(scroll);
    // No wider than its page, the field narrower than its usual 400 pixels to fit.
    QVERIFY2(page.sheet()->width() <= scroll->viewport()->width(),
             qPrintable(QString("%1 > %2")
                                .arg(page.sheet()->width())
                                .arg(scroll->viewport()->width())));
    auto *line = page.sheet()->findChild<StringLineEditPropertyAcceptor *>();
    // Being below 400 proves that the field was really squeezed, so the test does not pass merely
    // because the page had enough room.
    QVERIFY(line->width() >= line->minimumWidth() && line->width() < 400);
    QVERIFY(line->geometry().right() < page.sheet()->width());
    // The rows stay at the top of the page.
    QVERIFY(page.sheet()->findChild<TitleLabel *>()->y() < 40);

    // The description tells about the option whose widget has the focus.
    line->setFocus();
    // The description is renewed in answer to the focus change, so pending events are handled
    // before the label is read.
    QApplication::processEvents();
    QCOMPARE(page.descriptionLabel()->text(),
             QString("<b>Packages Directory</b><p>Where packages are installed.</p>"));
}

void tst_PropertyAcceptors::comboFallsBackToTheFirstEnumeration()
{
    // "Medium" is not among the choices. The combo box therefore shows the first one, "Low", and
    // accepting replaces the unknown text with it.
    PropertyValue *v = add(makeClass("e", "", "G", "e", 10, "", {"Low", "High"}), "Medium");
    StringComboBoxPropertyAcceptor combo(nullptr, v);
    QCOMPARE(combo.objectName(), QString("string-combo-property-acceptor:flat"));
    QCOMPARE(combo.currentText(), QString("Low"));
    combo.acceptValue();
    QCOMPARE(v->value(), QString("Low"));
    // The value is changed behind the first combo box, and a second one is built because an
    // acceptor takes its text from the value at construction.
    v->setValue("High");
    StringComboBoxPropertyAcceptor second(nullptr, v);
    QCOMPARE(second.currentText(), QString("High"));
}

void tst_PropertyAcceptors::checkBoxWithoutValueDoesNothing()
{
    // An acceptor may be built without a value. acceptValue() then has nothing to write to and
    // must return without using the null pointer.
    BooleanCheckBoxPropertyAcceptor box(nullptr);
    box.setChecked(true);
    box.acceptValue();
    QVERIFY(!box.propertyValue);
}

void tst_PropertyAcceptors::pathEditEnablesItsPartsOnly()
{
    PropertyValue *v = add("p", "", "G", PropertyClass::Location, "/tmp/a");
    PathEditPropertyAcceptor edit(nullptr, v, true, QString(), "Pick");
    QCOMPARE(edit.path(), QString("/tmp/a"));
    // Disabling reaches the line edit and both buttons but not the editor itself, which goes on
    // reporting that it is enabled.
    edit.setEnabled(false);
    QVERIFY(edit.isEnabled());
    QVERIFY(!edit.lineEdit->isEnabled());
    QVERIFY(!edit.browseButton->isEnabled());
    QVERIFY(!edit.openButton->isEnabled());
    // A cancelled browse leaves the path as it was.
    QTimer::singleShot(200, [] {
        if (QWidget *dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    edit.setEnabled(true);
    edit.browse();
    QCOMPARE(edit.path(), QString("/tmp/a"));
    edit.lineEdit->setText("/tmp/b");
    edit.acceptValue();
    QCOMPARE(v->value(), QString("/tmp/b"));
}

void tst_PropertyAcceptors::optionsWidgetShowsDescriptions()
{
    add("alpha", "P", "G", PropertyClass::String, "a");
    add("beta", "Q", "G", PropertyClass::String, "b");
    EnvironmentPropertyOptionsWidget widget(nullptr, "opts", m_values.get(), "P", true, 5);
    PropertyListView *view = widget.listView();
    QVERIFY(view);
    // Top-level rows are groups and their children are the properties. "beta" lies on another
    // page, so one group with one child remains.
    QCOMPARE(view->childCount(), 1);
    QCOMPARE(view->firstChild()->childCount(), 1);
    QCOMPARE(widget.descriptionLabel()->objectName(), QString("DescriptionLabel"));
    QCOMPARE(widget.descriptionLabel()->text(), QString("<b>(No Property)</b>"));
    view->setCurrentItem(view->firstChild()->firstChild());
    QCOMPARE(widget.descriptionLabel()->text(), QString("<b>alpha</b><p>alpha explained</p>"));
    // A group row carries no property, so going back to it must clear the description of "alpha".
    view->setCurrentItem(view->firstChild());
    QCOMPARE(widget.descriptionLabel()->text(), QString("<b>(No Property)</b>"));
    QCOMPARE(propertyChooserDescription(view->firstChild()), QString("<b>(No Property)</b>"));
    // This function leaves the paragraph tag open, while the widget's label above closes it. The
    // comparisons are exact, so the two texts are not interchangeable.
    QCOMPARE(propertyChooserDescription(view->firstChild()->firstChild()),
             QString("<b>alpha</b><p>alpha explained"));

    // With an empty page name the sheet takes both values, whatever their page, and a widget in
    // sheet mode has no list view.
    EnvironmentPropertyOptionsWidget sheet(nullptr, "sheet", m_values.get(), "", false, 5);
    QVERIFY(!sheet.listView());
    QCOMPARE(sheet.sheet()->findChildren<StringLineEditPropertyAcceptor *>().size(), 2);
}

void tst_PropertyAcceptors::theDescribedOptionStaysInView()
{
    // The last visible option of a list gets a description of several lines: the description
    // takes height from the list, and the option it describes stays in view.
    for (int i = 0; i < 30; ++i) {
        // The number is padded to two digits, so 7 becomes "Option 07", the caption searched for
        // below.
        const QString name = QStringLiteral("Option %1").arg(i, 2, 10, QLatin1Char('0'));
        QString text;
        // Option 07 alone gets 40 words, the others 3, so the description grows tall just when
        // that row is chosen.
        for (int word = 0; word < (i == 7 ? 40 : 3); ++word)
            text += QStringLiteral("explained ");
        add(makeClass(name, "P", "G", name, PropertyClass::String, text), "a");
    }
    EnvironmentPropertyOptionsWidget widget(nullptr, "opts", m_values.get(), "P", true, 5);
    PropertyListView *view = widget.listView();
    QVERIFY(view);
    widget.resize(420, 460);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    Q3ListViewItem *row = nullptr;
    for (Q3ListViewItem *item = view->firstChild()->firstChild(); item;
         item = item->nextSibling()) {
        if (item->text(0) == QLatin1String("Option 07"))
            row = item;
    }
    // Without this check a changed caption would lead to a null row being used below.
    QVERIFY(row);
    view->setCurrentItem(row);
    // The row is scrolled into view before the pending events run. The checks below therefore look
    // at the list after it has given height to the longer description.
    view->ensureItemVisible(row);
    QApplication::processEvents();
    // Makes sure that the description really wrapped over several lines; otherwise the row would
    // stay in view without the list having shrunk.
    QVERIFY(widget.descriptionLabel()->height() > 4 * QFontMetrics(widget.font()).lineSpacing());
    QVERIFY(view->viewport()->height() > 3 * row->height());
    const QRect shown = view->itemRect(row);
    QVERIFY(shown.isValid());
    // The rectangle is in viewport coordinates, so the row is fully in view when it lies between 0
    // and the viewport's height.
    QVERIFY(shown.top() >= 0 && shown.bottom() <= view->viewport()->height());
}

void tst_PropertyAcceptors::chooserDialogDescribesAndChoosesPropertyRows()
{
    PropertyValue *alpha = add("alpha", "P", "G", PropertyClass::String, "a");
    add("beta", "Q", "G", PropertyClass::String, "b");
    PropertiesChooserDialog dialog(m_values.get());
    auto *ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    PropertyListView *view = dialog.listView();
    QCOMPARE(view->firstChild()->childCount(), 2);
    // A group row can become current but cannot be chosen: there is no value to return, so OK is
    // disabled.
    view->setCurrentItem(view->firstChild());
    QCOMPARE(dialog.descriptionLabel()->text(), QString("<b>(No Property)</b>"));
    QVERIFY(!dialog.chosenValue());
    QVERIFY(!ok->isEnabled());

    view->setCurrentItem(view->firstChild()->firstChild());
    QCOMPARE(dialog.descriptionLabel()->text(), QString("<b>alpha</b><p>alpha explained"));
    QCOMPARE(dialog.chosenValue(), alpha);
    QVERIFY(ok->isEnabled());
    // Called directly with null, as when no row is selected; the description has to fall back
    // instead of reading a property from the null pointer.
    dialog.propertySelected(nullptr);
    QCOMPARE(dialog.descriptionLabel()->text(), QString("<b>(No Property)</b>"));
}

void tst_PropertyAcceptors::setToDefaultIsOfferedOnlyWhenItChangesSomething()
{
    // Four cases follow: "Changed" differs from its empty default, "Same" already equals its
    // default, "Empty" is empty but has the default "dflt", and "Locked" differs from its default
    // but holds another kind of value.
    auto changed = makeClass("changed", "", "G", "Changed", PropertyClass::String);
    auto same = std::make_unique<PropertyClass>(QString("same"),
                                                QString("G"),
                                                QString("Same"),
                                                QString(),
                                                QString("dflt"),
                                                QString(),
                                                int(PropertyClass::String));
    auto empty = std::make_unique<PropertyClass>(QString("empty"),
                                                 QString("G"),
                                                 QString("Empty"),
                                                 QString(),
                                                 QString("dflt"),
                                                 QString(),
                                                 int(PropertyClass::String));
    auto locked = std::make_unique<PropertyClass>(QString("locked"),
                                                  QString("G"),
                                                  QString("Locked"),
                                                  QString(),
                                                  QString("dflt"),
                                                  QString(),
                                                  int(PropertyClass::String));
    PropertyValue *c = add(std::move(changed), "x");
    add(std::move(same), "dflt");
    PropertyValue *e = add(std::move(empty), "");
    // Stored by hand because add() would create a TestValue. The class must be in the vector
    // before the next line takes its pointer from back().
    m_classes.push_back(std::move(locked));
    m_values->append(new SimplePropertyValue(m_classes.back().get(), "other"));
    EnvironmentPropertyOptionsWidget widget(nullptr, "opts", m_values.get(), "", true, 5);
    PropertyListView *view = widget.listView();
    // Walks the properties of the first group. If no caption matches, the current row stays as it
    // was.
    auto select = [&](const QString &text) {
        for (Q3ListViewItem *i = view->firstChild()->firstChild(); i; i = i->nextSibling()) {
            if (i->text(0) == text)
                view->setCurrentItem(i);
        }
    };
    select("Same");
    QVERIFY(!widget.canSetToDefault());
    // The text "other" differs from "dflt", yet no reset is offered: a difference alone is not
    // enough, the value itself must allow it.
    select("Locked");
    QVERIFY(!widget.canSetToDefault());
    select("Changed");
    QVERIFY(widget.canSetToDefault());
    widget.setToDefault();
    QCOMPARE(c->value(), QString());
    select("Empty");
    // An empty value counts as different from a default that has text, so the reset is offered and
    // stores "dflt".
    QVERIFY(widget.canSetToDefault());
    widget.setToDefault();
    QCOMPARE(e->value(), QString("dflt"));
    // A group row has no value that could be reset.
    view->setCurrentItem(view->firstChild());
    QVERIFY(!widget.canSetToDefault());
}

void tst_PropertyAcceptors::optionsWidgetFilters()
{
    add("Editor Font", "P", "G", PropertyClass::String, "x");
    add("Tab Size", "P", "G", PropertyClass::String, "4");
    add("Title", "P", "G", PropertyClass::String, "Monofont");
    EnvironmentPropertyOptionsWidget widget(nullptr, "opts", m_values.get(), "P", true, 5);
    // The filter ignores case and looks at captions as well as values: "Editor Font" matches by
    // its caption, "Title" by its value "Monofont", and "Tab Size" by neither.
    widget.setPropertyFilter("font");
    QCOMPARE(widget.listView()->firstChild()->childCount(), 2);
    // A null filter brings the hidden rows back, so filtering does not lose any of them.
    widget.setPropertyFilter(QString());
    QCOMPARE(widget.listView()->firstChild()->childCount(), 3);
}

void tst_PropertyAcceptors::simpleDialogMakesPagesForPropertyPages_data()
{
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<bool>("buttonsShown");
    // When all values share one page, that page would show the same as "All", so it gets no button
    // and the button frame is hidden.
    QTest::newRow("one page") << QStringList({"Debug", "Debug"}) << QStringList({"All"}) << false;
    // "A" occurs twice but gets one button, and the buttons keep the order in which the pages
    // first appear.
    QTest::newRow("two pages") << QStringList({"A", "B", "A"}) << QStringList({"All", "A", "B"})
                               << true;
    // The value without a page is shown under "All" only, so page "A" shows less than "All" and is
    // worth a button.
    QTest::newRow("one page and none")
            << QStringList({"A", ""}) << QStringList({"All", "A"}) << true;
}

void tst_PropertyAcceptors::simpleDialogMakesPagesForPropertyPages()
{
    QFETCH(QStringList, pages);
    QFETCH(QStringList, buttons);
    QFETCH(bool, buttonsShown);
    for (int i = 0; i < pages.size(); ++i)
        add(QString("v%1").arg(i), pages.at(i), "G", PropertyClass::String, "x");
    SimplePropertiesDialog dialog("Breakpoint Properties", nullptr, m_values.get());
    // The frame's isVisible() is true only inside a shown dialog, so the dialog is shown before
    // the check.
    dialog.show();
    QCOMPARE(dialog.pageNames(), buttons);
    QCOMPARE(dialog.pageButtonFrame()->isVisible(), buttonsShown);
    QCOMPARE(dialog.currentPageName(), QString("All"));
    QVERIFY(dialog.pageButton("All")->isChecked());
    QCOMPARE(dialog.pageStack()->visibleWidget(), dialog.currentPage());
    QCOMPARE(dialog.currentPage()->objectName(), QString("All"));
    // Skips the first name, "All", which is the one button that starts out checked.
    for (const QString &name : buttons.mid(1))
        QVERIFY(!dialog.pageButton(name)->isChecked());
}

void tst_PropertyAcceptors::checkedPageButtonStaysChecked()
{
    add("a", "A", "G", PropertyClass::String, "x");
    add("b", "B", "G", PropertyClass::String, "x");
    SimplePropertiesDialog dialog("Caption", nullptr, m_values.get());
    dialog.show();
    // "All" is already the current page. A checkable button would normally be switched off by a
    // second click, which would leave no page marked.
    QTest::mouseClick(dialog.pageButton("All"), Qt::LeftButton);
    QVERIFY(dialog.pageButton("All")->isChecked());
    QTest::mouseClick(dialog.pageButton("B"), Qt::LeftButton);
    QVERIFY(dialog.pageButton("B")->isChecked());
    QVERIFY(!dialog.pageButton("All")->isChecked());
    QCOMPARE(dialog.currentPageName(), QString("B"));
    QCOMPARE(dialog.pageStack()->visibleWidget()->objectName(), QString("B"));
    // A name without a page unchecks the current button and keeps showing the page.
    dialog.showPage("  nowhere ");
    QVERIFY(!dialog.pageButton("B")->isChecked());
    QCOMPARE(dialog.pageStack()->visibleWidget()->objectName(), QString("B"));
}

void tst_PropertyAcceptors::pageThatCannotBeLeftKeepsTheDialog()
{
    PageDialog dialog(nullptr, "pages", Qt::Vertical, true, false, nullptr, QSize(300, 200), {});
    auto *guarded = new GuardedPage(dialog.pageStack());
    auto *other = new QWidget(dialog.pageStack());
    dialog.addPage("Guarded", guarded);
    dialog.addPage("Other", other);
    QCOMPARE(dialog.pageButton("Other")->minimumHeight(), 50);
    dialog.show();
    // The guarded page has to be the current one before it starts to refuse, since the dialog asks
    // the page that is being left.
    dialog.showPage("Guarded");
    guarded->leavable = false;
    QTest::mouseClick(dialog.pageButton("Other"), Qt::LeftButton);
    // The click must leave no trace: the button of the refused page is unchecked, and that of the
    // page still shown stays checked.
    QVERIFY(!dialog.pageButton("Other")->isChecked());
    QVERIFY(dialog.pageButton("Guarded")->isChecked());
    QCOMPARE(dialog.pageStack()->visibleWidget(), guarded);
    dialog.accept();
    QVERIFY(dialog.isVisible());
    // Escape takes a different route than accept(), and both have to ask the page.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
    guarded->leavable = true;
    dialog.accept();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void tst_PropertyAcceptors::pagesAreInitializedOnce()
{
    PageDialog dialog(nullptr, "pages", Qt::Horizontal, true, true, nullptr, QSize(300, 200), {});
    auto *first = new GuardedPage(dialog.pageStack());
    auto *second = new GuardedPage(dialog.pageStack());
    dialog.addPage("First", first);
    dialog.addPage("Second", second);
    // Adding a page does not initialise it; that waits until the page is first shown.
    QCOMPARE(first->initializations, 0);
    dialog.showPage("First");
    dialog.showPage("Second");
    dialog.showPage("First");
    // The leading space is ignored when the name is looked up. The call reaches the second page
    // again without initialising it a second time.
    dialog.showPage(" Second");
    QCOMPARE(first->initializations, 1);
    QCOMPARE(second->initializations, 1);
    QVERIFY(first->initialized);
}

void tst_PropertyAcceptors::updateStoresEveryAcceptor()
{
    PropertyValue *flag = add("flag", "A", "G", PropertyClass::Boolean, "No");
    PropertyValue *text = add("text", "B", "G", PropertyClass::String, "old");
    EnvironmentOptionsDialog dialog(
            nullptr, "environment-options", Qt::Horizontal, true, false, nullptr, QSize(), {});
    auto *pageA = new EnvironmentPropertyOptionsWidget(
            dialog.pageStack(), "A", m_values.get(), "A", false, 5);
    auto *pageB = new EnvironmentPropertyOptionsWidget(
            dialog.pageStack(), "B", m_values.get(), "B", false, 5);
    dialog.addPage("A", pageA);
    dialog.addPage("B", pageB);
    // Page A is never shown in this test, yet its check box must be stored too: storing covers all
    // pages and not just the visible one.
    dialog.showPage("B");
    pageA->sheet()->findChild<BooleanCheckBoxPropertyAcceptor *>()->setChecked(true);
    pageB->sheet()->findChild<StringLineEditPropertyAcceptor *>()->setText("new");
    // This is the dialog's own update(), which lets the acceptors write their values, not a
    // request to repaint.
    dialog.update();
    QCOMPARE(flag->value(), QString("Yes"));
    QCOMPARE(text->value(), QString("new"));
    // One acceptor from each page, which shows that the dialog collects them across its pages.
    QCOMPARE(dialog.acceptors().size(), 2);
}

void tst_PropertyAcceptors::filterGoesToTheVisiblePage()
{
    EnvironmentOptionsDialog dialog(
            nullptr, "environment-options", Qt::Horizontal, true, false, nullptr, QSize(), {});
    auto *filtering = new FilterPage(dialog.pageStack());
    auto *plain = new QWidget(dialog.pageStack());
    dialog.addPage("Filtering", filtering);
    dialog.addPage("Plain", plain);
    dialog.showPage("Plain");
    // The visible page does not take filters, so the text goes nowhere; in particular it is not
    // handed to the hidden page that could use it.
    dialog.setFilter("abc");
    QCOMPARE(filtering->filter, QString());
    dialog.showPage("Filtering");
    dialog.setFilter("abc");
    QCOMPARE(filtering->filter, QString("abc"));
}

void tst_PropertyAcceptors::optionsTakeEffectOnlyWhenApplied_data()
{
    // The clicks are made in the given order. "applied" tells whether the edits must reach the
    // values, and "open" whether the dialog must still be visible afterwards.
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<bool>("open");
    QTest::newRow("cancel") << QStringList{"Cancel"} << false << false;
    QTest::newRow("escape") << QStringList{"Escape"} << false << false;
    QTest::newRow("ok") << QStringList{"OK"} << true << false;
    QTest::newRow("apply") << QStringList{"Apply"} << true << true;
    // Cancelling closes the dialog but does not take back what was applied before.
    QTest::newRow("apply, then cancel") << QStringList{"Apply", "Cancel"} << true << false;
}

// A check box on an option sheet and rows edited in place in a property list, the two ways a
// page changes an option.
void tst_PropertyAcceptors::optionsTakeEffectOnlyWhenApplied()
{
    QFETCH(QStringList, clicks);
    QFETCH(bool, applied);
    QFETCH(bool, open);
    PropertyValue *flag = add("flag", "A", "G", PropertyClass::Boolean, "No");
    PropertyValue *text = add("text", "B", "G", PropertyClass::String, "old");
    PropertyValue *number = add("number", "B", "G", PropertyClass::Integer, "3");
    EnvironmentOptionsDialog dialog(
            nullptr, "environment-options", Qt::Horizontal, true, false, nullptr, QSize(), {});
    auto *pageA = new EnvironmentPropertyOptionsWidget(
            dialog.pageStack(), "A", m_values.get(), "A", false, 5);
    auto *pageB = new EnvironmentPropertyOptionsWidget(
            dialog.pageStack(), "B", m_values.get(), "B", true, 5);
    dialog.addPage("A", pageA);
    dialog.addPage("B", pageB);
    // Page B stays hidden throughout, so its edits show that applying also covers a list on a page
    // that is not visible.
    dialog.showPage("A");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.cancelButton() && dialog.applyButton());
    QCOMPARE(dialog.button(0)->text(), QString("OK"));

    pageA->sheet()->findChild<BooleanCheckBoxPropertyAcceptor *>()->setChecked(true);
    // itemBelow() also steps from a group into its open children, where nextSibling() would stay
    // on the group level and miss the property rows.
    for (Q3ListViewItem *row = pageB->listView()->firstChild(); row; row = row->itemBelow()) {
        auto *item = dynamic_cast<PropertyListViewItem *>(row);
        // Rows without a property value of interest are passed over. Setting the row changes what
        // the list shows; the stored value has to stay "old" until the dialog applies it.
        if (item && item->propertyValue() == text)
            item->setValue(QString("new"));
        else if (item && item->propertyValue() == number)
            item->setValue(QString("7"));
    }
    // Any name other than the three tested for is sent as the Escape key.
    for (const QString &click : clicks) {
        if (click == "Cancel")
            dialog.cancelButton()->click();
        else if (click == "Apply")
            dialog.applyButton()->click();
        else if (click == "OK")
            dialog.button(0)->click();
        else
            QTest::keyClick(&dialog, Qt::Key_Escape);
    }
    // The sheet's check box and the list's two rows must share one fate: either all three values
    // change or none does.
    QCOMPARE(flag->value(), QString(applied ? "Yes" : "No"));
    QCOMPARE(text->value(), QString(applied ? "new" : "old"));
    QCOMPARE(number->value(), QString(applied ? "7" : "3"));
    QCOMPARE(dialog.isVisible(), open);
}

QTEST_MAIN(tst_PropertyAcceptors)
#include "tst_propertyacceptors.moc"
