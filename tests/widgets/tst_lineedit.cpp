/*
 * Drives a line edit that carries a status badge, a description and a progress bar, mostly with
 * simulated input in an active window. Focus starts in a neighbouring plain edit, so each test
 * decides how the edit under test gains it. Painting is what records the badge's rectangle, so the
 * badge tests grab the widget first and then aim the mouse at the rectangle left by that paint.
 * After a change of text they grab again before they read it.
 */
#include "testregistry.h"
#include "widgets/ambrellineedit.h"

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A window with a line edit under test and a second edit that holds the focus first.
struct Window
{
    Window()
    {
        auto *layout = new QVBoxLayout(&top);
        layout->addWidget(&other);
        layout->addWidget(edit);
        top.resize(220, 80);
        top.show();
        // A widget has the focus only while its window is active, so the window is activated
        // before the focus is set. The tests still wait for the activation, which may arrive
        // later.
        QApplication::setActiveWindow(&top);
        other.setFocus();
    }

    // The order of these members matters. top must exist before its two children, and other must
    // be destroyed before top, which would otherwise delete a member it does not own. edit is on
    // the heap and is deleted by top. Making other before edit also puts edit next in the tab
    // order.
    QWidget top;
    QLineEdit other{&top};
    AmbrelLineEdit *edit = new AmbrelLineEdit(&top, "edit");
};

// The edit's badge rectangle as of its last paint.
QRect paintedBadge(AmbrelLineEdit *edit)
{
    // grab() paints at once, without waiting for the event loop, so the rectangle is up to date on
    // return. It is null if no badge was drawn.
    edit->grab();
    return edit->badgeRect;
}

} // namespace

class tst_LineEdit : public QObject
{
    Q_OBJECT

private slots:
    void focusClickSelectsAllAndKeepsIt();
    void tabFocusDropsTheFirstClick();
    void badgeClicks_data();
    void badgeClicks();
    void badgeHoverFollowsTheMouse();
    void badgeThatDoesNotFit();
    void clearedStatusNoLongerClicks();
    void setStatusLooks();
    void descriptionShows_data();
    void descriptionShows();
    void progressBarWidth();
};

void tst_LineEdit::focusClickSelectsAllAndKeepsIt()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.top));
    w.edit->setText(QStringLiteral("some words"));
    QVERIFY(w.other.hasFocus());

    const QPoint inside(w.edit->width() / 2, w.edit->height() / 2);
    // Press and release are sent apart because focusClick is set only between them: the press
    // gives the focus and selects all, and the release must clear the flag without touching the
    // selection.
    QTest::mousePress(w.edit, Qt::LeftButton, Qt::NoModifier, inside);
    QVERIFY(w.edit->hasFocus());
    QVERIFY(w.edit->focusClick);
    QCOMPARE(w.edit->selectedText(), w.edit->text());
    QTest::mouseRelease(w.edit, Qt::LeftButton, Qt::NoModifier, inside);
    QVERIFY(!w.edit->focusClick);
    QCOMPARE(w.edit->selectedText(), w.edit->text());

    // The next click is an ordinary one: it places the cursor and drops the selection.
    QTest::mouseClick(w.edit, Qt::LeftButton, Qt::NoModifier, QPoint(2, inside.y()));
    QVERIFY(!w.edit->hasSelectedText());
    // The click at x = 2 falls at the very start of the text, hence position 0.
    QCOMPARE(w.edit->cursorPosition(), 0);
}

void tst_LineEdit::tabFocusDropsTheFirstClick()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.top));
    w.edit->setText(QStringLiteral("tabbed into"));
    QTest::keyClick(&w.other, Qt::Key_Tab);
    QVERIFY(w.edit->hasFocus());
    // Focus gained by the Tab key sets the flag too, and it stays set until the first click uses
    // it up.
    QVERIFY(w.edit->focusClick);

    // An ordinary click here would put the cursor at the start and drop the selection. This one is
    // swallowed, so the whole text stays selected.
    QTest::mouseClick(w.edit, Qt::LeftButton, Qt::NoModifier, QPoint(2, w.edit->height() / 2));
    QCOMPARE(w.edit->selectedText(), w.edit->text());
    QVERIFY(!w.edit->focusClick);
}

void tst_LineEdit::badgeClicks_data()
{
    QTest::addColumn<int>("hoverKind");
    QTest::addColumn<bool>("clickable");
    QTest::newRow("status look") << 33 << true;
    QTest::newRow("red look") << 0xF01 << true;
    // A hover look with fill 0 makes the badge inert: it is still drawn, but there is no hover
    // state, no arrow cursor and no signal.
    QTest::newRow("empty hover look") << 0 << false;
}

