/*
 * Checks how a filter chooser lists, preselects, sizes, paints and hands over its rows. Each test
 * gives a RecordingChooser a matcher, either one that answers in a single call or one that answers
 * in budgeted steps, then types into the search field or calls refreshMatches and reads the list
 * box, the status badge and the recorded choices. Keyboard tests must first list rows and then go
 * through showAndFocus, because the keys are handled by a focused field in an active window.
 * Stepped listings finish from the event loop, so their end results are awaited with QTRY checks
 * rather than read at once.
 */
#include "searchtestsupport.h"
#include "testregistry.h"
#include "widgetimage.h"

#include "search/choicenarrowingwidget.h"
#include "search/matchcombobox.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistbox.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/ambreltoolbutton.h"
#include "widgets/matchlistboxitem.h"
#include "widgets/searchbox.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

namespace {

// Offers the texts that contain the filter, highlighted there, and remembers each filter.
class ListTextMatcher : public MatchIterator
{
public:
    // The filter log stays the caller's and must outlive the matcher; leave it null when the test
    // does not care what was asked.
    explicit ListTextMatcher(QStringList texts, QStringList *filters = nullptr)
        : m_texts(std::move(texts))
        , m_filters(filters)
    {}

    // Lower-cases just the text, so it relies on the chooser passing a filter already in lower
    // case: "FO" would find nothing in "Foo", "fo" finds it at 0. An empty filter is found at 0 in
    // each text with a length of 0, so the whole list is offered with nothing highlighted. The
    // order of the texts is kept, and repeats are returned as they are.
    QList<MatchData> match(const QString &filter) override
    {
        if (m_filters)
            m_filters->append(filter);
        QList<MatchData> matches;
        for (const QString &text : m_texts) {
            const int position = text.toLower().indexOf(filter);
            if (position < 0)
                continue;
            MatchData match;
            match.text = text;
            match.matchStart = position;
            match.matchLength = filter.size();
            matches.append(match);
        }
        return matches;
    }

private:
    QStringList m_texts;
    QStringList *m_filters;
};

// Lists "entry 0" to "entry N-1" in steps, looking at no more than the budget per step.
class SteppedMatcher : public IncrementalMatchIterator
{
public:
    // With the default specialAt of -1 no entry is special, since the running index starts at 0.
    explicit SteppedMatcher(int count, QString special = QString(), int specialAt = -1)
        : m_count(count)
        , m_special(std::move(special))
        , m_specialAt(specialAt)
    {}

    // Going back to entry 0 is what lets a new filter replace a listing that is still under way.
    void startMatch(const QString &filter) override
    {
        m_filter = filter;
        m_next = 0;
        ++starts;
    }
    // Appends to the caller's list and returns true while entries are left. The budget counts
    // entries looked at, not found, so a step may add nothing and still ask to go on. The position
    // is kept in m_next between calls: with 25 entries and a budget of 10 the steps cover 0-9,
    // 10-19 and 20-24, and the third returns false.
    bool nextMatches(QList<MatchData> &matches, int budget) override
    {
        for (int examined = 0; examined < budget; ++examined, ++m_next) {
            if (m_next >= m_count)
                return false;
            MatchData match;
            match.text = m_next == m_specialAt ? m_special : QStringLiteral("entry %1").arg(m_next);
            if (match.text.toLower().contains(m_filter))
                matches.append(match);
        }
        return m_next < m_count;
    }

    int starts = 0;

private:
    int m_count;
    QString m_special;
    int m_specialAt;
    QString m_filter;
    int m_next = 0;
};

// A chooser that records what the user chose and where Tab went.
class RecordingChooser : public ChoiceNarrowingWidget
{
public:
    RecordingChooser(MatchIterator *matcher, bool popup, QWidget *parent = nullptr)
        : ChoiceNarrowingWidget(matcher, parent, "recording-chooser", Qt::WindowFlags(), popup)
    {}

