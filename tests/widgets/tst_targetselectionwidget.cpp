/*
 * Checks a searchable list of grouped names: how its rows are ordered and narrowed, which row
 * becomes current, and how a choice is reported by mouse and keyboard. The widget takes two
 * parallel lists, values and groups, and each test calls refreshMatches() before it reads the
 * rows. The constructor's flags decide the form: the tests cover a framed one, a popup that closes
 * on a choice, and an embedded one. Row numbers count titles as well as values, so they depend on
 * the sort order that the first test pins down.
 */
#include "testregistry.h"

#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistbox.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/listboxtitle.h"
#include "widgets/searchbox.h"
#include "widgets/targetselectionwidget.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Returns the list as text, with "# " before each row that cannot be chosen, so one comparison
// covers order, grouping and titles. Padding around the row texts is dropped by simplified().
QStringList rows(TargetSelectionWidget &widget)
{
    QStringList texts;
    for (int i = 0; i < int(widget.listBox()->count()); ++i) {
        const bool title = !widget.isChoiceRow(i);
        texts << (title ? QLatin1String("# ") : QString()) + widget.listBox()->text(i).simplified();
    }
    return texts;
}

// Gives a null string when no row is current, since currentItem() is then negative and must not be
// used as an index.
QString currentText(TargetSelectionWidget &widget)
{
    const int current = widget.listBox()->currentItem();
    return current < 0 ? QString() : widget.listBox()->text(current).simplified();
}

// The two lists are matched by position: "Sim" has the empty group and so gets no title. They are
// deliberately unsorted, so that a list shown in input order would fail.
const QStringList devices = {"NWF402", "NWF401", "AC100", "Sim", "AC050", "NWF900"};
const QStringList families = {"Nordwind", "Nordwind", "Acme", "", "Acme", "Nordwind"};

// Builds the form that most tests use, already filled with an empty preselection. The rows are
// then 0 Sim, 1 the Acme title, 2 AC050, 3 AC100, 4 the Nordwind title, 5 NWF401, 6 NWF402 and 7
// NWF900.
std::unique_ptr<TargetSelectionWidget> framedEditor()
{
    auto widget = std::make_unique<TargetSelectionWidget>(
            true, false, false, false, devices, families, nullptr, "editor");
    widget->refreshMatches(QString());
    return widget;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row, and its column names and types must match the
// QFETCH lines there.
class tst_TargetSelectionWidget : public QObject
{
    Q_OBJECT

private slots:
    void groupsAndSortsTheValues();
    void searchNarrowsOrSaysNoMatch();
    void preselectsARowThatContainsTheText_data();
    void preselectsARowThatContainsTheText();
    void listHeightFollowsTheRowsUpToTheMaximum_data();
    void listHeightFollowsTheRowsUpToTheMaximum();
    void aListOnAPageKeepsItsHeightAndLeavesNoBand();
    void arrowsSkipTitlesAndTabWraps();
    void homeAndEndOnlyWithoutSearchFocus();
    void framedEditorChoosesByDoubleClick();
    void popupChoosesByOneClickAndCloses();
    void popupInAMenuClosesTheMenu();
    void embeddedLeavesKeysAndReportsReturn();
    void shortGroupListLeavesTheRestUngrouped();
};

void tst_TargetSelectionWidget::groupsAndSortsTheValues()
{
    auto widget = framedEditor();
    // Values without a group come first, then the groups by name, each with its values sorted
    // below the title.
    QCOMPARE(rows(*widget),
             QStringList({"Sim",
                          "# Acme",
                          "AC050",
                          "AC100",
                          "# Nordwind",
                          "NWF401",
                          "NWF402",
                          "NWF900"}));
    // The widget itself is never shown here, so isVisible() would be false. isVisibleTo() asks
    // whether the list would appear together with its parent.
    QVERIFY(widget->listBox()->isVisibleTo(widget.get()));
    QCOMPARE(widget->searchEdit()->statusText, QString());
    QCOMPARE(widget->searchEdit()->placeholderText(), QStringLiteral("Search"));
}

void tst_TargetSelectionWidget::searchNarrowsOrSaysNoMatch()
{
    auto widget = framedEditor();
    widget->searchEdit()->setText(QStringLiteral("  nwf4 "));
    // The search ignores case and the spaces around the text. A title stays only while a value
    // below it matches, so Acme disappears.
    QCOMPARE(rows(*widget), QStringList({"# Nordwind", "NWF401", "NWF402"}));
    // Row 0 is the title, so the first value below it becomes current.
    QCOMPARE(currentText(*widget), QStringLiteral("NWF401"));
    widget->searchEdit()->setText(QStringLiteral("zz"));
    QCOMPARE(widget->listBox()->count(), 0u);
    QCOMPARE(widget->searchEdit()->statusText, QStringLiteral("No match"));
    widget->searchEdit()->clear();
    // Emptying the search must also take the "No match" status away.
    QCOMPARE(widget->searchEdit()->statusText, QString());
}

void tst_TargetSelectionWidget::preselectsARowThatContainsTheText_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("current");
    QTest::newRow("contains, any case") << devices << families << "f900"
                                        << "NWF900";
    // Sorted, the rows are the title G, then A, then B. Row 0 cannot be chosen, so the current row
    // is A at index 1.
    QTest::newRow("no text: first value after the title")
            << QStringList({"B", "A"}) << QStringList({"G", "G"}) << ""
            << "A";
    QTest::newRow("unknown text: the same")
            << QStringList({"B", "A"}) << QStringList({"G", "G"}) << "nothing"
            << "A";
}

