/*
 * Tests the special actions with real widgets and a recording main window in place of the
 * application's own. Tests that need the main window register m_mainWindow under both service
 * interfaces, and cleanup() removes it again after each test, as the registrations are global.
 * Actions are then triggered directly or through their buttons and boxes. Results are read from
 * slot counters, signal spies and the window's list of opened files.
 */
#include "foundation/service.h"
#include "guitestsupport.h"
#include "testregistry.h"

#include "properties/ambrelcomboaction.h"
#include "properties/ambreldockwindow.h"
#include "properties/deferredambrelaction.h"
#include "properties/environmentsettings.h"
#include "properties/fileaction.h"
#include "properties/fluentaction.h"
#include "properties/propertyaction.h"
#include "properties/propertyclass.h"
#include "properties/propertyvalue.h"
#include "properties/propertyvalueaction.h"
#include "properties/proxyaction.h"
#include "properties/tool.h"

#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

// A widget with a cut slot that counts its calls: the current editor.
class FakeEditor : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    int cuts = 0;

public slots:
    void cut() { ++cuts; }
};

// A dock window with a cut slot of its own: the line edit inside it must win.
class CuttingDockWindow : public AmbrelDockWindow
{
    Q_OBJECT

public:
    using AmbrelDockWindow::AmbrelDockWindow;
    int cuts = 0;

public slots:
    void cut() { ++cuts; }
};

// A tool that applies only to targets it was told about.
class CheckingTool : public Tool
{
public:
    using Tool::Tool;
    // Read through isApplicable() when a target is set, so a test must change it before it calls
    // setTarget().
    bool applies = true;
    bool isApplicable() const override { return applies; }
};

class tst_SpecialActions : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void propertyActionsFollowTheSetting();
    void proxyActionFindsTheInnermostSlot();
    void proxyActionFallsBackToTheEditor();
    void invokeSlotByNameNeedsADeclaredSlot();
    void deferredActionWaitsForTheModalDialog();
    void fileActionOpensThroughTheMainWindow();
    void comboActionForgetsDestroyedBoxes();
    void fluentActionButtons();
    void toolTargets();

private:
    RecordingMainWindow m_mainWindow;
};

// Qt Test calls this after every test function, also after a failed one, so no registration or
// recorded file leaks into the next test.
void tst_SpecialActions::cleanup()
{
    Service<MainWindowInterface>::reset();
    Service<PropertiesMainWindow>::reset();
    m_mainWindow.opened.clear();
}

void tst_SpecialActions::propertyActionsFollowTheSetting()
{
    PropertyClass flag(QStringLiteral("Test/Flag"),
                       QString(),
                       QStringLiteral("Flag"),
                       QString(),
                       QStringLiteral("No"),
                       QStringLiteral("Test"),
                       PropertyClass::Boolean);
    SimplePropertyValue value(&flag, QStringLiteral("No"));
    PropertyAction toggle(&value, nullptr, "flag");
    QVERIFY(toggle.isToggleAction());
    value.setValue(QStringLiteral("Yes"));
    // The action does not notice the new text by itself; it reads the value again when
    // settingChanged() is called.
    toggle.settingChanged();
    QVERIFY(toggle.isOn());
    value.setValue(QStringLiteral("No"));
    toggle.settingChanged();
    QVERIFY(!toggle.isOn());

    // Goes on when the value's text equals its own text, here Yes, rather than reading the value
    // as a boolean.
    PropertyValueAction yes(&value, QStringLiteral("Yes"), nullptr, "flag-yes");
    yes.settingChanged();
    QVERIFY(!yes.isOn());
    value.setValue(QStringLiteral("Yes"));
    yes.settingChanged();
    QVERIFY(yes.isOn());
    // A different text leaves it as it was: only its group switches it off.
    value.setValue(QStringLiteral("No"));
    yes.settingChanged();
    QVERIFY(yes.isOn());
}

