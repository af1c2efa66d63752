/*
 * Drives the property editor dialogs through Qt Test and checks which editor a property opens,
 * what it shows and which text it hands back. Many tests call PropertyValue::runEditor with an
 * action that runs while the dialog is open and closes it; others build an editor directly, call
 * init() and then read its widgets. Both kinds start from a PropertyClass and a value object that
 * must outlive the editor. Process-wide services and overrides are shared between tests, so init()
 * sets them up and cleanup() puts them back around each test function and data row.
 */
#include "../projects/projecttree.h"
#include "../support/memorylayoutsettings.h"
#include "editortestsupport.h"
#include "foundation/service.h"
#include "testregistry.h"

#include "compat/q3accel.h"
#include "platform/serialports.h"
#include "projects/macroexpander.h"
#include "projects/standardprojectsystem.h"
#include "properties/propertyclass.h"
#include "properties/propertyvalue.h"
#include "propertyeditors/comporteditor.h"
#include "propertyeditors/enumerationeditor.h"
#include "propertyeditors/extendedenumerationeditor.h"
#include "propertyeditors/fileselectorcombobox.h"
#include "propertyeditors/filesystemlocationeditor.h"
#include "propertyeditors/filesystemlocationselectorcombobox.h"
#include "propertyeditors/integereditor.h"
#include "propertyeditors/propertyeditorrunner.h"
#include "propertyeditors/propertyeditorsmainwindow.h"
#include "propertyeditors/qpathlistedit.h"
#include "propertyeditors/serialportlist.h"
#include "propertyeditors/stringeditor.h"
#include "propertyeditors/stringlistpropertyeditor.h"
#include "widgets/ambrelcombobox.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistbox.h"
#include "widgets/disclosurewidget.h"
#include "widgets/fontdialog.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/searchbox.h"
#include "widgets/targetselectionwidget.h"

#include <QAbstractTextDocumentLayout>
#include <QColorDialog>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

#include <limits>
#include <memory>

using namespace ProjectTree;

namespace {

// The label and the description are derived from the name, and later checks rely on that: a class
// named "colour" gets the label "colour text", which the colour dialog shows as its title. The
// caller owns the class, while the value objects get a raw pointer to it, so it has to be declared
// before them.
std::unique_ptr<PropertyClass> makeClass(const QString &name,
                                         int type,
                                         const QStringList &enumerations = QStringList(),
                                         const QString &defaultValue = QString())
{
    return std::make_unique<PropertyClass>(name,
                                           QString(),
                                           name + QStringLiteral(" text"),
                                           QStringLiteral("What <b>%1</b> is for.").arg(name),
                                           defaultValue,
                                           QStringLiteral("General"),
                                           type,
                                           enumerations);
}

// Carries both outputs of one editor run. The text is meaningful for a cancelled run too: a
// cancelled string editor still reports what was typed, and a cancelled font dialog the original
// font.
struct EditResult
{
    QString text;
    bool accepted = false;
};

// Opens the editor for the value and blocks until its dialog is closed. The action has to be
// queued beforehand, since nothing after value.runEditor() runs while the dialog is open, and it
// has to end the dialog itself by accepting, rejecting or pressing a key. An empty action queues
// nothing.
EditResult runEditor(const PropertyValue &value, std::function<void(QWidget *)> action)
{
    if (action)
        whenModal(std::move(action));
    EditResult result;
    value.runEditor(result.text, result.accepted);
    return result;
}

// Button 0 is the one these tests treat as OK. A failed QVERIFY returns from this helper alone,
// and the calling action carries on with its next statement.
void pressOk(QWidget *dialog)
{
    auto *editor = qobject_cast<AmbrelDialog *>(dialog);
    QVERIFY(editor && editor->button(0));
    editor->button(0)->click();
}

// The search goes through nested children and includes labels that are not visible, so it also
// works on an editor that has been initialised but not shown.
QStringList labelTexts(QWidget *dialog)
{
    QStringList texts;
    for (QLabel *label : dialog->findChildren<QLabel *>())
        texts << label->text();
    return texts;
}

} // namespace

// Qt Test finds the private slots by name: init() and cleanup() surround every test, and a slot
// ending in _data supplies the rows for the slot without that ending. The one object serves all
// tests, so whatever its fields hold carries over unless init() clears it.
class tst_PropertyEditorDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void editorFollowsTypeCode_data();
    void editorFollowsTypeCode();
    void typesWithoutEditorOpenNothing_data();
    void typesWithoutEditorOpenNothing();
    void customEditorIsAskedFirst();
    void stringEditorAcceptsAndCancels();
    void integerRange_data();
    void integerRange();
    void integerSuffixAndSpecialText();
    void typedNumberIsAcceptedWithReturn();
    void booleanPreselectsByIndex();
    void enumerationTakesNoKeyboardFocus();
    void editableEnumerationKeepsTypedText();
    void titleRowDisablesOkAndReturn();
    void extendedEnumerationTakesChoice();
    void stringListDropsEmptyLines();
    void scriptKeepsSemicolons();
    void locationEditorAcceptsOnReturn();
    void automaticColourCancelled();
    void chosenColourIsItsName();
    void fontResult_data();
    void fontResult();
    void serialPortsFromSysfs();
    void serialPortsMissingTree();
    void comPortEditorTakesPortFromEntry();
    void projectValueShowsElementAndConfiguration();
    void macroListAndDateMacro();
    void revealingMacrosGrowsDialog();
    void screenshotOfStringListEditor();

