/*
 * Drives the configuration editor and compares the rows it shows with the configurations stored in
 * the solution. Each test starts with four configurations: Common, the private Base, and the
 * public Debug and Release, where Debug inherits Base. The tests look up a row by its text, make
 * it current, run a command and, for naming, type into the line edit that opens inside the list.
 * Changes can rebuild the list, so rows and groups are looked up again afterwards instead of being
 * kept. Message boxes are answered by an object that has to exist before the command runs.
 */
#include "../support/boxanswerer.h"
#include "explorerfixture.h"
#include "testregistry.h"

#include "explorer/configurationeditor.h"
#include "projects/projectsystem.h"
#include "widgets/ambrellistview.h"
#include "widgets/titleitemwithbuttons.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace ExplorerFixture;

namespace {

// The rows as "text" with "+" for a ticked and "-" for an unticked check mark and "!" for a
// disabled row; children in brackets. Hidden rows are left out.
QString configurationOutline(Q3ListViewItem *first)
{
    // Calls itself for the children, so a group reads as "Group[a b]". The check mark comes before
    // the "!" of a disabled row, as in "Common+!".
    QStringList parts;
    for (Q3ListViewItem *item = first; item; item = item->nextSibling()) {
        if (!item->isVisible())
            continue;
        // The cast is not checked, so every visible row in the list has to be of this type or
        // derived from it.
        auto *row = static_cast<AmbrelListViewItem *>(item);
        QString part = row->text(0);
        if (row->checkable)
            part += row->checked ? "+" : "-";
        if (!row->isEnabled())
            part += "!";
        if (item->firstChild())
            part += "[" + configurationOutline(item->firstChild()) + "]";
        parts << part;
    }
    return parts.join(' ');
}

} // namespace

// The configuration editor over a real project system: the list, naming, renaming, removing
// and the inheritance ticks.
class tst_ConfigurationEditor : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void listShowsPublicAndPrivateConfigurations();
    void solutionWithCommonOnly();
    void namingANewConfiguration_data();
    void namingANewConfiguration();
    void cancelledNamingLeavesNoRow();
    void renameRunsThroughTheSolution();
    void renameToItsOwnNameIsRefused();
    void removal_data();
    void removal();
    void removeButtonsFollowTheRow();
    void inheritanceToggles();

private:
    // Types the text into the open rename editor and ends it with the key.
    void type(const QString &text, Qt::Key key);
    Q3ListViewItem *findRow(Q3ListViewItem *under, const QString &text) const;
    QString outline() const { return configurationOutline(m_editor->listView()->firstChild()); }

    std::unique_ptr<Solution> m_solution;
    std::unique_ptr<FakeMainWindow> m_mainWindow;
    std::unique_ptr<Service<MainWindowInterface>::Registration> m_windowRegistration;
    std::unique_ptr<Service<ExplorerMainWindow>::Registration> m_windowRegistrationExplorer;
    std::unique_ptr<ConfigurationEditor> m_editor;
};

void tst_ConfigurationEditor::init()
{
    m_mainWindow = std::make_unique<FakeMainWindow>();
    m_windowRegistration
            = std::make_unique<Service<MainWindowInterface>::Registration>(m_mainWindow.get());
    m_windowRegistrationExplorer
            = std::make_unique<Service<ExplorerMainWindow>::Registration>(m_mainWindow.get());
    m_solution = std::make_unique<Solution>();
    configuration(m_solution->solution, "Common");
    // A private configuration that Debug inherits.
    set(m_solution->solution, "Base", "hidden", "Yes");
    set(m_solution->solution, "Debug", "inherited_configurations", "Base");
    set(m_solution->app, "Debug", "c_preprocessor_definitions", "DEBUG");
    set(m_solution->app, "Release", "c_preprocessor_definitions", "NDEBUG");
    // Runs after the inheritance was set as a property and before the editor is built, so that the
    // first list already shows Base ticked under Debug.
    m_solution->solution->updateInheritedConfigurations();
    m_editor = std::make_unique<ConfigurationEditor>(m_solution->solution);
    m_editor->resize(400, 500);
    // The editor has to be shown, because type() waits until the line edit inside it is visible,
    // and a child of a hidden widget never is.
    m_editor->show();
}