void tst_LineEdit::badgeClicks()
{
    QFETCH(int, hoverKind);
    QFETCH(bool, clickable);

    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.top));
    w.edit->setText(QStringLiteral("abc"));
    w.edit->setStatus(QStringLiteral("3 of 12"));
    // This has to follow setStatus(), which sets the hover look as well and would overwrite the
    // value under test.
    w.edit->hoverLook = AmbrelLinearGradient(hoverKind);
    const QRect badge = paintedBadge(w.edit);
    QVERIFY(!badge.isNull());
    QVERIFY(w.edit->rect().contains(badge));

    QSignalSpy clicks(w.edit, &AmbrelLineEdit::badgeClicked);
    // Starting in the corner makes the second move a real change of position.
    QTest::mouseMove(w.edit, QPoint(1, 1));
    QTest::mouseMove(w.edit, badge.center());
    QCOMPARE(w.edit->cursor().shape(), clickable ? Qt::ArrowCursor : Qt::IBeamCursor);
    QCOMPARE(w.edit->badgeHover, clickable);
    QTest::mouseClick(w.edit, Qt::LeftButton, Qt::NoModifier, badge.center());
    QCOMPARE(clicks.count(), clickable ? 1 : 0);
}

void tst_LineEdit::badgeHoverFollowsTheMouse()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.top));
    w.edit->setStatus(QStringLiteral("No matches"), AmbrelLinearGradient(0xF01));
    const QRect badge = paintedBadge(w.edit);
    QVERIFY(!badge.isNull());

    QTest::mouseMove(w.edit, badge.center());
    QVERIFY(w.edit->badgeHover);
    // This point is still inside the edit and at the badge's height, so only the horizontal
    // position ends the hover.
    QTest::mouseMove(w.edit, QPoint(2, badge.center().y()));
    QVERIFY(!w.edit->badgeHover);
    QCOMPARE(w.edit->cursor().shape(), Qt::IBeamCursor);

    QTest::mouseMove(w.edit, badge.center());
    QVERIFY(w.edit->badgeHover);
    // When the mouse goes from the badge straight out of the widget, no further move arrives, so
    // the Leave event alone has to end the hover.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w.edit, &leave);
    QVERIFY(!w.edit->badgeHover);
}

void tst_LineEdit::badgeThatDoesNotFit()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.top));
    w.edit->setStatus(QStringLiteral("12 of 345"));
    const QRect badge = paintedBadge(w.edit);
    QVERIFY(!badge.isNull());

    // Text and badge together (plus 20 pixels) reach the width: no badge, nothing to click.
    const QFontMetrics metrics(w.edit->font());
    QString text;
    // Stops at the first text that no longer fits. With a width of 200, a badge text of 60 and
    // letters of 8 pixels, that is 15 letters: 120 + 60 + 20 = 200. With 14 letters the sum is 192
    // and the badge still fits.
    while (metrics.horizontalAdvance(text) + metrics.horizontalAdvance(QStringLiteral("12 of 345 "))
                   + 20
           < w.edit->width())
        text += QLatin1Char('x');
    w.edit->setText(text);
    QVERIFY(paintedBadge(w.edit).isNull());
    QSignalSpy clicks(w.edit, &AmbrelLineEdit::badgeClicked);
    // Clicks where the badge was before the text grew, which is now plain edit area.
    QTest::mouseClick(w.edit, Qt::LeftButton, Qt::NoModifier, badge.center());
    QCOMPARE(clicks.count(), 0);

    // One character less fits again.
    text.chop(1);
    w.edit->setText(text);
    QVERIFY(!paintedBadge(w.edit).isNull());
}

void tst_LineEdit::clearedStatusNoLongerClicks()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.top));
    w.edit->setStatus(QStringLiteral("1 of 2"));
    const QRect badge = paintedBadge(w.edit);
    QVERIFY(!badge.isNull());
    QSignalSpy clicks(w.edit, &AmbrelLineEdit::badgeClicked);

    w.edit->setStatus(QString());
    // Clearing the status resets the rectangle at once, with no paint in between, so the mouse
    // cannot hit a badge that is already gone.
    QVERIFY(w.edit->badgeRect.isNull());
    QTest::mouseMove(w.edit, badge.center());
    QVERIFY(!w.edit->badgeHover);
    QTest::mouseClick(w.edit, Qt::LeftButton, Qt::NoModifier, badge.center());
    QCOMPARE(clicks.count(), 0);
}