private:
    // Builds its files below m_dir, so it can be called once init() has created the directory. The
    // result is the path of the class directory to scan.
    QString makeTtyTree();

    // In-memory settings that the dialogs write their geometry to. A test can look into its store
    // after a run.
    MemoryLayoutSettings m_layout;
    // Assigning a new directory in init() destroys the previous one, which deletes its contents
    // from disk, so no test sees files left by another.
    std::unique_ptr<QTemporaryDir> m_dir;
    // PropertyValue::runEditor reaches the dialogs of this layer through it.
    PropertyEditorDialogs m_dialogs;
    // Declared after m_dialogs on purpose of order: members are destroyed in reverse, so the
    // registration ends before the object it points to.
    Service<PropertyServices::EditorDialogs>::Registration m_dialogsRegistration{&m_dialogs};
};

void tst_PropertyEditorDialogs::init()
{
    // Geometry keys from an earlier row would otherwise satisfy the check in
    // editorFollowsTypeCode() even if the current dialog wrote nothing.
    m_layout.store.clear();
    m_layout.definitions.clear();
    Service<KitServices::Settings>::set(&m_layout);
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Qt Test calls this after a failed test as well, so a test that returns early from a QVERIFY
// still has its overrides undone. Tests therefore set the serial port root or the recogniser
// without restoring them.
void tst_PropertyEditorDialogs::cleanup()
{
    Service<KitServices::Settings>::reset();
    ProjectValueContext::setRecogniser(nullptr);
    Platform::setSerialPortRoot(QString());
    FileSelectorComboBox::setBrowseDialog(nullptr);
}

// Each row pairs a type code with the dialog class and the settings key expected for it. The codes
// are plain numbers, so the rows keep testing the same codes whatever values the enumerators have.
void tst_PropertyEditorDialogs::editorFollowsTypeCode_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("enumerations");
    QTest::addColumn<QString>("editorClass");
    QTest::addColumn<QString>("geometryKey");

    // Some editors derive their key from the property's name, here "sample", which the test passes
    // to makeClass(). The other two constants are fixed keys, shared by all properties that open
    // that kind of editor.
    const QString own = QStringLiteral("sample_property_editor_dialog");
    const QString string = QStringLiteral("String Property Editor");
    const QString location = QStringLiteral("File System Location Property Editor");
    QTest::newRow("0 Boolean") << 0 << QStringList() << "EnumerationEditor" << own;
    QTest::newRow("10 plain") << 10 << QStringList{"a", "b"} << "EnumerationEditor" << own;
    // Type 10 has two editors. Entries of the form value~~group select the extended one with
    // grouped rows, while entries without the separator open the plain combo box.
    QTest::newRow("10 grouped") << 10 << QStringList{"a~~G", "b~~G"} << "ExtendedEnumerationEditor"
                                << own;
    QTest::newRow("1") << 1 << QStringList() << "IntegerEditor" << own;
    QTest::newRow("3") << 3 << QStringList() << "IntegerEditor" << own;
    QTest::newRow("2") << 2 << QStringList() << "StringEditor" << string;
    QTest::newRow("4") << 4 << QStringList() << "StringEditor" << string;
    QTest::newRow("16") << 16 << QStringList() << "StringEditor" << string;
    QTest::newRow("5") << 5 << QStringList() << "FileSystemLocationEditor" << location;
    QTest::newRow("6") << 6 << QStringList() << "FileSystemLocationEditor" << location;
    QTest::newRow("8") << 8 << QStringList() << "FileSystemLocationEditor" << location;
    QTest::newRow("18") << 18 << QStringList() << "FileSystemLocationEditor" << location;
    QTest::newRow("7") << 7 << QStringList() << "StringListPropertyEditor"
                       << "String List Property Editor";
    QTest::newRow("15") << 15 << QStringList() << "JavaScriptPropertyEditor" << own;
    QTest::newRow("17") << 17 << QStringList() << "COMPortEditor" << own;
}

void tst_PropertyEditorDialogs::editorFollowsTypeCode()
{
    QFETCH(int, type);
    QFETCH(QStringList, enumerations);
    QFETCH(QString, editorClass);
    QFETCH(QString, geometryKey);

    // A path that does not exist keeps the type 17 row independent of the serial ports on the
    // machine running the test.
    Platform::setSerialPortRoot(m_dir->filePath("no-tty"));
    const auto propertyClass = makeClass(QStringLiteral("sample"), type, enumerations);
    SimplePropertyValue value(propertyClass.get(), QString());
    QString shown;
    QString caption;
    QString objectName;
    // The dialog's details are copied into locals because it is open only during the action; the
    // comparisons follow once runEditor() has returned. Rejecting ends the modal run and makes
    // accepted false.
    const EditResult result = runEditor(value, [&](QWidget *dialog) {
        shown = QString::fromLatin1(dialog->metaObject()->className());
        caption = dialog->windowTitle();
        objectName = dialog->objectName();
        static_cast<QDialog *>(dialog)->reject();
    });
    QCOMPARE(shown, editorClass);
    QVERIFY(caption.contains(QStringLiteral("Property Editor")));
    QCOMPARE(objectName, QStringLiteral("PropertyEditorDialog"));
    QVERIFY(!result.accepted);
    // The dialog's geometry is kept under the key, and written when it closes.
    const QString key = QStringLiteral("Environment/%1/Geometry").arg(geometryKey);
    // For row "2" this looks for "Environment/String Property Editor/Geometry". On failure the
    // message lists the keys that were written, which shows a wrong key at once.
    QVERIFY2(m_layout.store.contains(key), qPrintable(m_layout.store.keys().join(',')));
}

void tst_PropertyEditorDialogs::typesWithoutEditorOpenNothing_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("9") << 9;
    QTest::newRow("14") << 14;
    QTest::newRow("unknown") << 42;
}