void tst_ConfigurationEditor::cleanup()
{
    // The editor was given a raw pointer to the solution and the registrations raw pointers to the
    // main window, so the users go before what they point to.
    m_editor.reset();
    m_solution.reset();
    m_windowRegistration.reset();
    m_windowRegistrationExplorer.reset();
    m_mainWindow.reset();
}

// Expects that a rename is already open. A failed check here returns from this helper alone, and
// the calling test continues.
void tst_ConfigurationEditor::type(const QString &text, Qt::Key key)
{
    auto *editor = m_editor->listView()->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    QTRY_VERIFY(editor->isVisible());
    // Selects the present name so that the typed text replaces it instead of being added to it. An
    // empty text sends no keys, so that case clears the field explicitly.
    editor->selectAll();
    if (!text.isEmpty())
        QTest::keyClicks(editor, text);
    else
        editor->clear();
    QTest::keyClick(editor, key);
}

// Looks at the direct children alone and returns the first match, or null. This matters because
// "Base" appears both as a private configuration and as a tick row under the public ones.
Q3ListViewItem *tst_ConfigurationEditor::findRow(Q3ListViewItem *under, const QString &text) const
{
    for (Q3ListViewItem *item = under->firstChild(); item; item = item->nextSibling()) {
        if (item->text(0) == text)
            return item;
    }
    return nullptr;
}

void tst_ConfigurationEditor::listShowsPublicAndPrivateConfigurations()
{
    // Debug has Base ticked and Release does not. Common is ticked under both but disabled, as it
    // cannot be unticked, and it is listed among the private configurations as a disabled row.
    QCOMPARE(outline(),
             "Public Configurations[Debug[Base+ Common+!] Release[Base- Common+!]] "
             "Private Configurations[Base Common!]");
    // The later tests rely on this order of the buttons: 0 adds and 1 removes, in both groups.
    QCOMPARE(m_editor->publicGroup()->button(0)->toolTip(), "Add Public Configuration");
    QCOMPARE(m_editor->publicGroup()->button(1)->toolTip(), "Remove Public Configuration");
    QCOMPARE(m_editor->privateGroup()->button(0)->toolTip(), "Add Private Configuration");
    QCOMPARE(m_editor->privateGroup()->button(1)->toolTip(), "Remove Private Configuration");
    QCOMPARE(m_editor->publicGroup()->button(0)->size(), QSize(22, 22));
}

void tst_ConfigurationEditor::solutionWithCommonOnly()
{
    // Declared before the editor, so the root element outlives the editor that points to it.
    auto root = std::make_unique<ProjectElement>("solution");
    root->setProperty("Name", "Empty");
    configuration(root.get(), "Common");
    ConfigurationEditor editor(root.get());
    // A group without configurations shows a disabled "(None)" row instead of staying empty.
    QCOMPARE(configurationOutline(editor.listView()->firstChild()),
             "Public Configurations[(None)!] Private Configurations[Common!]");
}