    void itemClicked(Q3ListBoxItem *item) override
    {
        clicked << (item ? item->text() : QStringLiteral("<none>"));
    }
    // The tests expect this for moves by Tab and Backtab, and not for moves by the arrow keys.
    void syncItem(int index) override { synced << index; }
    // Sets the inherited text from outside the class. A badge already on show keeps its old words
    // until the next listing.
    void setNoMatchText(const QString &text) { noMatchText = text; }

    QStringList clicked;
    QList<int> synced;
};

// Pads to two digits, so 5 gives "item 05" and rows up to 99 sort and measure alike.
QStringList numbered(int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << QStringLiteral("item %1").arg(i, 2, 10, QChar('0'));
    return texts;
}

QString currentText(const ChoiceNarrowingWidget &chooser)
{
    const Q3ListBox *box = chooser.listBox();
    return box->item(box->currentItem()) && box->isSelected(box->currentItem())
                   ? box->currentText()
                   : QStringLiteral("<none selected>");
}

// Sets just the width and keeps the height, because the popup form works its height out from its
// rows. The window has to be active before the field can really hold the focus, hence the order of
// the calls. The checks return from this helper alone, not from the test that called it.
void showAndFocus(ChoiceNarrowingWidget &chooser)
{
    chooser.resize(300, chooser.height());
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    QApplication::setActiveWindow(&chooser);
    chooser.searchField()->setFocus();
    QTRY_VERIFY(chooser.searchField()->hasFocus());
}

} // namespace

// Each test builds its own choosers, so the order of the slots does not matter. A slot ending in
// _data supplies the rows for the test of the same name.
class tst_ChoiceNarrowing : public QObject
{
    Q_OBJECT

private slots:
    void filterIsLowerCasedAndSimplified();
    void preselection_data();
    void preselection();
    void duplicatesDroppedOnlyWhenAsked();
    void popupTakesTheHeightOfItsRows_data();
    void popupTakesTheHeightOfItsRows();
    void noMatchHidesPopupListAndShowsBadge();
    void noMatchInThePlainForm();
    void tabAndBacktabWrapAndSync();
    void arrowsStopAtTheEnds();
    void homeAndEnd();
    void returnChoosesTheCurrentRow();
    void escapeAndAltCloseOnlyThePopup();
    void closingInsideAMenuClosesTheMenuBar();
    void hoveringMakesTheRowCurrent();
    void rowGeometryAndPainting();
    void steppedMatcherFillsBetweenEvents();
    void manyRowsStayResponsive();
    void matchComboBoxHandsBackTheEntry();
};

void tst_ChoiceNarrowing::filterIsLowerCasedAndSimplified()
{
    QStringList filters;
    RecordingChooser chooser(new ListTextMatcher({"Foo Bar"}, &filters), false);
    QVERIFY(chooser.searchField()->statusText == QLatin1String("Working"));
    chooser.searchField()->setText(QStringLiteral("  FOO \t  bar "));
    // Runs of spaces and tabs shrink to one space and both ends are trimmed. Looking at the last
    // filter leaves open how often the matcher was asked before.
    QCOMPARE(filters.last(), QString("foo bar"));
    QCOMPARE(chooser.listBox()->count(), 1u);
    QVERIFY(chooser.searchField()->statusText.isEmpty());
}

void tst_ChoiceNarrowing::preselection_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("current");
    // All three texts contain "ma", but in "xmain" it starts at 1. "main" is the first that begins
    // with it, so the second row is taken and not the first.
    QTest::newRow("the first row beginning with the filter")
            << QStringList{"xmain", "main", "maintain"} << "ma"
            << "main";
    // "Foo" is listed, yet its beginning is compared with "fo" by case and fails. With no row
    // beginning with the filter the choice falls back to the first row.
    QTest::newRow("an upper-case beginning is not taken") << QStringList{"xfoo", "Foo"} << "fo"
                                                          << "xfoo";
    // "FO" becomes "fo" before it is compared, so "foo" is taken although "Foo" stands above it.
    QTest::newRow("upper-case typing narrows as lower case") << QStringList{"Foo", "foo"} << "FO"
                                                             << "foo";
    // Rows keep the matcher's order; sorting them would make "a" current.
    QTest::newRow("empty filter: the first row") << QStringList{"b", "a"} << ""
                                                 << "b";
}