// No action is queued, because no dialog is expected to open for these codes.
void tst_PropertyEditorDialogs::typesWithoutEditorOpenNothing()
{
    QFETCH(int, type);
    const auto propertyClass = makeClass(QStringLiteral("none"), type);
    SimplePropertyValue value(propertyClass.get(), QStringLiteral("kept"));
    // Both outputs start with the opposite of what is expected. The test thus proves that
    // runEditor() overwrites them even when there is no editor, rather than leaving the caller's
    // old values.
    QString result = QStringLiteral("stale");
    bool accepted = true;
    value.runEditor(result, accepted);
    QVERIFY(result.isEmpty());
    QVERIFY(!accepted);
    QCOMPARE(value.value(), QStringLiteral("kept"));
}

// A colour class would open a QColorDialog by default, so finding a StringEditor in its place
// shows that the main window's hook takes precedence over the type code.
void tst_PropertyEditorDialogs::customEditorIsAskedFirst()
{
    const auto propertyClass = makeClass(QStringLiteral("custom"), PropertyClass::Colour);
    // A main window with its own editor for every class.
    struct CustomEditors : NullPropertyEditorsMainWindow
    {
        // Records the class passed to the hook, so that the test can tell that the hook was called
        // and for which property.
        const PropertyClass *asked = nullptr;
        PropertyEditor *customPropertyEditor(const PropertyClass *cls, QWidget *parent) override
        {
            asked = cls;
            // The value argument is null here, yet the action below reads "#102030" from the
            // editor, so that value must have been supplied after construction.
            return new StringEditor(nullptr, parent, nullptr, "custom-editor");
        }
    } window;
    // Lasts for this test. Being declared after the window, it is released before the window is
    // destroyed.
    Service<PropertyEditorsMainWindow>::Registration registration(&window);
    const PropertyClass *&asked = window.asked;
    SimplePropertyValue value(propertyClass.get(), QStringLiteral("#102030"));
    const EditResult result = runEditor(value, [](QWidget *dialog) {
        auto *editor = qobject_cast<StringEditor *>(dialog);
        QVERIFY(editor);
        // The hook builds only; the runner hands it the value.
        QCOMPARE(editor->value()->value(), QStringLiteral("#102030"));
        editor->reject();
    });
    QCOMPARE(asked, propertyClass.get());
    QVERIFY(!result.accepted);
}

// Running an editor reports a result and leaves the value object alone; storing an accepted text
// is up to the caller. The second pass depends on this, as it expects to find "old" again after
// the first pass accepted "new".
void tst_PropertyEditorDialogs::stringEditorAcceptsAndCancels()
{
    const auto propertyClass = makeClass(QStringLiteral("title"), PropertyClass::String);
    SimplePropertyValue value(propertyClass.get(), QStringLiteral("old"));
    for (const bool accept : {true, false}) {
        const EditResult result = runEditor(value, [accept](QWidget *dialog) {
            auto *edit = dialog->findChild<AmbrelLineEdit *>(QStringLiteral("property-edit"));
            QVERIFY(edit);
            QCOMPARE(edit->text(), QStringLiteral("old"));
            QCOMPARE(edit->selectedText(), QStringLiteral("old"));
            // The whole text is selected when the dialog opens, so the typed letters replace it.
            // Without the selection the field would hold a mixture of "old" and "new".
            QTest::keyClicks(edit, QStringLiteral("new"));
            if (accept)
                pressOk(dialog);
            else
                static_cast<QDialog *>(dialog)->reject();
        });
        QCOMPARE(result.text, QStringLiteral("new"));
        QCOMPARE(result.accepted, accept);
        QCOMPARE(value.value(), QStringLiteral("old"));
    }
}

// The test gives both types the range 5 to 50, but type 1 ignores it and spans every int, while
// type 3 applies it. A stored 70 is above that range and is shown as 50.
void tst_PropertyEditorDialogs::integerRange_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<int>("shown");
    // The lowest int checks the extreme end of the conversion from text: the value has to arrive
    // in the spin box unchanged.
    QTest::newRow("whole range") << 1 << std::numeric_limits<int>::min()
                                 << std::numeric_limits<int>::max() << "-2147483648"
                                 << std::numeric_limits<int>::min();
    QTest::newRow("class range") << 3 << 5 << 50 << "20" << 20;
    QTest::newRow("above class range") << 3 << 5 << 50 << "70" << 50;
}

void tst_PropertyEditorDialogs::integerRange()
{
    QFETCH(int, type);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(QString, initial);
    QFETCH(int, shown);
    auto propertyClass = makeClass(QStringLiteral("count"), type);
    propertyClass->setRange(5, 50);
    SimplePropertyValue value(propertyClass.get(), initial);
    const EditResult result = runEditor(value, [&](QWidget *dialog) {
        auto *spin = dialog->findChild<QSpinBox *>();
        QVERIFY(spin);
        QCOMPARE(spin->minimum(), minimum);
        QCOMPARE(spin->maximum(), maximum);
        QCOMPARE(spin->value(), shown);
        pressOk(dialog);
    });
    QVERIFY(result.accepted);
    // What comes back is the number shown, not the stored text. In the last row accepting without
    // touching anything therefore turns "70" into "50".
    QCOMPARE(result.text, QString::number(shown));
}

