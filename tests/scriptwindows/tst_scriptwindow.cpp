// The script window: its pages fill it, raiseWidget shows a page and gives it the focus.

#include "compat/q3widgetstack.h"
#include "scriptwindows/javascriptconsole.h"
#include "scriptwindows/scriptwindow.h"
#include "testregistry.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>

namespace {

// Remembers the reason of each focus it gains.
class FocusPage : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    // Activating the window may already give a page the focus for another reason, so the tests
    // look at the last entry only.
    QList<Qt::FocusReason> reasons;

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        reasons << event->reason();
        QLineEdit::focusInEvent(event);
    }
};

} // namespace

class TestScriptWindow : public QObject
{
    Q_OBJECT

private slots:
    void raiseWidgetShowsAndFocusesThePage();
    void aConsolePageTakesTypedLines();
};

void TestScriptWindow::raiseWidgetShowsAndFocusesThePage()
{
    ScriptWindow window(nullptr, "ScriptWindow");
    QCOMPARE(window.objectName(), QString("ScriptWindow"));
    auto *first = new FocusPage;
    auto *second = new FocusPage;
    // The stack returns the id it used, here the one asked for. Without an id, as in the next
    // test, it chooses one.
    QCOMPARE(window.widgetStack()->addWidget(first, 1), 1);
    QCOMPARE(window.widgetStack()->addWidget(second, 2), 2);
    window.resize(400, 300);
    window.show();
    // A widget gets the keyboard focus only in the active window, so the test waits for that
    // before raising a page.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));

    window.raiseWidget(2);
    QCOMPARE(window.widgetStack()->visibleWidget(), second);
    QVERIFY(second->isVisible());
    QVERIFY(!first->isVisible());
    // The focus may arrive a few events later, hence the repeated check.
    QTRY_VERIFY(second->hasFocus());
    QCOMPARE(second->reasons.last(), Qt::OtherFocusReason);
    // The page fills the window.
    QCOMPARE(second->size(), window.size());

    window.raiseWidget(1);
    QCOMPARE(window.widgetStack()->visibleWidget(), first);
    QTRY_VERIFY(first->hasFocus());
    QCOMPARE(first->reasons.last(), Qt::OtherFocusReason);
    QVERIFY(!second->isVisible());

    // An unknown id leaves the shown page.
    window.raiseWidget(99);
    QCOMPARE(window.widgetStack()->visibleWidget(), first);
    QVERIFY(first->hasFocus());
}

void TestScriptWindow::aConsolePageTakesTypedLines()
{
    ScriptWindow window;
    auto *console = new JavaScriptConsole;
    const int id = window.widgetStack()->addWidget(console);
    window.resize(400, 300);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.raiseWidget(id);
    QTRY_VERIFY(console->hasFocus());

    // The keys go to whichever widget has the focus, so this also proves that raiseWidget() leads
    // typing to the console.
    QTest::keyClicks(QApplication::focusWidget(), "6*7");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(console->lineText(1), QString("42"));
}

QTEST_MAIN(TestScriptWindow)
#include "tst_scriptwindow.moc"
