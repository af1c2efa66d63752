/*
 * Checks the list of undo or redo steps that is followed by the pointer: moving over a row selects
 * it and all rows above it, and the label below counts them. Helpers fill the list, send mouse
 * events to its viewport and read back the selected rows, so the cases work in viewport
 * coordinates throughout. Releasing the left button over a row reports that row's index and closes
 * the popup menu holding the widget, if there is one. Pressing a button has no effect of its own.
 */
#include "compat/q3popupmenu.h"
#include "testregistry.h"
#include "widgets/qmylistbox.h"
#include "widgets/qtxsinglewidgetaction.h"
#include "widgets/qundowidget.h"

#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

// Inserts the rows straight into the list, which leaves the count label as it was built. Without a
// parent the caller has to own the result, by a scoped pointer or by handing it to a menu.
QUndoWidget *makeFilled(QWidget *parent, const QString &verb, int rows)
{
    auto *widget = new QUndoWidget(parent, verb);
    for (int i = 0; i < rows; ++i)
        widget->listBox->insertItem(QStringLiteral("Typing %1").arg(i));
    return widget;
}

// The point is in viewport coordinates, as sendMouse expects them. The row has to exist in the
// list.
QPoint rowCentre(const QUndoWidget *widget, int row)
{
    return widget->listBox->itemRect(widget->listBox->item(row)).center();
}

// Mouse events reach the list through its viewport, as the pointer delivers them.
void sendMouse(QUndoWidget *widget,
               QEvent::Type type,
               const QPoint &pos,
               Qt::MouseButton button = Qt::NoButton)
{
    QWidget *viewport = widget->listBox->viewport();
    // Qt reports the buttons held after the event: a press includes its own button, while a
    // release no longer does. A plain move is sent with none held.
    const Qt::MouseButtons buttons
            = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent event(type, pos, viewport->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &event);
}

// Gives the indexes in rising order, so that the cases can compare them with a plain list.
QList<int> selectedRows(const QUndoWidget *widget)
{
    QList<int> rows;
    for (int i = 0; i < int(widget->listBox->count()); ++i) {
        if (widget->listBox->isSelected(i))
            rows << i;
    }
    return rows;
}

} // namespace

class tst_UndoWidget : public QObject
{
    Q_OBJECT

private slots:
    void newWidget_data()
    {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("label");
        QTest::newRow("undo") << "Undo"
                              << "Undo 1 Action";
        QTest::newRow("redo") << "Redo"
                              << "Redo 1 Action";
    }

    void newWidget()
    {
        QFETCH(QString, verb);
        QFETCH(QString, label);
        QUndoWidget widget(nullptr, verb);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QCOMPARE(widget.actionWord, verb);
        // A new widget already reads "1 Action" although its list is empty; the number follows the
        // pointer and not the row count.
        QCOMPARE(widget.countLabel->text(), label);
        QCOMPARE(widget.countLabel->alignment(), Qt::AlignCenter);
        QCOMPARE(widget.listBox->count(), 0u);
        QCOMPARE(widget.listBox->width(), 170);
        QCOMPARE(widget.listBox->selectionMode(), Q3ListBox::Multi);
        // The list must not take the keyboard focus.
        QCOMPARE(widget.listBox->focusPolicy(), Qt::NoFocus);
        // The list stands above the label's row.
        QVERIFY(widget.countLabel->mapTo(&widget, QPoint(0, 0)).y()
                >= widget.listBox->geometry().bottom());
    }

    void pointerSelectsTheRowsAboveIt_data()
    {
        // The path holds the rows that the pointer visits in turn, and only the last one decides
        // the result. For {5, 1} the selection first covers six rows and then shrinks to 0 and 1,
        // so the label reads "Undo 2 Actions".
        QTest::addColumn<QList<int>>("path");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QString>("label");
        QTest::newRow("fourth row") << QList<int>{3} << QList<int>{0, 1, 2, 3} << "Undo 4 Actions";
        // A single selected row brings back the singular "Action".
        QTest::newRow("back to the first row")
                << QList<int>{3, 0} << QList<int>{0} << "Undo 1 Action";
        QTest::newRow("second row") << QList<int>{5, 1} << QList<int>{0, 1} << "Undo 2 Actions";
        QTest::newRow("last row") << QList<int>{5} << QList<int>{0, 1, 2, 3, 4, 5}
                                  << "Undo 6 Actions";
    }

    void pointerSelectsTheRowsAboveIt()
    {
        QFETCH(QList<int>, path);
        QFETCH(QList<int>, selected);
        QFETCH(QString, label);
        QUndoWidget *widget = makeFilled(nullptr, "Undo", 6);
        QScopedPointer<QUndoWidget> owner(widget);
        widget->show();
        // The rows need their final layout before their centres can be used as pointer positions.
        QVERIFY(QTest::qWaitForWindowExposed(widget));
        for (int row : path)
            sendMouse(widget, QEvent::MouseMove, rowCentre(widget, row));
        QCOMPARE(selectedRows(widget), selected);
        QCOMPARE(widget->countLabel->text(), label);
    }