// Display text and result differ here. A spin box shows its special text in place of the number at
// its minimum, so 0 appears as "Never", and 7 appears as "7 ms" while text() gives a bare "7".
void tst_PropertyEditorDialogs::integerSuffixAndSpecialText()
{
    auto propertyClass = makeClass(QStringLiteral("delay"), PropertyClass::RangedInteger);
    propertyClass->setRange(0, 100);
    // The suffix is given without a space; the editor puts one in front, as the comparison with "
    // ms" below shows.
    propertyClass->setSuffix(QStringLiteral("ms"));
    propertyClass->setSpecialValueText(QStringLiteral("Never"));
    SimplePropertyValue value(propertyClass.get(), QStringLiteral("0"));
    IntegerEditor editor(&value);
    // Called after construction and before the widgets are read, as with every editor built
    // directly in these tests. The flag asks for the macro list.
    editor.init(false);
    QCOMPARE(editor.spinBox()->suffix(), QStringLiteral(" ms"));
    QCOMPARE(editor.spinBox()->text(), QStringLiteral("Never"));
    editor.spinBox()->setValue(7);
    QCOMPARE(editor.spinBox()->text(), QStringLiteral("7 ms"));
    QCOMPARE(editor.text(), QStringLiteral("7"));
}

void tst_PropertyEditorDialogs::typedNumberIsAcceptedWithReturn()
{
    auto propertyClass = makeClass(QStringLiteral("limit"), PropertyClass::Integer);
    SimplePropertyValue value(propertyClass.get(), QStringLiteral("1000"));
    const EditResult result = runEditor(value, [](QWidget *dialog) {
        // The number has the focus and is selected: typing replaces it.
        QWidget *focus = dialog->focusWidget();
        // Focus may be reported for the spin box or for the line edit inside it, so the parent is
        // accepted as well.
        QVERIFY(focus
                && (qobject_cast<QSpinBox *>(focus)
                    || qobject_cast<QSpinBox *>(focus->parentWidget())));
        QTest::keyClicks(focus, QStringLiteral("250"));
        QTest::keyClick(focus, Qt::Key_Return);
        // Return has already closed the dialog at this point, which is why the action needs no
        // accept() or reject().
        QVERIFY(!dialog->isVisible());
    });
    QVERIFY(result.accepted);
    QCOMPARE(result.text, QStringLiteral("250"));
}

// The class is given no enumerations, so the editor supplies "No" and "Yes" itself, in that order.
// The stored "Yes" selects entry 1, and choosing entry 0 makes the result "No".
void tst_PropertyEditorDialogs::booleanPreselectsByIndex()
{
    const auto propertyClass = makeClass(QStringLiteral("flag"), PropertyClass::Boolean);
    SimplePropertyValue value(propertyClass.get(), QStringLiteral("Yes"));
    EnumerationEditor editor(&value);
    editor.init(false);
    AmbrelComboBox *combo = editor.comboBox();
    QCOMPARE(combo->objectName(), QStringLiteral("enumeration-combo"));
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->text(0), QStringLiteral("No"));
    QCOMPARE(combo->currentText(), QStringLiteral("Yes"));
    combo->setCurrentItem(0);
    QCOMPARE(editor.text(), QStringLiteral("No"));
}

void tst_PropertyEditorDialogs::enumerationTakesNoKeyboardFocus()
{
    const auto propertyClass = makeClass(
            QStringLiteral("level"),
            PropertyClass::Enumeration,
            {QStringLiteral("Off"), QStringLiteral("Errors"), QStringLiteral("Warnings")});
    SimplePropertyValue value(propertyClass.get(), QStringLiteral("Off"));
    // These three start with values that fail the checks below. If the action does not run or the
    // combo box is missing, the test cannot pass by accident.
    bool found = false;
    Qt::FocusPolicy policy = Qt::StrongFocus;
    bool focused = true;
    const EditResult result = runEditor(value, [&](QWidget *dialog) {
        auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("enumeration-combo"));
        found = combo;
        if (combo) {
            policy = combo->focusPolicy();
            focused = dialog->focusWidget() == combo;
        }
        pressOk(dialog);
    });
    QVERIFY(found);
    QCOMPARE(policy, Qt::NoFocus);
    QVERIFY(!focused);
    QVERIFY(result.accepted);
    QCOMPARE(result.text, QStringLiteral("Off"));
}

// "tcc" is not among the two choices. An editable property has to keep such a text instead of
// falling back to a listed entry.
void tst_PropertyEditorDialogs::editableEnumerationKeepsTypedText()
{
    auto propertyClass = makeClass(QStringLiteral("compiler"),
                                   PropertyClass::Enumeration,
                                   {QStringLiteral("gcc"), QStringLiteral("clang")});
    propertyClass->setEditable(true);
    SimplePropertyValue value(propertyClass.get(), QStringLiteral("tcc"));
    EnumerationEditor editor(&value);
    editor.init(false);
    QVERIFY(editor.comboBox()->isEditable());
    QCOMPARE(editor.text(), QStringLiteral("tcc"));
}

// Group titles are rows of the same list as the values but are not valid results. Selecting one
// has to empty text() and disable both ways of accepting, the OK button and the Return
// accelerator; selecting a value enables them again.
void tst_PropertyEditorDialogs::titleRowDisablesOkAndReturn()
{
    const auto propertyClass = makeClass(
            QStringLiteral("target"),
            PropertyClass::Enumeration,
            {"arm~~Embedded", "riscv~~Embedded", "x86_64~~Desktop", "aarch64~~Desktop"});
    SimplePropertyValue value(propertyClass.get(), QStringLiteral("riscv"));
    ExtendedEnumerationEditor editor(&value);
    editor.init(false);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    AmbrelListBox *list = editor.selectionWidget()->listBox();
    // Groups in name order, each under its title; values sorted within a group.
    QStringList rows;
    for (int i = 0; i < int(list->count()); ++i)
        rows << list->text(i);
    QCOMPARE(rows, QStringList({"Desktop", " aarch64", " x86_64", "Embedded", " arm", " riscv"}));
    // Rows count from 0 and include titles: Desktop is 0, its values are 1 and 2, Embedded is 3,
    // arm is 4 and riscv is 5. The rows are indented by a space, which text() leaves out.
    QCOMPARE(list->currentItem(), 5);
    QCOMPARE(editor.text(), QStringLiteral("riscv"));
    QVERIFY(editor.button(0)->isEnabled());
    QVERIFY(editor.accelerator()->isEnabled());

    // Row 3 is the title "Embedded".
    list->setCurrentItem(3);
    QVERIFY(!editor.button(0)->isEnabled());
    QVERIFY(!editor.accelerator()->isEnabled());
    QVERIFY(editor.text().isEmpty());
    // Keys go to the search box's focus proxy, the widget that takes the typing. With a title
    // selected, Return has to leave the dialog open.
    QTest::keyClick(editor.selectionWidget()->searchBox()->focusProxy(), Qt::Key_Return);
    QVERIFY(editor.isVisible());

    list->setCurrentItem(4);
    QVERIFY(editor.button(0)->isEnabled());
    QCOMPARE(editor.text(), QStringLiteral("arm"));
}