void tst_ConfigurationEditor::namingANewConfiguration_data()
{
    QTest::addColumn<bool>("privateOne");
    QTest::addColumn<QString>("typed");
    // An empty heading means that no message box is expected, and an empty "made" that no
    // configuration is created.
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("made");

    QTest::newRow("public") << false << "Fast" << QString() << QString() << "Fast";
    // Blanks at both ends are removed and the run inside shrinks to one, so "  Fast  Build "
    // becomes "Fast Build".
    QTest::newRow("blanks around")
            << false << "  Fast  Build " << QString() << QString() << "Fast Build";
    QTest::newRow("private") << true << "Tracing" << QString() << QString() << "Tracing";
    QTest::newRow("slash") << false << "a/b"
                           << "Invalid Configuration"
                           << "The character '/' is not allowed in configuration names"
                           << QString();
    // Both '?' and '*' are refused, but the message names the first one in the text.
    QTest::newRow("first bad character") << true << "x?y*"
                                         << "Invalid Configuration"
                                         << "The character '?' is not allowed in configuration "
                                            "names"
                                         << QString();
    QTest::newRow("Common") << false << "Common"
                            << "Configuration exists"
                            << "The configuration 'Common' already exists in solution Demo"
                            << QString();
    // Asks for a private configuration under the name of a public one. Names have to be unique
    // across both groups, since the solution keeps them all together.
    QTest::newRow("existing") << true << "Release"
                              << "Configuration exists"
                              << "The configuration 'Release' already exists in solution Demo"
                              << QString();
    // Nothing is left after trimming, which counts as giving up: no message and no configuration.
    QTest::newRow("blanks only") << false << "   " << QString() << QString() << QString();
}

void tst_ConfigurationEditor::namingANewConfiguration()
{
    QFETCH(bool, privateOne);
    QFETCH(QString, typed);
    QFETCH(QString, heading);
    QFETCH(QString, message);
    QFETCH(QString, made);
    const QStringList before = m_solution->solution->configurations().keys();
    QSignalSpy changes(m_solution->system.get(), &ProjectSystem::configurationsChanged);

    BoxAnswerer answers({"OK"});
    if (privateOne)
        m_editor->privateGroup()->button(0)->click();
    else
        m_editor->publicGroup()->button(0)->click();
    type(typed, Qt::Key_Return);
    // Retried, because the message box may come up only after the key press has been handled.
    QTRY_COMPARE(answers.headings.size(), heading.isEmpty() ? 0 : 1);
    if (!heading.isEmpty()) {
        QCOMPARE(answers.headings.value(0), heading);
        QCOMPARE(answers.messages.value(0), message);
    }
    // The keys come back in ascending order, so the new name has to be sorted in: Base, Common,
    // Debug, Fast, Release.
    QStringList after = before;
    if (!made.isEmpty()) {
        after << made;
        after.sort();
    }
    QCOMPARE(m_solution->solution->configurations().keys(), after);
    QCOMPARE(changes.count(), made.isEmpty() ? 0 : 1);
    if (!made.isEmpty()) {
        ProjectElement *configuration = m_solution->solution->configuration(made);
        // A public configuration leaves the property empty rather than setting it to "No".
        QCOMPARE(configuration->property("hidden"), privateOne ? "Yes" : QString());
        QVERIFY(configuration->isModified());
        // The rebuilt list shows it under its group (the groups are made again too).
        QTRY_VERIFY(findRow(privateOne ? m_editor->privateGroup() : m_editor->publicGroup(), made));
    }
    // Nothing but the configurations is listed: the refused or blank row is gone.
    const auto namedRows = [this] {
        int rows = 0;
        for (Q3ListViewItem *group : {static_cast<Q3ListViewItem *>(m_editor->publicGroup()),
                                      static_cast<Q3ListViewItem *>(m_editor->privateGroup())}) {
            // Adds one for each visible row of the configuration type; the cast gives null for
            // other rows, such as the "(None)" row. The four configurations at the start give
            // three rows: Debug, Release and Base.
            for (Q3ListViewItem *item = group->firstChild(); item; item = item->nextSibling())
                rows += item->isVisible() && dynamic_cast<ConfigurationListViewItem *>(item);
        }
        return rows;
    };
    QTRY_COMPARE(namedRows(), after.size() - 1); // all but "Common"
}

void tst_ConfigurationEditor::cancelledNamingLeavesNoRow()
{
    const QString before = outline();
    m_editor->createPublicConfiguration();
    type("Half", Qt::Key_Escape);
    // Compared at once without a retry, so the unfinished row has to be gone as soon as the Escape
    // key has been handled.
    QCOMPARE(outline(), before);
    QCOMPARE(m_solution->solution->configurations().size(), 4);
}