void tst_SpecialActions::proxyActionFindsTheInnermostSlot()
{
    QWidget window;
    auto *dock = new CuttingDockWindow(&window);
    auto *edit = new QLineEdit(dock);
    edit->setText(QStringLiteral("cut me"));
    // QLineEdit::cut() removes only the selected text, so without a selection the call would leave
    // no trace.
    edit->selectAll();
    m_mainWindow.proxyFocus = edit;
    Service<MainWindowInterface>::set(&m_mainWindow);
    Service<PropertiesMainWindow>::set(&m_mainWindow);

    ProxyAction proxy(SLOT(cut()));
    // SLOT() puts a code digit before the signature. The action keeps that whole string, not the
    // bare name.
    QCOMPARE(proxy.slot(), QByteArray(SLOT(cut())));
    proxy.activated();
    QVERIFY(edit->text().isEmpty());
    // Both the line edit and the dock window have cut(). The search starts at the focus widget and
    // stops at the first match, so the dock window is not called.
    QCOMPARE(dock->cuts, 0);

    // From a widget without the slot, the search goes up to the dock window.
    auto *label = new QWidget(dock);
    m_mainWindow.proxyFocus = label;
    proxy.activated();
    QCOMPARE(dock->cuts, 1);
}

void tst_SpecialActions::proxyActionFallsBackToTheEditor()
{
    QWidget window;
    auto *plain = new QWidget(&window);
    // Has no parent in common with the focus widget, so the walk up from there cannot find it; it
    // is reached only as the main window's editor.
    FakeEditor editor;
    m_mainWindow.proxyFocus = plain;
    m_mainWindow.editWidget = &editor;
    Service<MainWindowInterface>::set(&m_mainWindow);
    Service<PropertiesMainWindow>::set(&m_mainWindow);
    ProxyAction proxy(SLOT(cut()));
    proxy.activated();
    QCOMPARE(editor.cuts, 1);

    // No editor either: nothing happens.
    m_mainWindow.editWidget = nullptr;
    proxy.activated();
    // The count is still 1 from the call above.
    QCOMPARE(editor.cuts, 1);
    // Nothing registered and no focus: nothing happens.
    Service<MainWindowInterface>::reset();
    Service<PropertiesMainWindow>::reset();
    proxy.activated();
    QCOMPARE(editor.cuts, 1);
}

void tst_SpecialActions::invokeSlotByNameNeedsADeclaredSlot()
{
    FakeEditor editor;
    QVERIFY(invokeSlotByName(&editor, SLOT(cut())));
    QCOMPARE(editor.cuts, 1);
    // Inherited slots count; signals and unknown names do not.
    QVERIFY(invokeSlotByName(&editor, SLOT(hide())));
    QVERIFY(editor.isHidden());
    QVERIFY(!invokeSlotByName(&editor, SLOT(paste())));
    // The class does have destroyed(), but as a signal, and SIGNAL() marks the string with a
    // different digit than SLOT().
    QVERIFY(!invokeSlotByName(&editor, SIGNAL(destroyed())));
    // A null object and an empty name are refused with false instead of being looked up.
    QVERIFY(!invokeSlotByName(nullptr, SLOT(cut())));
    QVERIFY(!invokeSlotByName(&editor, ""));
}

void tst_SpecialActions::deferredActionWaitsForTheModalDialog()
{
    QWidget window;
    DeferredAmbrelAction action(&window, "later");
    QSignalSpy deferred(&action, &DeferredAmbrelAction::deferredActivated);
    // Stays -1 if the timer inside the dialog never runs, which the comparison with 1 would then
    // reveal.
    int whileOpen = -1;

    // Activated from the main loop: at once.
    QEventLoop mainLoop;
    // The test function itself runs outside mainLoop, so a timer is used to activate the action
    // from within it.
    QTimer::singleShot(0, &mainLoop, [&] {
        action.activate();
        QCOMPARE(deferred.count(), 1);
        QDialog dialog(&window);
        // Has to be queued before exec(), which blocks. It then fires inside the dialog's own
        // event loop.
        QTimer::singleShot(0, &dialog, [&] {
            action.activate();
            // Gives a signal that was merely queued the chance to come out too early. The count
            // must still be 1 while the dialog is open.
            QApplication::processEvents();
            whileOpen = deferred.count();
            dialog.accept();
        });
        dialog.exec();
        // Quits by timer rather than at once, so control returns to the main loop after the
        // dialog. The held activation must have come out by the end, making the count 2.
        QTimer::singleShot(0, &mainLoop, &QEventLoop::quit);
    });
    mainLoop.exec();
    QCOMPARE(whileOpen, 1);
    QCOMPARE(deferred.count(), 2);
}