// Starts with no stored value, so the result can come from the search alone.
void tst_PropertyEditorDialogs::extendedEnumerationTakesChoice()
{
    const auto propertyClass = makeClass(QStringLiteral("board"),
                                         PropertyClass::Enumeration,
                                         {"alpha~~Boards", "beta~~Boards", "gamma~~Boards"});
    SimplePropertyValue value(propertyClass.get(), QString());
    const EditResult result = runEditor(value, [](QWidget *dialog) {
        auto *editor = qobject_cast<ExtendedEnumerationEditor *>(dialog);
        QVERIFY(editor);
        // Return is the dialog's shortcut, which works in the active window only; a loaded
        // machine can show the dialog before it activates it.
        QVERIFY(QTest::qWaitForWindowActive(editor, 60000));
        // Narrowing to one choice makes it current (the title is skipped); Return takes it.
        QTest::keyClicks(editor->selectionWidget()->searchBox()->focusProxy(), "GAM");
        // "GAM" matches "gamma" regardless of case. Checking the text before Return separates a
        // failure of the filter from a failure to accept.
        QCOMPARE(editor->text(), QStringLiteral("gamma"));
        QTest::keyClick(editor->selectionWidget()->searchBox()->focusProxy(), Qt::Key_Return);
    });
    QVERIFY(result.accepted);
    QCOMPARE(result.text, QStringLiteral("gamma"));
}

// Covers the list format in both directions. Stored text is split at semicolons, a backslash keeps
// the next semicolon as part of an entry, and empty entries vanish: a;;b\;c is shown as the two
// lines "a" and "b;c".
void tst_PropertyEditorDialogs::stringListDropsEmptyLines()
{
    const auto propertyClass = makeClass(QStringLiteral("includes"), PropertyClass::StringList);
    SimplePropertyValue value(propertyClass.get(), QStringLiteral("a;;b\\;c"));
    const EditResult result = runEditor(value, [](QWidget *dialog) {
        auto *edit = dialog->findChild<QPathListEdit *>();
        QVERIFY(edit);
        QCOMPARE(edit->paths(), QStringList({"a", "b;c"}));
        QCOMPARE(dialog->focusWidget(), edit->textEdit());
        // Only lines with no characters at all are dropped. The line of two spaces survives as an
        // entry, the semicolon in "b;c" gets a backslash in front, and the backslash in "d\e" is
        // doubled, which gives the four entries compared below.
        edit->textEdit()->setPlainText(QStringLiteral("a\n\nb;c\n  \nd\\e\n"));
        pressOk(dialog);
    });
    QVERIFY(result.accepted);
    QCOMPARE(result.text, QStringLiteral("a;b\\;c;  ;d\\\\e"));
}

// Scripts use the same line editor as lists but are split and joined at line breaks, so semicolons
// need no escaping. The empty line is still dropped: two line breaks in a row come back as one.
void tst_PropertyEditorDialogs::scriptKeepsSemicolons()
{
    const auto propertyClass = makeClass(QStringLiteral("script"), PropertyClass::JavaScript);
    SimplePropertyValue value(propertyClass.get(),
                              QStringLiteral("var a = 1; var b = 2;\n\nf(a);"));
    const EditResult result = runEditor(value, [](QWidget *dialog) {
        auto *edit = dialog->findChild<QPathListEdit *>();
        QVERIFY(edit);
        QCOMPARE(edit->paths(), QStringList({"var a = 1; var b = 2;", "f(a);"}));
        pressOk(dialog);
    });
    QVERIFY(result.accepted);
    QCOMPARE(result.text, QStringLiteral("var a = 1; var b = 2;\nf(a);"));
}

void tst_PropertyEditorDialogs::locationEditorAcceptsOnReturn()
{
    const auto propertyClass
            = makeClass(QStringLiteral("output"), PropertyClass::LocationSecondMode);
    SimplePropertyValue value(propertyClass.get(), m_dir->path());
    // Not a mode of the selector, so the comparison below fails if the action stops before reading
    // it.
    int mode = -1;
    const EditResult result = runEditor(value, [&mode](QWidget *dialog) {
        auto *editor = qobject_cast<FileSystemLocationEditor *>(dialog);
        QVERIFY(editor);
        mode = editor->selector()->mode();
        // Loading the stored path must not look like typing: it neither opens the list of matches
        // nor marks the field as edited.
        QVERIFY(!editor->selector()->matchList()->isVisible());
        QVERIFY(!editor->selector()->isEdited());
        // Puts the cursor behind the path and clears any selection, so that "/sub" is appended
        // rather than replacing text. That directory does not exist in the new temporary folder,
        // and the path is accepted all the same.
        QTest::keyClick(editor->selector()->lineEdit(), Qt::Key_End);
        QTest::keyClicks(editor->selector()->lineEdit(), "/sub");
        QTest::keyClick(editor->selector()->lineEdit(), Qt::Key_Return);
    });
    QCOMPARE(mode, int(FileSelectorComboBox::Directory));
    QVERIFY(result.accepted);
    QCOMPARE(result.text, m_dir->path() + "/sub");
}

