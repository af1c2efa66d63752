/*
 * Exercises a set of Qt widget helpers: wildcard pattern lists, meta-object lookups, an icon index
 * table, a list view, a popup menu, a menu action that hosts a widget, and a tool tip. The
 * data-driven tests come in pairs: the slot ending in _data fills a table, and its partner runs
 * once per row and reads the row with QFETCH. The slots share no fixture, so a test can be run
 * alone or in another order. The small classes at the top supply a two-level meta-object chain and
 * a tip that records its requests.
 */
#include "testregistry.h"
#include "widgets/qtxlistview.h"
#include "widgets/qtxpopupmenu.h"
#include "widgets/qtxsinglewidgetaction.h"
#include "widgets/qtxtooltip.h"
#include "widgets/qtxutilities.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>

// Named, not anonymous: moc's functions of these classes must be reachable.
namespace qtxtest {

// Holds the members that a lookup on Derived must find when inherited ones count and miss when
// they do not. Moving level or baseSlot() into Derived would break the -1 expectations in
// metaObjectLookups().
class Base : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int level READ level)
public:
    int level() const { return 1; }
public slots:
    void baseSlot() {}
};

class Derived : public Base
{
    Q_OBJECT
    Q_PROPERTY(QString label READ label)
public:
    QString label() const { return QString(); }
public slots:
    // moc records this signature as derivedSlot(QString), whereas the test asks for
    // "derivedSlot(const QString&)", so the lookup has to normalise the text it is given.
    void derivedSlot(const QString &) {}
};

} // namespace qtxtest

namespace {

// Answers every tip request with the position it was asked about, and asks for a tip
// again from inside maybeTip() to check that the nested request is swallowed.
class RecordingTip : public QTx::ToolTip
{
public:
    using QTx::ToolTip::ToolTip;
    QList<QPoint> asked;
    // Receives the nested event and is not owned. It must be set before nested is turned on,
    // because maybeTip() passes it straight to sendEvent().
    QWidget *target = nullptr;
    bool nested = false;

protected:
    void maybeTip(const QPoint &position) override
    {
        asked << position;
        if (nested) {
            // nested stays true here, so a request that got through would call maybeTip() again
            // and recurse without end.
            QHelpEvent again(QEvent::ToolTip, position, position);
            QApplication::sendEvent(target, &again);
        }
        tip(QRect(0, 0, 10, 10), QStringLiteral("tip"));
    }
};

} // namespace