void tst_ConfigurationEditor::renameRunsThroughTheSolution()
{
    Q3ListViewItem *debug = findRow(m_editor->publicGroup(), "Debug");
    QVERIFY(debug);
    m_editor->listView()->setCurrentItem(debug);
    // Makes the row both current and selected, as a click by the user would.
    m_editor->listView()->setSelected(debug, true);
    m_editor->renameConfiguration();
    type("Checked", Qt::Key_Return);
    // Retried, since the list may be rebuilt only after the key press returns. The old row pointer
    // is not used again.
    QTRY_VERIFY(findRow(m_editor->publicGroup(), "Checked"));
    QVERIFY(!m_solution->solution->configuration("Debug"));
    QVERIFY(m_solution->solution->configuration("Checked"));
    // The rename has to reach the projects as well, and the settings stored under the old name
    // have to move along with it.
    QCOMPARE(m_solution->app->configuration("Checked")->property("c_preprocessor_definitions"),
             "DEBUG");
    QVERIFY(!m_solution->app->configuration("Debug"));
    QCOMPARE(m_solution->solution->inheritedConfigurations("Checked"), QStringList{"Base"});

    // A private configuration's new name reaches the lists that inherit it.
    Q3ListViewItem *base = findRow(m_editor->privateGroup(), "Base");
    m_editor->listView()->setCurrentItem(base);
    m_editor->listView()->setSelected(base, true);
    m_editor->renameConfiguration();
    type("Core", Qt::Key_Return);
    QTRY_VERIFY(findRow(m_editor->privateGroup(), "Core"));
    QCOMPARE(m_solution->solution->inheritedConfigurations("Checked"), QStringList{"Core"});
}

void tst_ConfigurationEditor::renameToItsOwnNameIsRefused()
{
    Q3ListViewItem *debug = findRow(m_editor->publicGroup(), "Debug");
    m_editor->listView()->setCurrentItem(debug);
    m_editor->listView()->setSelected(debug, true);
    // The configuration's own name counts as taken, so this rename ends in the same message as a
    // clash with another one.
    BoxAnswerer answers({"OK"});
    m_editor->renameConfiguration();
    type("Debug", Qt::Key_Return);
    QTRY_COMPARE(answers.headings, QStringList{"Configuration exists"});
    QCOMPARE(answers.messages,
             QStringList{"The configuration 'Debug' already exists in solution Demo"});
    QTRY_VERIFY(findRow(m_editor->publicGroup(), "Debug"));
}

void tst_ConfigurationEditor::removal_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("rowName");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("removed");

    // The question is the same while idle and while building, so both kinds of row share it.
    const QString asked = "Are you sure you wish to delete the public configuration 'Release'?";
    QTest::newRow("idle, OK") << 0 << "Release"
                              << "OK"
                              << "Delete public configuration" << asked << true;
    QTest::newRow("idle, Cancel") << 0 << "Release"
                                  << "Cancel"
                                  << "Delete public configuration" << asked << false;
    QTest::newRow("building") << 1 << "Release"
                              << "OK"
                              << "Delete public configuration" << asked << true;
    // States 2 and 3 refuse the removal before anything is asked. The "OK" then answers the
    // refusal, not the question, and the configuration stays.
    QTest::newRow("running") << 2 << "Release"
                             << "OK"
                             << "Can't delete configuration"
                             << "You cannot delete a configuration when debugging" << false;
    QTest::newRow("stopped") << 3 << "Release"
                             << "OK"
                             << "Can't delete configuration"
                             << "You cannot delete a configuration when debugging" << false;
    QTest::newRow("private") << 0 << "Base"
                             << "OK"
                             << "Delete private configuration"
                             << "Are you sure you wish to delete the private configuration "
                                "'Base'?"
                             << true;
    // Common cannot be removed and the attempt is ignored silently, without any box.
    QTest::newRow("Common") << 0 << "Common"
                            << "OK" << QString() << QString() << false;
}