// With an empty value and the class default "Automatic", cancelling reports the default as the
// text, although no colour of that name was chosen in the dialog.
void tst_PropertyEditorDialogs::automaticColourCancelled()
{
    const auto propertyClass
            = makeClass(QStringLiteral("colour"), PropertyClass::Colour, {}, "Automatic");
    SimplePropertyValue value(propertyClass.get(), QString());
    QString title;
    const EditResult result = runEditor(value, [&](QWidget *dialog) {
        auto *chooser = qobject_cast<QColorDialog *>(dialog);
        QVERIFY(chooser);
        title = chooser->windowTitle();
        chooser->reject();
    });
    QCOMPARE(title, QStringLiteral("colour text"));
    QCOMPARE(result.text, QStringLiteral("Automatic"));
    QVERIFY(!result.accepted);
}

// The stored name is parsed to preselect the colour, and the chosen colour is written back as #
// and lower-case hexadecimal: 0xAB, 0xCD, 0xEF becomes "#abcdef".
void tst_PropertyEditorDialogs::chosenColourIsItsName()
{
    const auto propertyClass = makeClass(QStringLiteral("colour"), PropertyClass::Colour);
    SimplePropertyValue value(propertyClass.get(), QStringLiteral("#336699"));
    QColor offered;
    const EditResult result = runEditor(value, [&](QWidget *dialog) {
        auto *chooser = qobject_cast<QColorDialog *>(dialog);
        QVERIFY(chooser);
        offered = chooser->currentColor();
        chooser->setCurrentColor(QColor(0xAB, 0xCD, 0xEF));
        chooser->accept();
    });
    QCOMPARE(offered, QColor(0x33, 0x66, 0x99));
    QVERIFY(result.accepted);
    QCOMPARE(result.text, QStringLiteral("#abcdef"));
}

// Codes 12 and 13 both open the FontDialog; the cancelled case is run for 12.
void tst_PropertyEditorDialogs::fontResult_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("accept");
    QTest::newRow("font accepted") << 12 << true;
    QTest::newRow("font cancelled") << 12 << false;
    QTest::newRow("fixed pitch accepted") << 13 << true;
}

void tst_PropertyEditorDialogs::fontResult()
{
    QFETCH(int, type);
    QFETCH(bool, accept);
    const auto propertyClass = makeClass(QStringLiteral("font"), type);
    QFont initial(QStringLiteral("DejaVu Sans"), 11);
    // Fonts are stored in the text form of QFont::toString(), and the result is read back with
    // fromString() below.
    SimplePropertyValue value(propertyClass.get(), initial.toString());
    QFont chosen;
    QString title;
    const EditResult result = runEditor(value, [&](QWidget *dialog) {
        auto *fonts = qobject_cast<FontDialog *>(dialog);
        QVERIFY(fonts);
        title = fonts->windowTitle();
        QCOMPARE(fonts->selectedFont().pointSize(), 11);
        QFont other = fonts->selectedFont();
        other.setPointSize(17);
        fonts->setSelectedFont(other);
        // Read back from the dialog instead of reusing the requested font, so the later comparison
        // is with what the dialog actually selected.
        chosen = fonts->selectedFont();
        if (accept)
            fonts->accept();
        else
            fonts->reject();
    });
    QVERIFY(title.contains(QStringLiteral("Select Font")));
    QCOMPARE(result.accepted, accept);
    QFont got;
    QVERIFY(got.fromString(result.text));
    // A cancelled run has to return the initial 11 points even though another size was selected
    // before the rejection.
    QCOMPARE(got.pointSize(), accept ? chosen.pointSize() : 11);
}

QString tst_PropertyEditorDialogs::makeTtyTree()
{
    // A tty class directory as the kernel lays it out: a legacy UART that answered, one that
    // did not, a virtual console without a device, a USB adapter and a modem.
    const QString root = m_dir->filePath("sys/class/tty");
    const QString devices = m_dir->filePath("sys/devices");
    // Creates one entry: its directory, then optionally a link named device and a file named type.
    // An empty argument leaves that part out. Directories are made first because neither the link
    // nor the file creates its parent.
    const auto port = [&](const QString &name, const QString &device, const QString &type) {
        QDir().mkpath(root + '/' + name);
        if (!device.isEmpty()) {
            QDir().mkpath(devices + '/' + device);
            QFile::link(devices + '/' + device, root + '/' + name + "/device");
        }
        if (!type.isEmpty())
            writeFile(root + '/' + name + "/type", type.toUtf8() + '\n');
    };
    port("ttyS0", "platform/serial8250/tty0", "4");
    port("ttyS1", "platform/serial8250/tty1", "0");
    port("tty1", QString(), QString());
    port("ttyUSB0", "pci0/usb1/1-1/1-1:1.0/ttyUSB0", QString());
    // The product name belongs to the USB device 1-1, two levels above the directory that the
    // port's link points to, so finding it means walking up from there. The modem at 1-2 gets no
    // product file.
    writeFile(devices + "/pci0/usb1/1-1/product", "USB Serial Port\n");
    port("ttyACM0", "pci0/usb1/1-2/1-2:1.0", QString());
    return root;
}

