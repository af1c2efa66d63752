// The options page of the editors' colour scheme: it shows the scheme the option holds,
// copies a chosen built-in scheme into its controls and the option, and reads every edited
// control back into the option, which the open editors then paint with.

#include "editcore/editorcolorscheme.h"
#include "editors/codeedit.h"
#include "editors/editorcolorschemeoptions.h"
#include "foundation/path.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "testregistry.h"
#include "widgets/colorgrid.h"
#include "widgets/colortoolbutton.h"
#include "widgets/staticcolortoolbutton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Checks both directions between the colour scheme page and the option behind it: a page built on
// a stored scheme shows it, and a chosen scheme or an edited control is written back at once, with
// no separate apply step. The option holds a scheme as a string list, so the tests convert with
// colorSchemeToSetting and colorSchemeFromSetting and compare whole schemes. The scheme the
// editors paint with is static, so cleanup resets it after each test.
class tst_EditorColorSchemeOptions : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void thePageShowsTheStoredScheme();
    void choosingABuiltInSchemeStoresIt();
    void editedControlsReachTheOptionAndTheEditors();

private:
    // Both the page and the checks work on this one option object, so the tests see what the page
    // stored without asking the page.
    EnvironmentPropertyValue *schemeOption() const
    {
        return m_settings->option(EnvironmentOption::EditorColorScheme);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<EnvironmentSettings> m_settings;
};

void tst_EditorColorSchemeOptions::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_settings = std::make_unique<EnvironmentSettings>(Path(m_dir->filePath("environment.xml")),
                                                       Path(m_dir->filePath("windows.xml")));
    environmentSettings = m_settings.get();
    // The scheme option is looked up in this table, so it has to be made before a test calls
    // schemeOption().
    m_settings->makeOptionTable();
}

void tst_EditorColorSchemeOptions::cleanup()
{
    m_settings.reset();
    CodeEdit::resetSharedState();
    // The editors' settings pass replaces this shared scheme; without the reset, the edited
    // colours of one test would carry over to the next.
    EditorColorScheme::current() = EditorColorScheme::builtInColorSchemes().first();
}

void tst_EditorColorSchemeOptions::thePageShowsTheStoredScheme()
{
    const EditorColorScheme stored = EditorColorScheme::builtInColorSchemes().at(5);
    // Stored before the page is built, because the page takes its first contents from the option.
    schemeOption()->setStringList(EditorColorScheme::colorSchemeToSetting(stored));
    EditorColorSchemeOptions page(schemeOption());
    QCOMPARE(page.scheme(), stored);
    QCOMPARE(page.schemeChooser()->currentText(), stored.name);
    QCOMPARE(page.schemeChooser()->count(), 10);
    // Role 10 has a foreground and a background; role 3 is bold; role 28 has one colour.
    QCOMPARE(page.row(10).foregroundButton->color(), stored.roles[10].foreground);
    QCOMPARE(page.row(10).backgroundButton->color(), stored.roles[10].background);
    QVERIFY(page.row(9).boldBox->isChecked());
    QVERIFY(!page.row(9).italicBox->isChecked());
    QCOMPARE(page.row(28).foregroundButton->color(), stored.roles[28].foreground);
    // A control that a role does not offer is a null pointer, so code that walks the rows has to
    // test for it before use.
    QVERIFY(!page.row(28).backgroundButton);
    QVERIFY(!page.row(28).boldBox);
    QCOMPARE(EditorColorSchemeOptions::roleName(2), QStringLiteral("Comments"));
    QVERIFY(EditorColorSchemeOptions::roleName(29).isNull());

    page.resize(560, 700);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.grab().save(QDir::current().filePath(QStringLiteral("colorschemeoptions.png")));

    // Showing the page stores nothing.
    QCOMPARE(schemeOption()->toStringList(true), EditorColorScheme::colorSchemeToSetting(stored));
}

void tst_EditorColorSchemeOptions::choosingABuiltInSchemeStoresIt()
{
    EditorColorSchemeOptions page(schemeOption());
    QCOMPARE(page.scheme().name, QStringLiteral("Drevon Standard"));
    const QList<EditorColorScheme> builtIn = EditorColorScheme::builtInColorSchemes();
    // Index 8 counts from 0 in the list of built-in schemes, the same order that builtIn has.
    page.selectColorScheme(8);
    QCOMPARE(page.scheme(), builtIn.at(8));
    QCOMPARE(page.row(17).foregroundButton->color(), builtIn.at(8).roles[17].foreground);
    QCOMPARE(EditorColorScheme::colorSchemeFromSetting(schemeOption()->toStringList(true)),
             builtIn.at(8));
    // An index outside the list changes nothing.
    page.selectColorScheme(10);
    page.selectColorScheme(-1);
    QCOMPARE(page.scheme(), builtIn.at(8));
}

void tst_EditorColorSchemeOptions::editedControlsReachTheOptionAndTheEditors()
{
    // Created before the edits, so it is an open editor that has to follow the option as the page
    // changes it.
    CodeEdit editor;
    EditorColorSchemeOptions page(schemeOption());
    page.row(7).italicBox->setChecked(true);
    page.row(7).foregroundButton->setColor(QColor(1, 2, 3));
    // An invalid QColor stands for no colour, and it must still be invalid after the trip through
    // the string list.
    page.row(25).foregroundButton->setColor(QColor());
    const EditorColorScheme stored
            = EditorColorScheme::colorSchemeFromSetting(schemeOption()->toStringList(true));
    // Compares the whole flags value, so a bold flag set along with italic would fail too.
    QCOMPARE(stored.roles[7].flags, int(EditorColorRole::Italic));
    QCOMPARE(stored.roles[7].foreground, QColor(1, 2, 3));
    QVERIFY(!stored.roles[25].foreground.isValid());
    // Role 3 was not touched. Each edit stores the scheme as a whole, and this shows that a
    // neighbouring role keeps its built-in values.
    QCOMPARE(stored.roles[3], EditorColorScheme::builtInColorSchemes().first().roles[3]);
    // The editors' settings pass took the stored scheme as the one they paint with.
    QCOMPARE(EditorColorScheme::current(), stored);
}

// The class with Q_OBJECT is defined in a source file, so the generated moc code has to be
// included after it.
QTEST_MAIN(tst_EditorColorSchemeOptions)
#include "tst_editorcolorschemeoptions.moc"