void tst_ConfigurationEditor::removal()
{
    QFETCH(int, state);
    QFETCH(QString, rowName);
    QFETCH(QString, answer);
    QFETCH(QString, heading);
    QFETCH(QString, message);
    QFETCH(bool, removed);
    m_mainWindow->state = state;
    // The groups are made again with the list.
    const auto group = [&] {
        // Fetches the group anew at each call, because the removal replaces it. Release is the one
        // public name in the table, so all others are looked up in the private group.
        return rowName == "Release" ? m_editor->publicGroup() : m_editor->privateGroup();
    };
    Q3ListViewItem *target = findRow(group(), rowName);
    QVERIFY(target);
    m_editor->listView()->setCurrentItem(target);
    m_editor->listView()->setSelected(target, true);
    BoxAnswerer answers({answer});
    m_editor->removeConfiguration();
    QCOMPARE(answers.headings, heading.isEmpty() ? QStringList() : QStringList{heading});
    QCOMPARE(answers.messages, message.isEmpty() ? QStringList() : QStringList{message});
    const bool gone = !m_solution->solution->configuration(rowName);
    QCOMPARE(gone, removed);
    // Removing a configuration from the solution has to remove it from the project too; if it is
    // kept in one, it is kept in both.
    if (rowName == "Release")
        QCOMPARE(!m_solution->app->configuration("Release"), removed);
    // Checked without a retry, so the list has to be up to date when the command returns.
    QCOMPARE(!findRow(group(), rowName), removed);
}

void tst_ConfigurationEditor::removeButtonsFollowTheRow()
{
    QToolButton *removePublic = m_editor->publicGroup()->button(1);
    QToolButton *removePrivate = m_editor->privateGroup()->button(1);
    m_editor->listView()->setCurrentItem(findRow(m_editor->privateGroup(), "Base"));
    QVERIFY(removePrivate->isEnabled());
    QVERIFY(!removePublic->isEnabled());
    m_editor->listView()->setCurrentItem(findRow(m_editor->publicGroup(), "Release"));
    QVERIFY(!removePrivate->isEnabled());
    QVERIFY(removePublic->isEnabled());
    // A group's own row is no configuration, so with it current there is nothing to remove and
    // both buttons are off.
    m_editor->listView()->setCurrentItem(m_editor->privateGroup());
    QVERIFY(!removePrivate->isEnabled());
    QVERIFY(!removePublic->isEnabled());
}

void tst_ConfigurationEditor::inheritanceToggles()
{
    QSignalSpy changes(m_solution->system.get(), &ProjectSystem::configurationsChanged);
    Q3ListViewItem *release = findRow(m_editor->publicGroup(), "Release");
    // Searches under Release, so this is the tick row for inheriting Base and not the row of Base
    // itself.
    Q3ListViewItem *base = findRow(release, "Base");
    m_editor->doubleClicked(base);
    // The same row pointer is read here and toggled again below, so a toggle must change the row
    // in place and not rebuild the list.
    QVERIFY(static_cast<AmbrelListViewItem *>(base)->checked);
    QCOMPARE(m_solution->solution->configuration("Release")->property("inherited_configurations"),
             "Base");
    QVERIFY(m_solution->solution->configuration("Release")->isModified());
    QCOMPARE(m_solution->solution->inheritedConfigurations("Release"), QStringList{"Base"});
    QCOMPARE(changes.count(), 1);
    m_editor->doubleClicked(base);
    // Unticking the last inherited configuration leaves the property empty, and the second toggle
    // is announced by a signal of its own.
    QCOMPARE(m_solution->solution->configuration("Release")->property("inherited_configurations"),
             QString());
    QCOMPARE(changes.count(), 2);
    // "Common" is always inherited.
    Q3ListViewItem *common = findRow(release, "Common");
    m_editor->doubleClicked(common);
    QVERIFY(static_cast<AmbrelListViewItem *>(common)->checked);
    // The count is still two, so a double click on the fixed row announces no change.
    QCOMPARE(changes.count(), 2);
}

QTEST_MAIN(tst_ConfigurationEditor)
#include "tst_configurationeditor.moc"