// Three of the five entries count as ports. ttyS1 is left out for its type 0 and tty1 for having
// no device link. A port with a product name is listed as the name with the path in parentheses,
// the others as the bare path.
void tst_PropertyEditorDialogs::serialPortsFromSysfs()
{
    const QString root = makeTtyTree();
    QCOMPARE(Platform::serialPorts(root),
             QStringList({"/dev/ttyACM0", "/dev/ttyS0", "USB Serial Port (/dev/ttyUSB0)"}));
    // Redirects the lookup that takes no path argument, so serialPortList() sees the same tree.
    Platform::setSerialPortRoot(root);
    QCOMPARE(serialPortList().size(), 3);
}

// A missing directory means no ports, not an error. The editor then offers an empty list but still
// returns the stored port, so opening it on such a machine loses nothing.
void tst_PropertyEditorDialogs::serialPortsMissingTree()
{
    QVERIFY(Platform::serialPorts(m_dir->filePath("absent")).isEmpty());
    Platform::setSerialPortRoot(m_dir->filePath("absent"));
    const auto propertyClass = makeClass(QStringLiteral("port"), PropertyClass::SerialPort);
    SimplePropertyValue value(propertyClass.get(), QStringLiteral("/dev/ttyS3"));
    COMPortEditor editor(&value);
    editor.init(false);
    QCOMPARE(editor.comboBox()->count(), 0);
    QCOMPARE(editor.text(), QStringLiteral("/dev/ttyS3"));
}

// An entry's text is not always the result. Choosing "USB Serial Port (/dev/ttyUSB0)" has to give
// the path inside the parentheses, while a stored or typed path that is not listed, such as
// /dev/ttyS3 or /dev/ttyUSB7, is returned as it stands.
void tst_PropertyEditorDialogs::comPortEditorTakesPortFromEntry()
{
    Platform::setSerialPortRoot(makeTtyTree());
    const auto propertyClass = makeClass(QStringLiteral("port"), PropertyClass::SerialPort);
    SimplePropertyValue value(propertyClass.get(), QStringLiteral("/dev/ttyS3"));
    COMPortEditor editor(&value);
    editor.init(false);
    AmbrelComboBox *combo = editor.comboBox();
    QCOMPARE(combo->text(2), QStringLiteral("USB Serial Port (/dev/ttyUSB0)"));
    QCOMPARE(combo->currentText(), QStringLiteral("/dev/ttyS3"));
    QCOMPARE(editor.text(), QStringLiteral("/dev/ttyS3"));
    combo->setCurrentItem(2);
    QCOMPARE(editor.text(), QStringLiteral("/dev/ttyUSB0"));
    combo->setEditText(QStringLiteral("/dev/ttyUSB7"));
    QCOMPARE(editor.text(), QStringLiteral("/dev/ttyUSB7"));
}

void tst_PropertyEditorDialogs::projectValueShowsElementAndConfiguration()
{
    StandardProjectSystem system;
    auto solution = std::make_unique<ProjectElement>("solution");
    solution->setProperty("Name", "S");
    // Relative directories are resolved against the folder of this file, so the project directory
    // "app" becomes the app folder inside m_dir, which the macro check below expects.
    solution->setLoadedFrom(Path(m_dir->filePath("s.qvProject")));
    configuration(solution.get(), "Debug");
    ProjectElement *project = add(solution.get(), "project", "App");
    set(project, "Common", "project_directory", "app");
    ProjectElement *file = add(project, "file", QString(), "src/main.c");
    // Ownership of the tree moves to the system, but the raw pointers to its elements stay in use.
    // The system is declared first and so outlives the values and editors that refer to them.
    system.setSolution(std::move(solution));
    // Done before any editor is built, so that the editor can find the element and the
    // configuration behind the value.
    FakeProjectValue::registerRecogniser();

    const auto propertyClass = makeClass(QStringLiteral("defines"), PropertyClass::String);
    FakeProjectValue value(propertyClass.get(), file, QStringLiteral("Debug"), QStringLiteral("X"));
    StringEditor editor(&value);
    editor.init(true);
    const QStringList labels = labelTexts(&editor);
    QVERIFY2(labels.contains(QStringLiteral("File:")), qPrintable(labels.join('|')));
    // The file element was added without a name, and the label shows the last part of its path
    // src/main.c.
    QVERIFY(labels.contains(QStringLiteral("main.c")));
    QVERIFY(labels.contains(QStringLiteral("Configuration:")));
    QVERIFY(labels.contains(QStringLiteral("Debug")));
    QVERIFY(labels.contains(QStringLiteral("defines text:")));
    QVERIFY(labels.contains(QStringLiteral("What <b>defines</b> is for.")));
    QVERIFY(editor.macroDisclosure());
    QVERIFY(editor.macroText()->toPlainText().contains(QStringLiteral("$(ProjectDir)=")
                                                       + m_dir->filePath("app") + '\n'));

    // Without the macros flag, or for a value of no element, there is no macro list.
    StringEditor quiet(&value);
    quiet.init(false);
    QVERIFY(!quiet.macroDisclosure());
    // A plain value has no project context, so even with the flag set the editor shows neither
    // macros nor a configuration row.
    SimplePropertyValue plain(propertyClass.get(), QString());
    StringEditor plainEditor(&plain);
    plainEditor.init(true);
    QVERIFY(!plainEditor.macroDisclosure());
    QVERIFY(!labelTexts(&plainEditor).contains(QStringLiteral("Configuration:")));
}

// The list is in name order, whatever the order of insertion. Date is stored empty but shown with
// its computed value, whereas Empty, which has no computed value, stays as an empty assignment.
void tst_PropertyEditorDialogs::macroListAndDateMacro()
{
    MacroExpander::Table table;
    table.insert(QStringLiteral("Date"), QString());
    table.insert(QStringLiteral("Alpha"), QStringLiteral("1"));
    table.insert(QStringLiteral("Empty"), QString());
    QString today;
    QVERIFY(MacroExpander::dynamicDateTimeMacro(QStringLiteral("Date"), &today));
    QVERIFY(!today.isEmpty());
    QCOMPARE(PropertyEditor::macroListText(table),
             QStringLiteral("$(Alpha)=1\n$(Date)=%1\n$(Empty)=\n").arg(today));
}