    void pointerOutsideTheRowsChangesNothing()
    {
        QUndoWidget *widget = makeFilled(nullptr, "Redo", 2);
        QScopedPointer<QUndoWidget> owner(widget);
        // Two rows do not fill 200 pixels, which leaves an empty area below them for the second
        // move.
        widget->listBox->setFixedHeight(200);
        widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget));
        sendMouse(widget, QEvent::MouseMove, rowCentre(widget, 1));
        const QPoint belowRows(10,
                               widget->listBox->itemRect(widget->listBox->item(1)).bottom() + 20);
        // Confirms that the point hits no row; otherwise the check that the selection stays would
        // mean nothing.
        QVERIFY(!widget->listBox->itemAt(belowRows));
        sendMouse(widget, QEvent::MouseMove, belowRows);
        QCOMPARE(selectedRows(widget), QList<int>({0, 1}));
        QCOMPARE(widget->countLabel->text(), QString("Redo 2 Actions"));
    }

    void pressDoesNothing()
    {
        QUndoWidget *widget = makeFilled(nullptr, "Undo", 4);
        QScopedPointer<QUndoWidget> owner(widget);
        widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget));
        // Read before the press, because the case asks that the current row stays the same,
        // whatever it was at the start.
        const int current = widget->listBox->currentItem();
        QSignalSpy chosen(widget->listBox, qOverload<int>(&Q3ListBox::selected));
        QSignalSpy changed(widget->listBox, qOverload<>(&Q3ListBox::selectionChanged));
        sendMouse(widget, QEvent::MouseButtonPress, rowCentre(widget, 2), Qt::LeftButton);
        QVERIFY(selectedRows(widget).isEmpty());
        QCOMPARE(widget->listBox->currentItem(), current);
        // The label keeps its first text in spite of the four rows, since no move has reached the
        // list.
        QCOMPARE(widget->countLabel->text(), QString("Undo 1 Action"));
        QCOMPARE(chosen.count(), 0);
        QCOMPARE(changed.count(), 0);
        QVERIFY(!widget->listBox->hasFocus());
    }

    void release_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("overRow");
        // The row index expected from the signal, or -1 when the release must send nothing and
        // leave the menu open.
        QTest::addColumn<int>("emitted");
        QTest::newRow("left over a row") << int(Qt::LeftButton) << true << 2;
        QTest::newRow("right over a row") << int(Qt::RightButton) << true << -1;
        QTest::newRow("middle over a row") << int(Qt::MiddleButton) << true << -1;
        QTest::newRow("left below the rows") << int(Qt::LeftButton) << false << -1;
    }

    void release()
    {
        QFETCH(int, button);
        QFETCH(bool, overRow);
        QFETCH(int, emitted);
        Q3PopupMenu menu;
        QUndoWidget *widget = makeFilled(nullptr, "Undo", 3);
        widget->listBox->setFixedHeight(200);
        // The menu becomes the parent of the widget and deletes it, so no scoped pointer is used
        // here, unlike in the cases without a menu.
        QTx::insertSingleWidgetAction(&menu, widget, -1);
        menu.popup(QPoint(10, 10));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QVERIFY(widget->isVisible());
        QCOMPARE(widget->parentWidget(), &menu);

        QSignalSpy chosen(widget->listBox, qOverload<int>(&Q3ListBox::selected));
        // Two pixels above the bottom of the viewport lies well below the three rows, in the empty
        // area that the fixed height of 200 provides.
        const QPoint pos = overRow ? rowCentre(widget, 2)
                                   : QPoint(10, widget->listBox->viewport()->height() - 2);
        sendMouse(widget, QEvent::MouseButtonRelease, pos, Qt::MouseButton(button));
        if (emitted < 0) {
            QCOMPARE(chosen.count(), 0);
            QVERIFY(menu.isVisible());
        } else {
            QCOMPARE(chosen.count(), 1);
            QCOMPARE(chosen.first().first().toInt(), emitted);
            // The release has to close the menu itself, as nothing else in this case does so.
            QVERIFY(!menu.isVisible());
        }
    }

    void releaseOutsideAPopupOnlyEmits()
    {
        QWidget window;
        QUndoWidget *widget = makeFilled(&window, "Redo", 3);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy chosen(widget->listBox, qOverload<int>(&Q3ListBox::selected));
        sendMouse(widget, QEvent::MouseButtonRelease, rowCentre(widget, 0), Qt::LeftButton);
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.first().first().toInt(), 0);
        // With an ordinary window as parent the row is still reported, but the window must not be
        // closed in place of a menu.
        QVERIFY(window.isVisible());
    }
};

QTEST_MAIN(tst_UndoWidget)
#include "tst_undowidget.moc"