void tst_ChoiceNarrowing::preselection()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, typed);
    QFETCH(QString, current);
    RecordingChooser chooser(new ListTextMatcher(texts), false);
    chooser.searchField()->setText(typed);
    // Lists explicitly because the empty-filter row sets a text the field already has, which is no
    // change to react to.
    chooser.refreshMatches(true);
    QCOMPARE(currentText(chooser), current);
}

// The argument says whether repeats are kept. With false the second "a" goes and "a", "b", "A"
// remain, so the comparison minds case; with true all four rows stay.
void tst_ChoiceNarrowing::duplicatesDroppedOnlyWhenAsked()
{
    RecordingChooser chooser(new ListTextMatcher({"a", "b", "a", "A"}), false);
    chooser.refreshMatches(false);
    QCOMPARE(chooser.listBox()->count(), 3u);
    QCOMPARE(chooser.listBox()->text(2), QString("A"));
    chooser.refreshMatches(true);
    QCOMPARE(chooser.listBox()->count(), 4u);
}

// The popup grows row by row up to 20 and then scrolls, so 25 entries still take the height of 20.
void tst_ChoiceNarrowing::popupTakesTheHeightOfItsRows_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("rowsShown");
    QTest::newRow("three") << 3 << 3;
    QTest::newRow("twenty") << 20 << 20;
    QTest::newRow("more than twenty scroll") << 25 << 20;
}

void tst_ChoiceNarrowing::popupTakesTheHeightOfItsRows()
{
    QFETCH(int, entries);
    QFETCH(int, rowsShown);
    RecordingChooser chooser(new ListTextMatcher(numbered(entries)), true);
    chooser.refreshMatches(true);
    AmbrelListBox *box = chooser.listBox();
    QCOMPARE(int(box->count()), entries);
    const int rowHeight = box->itemHeight(0);
    // The box is one pixel taller than its rows, and the 8 pixels in the chooser's height below
    // already include that one. With rows of 18 pixels, three entries give a box of 55 and a
    // chooser of the search box's height plus 62.
    QCOMPARE(box->height(), rowHeight * rowsShown + 1);
    QCOMPARE(chooser.height(),
             chooser.searchBox()->sizeHint().height() + 8 + rowHeight * rowsShown);
    QVERIFY(!box->isHidden());
}

// Follows one popup from rows to no rows and back. The window must shrink to the search box plus 8
// pixels when the list is hidden, and the badge must go as soon as a filter matches again.
void tst_ChoiceNarrowing::noMatchHidesPopupListAndShowsBadge()
{
    RecordingChooser chooser(new ListTextMatcher({"alpha", "beta"}), true);
    chooser.refreshMatches(true);
    QVERIFY(!chooser.listBox()->isHidden());
    chooser.searchField()->setText(QStringLiteral("gamma"));
    QCOMPARE(chooser.listBox()->count(), 0u);
    QVERIFY(chooser.listBox()->isHidden());
    QCOMPARE(chooser.height(), chooser.searchBox()->sizeHint().height() + 8);
    QCOMPARE(chooser.searchField()->statusText, QString("No match"));
    QCOMPARE(chooser.searchField()->statusLook.fill,
             int(AmbrelLinearGradient::Red | AmbrelLinearGradient::AllEdges));
    // A subclass may say it its own way.
    chooser.setNoMatchText(QStringLiteral("No such method"));
    // The field still holds "gamma", so this listing finds nothing again and picks up the new
    // words.
    chooser.refreshMatches(true);
    QCOMPARE(chooser.searchField()->statusText, QString("No such method"));
    chooser.searchField()->setText(QStringLiteral("al"));
    QVERIFY(chooser.searchField()->statusText.isEmpty());
    QVERIFY(!chooser.listBox()->isHidden());
}

// Unlike the popup, the plain form has its size set from outside: an empty list stays visible and
// the height of 200 is left alone.
void tst_ChoiceNarrowing::noMatchInThePlainForm()
{
    RecordingChooser chooser(new ListTextMatcher({"alpha"}), false);
    chooser.resize(300, 200);
    chooser.searchField()->setText(QStringLiteral("zz"));
    QCOMPARE(chooser.listBox()->count(), 0u);
    QVERIFY(!chooser.listBox()->isHidden());
    QCOMPARE(chooser.height(), 200);
    QCOMPARE(chooser.searchField()->statusText, QString("No match"));
}