void tst_PropertyEditorDialogs::revealingMacrosGrowsDialog()
{
    FakeProjectValue::registerRecogniser();
    // These six macros guarantee at least six lines in the list, enough for the check of five
    // whole lines below.
    MacroExpander::instance()->setGlobalMacro(QStringLiteral("ToolRoot"), QStringLiteral("/opt"));
    const QStringList more{"BoardName", "ChipFamily", "FlashSize", "LinkerScript", "RamSize"};
    for (const QString &name : more)
        MacroExpander::instance()->setGlobalMacro(name, name.toLower());
    const auto propertyClass = makeClass(QStringLiteral("tool"), PropertyClass::String);
    // The element is null, yet a project value like this one still gets a macro list, here to show
    // the global macros.
    FakeProjectValue value(propertyClass.get(), nullptr, QStringLiteral("Common"), QString());
    StringEditor editor(&value);
    editor.init(true);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    DisclosureWidget *macros = editor.macroDisclosure();
    QVERIFY(macros && macros->isConcealed());
    QVERIFY(!editor.macroText()->isVisible());
    QVERIFY(editor.macroText()->toPlainText().contains(QStringLiteral("$(ToolRoot)=/opt\n")));
    // Asks for far less height than the contents need, so the dialog has to grow when the list is
    // revealed.
    editor.resize(editor.width(), 10);
    macros->reveal();
    QVERIFY(editor.macroText()->isVisible());
    QVERIFY(editor.height() >= editor.minimumSizeHint().height());
    // Its chevron stays in view, and the first lines of the list are whole.
    QVERIFY(macros->toggleButton()->isVisible());
    // Lets pending layout and resize events take effect before the geometry is measured.
    QApplication::processEvents();
    QTextDocument *document = editor.macroText()->document();
    // Every line of the list ends with a line break, so the document has one empty block at its
    // end, which is not counted. The comparison with 5 makes sure the list was long enough for the
    // measurement to mean something.
    const int whole = qMin(5, document->blockCount() - 1);
    QCOMPARE(whole, 5);
    const QRectF last
            = document->documentLayout()->blockBoundingRect(document->findBlockByNumber(whole - 1));
    // Block whole - 1 is the fifth line. Its bottom edge is measured from the top of the document,
    // so it fits in the view if it is no greater than the viewport's height.
    QVERIFY2(last.bottom() <= editor.macroText()->viewport()->height(),
             qPrintable(QString("%1 > %2")
                                .arg(last.bottom())
                                .arg(editor.macroText()->viewport()->height())));
    // The expander is a shared instance that outlives the test and cleanup() does not touch it, so
    // the macros are emptied here.
    MacroExpander::instance()->setGlobalMacro(QStringLiteral("ToolRoot"), QString());
    for (const QString &name : more)
        MacroExpander::instance()->setGlobalMacro(name, QString());
}

// Renders a complete editor with heading, entries and macro list. Apart from saving the picture it
// checks just that something was drawn, not how it looks.
void tst_PropertyEditorDialogs::screenshotOfStringListEditor()
{
    StandardProjectSystem system;
    auto solution = std::make_unique<ProjectElement>("solution");
    solution->setProperty("Name", "Firmware");
    solution->setLoadedFrom(Path(m_dir->filePath("firmware.qvProject")));
    configuration(solution.get(), "Release");
    ProjectElement *project = add(solution.get(), "project", "bootloader");
    set(project, "Common", "project_directory", "boot");
    system.setSolution(std::move(solution));
    FakeProjectValue::registerRecogniser();

    // Built without makeClass() because the picture needs a realistic label and description
    // instead of the derived ones.
    auto propertyClass = std::make_unique<PropertyClass>(
            QStringLiteral("include_directories"),
            QString(),
            QStringLiteral("Include Directories"),
            QStringLiteral("Directories searched for header files, in order. Write paths "
                           "relative to the project as <i>$(ProjectDir)/...</i>."),
            QString(),
            QStringLiteral("Compiler"),
            int(PropertyClass::StringList));
    FakeProjectValue value(propertyClass.get(),
                           project,
                           QStringLiteral("Release"),
                           QStringLiteral("$(ProjectDir)/include;$(ProjectDir)/../common/"
                                          "include;/usr/lib/arm-none-eabi/include"));
    StringListPropertyEditor editor(&value, nullptr, nullptr, "String List Property Editor");
    editor.init(true);
    editor.resize(560, 520);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // Revealed before the grab so that the macro list is in the picture; the events processed next
    // let the new layout settle first.
    editor.macroDisclosure()->reveal();
    QApplication::processEvents();
    const QImage shot = editor.grab().toImage();
    // Kept in the test's temporary folder for a look.
    QVERIFY(shot.save(QDir::temp().filePath(QStringLiteral("stringlisteditor.png"))));
    // The heading, the list and the buttons are drawn: the picture is not one flat colour.
    QSet<QRgb> colours;
    // Every fourth pixel in both directions is enough to tell a drawn dialog from a blank one and
    // keeps the loop short. Text and widget borders bring in well over ten distinct colours.
    for (int y = 0; y < shot.height(); y += 4) {
        for (int x = 0; x < shot.width(); x += 4)
            colours.insert(shot.pixel(x, y));
    }
    QVERIFY(colours.size() > 10);
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_PropertyEditorDialogs)
#include "tst_propertyeditordialogs.moc"
