/*
 * Checks that a box widget lays out its children by itself: the tests only create widgets with the
 * box as parent, then read indexes, positions and size hints back. Children join the layout after
 * their construction, so each test shows the box or runs the event loop before it compares.
 * makeBox lets the same test bodies run for both directions.
 */
#include "compat/q3hbox.h"
#include "compat/q3vbox.h"
#include "testregistry.h"

#include <QBoxLayout>
#include <QLabel>
#include <QTest>

#include <memory>

namespace {

// The vertical box travels as a pointer to its base class; deleting it that way works because
// QObject's destructor is virtual.
std::unique_ptr<Q3HBox> makeBox(bool vertical)
{
    if (vertical)
        return std::make_unique<Q3VBox>();
    return std::make_unique<Q3HBox>();
}

QLabel *fixedLabel(QWidget *parent, int width, int height)
{
    auto *label = new QLabel(parent);
    // A fixed size keeps fonts and label texts out of the geometry, so the tests can compute exact
    // positions.
    label->setFixedSize(width, height);
    return label;
}

} // namespace

class tst_Q3Box : public QObject
{
    Q_OBJECT

private slots:
    void childrenJoinInOrder_data()
    {
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<bool>("runEventLoop");
        QTest::newRow("horizontal, shown at once") << false << false;
        QTest::newRow("vertical, shown at once") << true << false;
        QTest::newRow("horizontal, after the event loop") << false << true;
        QTest::newRow("vertical, after the event loop") << true << true;
    }

    void childrenJoinInOrder()
    {
        QFETCH(bool, vertical);
        QFETCH(bool, runEventLoop);
        std::unique_ptr<Q3HBox> box = makeBox(vertical);
        QWidget *a = fixedLabel(box.get(), 40, 20);
        QWidget *b = fixedLabel(box.get(), 40, 20);
        QWidget *c = fixedLabel(box.get(), 40, 20);
        // In these rows the children must join from the event loop alone, while the box is still
        // hidden; the other rows go straight to show().
        if (runEventLoop)
            QTRY_COMPARE(box->boxLayout()->count(), 3);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        QCOMPARE(box->boxLayout()->count(), 3);
        QCOMPARE(box->boxLayout()->indexOf(a), 0);
        QCOMPARE(box->boxLayout()->indexOf(b), 1);
        QCOMPARE(box->boxLayout()->indexOf(c), 2);
        // Margin and spacing start at 0: the children touch and fill the box's size hint.
        if (vertical) {
            QCOMPARE(b->y(), a->y() + 20);
            // Three labels of 40 by 20 stack to 40 by 60; side by side, in the other branch, they
            // give 120 by 20.
            QCOMPARE(box->sizeHint(), QSize(40, 60));
        } else {
            QCOMPARE(b->x(), a->x() + 40);
            QCOMPARE(box->sizeHint(), QSize(120, 20));
        }
    }

    void marginAndSpacing_data()
    {
        QTest::addColumn<bool>("vertical");
        QTest::newRow("horizontal") << false;
        QTest::newRow("vertical") << true;
    }

    void marginAndSpacing()
    {
        QFETCH(bool, vertical);
        std::unique_ptr<Q3HBox> box = makeBox(vertical);
        // Margin and spacing are set before there is a child, so they must also hold for children
        // that join later.
        box->setMargin(3);
        box->setSpacing(5);
        QWidget *a = fixedLabel(box.get(), 40, 20);
        QWidget *b = fixedLabel(box.get(), 40, 20);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        QCOMPARE(box->margin(), 3);
        QCOMPARE(box->spacing(), 5);
        QCOMPARE(a->pos(), QPoint(3, 3));
        if (vertical) {
            QCOMPARE(b->pos(), QPoint(3, 3 + 20 + 5));
            // The numbers add up to 46 by 51 here, with b at y 28; in a row they give 91 by 26,
            // with b at x 48.
            QCOMPARE(box->sizeHint(), QSize(3 + 40 + 3, 3 + 20 + 5 + 20 + 3));
        } else {
            QCOMPARE(b->pos(), QPoint(3 + 40 + 5, 3));
            QCOMPARE(box->sizeHint(), QSize(3 + 40 + 5 + 40 + 3, 3 + 20 + 3));
        }
    }

    void windowsAndQtHelpersStayOut()
    {
        Q3VBox box;
        // The popup is a child of the box but a window of its own, so it must not take up a place
        // in the layout.
        auto *popup = new QWidget(&box, Qt::Popup);
        auto *helper = new QLabel(&box);
        // The name is set after construction, so the box can only tell the helper apart when it
        // places its children, not when they are added.
        helper->setObjectName("qt_helper");
        auto *plain = new QLabel("plain", &box);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCoreApplication::processEvents();
        QCOMPARE(box.boxLayout()->count(), 1);
        QCOMPARE(box.boxLayout()->indexOf(plain), 0);
        QCOMPARE(box.boxLayout()->indexOf(popup), -1);
        QCOMPARE(box.boxLayout()->indexOf(helper), -1);
    }

    void childMovedAwayBeforePlacementStaysOut()
    {
        Q3HBox box;
        QWidget elsewhere;
        auto *moved = new QLabel(&box);
        auto *kept = new QLabel(&box);
        // The label leaves before events are processed, so a placement still pending for it has to
        // be dropped when its turn comes.
        moved->setParent(&elsewhere);
        QCoreApplication::processEvents();
        QCOMPARE(box.boxLayout()->count(), 1);
        QCOMPARE(box.boxLayout()->indexOf(kept), 0);
        QVERIFY(box.inherits("QFrame"));
    }
};

QTEST_MAIN(tst_Q3Box)
#include "tst_q3box.moc"
