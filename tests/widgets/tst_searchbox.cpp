/*
 * Checks a search box and a box with forward and back buttons by sending keys and clicks to their
 * child widgets and watching signals, text and visibility. Tables drive the clear button, Escape
 * and key forwarding cases, where an integer mode or a key selects the expected behaviour. For
 * forwarding, one recording widget stands as the key target and another as the parent, so a key
 * can be followed to the target, the line edit or past it. Descriptions come from a fake message
 * table that has to exist while the boxes are constructed.
 */
#include "messagetablefake.h"
#include "testregistry.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambreltoolbutton.h"
#include "widgets/forwardbackbox.h"
#include "widgets/kitservices.h"
#include "widgets/searchbox.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Notes every key press it receives as "Modifiers+Key" text, e.g. "Up" or "Ctrl+Up"; presses
// of the modifier keys themselves are left out.
class KeyTarget : public QWidget
{
public:
    QStringList presses;
    int releases = 0;

protected:
    // Handling keys here, ahead of QWidget::event(), keeps the base class from using them itself,
    // and returning true with the event still accepted stops it from travelling on to a parent.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const int code = key->key();
            // QTest::keyClick() with modifiers also sends presses of the modifier keys, which
            // would otherwise add entries of their own to the list.
            if (code == Qt::Key_Control || code == Qt::Key_Shift || code == Qt::Key_Alt)
                return true;
            // QKeySequence takes the modifier bits and the key code combined in one int.
            // toString() defaults to the portable form, so the expected names do not depend on the
            // language of the system.
            presses << QKeySequence(int(key->modifiers()) | key->key()).toString();
            return true;
        }
        if (event->type() == QEvent::KeyRelease) {
            ++releases;
            return true;
        }
        return QWidget::event(event);
    }
};

} // namespace

class tst_SearchBox : public QObject
{
    Q_OBJECT

private slots:
    void clearButtonModes_data();
    void clearButtonModes();
    void changingTheModeReconnects();
    void escapeModes_data();
    void escapeModes();
    void keyForwarding_data();
    void keyForwarding();
    void keysWithoutTarget();
    void descriptionFromMessages();
    void badgeRelayed();
    void forwardBackBox();
};

void tst_SearchBox::clearButtonModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("shownEmpty");
    QTest::addColumn<bool>("shownWithText");
    QTest::addColumn<QString>("click"); // what a click on the button does
    QTest::newRow("0 never") << 0 << false << false << QString();
    QTest::newRow("1 close") << 1 << true << true << QStringLiteral("close");
    // The one mode in which visibility follows the text: hidden while the edit is empty, shown
    // once something is typed.
    QTest::newRow("2 clear") << 2 << false << true << QStringLiteral("clear");
    QTest::newRow("3 cancel") << 3 << true << true << QStringLiteral("cancel");
}

void tst_SearchBox::clearButtonModes()
{
    QFETCH(int, mode);
    QFETCH(bool, shownEmpty);
    QFETCH(bool, shownWithText);
    QFETCH(QString, click);

    SearchBox box(nullptr, nullptr, mode);
    box.show();
    // isVisible() is false for a child of a hidden window whatever its own state, so the box must
    // be on screen before the button is checked.
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.clearButton->objectName(), QStringLiteral("clear-toolbutton-no-background"));
    QCOMPARE(box.clearButton->size(), QSize(16, 16));
    QCOMPARE(box.clearButton->isVisible(), shownEmpty);

    QTest::keyClicks(box.lineEdit, QStringLiteral("a"));
    QCOMPARE(box.clearButton->isVisible(), shownWithText);
    QTest::keyClick(box.lineEdit, Qt::Key_Backspace);
    QCOMPARE(box.clearButton->isVisible(), shownEmpty);

    box.lineEdit->setText(QStringLiteral("word"));
    QSignalSpy closes(&box, &SearchBox::closeClicked);
    QSignalSpy cancels(&box, &SearchBox::cancelClicked);
    // click() works on a hidden button too, so in mode 0 this shows that no action is attached to
    // it.
    box.clearButton->click();
    QCOMPARE(closes.count(), click == QLatin1String("close") ? 1 : 0);
    QCOMPARE(cancels.count(), click == QLatin1String("cancel") ? 1 : 0);
    // Covers both directions: the text must be gone in mode 2 and must still be "word" in modes 0,
    // 1 and 3.
    QCOMPARE(box.lineEdit->text().isEmpty(), click == QLatin1String("clear"));
}