class tst_QTx : public QObject
{
    Q_OBJECT

private slots:
    void patternLists_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("patterns");
        QTest::newRow("semicolons") << "*.c;*.h" << QStringList{"*.c", "*.h"};
        QTest::newRow("blanks") << "*.c *.h" << QStringList{"*.c", "*.h"};
        QTest::newRow("semicolon and blank") << "*.c; *.h" << QStringList{"*.c", "*.h"};
        // A semicolon anywhere makes it the separator, so the blank in "a b" belongs to the
        // pattern. Without a semicolon, as in the "blanks" row, the blank separates.
        QTest::newRow("blank inside a pattern") << "a b;c" << QStringList{"a b", "c"};
        QTest::newRow("empty parts dropped") << ";;*.s;" << QStringList{"*.s"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void patternLists()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, patterns);
        const QList<QRegExp> list = QTx::splitPatternList(text);
        QStringList got;
        for (const QRegExp &pattern : list) {
            got << pattern.pattern();
            QCOMPARE(pattern.patternSyntax(), QRegExp::Wildcard);
            QCOMPARE(pattern.caseSensitivity(), Qt::CaseInsensitive);
        }
        QCOMPARE(got, patterns);
    }

    void patternMatching_data()
    {
        QTest::addColumn<QString>("patterns");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matches");
        QTest::newRow("case-insensitive") << "*.TXT"
                                          << "notes.txt" << true;
        // The wildcard fits "notes.txt" but not the trailing 2, so a search for a partial match
        // would wrongly give true.
        QTest::newRow("whole text only") << "*.TXT"
                                         << "notes.txt2" << false;
        QTest::newRow("second pattern") << "*.c;*.h"
                                        << "board.h" << true;
        QTest::newRow("none") << "*.c;*.h"
                              << "board.s" << false;
        // An empty list matches nothing; it does not mean "no filter".
        QTest::newRow("empty list") << ""
                                    << "board.c" << false;
    }
    void patternMatching()
    {
        QFETCH(QString, patterns);
        QFETCH(QString, text);
        QFETCH(bool, matches);
        QCOMPARE(QTx::matchesPatternList(QTx::splitPatternList(patterns), text), matches);
    }

    // The last argument says whether inherited members count. Hits are checked as >= 0 because the
    // absolute index includes the members that QObject itself contributes.
    void metaObjectLookups()
    {
        const QMetaObject *meta = &qtxtest::Derived::staticMetaObject;
        QVERIFY(QTx::propertyIndex(meta, "label", false) >= 0);
        QCOMPARE(QTx::propertyIndex(meta, "level", false), -1);
        QVERIFY(QTx::propertyIndex(meta, "level", true) >= 0);
        QCOMPARE(QTx::propertyIndex(meta, "missing", true), -1);
        QVERIFY(QTx::slotIndex(meta, "derivedSlot(const QString&)", false) >= 0);
        QCOMPARE(QTx::slotIndex(meta, "baseSlot()", false), -1);
        QVERIFY(QTx::slotIndex(meta, "baseSlot()", true) >= 0);
        QCOMPARE(QTx::slotIndex(meta, "nothing()", true), -1);
    }

    void symbolKindIcons()
    {
        // The mapping is not a plain offset: 11 gives 9 and 16 gives 8. Kind 12 is absent on the
        // left and index 10 on the right, since 10 is the fallback checked below.
        const QList<QPair<int, int>> table = {{3, 0},
                                              {4, 1},
                                              {5, 2},
                                              {6, 3},
                                              {7, 4},
                                              {8, 5},
                                              {9, 6},
                                              {10, 7},
                                              {11, 9},
                                              {13, 11},
                                              {14, 12},
                                              {15, 13},
                                              {16, 8},
                                              {17, 14},
                                              {18, 15}};
        for (const auto &row : table)
            QCOMPARE(QTx::symbolKindIconIndex(row.first), row.second);
        for (int other : {-1, 0, 1, 2, 12, 19, 1000})
            QCOMPARE(QTx::symbolKindIconIndex(other), 10);
    }

    void doubleClickOpensOnlyRowsThatAllowIt()
    {
        QTx::ListView view;
        view.addColumn(QStringLiteral("Name"));
        auto *fixed = new QTx::ListViewItem(&view, QStringLiteral("fixed"));
        new QTx::ListViewItem(fixed, QStringLiteral("child"));
        fixed->expandOnDoubleClick = false;
        auto *free = new QTx::ListViewItem(&view, fixed, QStringLiteral("free"));
        new QTx::ListViewItem(free, QStringLiteral("child"));
        view.resize(300, 200);
        view.show();
        // The clicks are aimed with itemRect(), which has no usable rectangle for a row that is
        // not on screen, so the view must be sized and shown first.
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        auto doubleClick = [&view](Q3ListViewItem *item) {
            const QPoint at = view.itemRect(item).center();
            QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        };
        doubleClick(fixed);
        QVERIFY(!fixed->isOpen());
        // The flag must be down again after the click, since the later setOpen() has to open this
        // same row although expandOnDoubleClick is false.
        QVERIFY(!view.inDoubleClick);
        doubleClick(free);
        QVERIFY(free->isOpen());
        // Outside a double click every row opens as asked.
        view.setOpen(fixed, true);
        QVERIFY(fixed->isOpen());
    }

    void popupMenuIsAnOlderStyleMenu()
    {
        QWidget parent;
        QTx::PopupMenu menu(&parent, "edit-menu");
        QVERIFY(menu.inherits("Q3PopupMenu"));
        QCOMPARE(menu.objectName(), QStringLiteral("edit-menu"));
        QCOMPARE(menu.parentWidget(), &parent);
    }

    void hostedWidgetCloseIsReported()
    {
        QMenu menu;
        auto *widget = new QWidget(&menu);
        // The menu is still empty, so a returned position would be 0; getting 7 back shows that
        // the requested number is returned.
        const int index = QTx::insertSingleWidgetAction(&menu, widget, 7);
        QCOMPARE(index, 7);
        QCOMPARE(menu.actions().size(), 1);
        auto *action = qobject_cast<QTx::SingleWidgetAction *>(menu.actions().first());
        QVERIFY(action);
        QCOMPARE(action->parent(), &menu);
        QCOMPARE(action->defaultWidget(), widget);
        QSignalSpy closed(action, &QTx::SingleWidgetAction::widgetClosed);
        widget->show();
        widget->close();
        QCOMPARE(closed.count(), 1);
        // The second round shows that reporting is not limited to the first close and that closing
        // does not delete the widget.
        widget->show();
        widget->close();
        QCOMPARE(closed.count(), 2);

        QWidget owner;
        auto *hosted = new QWidget(&owner);
        // The action becomes a child of owner although it lives on the stack. It must be declared
        // after owner, so that it is destroyed first and owner does not try to delete it.
        QTx::SingleWidgetAction plain(hosted);
        QCOMPARE(plain.parent(), &owner);
    }

    void tipIsAskedOncePerRequest()
    {
        QWidget widget;
        widget.resize(100, 100);
        RecordingTip tip(&widget);
        tip.target = &widget;
        tip.nested = true;
        // Local and global positions differ by 100, so the comparison below shows that maybeTip()
        // is given the local one.
        QHelpEvent event(QEvent::ToolTip, QPoint(12, 34), QPoint(112, 134));
        QApplication::sendEvent(&widget, &event);
        QCOMPARE(tip.asked, (QList<QPoint>{QPoint(12, 34)}));
        // The event is a local object here, so a pointer kept after delivery would soon dangle.
        QVERIFY(!tip.currentEvent);

        tip.nested = false;
        QHelpEvent second(QEvent::ToolTip, QPoint(5, 6), QPoint(105, 106));
        QApplication::sendEvent(&widget, &second);
        QCOMPARE(tip.asked.size(), 2);
        tip.tip(QRect(), QStringLiteral("outside maybeTip")); // ignored without an event
    }
};

QTEST_MAIN(tst_QTx)
#include "tst_qtx.moc"
