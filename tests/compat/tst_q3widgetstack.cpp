/*
 * Checks the Qt 3 style widget stack, which shows at most one of its widgets at a time, at the
 * stack's full size. The first test follows ids, signals and geometry while widgets are raised;
 * the second checks that a widget given another parent drops out of the stack.
 */
#include "compat/q3widgetstack.h"
#include "testregistry.h"

#include <QSignalSpy>
#include <QTest>

class tst_Q3WidgetStack : public QObject
{
    Q_OBJECT

private slots:
    void raisingShowsOneWidgetFillingTheStack()
    {
        Q3WidgetStack stack;
        stack.resize(200, 100);
        auto *first = new QWidget;
        auto *second = new QWidget;
        QCOMPARE(stack.addWidget(first, 1), 1);
        QCOMPARE(stack.addWidget(second, 1), -2); // id in use: a new one is chosen
        QCOMPARE(first->parentWidget(), &stack);
        QCOMPARE(stack.widget(1), first);
        QCOMPARE(stack.id(second), -2);
        stack.show();
        // Showing the stack shows none of its widgets; one has to be raised first.
        QVERIFY(!first->isVisible());
        QVERIFY(!second->isVisible());

        // The signal has an int and a widget form, so qOverload picks the one to watch. One raise
        // sends both.
        QSignalSpy byId(&stack, qOverload<int>(&Q3WidgetStack::aboutToShow));
        QSignalSpy byWidget(&stack, qOverload<QWidget *>(&Q3WidgetStack::aboutToShow));
        stack.raiseWidget(1);
        QCOMPARE(stack.visibleWidget(), first);
        QVERIFY(first->isVisible());
        QCOMPARE(first->geometry(), QRect(0, 0, 200, 100));
        QCOMPARE(byId.count(), 1);
        QCOMPARE(byWidget.count(), 1);

        stack.raiseWidget(second);
        QVERIFY(!first->isVisible());
        QVERIFY(second->isVisible());
        stack.raiseWidget(second);
        // Raising the widget that is already visible sends nothing: the two signals are from first
        // and second.
        QCOMPARE(byWidget.count(), 2);

        stack.resize(300, 120);
        QCOMPARE(second->size(), QSize(300, 120));
    }

    void widgetsThatLeaveAreForgotten()
    {
        Q3WidgetStack stack;
        QWidget elsewhere;
        auto *child = new QWidget;
        const int id = stack.addWidget(child);
        stack.raiseWidget(child);
        child->setParent(&elsewhere);
        // Changing the parent is enough; the stack needs no separate call to forget both the id
        // and the visible widget.
        QCOMPARE(stack.widget(id), nullptr);
        QCOMPARE(stack.visibleWidget(), nullptr);
        stack.raiseWidget(child); // no longer a child: ignored
        QCOMPARE(stack.visibleWidget(), nullptr);
    }
};

QTEST_MAIN(tst_Q3WidgetStack)
#include "tst_q3widgetstack.moc"