void tst_LineEdit::setStatusLooks()
{
    AmbrelLineEdit edit;
    // Nothing set yet: an empty status changes nothing.
    edit.setStatus(QString());
    QCOMPARE(edit.statusLook.fill, 0);
    QCOMPARE(edit.hoverLook.fill, 0);

    edit.setStatus(QStringLiteral("3 of 4"));
    QCOMPARE(edit.statusText, QStringLiteral("3 of 4"));
    // The form without a look gives both the resting and the hover state kind 33.
    QCOMPARE(edit.statusLook.fill, 33);
    QCOMPARE(edit.hoverLook.fill, 33);
    QCOMPARE(edit.statusLook.textColor, QColor(96, 96, 96));
    QVERIFY(edit.statusLook.left.isValid() == false);

    edit.setStatus(QStringLiteral("No match"), AmbrelLinearGradient(0xF01));
    QCOMPARE(edit.statusLook.fill, 0xF01);
    QCOMPARE(edit.hoverLook.fill, 0xF01);
    QCOMPARE(edit.statusLook.left, QColor(167, 29, 35));
    // Kind 0xF01 shares its colour stops with kind 1, while fill keeps the full value.
    QCOMPARE(edit.statusLook.stops, AmbrelLinearGradient(1).stops);

    // The same text with the plain form goes back to the status look.
    edit.setStatus(QStringLiteral("No match"));
    // The text is unchanged here, but the look still has to be replaced, so equal text alone must
    // not end the call early.
    QCOMPARE(edit.statusLook.fill, 33);
    QCOMPARE(edit.statusLook.stops, AmbrelLinearGradient(33).stops);
}

void tst_LineEdit::descriptionShows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<bool>("showWhenFocused");
    QTest::addColumn<bool>("shows");
    // The description shows when the text is empty and the edit is either unfocused or allowed to
    // show it when focused.
    QTest::newRow("empty, unfocused") << QString() << false << true << true;
    QTest::newRow("empty, focused") << QString() << true << true << true;
    QTest::newRow("empty, focused, hidden when focused") << QString() << true << false << false;
    QTest::newRow("empty, unfocused, hidden when focused") << QString() << false << false << true;
    QTest::newRow("with text") << QStringLiteral("a") << false << true << false;
}

void tst_LineEdit::descriptionShows()
{
    QFETCH(QString, text);
    QFETCH(bool, focused);
    QFETCH(bool, showWhenFocused);
    QFETCH(bool, shows);

    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.top));
    w.edit->setText(text);
    w.edit->setShowDescriptionWhenFocused(showWhenFocused);
    // The unfocused rows need no step of their own, since Window leaves the focus in the other
    // edit.
    if (focused) {
        w.edit->setFocus();
        QVERIFY(w.edit->hasFocus());
    }
    // A read-only edit draws no blinking cursor that could tell the two pictures apart.
    w.edit->setReadOnly(true);

    const QImage without = w.edit->grab().toImage();
    w.edit->description = QStringLiteral("Search words");
    const QImage with = w.edit->grab().toImage();
    // Only the description changed between the two grabs, so the pictures differ exactly when it
    // was drawn.
    QCOMPARE(with != without, shows);
}

void tst_LineEdit::progressBarWidth()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.top));
    w.edit->setMinimumWidth(206);
    w.edit->setMaximumWidth(206);
    // The layout applies the new limits through the event loop, so the width has to be waited for.
    QTRY_COMPARE(w.edit->width(), 206);
    QCOMPARE(w.edit->contentsRect().width(), 206);
    w.edit->description = QStringLiteral("Searching");
    w.edit->progress = 0.5;

    const QImage image = w.edit->grab().toImage();
    const QColor bar = AmbrelLinearGradient(35).stops.first();
    // The description rectangle is 200 pixels wide: the bar covers x 0 to 99.
    const int y = 1;
    QCOMPARE(QColor(image.pixel(0, y)), bar);
    QCOMPARE(QColor(image.pixel(99, y)), bar);
    // Half of 200 is 100 columns, 0 to 99, which makes column 100 the first one past the bar.
    QVERIFY(QColor(image.pixel(100, y)) != bar);
    QVERIFY(QColor(image.pixel(150, y)) != bar);

    // The description stays set, so this shows that a progress of zero alone removes the bar.
    w.edit->progress = 0.0;
    const QImage none = w.edit->grab().toImage();
    QVERIFY(QColor(none.pixel(50, y)) != bar);
}

QTEST_MAIN(tst_LineEdit)
#include "tst_lineedit.moc"
