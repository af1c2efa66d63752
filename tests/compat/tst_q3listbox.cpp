/*
 * Checks the list box and the combo box that uses it as its drop-down. Entries are added as texts,
 * as pixmaps or as self-painting SwatchItems, then reached by index, text, mouse and keyboard
 * while signal spies count what is emitted. The combo tests go through both classes: entries made
 * in the list box must show up in the combo, and a choice in the list must activate the combo's
 * entry. Tests that use positions first show the widget, since item rectangles and scrolling
 * depend on its real geometry.
 */
#include "compat/q3combobox.h"
#include "compat/q3listbox.h"
#include "testregistry.h"

#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

// A self-painting entry of a fixed height that records its paints.
class SwatchItem : public Q3ListBoxItem
{
public:
    SwatchItem(Q3ListBox *lb, const QString &name, int h)
        : Q3ListBoxItem(lb)
        , m_h(h)
    {
        // The base constructor has already handed the entry to the list box, so the list box first
        // sees it without a text.
        setText(name);
    }
    int height(const Q3ListBox *) const override { return m_h; }
    int width(const Q3ListBox *) const override { return 50; }
    // Differs from the 1 and 2 that text and pixmap entries report.
    int rtti() const override { return 4242; }
    int paints = 0;
    QPoint origin;

protected:
    void paint(QPainter *p) override
    {
        ++paints;
        // Maps the entry's own origin through the painter's transform, which records where the
        // list box moved the painter before this call.
        origin = p->transform().map(QPoint(0, 0));
    }

private:
    int m_h;
};

class tst_Q3ListBox : public QObject
{
    Q_OBJECT

private:
    static void show(QWidget *w)
    {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }
    static QPoint centreOf(Q3ListBox *lb, int index)
    {
        // The point is in viewport coordinates, so mouse events made from it must go to the
        // viewport and not to the list box.
        return lb->itemRect(lb->item(index)).center();
    }

private slots:
    void indexesAndTexts()
    {
        Q3ListBox lb(nullptr, "list");
        QVERIFY(lb.inherits("Q3ListBox"));
        lb.insertStringList({"alpha", "beta"});
        // Position 0 puts this entry in front. With the two entries made below, the order becomes
        // first, alpha, beta, pic, swatch.
        lb.insertItem("first", 0);
        new Q3ListBoxPixmap(&lb, QPixmap(16, 16), "pic");
        auto *swatch = new SwatchItem(&lb, "swatch", 30);
        QCOMPARE(lb.count(), 5u);
        QCOMPARE(lb.text(0), QString("first"));
        QCOMPARE(lb.text(3), QString("pic"));
        QVERIFY(lb.pixmap(3));
        QCOMPARE(lb.item(1)->rtti(), 1);
        QCOMPARE(lb.item(3)->rtti(), 2);
        QCOMPARE(lb.index(swatch), 4);
        QCOMPARE(swatch->prev()->text(), QString("pic"));
        QCOMPARE(lb.item(0)->next()->text(), QString("alpha"));
        // By default the start of a text is enough. An exact match still ignores case unless case
        // sensitivity is asked for as well.
        QCOMPARE(lb.findItem("be")->text(), QString("beta"));
        QCOMPARE(lb.findItem("BETA", Qt::MatchExactly)->text(), QString("beta"));
        QCOMPARE(lb.findItem("BETA", Qt::MatchExactly | Qt::MatchCaseSensitive), nullptr);
        // Variable heights by default; a fixed height makes every entry as high as the
        // highest.
        QCOMPARE(lb.itemHeight(4), 30);
        QVERIFY(lb.itemHeight(1) < 30);
        lb.setVariableHeight(false);
        // The swatch, at 30, is the highest entry and so sets the height of the others.
        QCOMPARE(lb.itemHeight(1), 30);
        // Deleting an entry takes it out of its list box, and the later ones move up: beta goes
        // from 2 to 1, the swatch from 4 to 3.
        delete lb.item(1);
        QCOMPARE(lb.count(), 4u);
        QCOMPARE(lb.text(1), QString("beta"));
        QCOMPARE(lb.index(swatch), 3);
        lb.removeItem(0);
        QCOMPARE(lb.text(0), QString("beta"));
        lb.changeItem("gamma", 0);
        QCOMPARE(lb.text(0), QString("gamma"));
        lb.clear();
        QCOMPARE(lb.count(), 0u);
        QCOMPARE(lb.currentItem(), -1);
    }