// Starts on row 0. Backtab wraps to 2, Tab wraps back to 0, and three more Tabs pass 1 and 2 to
// reach 0 again, which gives the synced rows 2, 0, 1, 2, 0.
void tst_ChoiceNarrowing::tabAndBacktabWrapAndSync()
{
    RecordingChooser chooser(new ListTextMatcher({"one", "two", "three"}), true);
    chooser.refreshMatches(true);
    showAndFocus(chooser);
    AmbrelLineEdit *field = chooser.searchField();
    QTest::keyClick(field, Qt::Key_Backtab);
    QCOMPARE(currentText(chooser), QString("three"));
    QTest::keyClick(field, Qt::Key_Tab);
    QCOMPARE(currentText(chooser), QString("one"));
    QTest::keyClick(field, Qt::Key_Tab);
    QTest::keyClick(field, Qt::Key_Tab);
    QTest::keyClick(field, Qt::Key_Tab);
    QCOMPARE(currentText(chooser), QString("one"));
    QCOMPARE(chooser.synced, QList<int>({2, 0, 1, 2, 0}));
    // Tab never leaves the field.
    QVERIFY(field->hasFocus());
}

void tst_ChoiceNarrowing::arrowsStopAtTheEnds()
{
    RecordingChooser chooser(new ListTextMatcher({"one", "two", "three"}), true);
    chooser.refreshMatches(true);
    showAndFocus(chooser);
    AmbrelLineEdit *field = chooser.searchField();
    // Any badge will do here; the next key must clear it even though Up cannot move from the first
    // row.
    field->setStatus(QStringLiteral("3 of 3"));
    QTest::keyClick(field, Qt::Key_Up);
    QCOMPARE(currentText(chooser), QString("one"));
    QVERIFY(field->statusText.isEmpty());
    // Three steps from row 0 with only two rows below: the third must stay on "three" and not wrap
    // as Tab does.
    QTest::keyClick(field, Qt::Key_Down);
    QTest::keyClick(field, Qt::Key_Down);
    QTest::keyClick(field, Qt::Key_Down);
    QCOMPARE(currentText(chooser), QString("three"));
    QTest::keyClick(field, Qt::Key_Up);
    QCOMPARE(currentText(chooser), QString("two"));
    QVERIFY(chooser.synced.isEmpty());
}