void tst_SearchBox::changingTheModeReconnects()
{
    SearchBox box(nullptr, nullptr, 1);
    box.show();
    QSignalSpy closes(&box, &SearchBox::closeClicked);
    QSignalSpy cancels(&box, &SearchBox::cancelClicked);
    box.setButtonMode(3);
    box.clearButton->click();
    // A connection left over from mode 1 would emit closeClicked along with cancelClicked.
    QCOMPARE(closes.count(), 0);
    QCOMPARE(cancels.count(), 1);

    // The new mode must apply at once to the text already there: hidden here because the edit is
    // empty, and hidden again in mode 0 although it holds "x".
    box.setButtonMode(2);
    QVERIFY(!box.clearButton->isVisible());
    box.lineEdit->setText(QStringLiteral("x"));
    QVERIFY(box.clearButton->isVisible());
    box.setButtonMode(0);
    QVERIFY(!box.clearButton->isVisible());
}

void tst_SearchBox::escapeModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<int>("closes");
    QTest::newRow("0 keeps text") << 0 << QStringLiteral("abc") << QStringLiteral("abc") << 0;
    QTest::newRow("1 clears") << 1 << QStringLiteral("abc") << QString() << 0;
    QTest::newRow("2 closes") << 2 << QStringLiteral("abc") << QStringLiteral("abc") << 1;
    QTest::newRow("3 with text clears") << 3 << QStringLiteral("abc") << QString() << 0;
    // Text made of blanks and a tab counts as empty when choosing between clearing and closing,
    // yet it is left in the edit unchanged.
    QTest::newRow("3 blanks close") << 3 << QStringLiteral("  \t ") << QStringLiteral("  \t ") << 1;
    QTest::newRow("3 empty closes") << 3 << QString() << QString() << 1;
}

void tst_SearchBox::escapeModes()
{
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(QString, textAfter);
    QFETCH(int, closes);

    // Button mode 0 attaches no action to the button, so a closeClicked seen here comes from the
    // Escape key.
    SearchBox box(nullptr, nullptr, 0);
    box.escapeMode = mode;
    box.lineEdit->setText(text);
    QSignalSpy closed(&box, &SearchBox::closeClicked);
    QTest::keyClick(box.lineEdit, Qt::Key_Escape);
    QCOMPARE(box.lineEdit->text(), textAfter);
    QCOMPARE(closed.count(), closes);
}

void tst_SearchBox::keyForwarding_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("forwardReturn");
    QTest::addColumn<QStringList>("targetGets");
    QTest::addColumn<bool>("editGets");

    const int ctrl = int(Qt::ControlModifier);
    const int shift = int(Qt::ShiftModifier);
    QTest::newRow("Up") << int(Qt::Key_Up) << 0 << false << QStringList{"Up"} << false;
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 0 << false << QStringList{"PgDown"}
                               << false;
    // One key press reaches the target twice, first stripped of Ctrl and then as typed. Adding
    // Shift, as in the "once" row below, brings it back to a single delivery.
    QTest::newRow("Ctrl+Up twice")
            << int(Qt::Key_Up) << ctrl << false << QStringList{"Up", "Ctrl+Up"} << false;
    QTest::newRow("Ctrl+Down twice")
            << int(Qt::Key_Down) << ctrl << false << QStringList{"Down", "Ctrl+Down"} << false;
    QTest::newRow("Ctrl+Shift+Up once")
            << int(Qt::Key_Up) << (ctrl | shift) << false << QStringList{"Ctrl+Shift+Up"} << false;
    // The target gets plain Home without Ctrl, and the edit also handles the key, moving its
    // cursor from 2 to 0.
    QTest::newRow("Ctrl+Home to both")
            << int(Qt::Key_Home) << ctrl << false << QStringList{"Home"} << true;
    QTest::newRow("Ctrl+End to both")
            << int(Qt::Key_End) << ctrl << false << QStringList{"End"} << true;
    QTest::newRow("Return kept") << int(Qt::Key_Return) << 0 << false << QStringList() << true;
    QTest::newRow("Return forwarded")
            << int(Qt::Key_Return) << 0 << true << QStringList{"Return"} << false;
    QTest::newRow("Enter forwarded")
            << int(Qt::Key_Enter) << 0 << true << QStringList{"Enter"} << false;
    // forwardReturn is on here to show that it does not send ordinary letters to the target.
    QTest::newRow("letter") << int(Qt::Key_A) << 0 << true << QStringList() << true;
}