    void currentAndSelectionSignals()
    {
        Q3ListBox lb;
        lb.insertStringList({"a", "b", "c"});
        // The first entry is current but not selected.
        QCOMPARE(lb.currentItem(), 0);
        QCOMPARE(lb.selectedItem(), nullptr);
        // highlighted has three overloads. The signature in SIGNAL picks one, so each spy counts a
        // single form.
        QSignalSpy highlightedIndex(&lb, SIGNAL(highlighted(int)));
        QSignalSpy highlightedText(&lb, SIGNAL(highlighted(QString)));
        QSignalSpy highlightedItem(&lb, SIGNAL(highlighted(Q3ListBoxItem *)));
        QSignalSpy selection(&lb, SIGNAL(selectionChanged()));
        lb.setCurrentItem(2);
        QCOMPARE(highlightedIndex.count(), 1);
        QCOMPARE(highlightedIndex.at(0).at(0).toInt(), 2);
        QCOMPARE(highlightedText.at(0).at(0).toString(), QString("c"));
        QCOMPARE(highlightedItem.at(0).at(0).value<Q3ListBoxItem *>(), lb.item(2));
        // Before Multi mode is set, making an entry current also selects it.
        QVERIFY(lb.isSelected(2));
        QCOMPARE(selection.count(), 1);
        lb.setCurrentItem(2);
        // Setting the entry that is already current must not emit again.
        QCOMPARE(highlightedIndex.count(), 1);
        // Multi selection keeps several entries and does not follow the current one.
        lb.setSelectionMode(Q3ListBox::Multi);
        lb.setSelected(0, true);
        lb.setCurrentItem(1);
        QVERIFY(lb.isSelected(0));
        QVERIFY(!lb.isSelected(1));
        // Entries that are not selectable stay unselected.
        lb.item(1)->setSelectable(false);
        lb.setSelected(1, true);
        QVERIFY(!lb.isSelected(1));
        // Removing the current entry moves the current one on.
        lb.removeItem(1);
        // b was current at index 1 of a, b, c; once it is gone, c takes over that index and
        // becomes current.
        QCOMPARE(lb.currentText(), QString("c"));
    }