void tst_TargetSelectionWidget::preselectsARowThatContainsTheText()
{
    QFETCH(QStringList, values);
    QFETCH(QStringList, groups);
    QFETCH(QString, select);
    QFETCH(QString, current);
    TargetSelectionWidget widget(true, false, false, false, values, groups);
    widget.refreshMatches(select);
    QCOMPARE(currentText(widget), current);
}

void tst_TargetSelectionWidget::listHeightFollowsTheRowsUpToTheMaximum_data()
{
    QTest::addColumn<int>("values");
    QTest::addColumn<int>("shownRows");
    // The list stops growing at 20 rows when no other maximum is set.
    QTest::newRow("25 values") << 25 << 20;
    QTest::newRow("3 values") << 3 << 3;
}

void tst_TargetSelectionWidget::listHeightFollowsTheRowsUpToTheMaximum()
{
    QFETCH(int, values);
    QFETCH(int, shownRows);
    QStringList names;
    for (int i = 0; i < values; ++i)
        names << QStringLiteral("Device %1").arg(i, 2, 10, QLatin1Char('0'));
    // No groups are given, so there are no titles and the row count equals the value count. The
    // second flag is what differs from framedEditor() and makes the height follow the rows.
    TargetSelectionWidget widget(true, true, false, false, names, {});
    widget.refreshMatches(QString());
    const int rowHeight = widget.listBox()->itemHeight(0);
    QVERIFY(rowHeight > 0);
    QCOMPARE(widget.listBox()->height(), rowHeight * shownRows);
    // Fitted: the widget is as tall as its parts.
    QVERIFY(widget.height()
            >= widget.listBox()->height() + widget.searchBox()->sizeHint().height());
    // Equal limits mean a fixed height, so a surrounding layout cannot stretch or squeeze the
    // widget.
    QCOMPARE(widget.minimumHeight(), widget.maximumHeight());
}

void tst_TargetSelectionWidget::aListOnAPageKeepsItsHeightAndLeavesNoBand()
{
    // On a page (framed, not fitted) the list is as tall as its most rows whatever the search
    // finds, white to the frame: narrowing the search to one row or to none leaves no band of
    // the window's colour below the list and does not move the page.
    auto widget = framedEditor();
    // The unfiltered list has exactly eight rows, six values and two titles, so the first pass
    // fills the height and the later passes show fewer rows.
    widget->setMaxVisibleRows(8);
    widget->refreshMatches(QString());
    // This asks for more height than eight rows need at ordinary font sizes, so a widget that took
    // it all would leave a band below the list.
    widget->resize(320, 600);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    int height = -1;
    const int rowHeight = widget->listBox()->itemHeight(0);
    QVERIFY(rowHeight > 0);
    for (const char *search : {"", "nwf900", "zz"}) {
        widget->searchEdit()->setText(QLatin1String(search));
        // Layout changes caused by the new search text may still be queued, so they are handled
        // before the geometry is read.
        QApplication::processEvents();
        QVERIFY2(widget->listBox()->isVisible(), search);
        const int listBottom = widget->listBox()->geometry().bottom();
        QVERIFY2(widget->contentsRect().bottom() - listBottom <= 2,
                 qPrintable(QStringLiteral("%1: list ends at %2 of %3")
                                    .arg(QLatin1String(search))
                                    .arg(listBottom)
                                    .arg(widget->contentsRect().bottom())));
        QCOMPARE(widget->listBox()->height(), rowHeight * 8);
        // The first pass has nothing to compare with, as height is still -1. Later passes must
        // match the one before.
        if (height >= 0)
            QCOMPARE(widget->height(), height);
        height = widget->height();
    }
}