void tst_SearchBox::keyForwarding()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, forwardReturn);
    QFETCH(QStringList, targetGets);
    QFETCH(bool, editGets);

    // Keys that reach the edit and that it has no use for go on to its parents.
    KeyTarget parent;
    SearchBox box(&parent, nullptr, 0);
    KeyTarget target;
    box.keyTarget = &target;
    box.forwardReturn = forwardReturn;
    box.lineEdit->setText(QStringLiteral("hello"));
    // A cursor in the middle can move both ways, so Home and End each leave a trace, and typing
    // "a" gives "heallo".
    box.lineEdit->setCursorPosition(2);
    QSignalSpy returns(box.lineEdit, &QLineEdit::returnPressed);

    QTest::keyClick(box.lineEdit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(target.presses, targetGets);

    // What the edit does with the keys it receives shows whether it got them.
    bool edited = !parent.presses.isEmpty();
    // Keys the edit ignores have already been seen at the parent. Those it uses are recognised by
    // their effect: returnPressed for Return and Enter, changed text for the letter, a moved
    // cursor for the rest.
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        edited = edited || returns.count() == 1;
        break;
    case Qt::Key_A:
        edited = edited || box.lineEdit->text() == QLatin1String("heallo");
        break;
    default:
        edited = edited || box.lineEdit->cursorPosition() != 2;
        break;
    }
    QCOMPARE(edited, editGets);
}

void tst_SearchBox::keysWithoutTarget()
{
    KeyTarget parent;
    SearchBox box(&parent, nullptr, 0);
    QSignalSpy returns(box.lineEdit, &QLineEdit::returnPressed);
    // With no target set the flag must have no effect, so Return still goes to the edit.
    box.forwardReturn = true;
    QTest::keyClick(box.lineEdit, Qt::Key_Return);
    QCOMPARE(returns.count(), 1);
    // Nothing is taken away from the edit: keys it does not use pass on to its parents.
    QTest::keyClick(box.lineEdit, Qt::Key_PageDown);
    QCOMPARE(parent.presses, (QStringList{"Return", "PgDown"}));

    // A target that goes away before the box leaves the box as if it had none.
    auto *target = new KeyTarget;
    box.keyTarget = target;
    // The box must notice the deletion by itself; a plain pointer kept here would dangle when Down
    // is sent.
    delete target;
    QTest::keyClick(box.lineEdit, Qt::Key_Down);
    QCOMPARE(parent.presses, (QStringList{"Return", "PgDown", "Down"}));
}

void tst_SearchBox::descriptionFromMessages()
{
    QStringList asked;
    auto messages = std::make_unique<MessageTableFake>([&asked](const QString &key) {
        asked << key;
        return key == QLatin1String("find-box.description") ? QStringLiteral("Find text")
                                                            : QString();
    });
    // The part from the colon on is not used for the lookup: this name asks for
    // "find-box.description", the same key as plain "find-box".
    SearchBox named(nullptr, "find-box:flat", 2);
    SearchBox unknown(nullptr, "other-box", 2);
    ForwardBackBox stepper(nullptr, "find-box");
    // Dropping the table before the checks shows that the descriptions were fetched during
    // construction and are kept by the line edits.
    messages.reset();

    QCOMPARE(named.lineEdit->description, QStringLiteral("Find text"));
    QVERIFY(unknown.lineEdit->description.isEmpty());
    QCOMPARE(stepper.lineEdit->description, QStringLiteral("Find text"));
    // Proves that the empty description above comes from a lookup that found nothing, not from a
    // lookup that was skipped.
    QVERIFY(asked.contains(QStringLiteral("other-box.description")));
}

void tst_SearchBox::badgeRelayed()
{
    SearchBox box(nullptr, nullptr, 0);
    QSignalSpy badge(&box, &SearchBox::badgeClicked);
    // Signals are public in Qt 5, so the edit's signal can be emitted directly without having to
    // show a badge and click it.
    emit box.lineEdit->badgeClicked();
    QCOMPARE(badge.count(), 1);
    QCOMPARE(box.focusProxy(), box.lineEdit);
}

void tst_SearchBox::forwardBackBox()
{
    ForwardBackBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy forward(&box, &ForwardBackBox::forwardClicked);
    QSignalSpy back(&box, &ForwardBackBox::backClicked);
    QSignalSpy badge(&box, &ForwardBackBox::badgeClicked);
    box.forwardButton->click();
    box.backButton->click();
    // Different counts, one forward and two back, would reveal swapped connections.
    box.backButton->click();
    emit box.lineEdit->badgeClicked();
    QCOMPARE(forward.count(), 1);
    QCOMPARE(back.count(), 2);
    QCOMPARE(badge.count(), 1);

    // hasFocus() needs an active window, so activation must finish before clearAndFocus() is
    // judged.
    QApplication::setActiveWindow(&box);
    QVERIFY(QTest::qWaitForWindowActive(&box));
    box.lineEdit->setText(QStringLiteral("pattern"));
    box.clearAndFocus();
    QVERIFY(box.lineEdit->text().isEmpty());
    QVERIFY(box.lineEdit->hasFocus());
}

QTEST_MAIN(tst_SearchBox)
#include "tst_searchbox.moc"