void tst_ChoiceNarrowing::homeAndEnd()
{
    RecordingChooser chooser(new ListTextMatcher(numbered(30)), false);
    // At this height the 30 rows do not fit, so paging has somewhere to go.
    chooser.resize(300, 200);
    chooser.refreshMatches(true);
    showAndFocus(chooser);
    AmbrelLineEdit *field = chooser.searchField();
    field->setText(QStringLiteral("item"));
    // In the field Home and End (with Shift too) move the text cursor, not the rows.
    QTest::keyClick(field, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(currentText(chooser), QString("item 00"));
    QTest::keyClick(field, Qt::Key_Home);
    QCOMPARE(field->cursorPosition(), 0);
    QCOMPARE(currentText(chooser), QString("item 00"));
    // Exactly Control goes to the last and first rows.
    QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(currentText(chooser), QString("item 29"));
    QTest::keyClick(field, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(currentText(chooser), QString("item 00"));
    QTest::keyClick(field, Qt::Key_PageDown);
    const int page = chooser.listBox()->numItemsVisible();
    QVERIFY(page > 1);
    // A page is the number of visible rows, counted from row 0: with 8 visible the current row
    // becomes 8.
    QCOMPARE(chooser.listBox()->currentItem(), page);
    QTest::keyClick(field, Qt::Key_PageUp);
    QCOMPARE(chooser.listBox()->currentItem(), 0);
    // Without the field's focus plain Home and End (and Shift with them) move the rows.
    field->clearFocus();
    // Sent to the chooser itself, since a key sent to the field would be handled there whatever
    // has the focus.
    QTest::keyClick(&chooser, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(currentText(chooser), QString("item 29"));
    QTest::keyClick(&chooser, Qt::Key_Home);
    QCOMPARE(currentText(chooser), QString("item 00"));
}

void tst_ChoiceNarrowing::returnChoosesTheCurrentRow()
{
    RecordingChooser chooser(new ListTextMatcher({"one", "two"}), true);
    chooser.refreshMatches(true);
    showAndFocus(chooser);
    QTest::keyClick(chooser.searchField(), Qt::Key_Down);
    QTest::keyClick(chooser.searchField(), Qt::Key_Return);
    // Return and Enter must both choose. RecordingChooser only notes the choice and does not
    // close, so the second key finds the same row still current.
    QTest::keyClick(chooser.searchField(), Qt::Key_Enter);
    QCOMPARE(chooser.clicked, QStringList({"two", "two"}));
    // Chooses by index, without regard to the current row, which is still "two".
    chooser.matchActivated(0);
    QCOMPARE(chooser.clicked.last(), QString("one"));
    // A click on a row chooses it as well.
    QTest::mouseClick(chooser.listBox()->viewport(),
                      Qt::LeftButton,
                      Qt::NoModifier,
                      chooser.listBox()->itemRect(chooser.listBox()->item(1)).center());
    QCOMPARE(chooser.clicked.last(), QString("two"));
}

void tst_ChoiceNarrowing::escapeAndAltCloseOnlyThePopup()
{
    // Fresh choosers for each key, as the popup is closed by the first one.
    for (const int key : {int(Qt::Key_Escape), int(Qt::Key_Alt)}) {
        RecordingChooser popup(new ListTextMatcher({"one"}), true);
        popup.refreshMatches(true);
        showAndFocus(popup);
        QTest::keyClick(popup.searchField(), Qt::Key(key));
        QVERIFY(!popup.isVisible());

        RecordingChooser plain(new ListTextMatcher({"one"}), false);
        plain.refreshMatches(true);
        showAndFocus(plain);
        QTest::keyClick(plain.searchField(), Qt::Key(key));
        QVERIFY(plain.isVisible());
    }
}

void tst_ChoiceNarrowing::closingInsideAMenuClosesTheMenuBar()
{
    // Registers itself as the main window service while it lives, so it has to exist before any
    // chooser is closed.
    FakeSearchMainWindow mainWindow;
    AmbrelPopupMenu menu;
    auto *inMenu = new RecordingChooser(new ListTextMatcher({"one"}), true, &menu);
    inMenu->close();
    QCOMPARE(mainWindow.menusHidden, 1);
    // Differs from the one above just in having no menu as parent, and so the count must stay at
    // 1.
    RecordingChooser alone(new ListTextMatcher({"one"}), true);
    alone.close();
    QCOMPARE(mainWindow.menusHidden, 1);
    // The close button of the popup form closes it too.
    RecordingChooser popup(new ListTextMatcher({"one"}), true);
    // The button can only report itself visible once its window is shown.
    showAndFocus(popup);
    QVERIFY(popup.searchBox()->clearButton->isVisible());
    popup.searchBox()->clearButton->click();
    QVERIFY(!popup.isVisible());
}

void tst_ChoiceNarrowing::hoveringMakesTheRowCurrent()
{
    RecordingChooser chooser(new ListTextMatcher(numbered(5)), true);
    chooser.refreshMatches(true);
    showAndFocus(chooser);
    Q3ListBox *box = chooser.listBox();
    QTest::mouseMove(box->viewport(), box->itemRect(box->item(3)).center());
    // Waits because the mouse move may be delivered through the event loop. Hovering moves the
    // current row but must not count as a choice.
    QTRY_COMPARE(currentText(chooser), QString("item 03"));
    QVERIFY(chooser.clicked.isEmpty());
}

void tst_ChoiceNarrowing::rowGeometryAndPainting()
{
    AmbrelListBox box;
    // Without a frame the item rectangles, which are relative to the viewport, can be used
    // directly as positions in the grabbed image.
    box.setFrameStyle(QFrame::NoFrame);
    box.resize(300, 100);
    MatchData plain;
    plain.text = QStringLiteral("main.c");
    MatchData highlighted;
    highlighted.text = QStringLiteral("aaWWWWbb");
    // The run from 2 with length 4 is "WWWW"; wide letters leave plenty of solid pixels to count.
    highlighted.matchStart = 2;
    highlighted.matchLength = 4;
    highlighted.detail = QStringLiteral("Active");
    // At 30 pixels the picture is meant to be taller than a text line, so that it decides the row
    // height: 30 + 2 = 32.
    highlighted.pixmap = QPixmap(16, 30);
    highlighted.pixmap.fill(Qt::blue);
    auto *first = new MatchListBoxItem(&box, plain);
    auto *second = new MatchListBoxItem(&box, highlighted);
    const QFontMetrics metrics = box.fontMetrics();
    QCOMPARE(first->height(&box), metrics.lineSpacing() + 2);
    QCOMPARE(second->height(&box), qMax(metrics.lineSpacing(), 30) + 2);
    // The text starts at x = 24, after the room kept for a picture, which is reserved even when
    // the row has none.
    QCOMPARE(first->width(&box), metrics.horizontalAdvance("main.c") + 24);
    // Selecting the first row leaves the second unselected, so its colours can be examined without
    // the selection look.
    box.setCurrentItem(0);
    box.setSelected(0, true);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QImage image = grab(&box);

    // The selected row has the selection look, not the palette's highlight.
    const QColor selected = image.pixelColor(box.width() - 3, first->height(&box) / 2);
    // Sampled 3 pixels from the right edge, clear of the short text. Ranges are used instead of
    // one exact colour.
    QVERIFY2(selected.red() > 240 && selected.green() > 200 && selected.blue() < 200,
             qPrintable(selected.name()));
    // Red only in the matched run of the second row; the picture at x = 4.
    const QRect row = box.itemRect(second);
    const int matchLeft = 24 + metrics.horizontalAdvance("aa");
    const int matchRight = matchLeft + metrics.horizontalAdvance("WWWW");
    int redInside = 0;
    int redOutside = 0;
    for (int y = row.top(); y <= row.bottom(); ++y) {
        // Stops at the middle of the row, which keeps the detail badge at the right out of the
        // count.
        for (int x = 0; x < box.width() / 2; ++x) {
            const QColor c = image.pixelColor(x, y);
            // Strict limits, so that the pale blended pixels at the edges of letters are not taken
            // for red.
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
                (x >= matchLeft && x < matchRight ? redInside : redOutside)++;
        }
    }
    QVERIFY(redInside > 10);
    QCOMPARE(redOutside, 0);
    // The picture is 16 wide and starts at 4, so it covers x = 4 to 19 and 10 lies well inside.
    QCOMPARE(image.pixelColor(10, row.center().y()), QColor(Qt::blue));
    // The detail badge lies at the right edge, less 5 pixels.
    int badgeRight = -1;
    // Walks left from the edge until a pixel differs from the outermost one, which serves as the
    // background. If none differs, badgeRight stays -1 and the check below fails.
    for (int x = box.width() - 1; x >= box.width() / 2 && badgeRight < 0; --x) {
        if (image.pixelColor(x, row.center().y())
            != image.pixelColor(box.width() - 1, row.center().y()))
            badgeRight = x;
    }
    // With a width of 300 this accepts 292 to 295, leaving a few pixels for the shape of the
    // badge's edge.
    QVERIFY(badgeRight >= box.width() - 8 && badgeRight <= box.width() - 5);
}

void tst_ChoiceNarrowing::steppedMatcherFillsBetweenEvents()
{
    // The one entry beginning with the filter comes in a later step; it becomes current once
    // it arrives, since the user has not moved.
    auto *matcher = new SteppedMatcher(9000, QStringLiteral("entry-special"), 7000);
    RecordingChooser chooser(matcher, true);
    // Matches all 9000 entries. The first rows must be there on return from setText, with the rest
    // still to come.
    chooser.searchField()->setText(QStringLiteral("ENTRY"));
    QVERIFY(chooser.isListing());
    QVERIFY(chooser.listBox()->count() > 0);
    QVERIFY(chooser.listBox()->count() < 9000);
    QCOMPARE(currentText(chooser), QString("entry 0"));
    QTRY_VERIFY(!chooser.isListing());
    QCOMPARE(chooser.listBox()->count(), 9000u);
    // "entry 0" already began with the filter, so rows arriving later must not move the current
    // row.
    QCOMPARE(currentText(chooser), QString("entry 0"));
    // Only entry 7000 contains "entry-", as the others have a space there. The single row
    // therefore turns up in a late step and must still become current.
    chooser.searchField()->setText(QStringLiteral("entry-"));
    QTRY_VERIFY(!chooser.isListing());
    QCOMPARE(currentText(chooser), QString("entry-special"));

    // A new text while rows still arrive starts over.
    chooser.searchField()->setText(QStringLiteral("entry 1"));
    QVERIFY(chooser.isListing());
    chooser.searchField()->setText(QStringLiteral("zzz"));
    // An empty list is not yet "No match" while entries remain to be looked at; the badge may
    // change only when the matcher has run out.
    QCOMPARE(chooser.searchField()->statusText, QString("Working"));
    QTRY_VERIFY(!chooser.isListing());
    QCOMPARE(chooser.listBox()->count(), 0u);
    QCOMPARE(chooser.searchField()->statusText, QString("No match"));
}

void tst_ChoiceNarrowing::manyRowsStayResponsive()
{
    const int count = 20000;
    RecordingChooser chooser(new SteppedMatcher(count), true);
    QElapsedTimer timer;
    timer.start();
    chooser.refreshMatches(true);
    const qint64 firstRows = timer.elapsed();
    // Read before the event loop runs again, so it counts just the rows of the first step.
    const int shownAtOnce = int(chooser.listBox()->count());
    QTRY_VERIFY(!chooser.isListing());
    // The times are reported and not checked, so a slow machine cannot fail the test.
    qInfo("%d rows: the first %d after %lld ms, all after %lld ms",
          count,
          shownAtOnce,
          firstRows,
          timer.elapsed());
    QVERIFY(shownAtOnce > 0 && shownAtOnce < count);
    QCOMPARE(int(chooser.listBox()->count()), count);
    // The height stops at 20 rows plus one pixel, also when the rows arrive in steps.
    QCOMPARE(chooser.listBox()->height(), chooser.listBox()->itemHeight(0) * 20 + 1);
}

void tst_ChoiceNarrowing::matchComboBoxHandsBackTheEntry()
{
    MatchComboBox combo;
    MatchData entry;
    entry.text = QStringLiteral("Release");
    entry.key = QStringLiteral("release-key");
    // Row 0 carries no MatchData, so activating it must emit nothing; row 1 does carry one. Both
    // items insert themselves into the box they are given.
    new Q3ListBoxText(combo.listBox(), QStringLiteral("plain row"));
    new MatchListBoxItem(combo.listBox(), entry);
    // matchActivated is overloaded for an index and for an entry, so the signal has to be picked
    // by its argument type.
    QSignalSpy activated(&combo, QOverload<const MatchData &>::of(&MatchComboBox::matchActivated));
    combo.matchActivated(0);
    QCOMPARE(activated.count(), 0);
    combo.show();
    // The rows put in by hand must survive this refresh, as row 1 is activated afterwards.
    combo.refreshMatchesAndPopup();
    QVERIFY(combo.listBox()->isVisible());
    QVERIFY(combo.isEnabled());
    combo.matchActivated(1);
    QCOMPARE(activated.count(), 1);
    // The key is not part of the shown text, so finding it proves that the whole entry came back
    // and not just its label.
    QCOMPARE(activated.first().first().value<MatchData>().key, QString("release-key"));
    QVERIFY(!combo.listBox()->isVisible());
}

// The moc output has to be included below, because the Q_OBJECT class is declared in a source file
// and not in a header.
QTEST_MAIN(tst_ChoiceNarrowing)
#include "tst_choicenarrowing.moc"