void tst_TargetSelectionWidget::arrowsSkipTitlesAndTabWraps()
{
    auto widget = framedEditor();
    widget->refreshMatches(QStringLiteral("AC100"));
    QCOMPARE(currentText(*widget), QStringLiteral("AC100"));
    QTest::keyClick(widget->searchEdit(), Qt::Key_Down);
    // Down from row 3 passes the Nordwind title at row 4 and lands on row 5. Up takes the same way
    // back.
    QCOMPARE(currentText(*widget), QStringLiteral("NWF401"));
    QTest::keyClick(widget->searchEdit(), Qt::Key_Up);
    QCOMPARE(currentText(*widget), QStringLiteral("AC100"));
    widget->refreshMatches(QStringLiteral("Sim"));
    QTest::keyClick(widget->searchEdit(), Qt::Key_Up);
    // Row 0 has nothing above it, and unlike Tab the arrow does not wrap to the end.
    QCOMPARE(currentText(*widget), QStringLiteral("Sim"));

    // Tab goes through every row, titles too, and wraps.
    widget->refreshMatches(QStringLiteral("NWF900"));
    QTest::keyClick(widget->searchEdit(), Qt::Key_Tab);
    QCOMPARE(widget->listBox()->currentItem(), 0);
    QTest::keyClick(widget->searchEdit(), Qt::Key_Tab);
    QCOMPARE(widget->listBox()->currentItem(), 1);
    // Qt reports Shift+Tab as Key_Backtab. Two presses go from row 1 to row 0 and then wrap to row
    // 7.
    QTest::keyClick(widget->searchEdit(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(widget->searchEdit(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(currentText(*widget), QStringLiteral("NWF900"));
}

void tst_TargetSelectionWidget::homeAndEndOnlyWithoutSearchFocus()
{
    auto widget = framedEditor();
    widget->refreshMatches(QStringLiteral("AC100"));
    QTest::keyClick(widget.get(), Qt::Key_End);
    QCOMPARE(currentText(*widget), QStringLiteral("NWF900"));
    QTest::keyClick(widget.get(), Qt::Key_Home);
    QCOMPARE(currentText(*widget), QStringLiteral("Sim"));
    // Typed in the focused search field they stay with the text.
    widget->show();
    widget->activateWindow();
    widget->searchEdit()->setFocus();
    // Window activation arrives asynchronously, so the focus is polled for. Without it the next
    // key would move the list.
    QTRY_VERIFY(widget->searchEdit()->hasFocus());
    // The key goes to the widget again, as before, so the focus alone makes the difference.
    QTest::keyClick(widget.get(), Qt::Key_End);
    QCOMPARE(currentText(*widget), QStringLiteral("Sim"));
}

void tst_TargetSelectionWidget::framedEditorChoosesByDoubleClick()
{
    auto widget = framedEditor();
    QSignalSpy selected(widget.get(), &TargetSelectionWidget::selected);
    QSignalSpy doubleClicked(widget.get(), &TargetSelectionWidget::doubleClicked);
    // A single click makes the row the selected text but does not announce it; the selected signal
    // waits for the double click.
    widget->itemClicked(widget->listBox()->item(2));
    QCOMPARE(widget->selectedText(), QStringLiteral("AC050"));
    QCOMPARE(selected.count(), 0);
    widget->itemClicked(widget->listBox()->item(1)); // a title does nothing
    QCOMPARE(widget->selectedText(), QStringLiteral("AC050"));
    widget->itemDoubleClicked(widget->listBox()->item(3));
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.first().first().toString(), QStringLiteral("AC100"));
    QCOMPARE(doubleClicked.count(), 1);
}

void tst_TargetSelectionWidget::popupChoosesByOneClickAndCloses()
{
    TargetSelectionWidget widget(true, true, true, false, devices, families);
    widget.refreshMatches(QString());
    widget.show();
    QSignalSpy selected(&widget, &TargetSelectionWidget::selected);
    // Hovering makes a value the current row, yet nothing is emitted until the click below.
    widget.listBoxOnItem(widget.listBox()->item(2));
    QCOMPARE(currentText(widget), QStringLiteral("AC050"));
    widget.listBoxOnItem(widget.listBox()->item(1)); // hovering a title moves nothing
    QCOMPARE(currentText(widget), QStringLiteral("AC050"));
    widget.listBoxOnItem(widget.listBox()->item(5));
    QCOMPARE(currentText(widget), QStringLiteral("NWF401"));
    widget.itemClicked(widget.listBox()->item(5));
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.first().first().toString(), QStringLiteral("NWF401"));
    // Choosing hides the popup but must not delete it, since it lives on the stack and is still
    // read afterwards.
    QVERIFY(!widget.isVisible());

    TargetSelectionWidget second(true, true, true, false, devices, families);
    second.refreshMatches(QStringLiteral("Sim"));
    second.show();
    QSignalSpy secondSelected(&second, &TargetSelectionWidget::selected);
    // Return in the search field chooses the current row, with the same signal and closing as a
    // click.
    QTest::keyClick(second.searchEdit(), Qt::Key_Return);
    QCOMPARE(secondSelected.count(), 1);
    QCOMPARE(second.selectedText(), QStringLiteral("Sim"));
    QVERIFY(!second.isVisible());
}

void tst_TargetSelectionWidget::popupInAMenuClosesTheMenu()
{
    AmbrelPopupMenu menu;
    // The menu is the parent and deletes the widget, so the raw pointer stays valid for as long as
    // the menu does.
    auto *widget = new TargetSelectionWidget(true, true, true, false, devices, families, &menu);
    widget->refreshMatches(QString());
    menu.insertItem(widget);
    menu.popup(QPoint(20, 20));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    // Activating row 2 directly must close the enclosing menu and still leave the choice readable.
    widget->matchActivated(2);
    QVERIFY(!menu.isVisible());
    QCOMPARE(widget->selectedText(), QStringLiteral("AC050"));
}

void tst_TargetSelectionWidget::embeddedLeavesKeysAndReportsReturn()
{
    TargetSelectionWidget widget(false, false, false, true, devices, families);
    widget.refreshMatches(QStringLiteral("AC100"));
    // In this form the widget does not act on the arrow key, so the current row stays where
    // refreshMatches() put it.
    QTest::keyClick(&widget, Qt::Key_Down);
    QCOMPARE(currentText(widget), QStringLiteral("AC100"));
    // returnPressed is overloaded: the signal takes a string, while the calls below pass a list
    // item. QOverload picks the signal.
    QSignalSpy returned(&widget,
                        QOverload<const QString &>::of(&TargetSelectionWidget::returnPressed));
    // Row 1 is a title, so nothing may be reported. Row 3 below is AC100.
    widget.returnPressed(widget.listBox()->item(1));
    QCOMPARE(returned.count(), 0);
    widget.returnPressed(widget.listBox()->item(3));
    QCOMPARE(returned.count(), 1);
    QCOMPARE(widget.selectedText(), QStringLiteral("AC100"));
    // Nothing matching leaves the list in place.
    widget.searchEdit()->setText(QStringLiteral("zz"));
    // The widget was never shown, so isVisible() could not tell a hidden list from an unshown
    // parent. isHidden() looks at the list's own flag.
    QVERIFY(!widget.listBox()->isHidden());
}

void tst_TargetSelectionWidget::shortGroupListLeavesTheRestUngrouped()
{
    TargetSelectionWidget widget(true, false, false, false, {"B", "A", "C"}, {"G"});
    widget.refreshMatches(QString());
    // The only group belongs to B, the first value. A and C lie past the end of the group list,
    // count as ungrouped and come first.
    QCOMPARE(rows(widget), QStringList({"A", "C", "# G", "B"}));
}

QTEST_MAIN(tst_TargetSelectionWidget)
#include "tst_targetselectionwidget.moc"
