/*
 * Checks that the box layouts start with zero margin and spacing however they are made: on a
 * widget, without a parent or inside another layout. It also checks that explicit values, a name
 * and a parent layout take effect, and measures the positions of real children.
 */
#include "compat/q3boxlayout.h"
#include "testregistry.h"

#include <QTest>

class tst_Q3BoxLayout : public QObject
{
    Q_OBJECT

private slots:
    void everyFormStartsWithoutMarginAndSpacing()
    {
        QWidget host;
        Q3HBoxLayout onWidget(&host);
        Q3VBoxLayout unplaced;
        Q3VBoxLayout inParent(&onWidget);
        // The casts give the braced list a single element type, which the loop needs to deduce it.
        for (const QBoxLayout *layout : {static_cast<QBoxLayout *>(&onWidget),
                                         static_cast<QBoxLayout *>(&unplaced),
                                         static_cast<QBoxLayout *>(&inParent)}) {
            QCOMPARE(layout->spacing(), 0);
            QCOMPARE(layout->contentsMargins(), QMargins(0, 0, 0, 0));
        }
        QCOMPARE(host.layout(), &onWidget);
        QCOMPARE(onWidget.direction(), QBoxLayout::LeftToRight);
        QCOMPARE(unplaced.direction(), QBoxLayout::TopToBottom);
        inParent.setParent(nullptr); // owned by the stack frame, not by onWidget
        // inParent is declared last and so destroyed first; removing it here leaves onWidget with
        // no pointer to a dead layout.
        onWidget.removeItem(&inParent);
    }

    void explicitValuesAndParentLayoutPlacement()
    {
        QWidget host;
        auto *outer = new Q3VBoxLayout(&host, 11, 8, "outer");
        auto *inner = new Q3HBoxLayout(outer, 5);
        QCOMPARE(outer->margin(), 11);
        QCOMPARE(outer->spacing(), 8);
        QCOMPARE(outer->objectName(), QStringLiteral("outer"));
        QCOMPARE(inner->spacing(), 5);
        QCOMPARE(outer->count(), 1);
        QCOMPARE(outer->itemAt(0)->layout(), inner);
        QVERIFY(outer->inherits("Q3BoxLayout"));
        QCOMPARE(inner->metaObject()->className(), "Q3HBoxLayout");
    }

    void childrenAreLaidOutEdgeToEdge()
    {
        QWidget host;
        auto *row = new Q3HBoxLayout(&host);
        auto *a = new QWidget(&host);
        auto *b = new QWidget(&host);
        a->setFixedSize(30, 10);
        b->setFixedSize(40, 10);
        row->addWidget(a);
        row->addWidget(b);
        // The stretch takes the 130 pixels that the widgets leave of 200; without it the spare
        // room would be shared out between them and move b.
        row->addStretch(1);
        host.resize(200, 10);
        host.show();
        row->activate();
        QCOMPARE(a->x(), 0);
        QCOMPARE(b->x(), 30);
    }
};

QTEST_MAIN(tst_Q3BoxLayout)
#include "tst_q3boxlayout.moc"