    void mouseAndKeyboard()
    {
        Q3ListBox lb;
        // The box is kept low so that 30 entries do not fit; the scrolling checks below need
        // hidden entries.
        lb.resize(200, 120);
        for (int i = 0; i < 30; ++i)
            lb.insertItem(QString("entry %1").arg(i));
        show(&lb);
        QSignalSpy clicked(&lb, SIGNAL(clicked(Q3ListBoxItem *)));
        QSignalSpy selected(&lb, SIGNAL(selected(int)));
        QSignalSpy doubleClicked(&lb, SIGNAL(doubleClicked(Q3ListBoxItem *)));
        QSignalSpy returnPressed(&lb, SIGNAL(returnPressed(Q3ListBoxItem *)));
        QSignalSpy onItem(&lb, SIGNAL(onItem(Q3ListBoxItem *)));
        QTest::mouseMove(lb.viewport(), centreOf(&lb, 1));
        // The hover signal may come only once events are processed, so the count is polled.
        QTRY_COMPARE(onItem.count(), 1);
        QCOMPARE(onItem.last().at(0).value<Q3ListBoxItem *>(), lb.item(1));
        QTest::mouseClick(lb.viewport(), Qt::LeftButton, {}, centreOf(&lb, 2));
        QCOMPARE(lb.currentItem(), 2);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).value<Q3ListBoxItem *>(), lb.item(2));
        QTest::mouseDClick(lb.viewport(), Qt::LeftButton, {}, centreOf(&lb, 3));
        QCOMPARE(doubleClicked.count(), 1);
        // A double click emits selected as well as doubleClicked, and so does Return further down.
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0).at(0).toInt(), 3);

        // A double click event alone (no press before it) leaves the current entry.
        QCOMPARE(lb.currentItem(), 2);
        lb.setFocus();
        QTest::keyClick(&lb, Qt::Key_Down);
        // The keyboard moves on from the current entry 2, not from the double-clicked 3, so Down
        // arrives at 3.
        QCOMPARE(lb.currentItem(), 3);
        QTest::keyClick(&lb, Qt::Key_End);
        QCOMPARE(lb.currentItem(), 29);
        QVERIFY(lb.itemVisible(29));
        QVERIFY(!lb.itemVisible(0));
        QTest::keyClick(&lb, Qt::Key_Return);
        QCOMPARE(returnPressed.count(), 1);
        QCOMPARE(selected.last().at(0).toInt(), 29);
        // Paging helpers see the visible window.
        const int visible = lb.numItemsVisible();
        // The row height depends on the font and style, so this allows a range instead of one
        // number.
        QVERIFY(visible >= 3 && visible <= 8);
        lb.setTopItem(10);
        QCOMPARE(lb.topItem(), 10);
        QTest::keyClick(&lb, Qt::Key_Home);
        // Home makes entry 0 current and has to scroll back up to it from the top entry 10 set
        // above.
        QCOMPARE(lb.topItem(), 0);
    }

    void dragFromOutsideMovesCurrentEntry_data()
    {
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<int>("current");

        // A drag that began on another widget (the button that opened the box as a popup)
        // reaches the box without a press of its own.
        QTest::newRow("over an entry") << QPoint(0, 0) << 3;
        // 400 pixels further down is well below the box, which is 120 high, so the current entry
        // must stay at 0.
        QTest::newRow("beyond the visible entries") << QPoint(0, 400) << 0;
    }

    void dragFromOutsideMovesCurrentEntry()
    {
        QFETCH(QPoint, offset);
        QFETCH(int, current);

        Q3ListBox lb;
        lb.resize(200, 120);
        for (int i = 0; i < 30; ++i)
            lb.insertItem(QString("entry %1").arg(i));
        show(&lb);
        // A known start at 0 tells a drag that moved the current entry to 3 from one that had no
        // effect.
        lb.setCurrentItem(0);
        const QPoint pos = centreOf(&lb, 3) + offset;
        // A move event names no button as its cause, but its button state says that the left one
        // is held, which makes it a drag. No press is sent before it.
        QMouseEvent move(QEvent::MouseMove,
                         pos,
                         lb.viewport()->mapToGlobal(pos),
                         Qt::NoButton,
                         Qt::LeftButton,
                         Qt::NoModifier);
        // sendEvent returns after the event has been handled, so the result can be compared at
        // once.
        QApplication::sendEvent(lb.viewport(), &move);
        QCOMPARE(lb.currentItem(), current);
    }

    void paintsEntriesAtTheirPositions()
    {
        Q3ListBox lb;
        lb.resize(200, 200);
        auto *a = new SwatchItem(&lb, "a", 20);
        auto *b = new SwatchItem(&lb, "b", 25);
        show(&lb);
        lb.setCurrentItem(1);
        // Showing the box and changing the current entry may already have painted, so the counters
        // start again and count only the grab.
        a->paints = b->paints = 0;
        const QImage image = lb.viewport()->grab().toImage();
        QVERIFY(a->paints > 0 && b->paints > 0);
        QCOMPARE(a->origin, QPoint(0, 0));
        // b starts right below a, whose height is 20.
        QCOMPARE(b->origin, QPoint(0, 20));
        // The list box fills a selected entry with the highlight before the entry paints.
        QCOMPARE(image.pixelColor(100, 30),
                 lb.palette().color(QPalette::Active, QPalette::Highlight));
        // y 10 lies in a, which is not selected; y 30, checked above, lies in b, which covers 20
        // to 44. x 100 is beyond the width of 50 that the entries report, so the background has to
        // span the whole row.
        QCOMPARE(image.pixelColor(100, 10), lb.palette().color(QPalette::Active, QPalette::Base));
    }

    void comboShowsTheListBoxEntries()
    {
        Q3ComboBox combo(nullptr, "combo");
        QVERIFY(combo.inherits("Q3ComboBox"));
        combo.insertStringList({"red", "green"});
        combo.insertItem("blue", 0);
        // This entry bypasses the combo's own insert functions, so the combo has to notice it
        // through the list box.
        new SwatchItem(combo.listBox(), "custom", 22);
        QCOMPARE(combo.count(), 4);
        QCOMPARE(combo.text(3), QString("custom"));
        // The qualified call asks the Qt base class for its own rows, which must stay in step with
        // the list box entries.
        QCOMPARE(combo.QComboBox::count(), 4);
        // Texts of entries made directly in the list box reach the combo's own rows once
        // the entry is complete.
        QTRY_COMPARE(combo.itemText(3), QString("custom"));
        // Inserting before the current entry keeps that entry current.
        QCOMPARE(combo.currentItem(), 1);
        // red was current at 0; blue, inserted in front, pushes it to 1.
        QCOMPARE(combo.currentText(), QString("red"));
        combo.setCurrentItem(2);
        QCOMPARE(combo.currentText(), QString("green"));

        // The drop-down is the list box; choosing in it activates the entry.
        combo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&combo));
        QSignalSpy activated(&combo, SIGNAL(activated(int)));
        QSignalSpy activatedText(&combo, SIGNAL(activated(QString)));
        combo.popup();
        QTRY_VERIFY(combo.listBox()->isVisible());
        // The drop-down has to open on the combo's current entry.
        QCOMPARE(combo.listBox()->currentItem(), 2);
        QTest::mouseClick(
                combo.listBox()->viewport(), Qt::LeftButton, {}, centreOf(combo.listBox(), 1));
        // One click chooses the entry and closes the drop-down before the call returns, so no
        // waiting is needed.
        QVERIFY(!combo.listBox()->isVisible());
        QCOMPARE(activated.count(), 1);
        QCOMPARE(activated.at(0).at(0).toInt(), 1);
        QCOMPARE(activatedText.at(0).at(0).toString(), QString("red"));
        QCOMPARE(combo.currentItem(), 1);
        combo.removeItem(0);
        QCOMPARE(combo.count(), 3);
        // Removing blue at 0 shifts red from 1 to 0, and red stays current.
        QCOMPARE(combo.currentText(), QString("red"));
    }

    void editableComboInsertsTypedTexts_data()
    {
        QTest::addColumn<int>("policy");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("bottom") << int(Q3ComboBox::AtBottom) << QStringList({"a", "b", "new"});
        QTest::newRow("top") << int(Q3ComboBox::AtTop) << QStringList({"new", "a", "b"});
        // The current entry is a, at 0, so the typed text replaces it and the count stays at 2.
        QTest::newRow("current") << int(Q3ComboBox::AtCurrent) << QStringList({"new", "b"});
        QTest::newRow("none") << int(Q3ComboBox::NoInsertion) << QStringList({"a", "b"});
    }

    void editableComboInsertsTypedTexts()
    {
        QFETCH(int, policy);
        QFETCH(QStringList, expected);
        // The combo must be editable, as an uneditable one has no line edit to type into.
        Q3ComboBox combo(true);
        combo.insertStringList({"a", "b"});
        combo.setInsertionPolicy(Q3ComboBox::Policy(policy));
        QSignalSpy activated(&combo, SIGNAL(activated(QString)));
        combo.lineEdit()->setText("new");
        // Setting the text alone inserts nothing; Return commits it, and the policy then decides
        // where it goes.
        QTest::keyClick(combo.lineEdit(), Qt::Key_Return);
        QStringList texts;
        for (int i = 0; i < combo.count(); ++i)
            texts << combo.text(i);
        QCOMPARE(texts, expected);
        // The typed text is announced once under each policy, even when it is not inserted.
        QCOMPARE(activated.count(), 1);
        QCOMPARE(activated.at(0).at(0).toString(), QString("new"));
    }
};

QTEST_MAIN(tst_Q3ListBox)
#include "tst_q3listbox.moc"