void tst_SpecialActions::fileActionOpensThroughTheMainWindow()
{
    QTemporaryDir dir;
    // No file is created here: the recording window only notes the calls, and the action needs
    // just the path.
    const QString path = dir.filePath(QStringLiteral("main.c"));
    Service<MainWindowInterface>::set(&m_mainWindow);
    Service<PropertiesMainWindow>::set(&m_mainWindow);
    FileAction action(QFileInfo(path), nullptr);
    QCOMPARE(action.text(), QString("main.c"));
    action.open();
    action.openWithTextEditor();
    QCOMPARE(m_mainWindow.opened,
             (QStringList{"open " + Path(path).filePath() + " 0",
                          "text " + Path(path).filePath() + " 0 1 1 1"}));
}

void tst_SpecialActions::comboActionForgetsDestroyedBoxes()
{
    AmbrelComboAction action(nullptr, "configuration");
    // Held by pointer so that it can be destroyed while the action still lives.
    auto first = std::make_unique<QComboBox>();
    QComboBox second;
    first->addItems({"Debug", "Release"});
    action.addComboBox(first.get());
    action.addComboBox(&second);
    QSignalSpy chosen(&action, QOverload<int>::of(&AmbrelComboAction::activated));
    // Emitted by hand, because QComboBox sends activated() only for a choice by the user, not for
    // an index set in code.
    emit first->activated(1);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.first().first().toInt(), 1);
    first.reset();
    QCOMPARE(action.comboBoxes(), QList<QComboBox *>{&second});
}

void tst_SpecialActions::fluentActionButtons()
{
    FluentAction action(QStringLiteral("Step"), QIcon(), nullptr, "step");
    auto button = std::make_unique<QToolButton>();
    action.addButton(button.get());
    QSignalSpy activated(&action, &Q3Action::activated);
    QSignalSpy enable(&action, &FluentAction::enableChanged);
    button->click();
    QCOMPARE(activated.count(), 1);
    action.setEnabled(false);
    // The second call changes nothing, so enableChanged() must be sent only once.
    action.setEnabled(false);
    QCOMPARE(enable.count(), 1);
    button->click();
    // While the action is disabled, a click on its button does not activate it.
    QCOMPARE(activated.count(), 1);
    button.reset();
    QVERIFY(action.toolButtons().isEmpty());

    FluentAction toggle(QStringLiteral("Wrap"), QIcon(), nullptr, "wrap");
    toggle.setToggleAction(true);
    QToolButton checkable;
    checkable.setCheckable(true);
    toggle.addButton(&checkable);
    checkable.click();
    QVERIFY(toggle.isOn());
}

void tst_SpecialActions::toolTargets()
{
    CheckingTool tool(nullptr, "grep");
    // Only a non-null pointer to compare with is needed; this test never reads through it.
    auto *element = reinterpret_cast<ProjectElement *>(&tool);
    tool.setTarget(element, QStringLiteral("Debug"));
    QCOMPARE(tool.element(), element);
    QCOMPARE(tool.configuration(), QString("Debug"));
    // The two kinds of target exclude each other: setting an element clears the variant, and
    // setting a variant clears the element and the configuration.
    QVERIFY(!tool.target().isValid());
    QVERIFY(tool.isEnabled());

    tool.applies = false;
    tool.setTarget(QVariant(QStringLiteral("main.c:12")));
    QCOMPARE(tool.target(), QVariant(QStringLiteral("main.c:12")));
    QVERIFY(!tool.element());
    QVERIFY(tool.configuration().isNull());
    QVERIFY(!tool.isEnabled());

    tool.applies = true;
    tool.setTarget(element, QStringLiteral("Release"));
    QVERIFY(!tool.target().isValid());
    QVERIFY(tool.isEnabled());
}

// Creates a full QApplication, which widgets need.
QTEST_MAIN(tst_SpecialActions)
#include "tst_specialactions.moc"
