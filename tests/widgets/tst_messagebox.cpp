/*
 * Runs the message boxes through their real modal loops and checks what they show, return and
 * store. Since popup blocks until the box is answered, a test first gives a BoxDriver its action
 * and arms it; the driver's timer then fires inside the box's own event loop, runs the action on
 * the box and so lets popup return. The answers asserted are 1 for OK, 2 for Cancel, 3 for Yes, 4
 * for No and 0 when no button answered. Flag and BrowserWindow record what the boxes write or send
 * out.
 */
#include "foundation/service.h"
#include "testregistry.h"
#include "widgets/ambrelcheckmessagebox.h"
#include "widgets/ambrellabel.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/embeddedimages.h"
#include "widgets/kitservices.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/messageboxtitlelabel.h"
#include "widgets/messagetext.h"
#include "widgets/rememberedvalue.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <functional>

namespace {

// An in-memory setting that the tests preset and read back. Counting setBool calls tells "nothing
// was stored" apart from "the same value was stored again".
class Flag : public RememberedValue
{
public:
    explicit Flag(bool value)
        : value(value)
    {}
    bool toBool() const override { return value; }
    void setBool(bool v) override
    {
        value = v;
        ++writes;
    }
    // Assigned directly by the tests to set up a case; that bypasses setBool and so leaves writes
    // unchanged.
    bool value;
    int writes = 0;
};

// Main window that collects URLs meant for the external browser instead of opening them. It
// returns a real widget as its window, so that a test can watch the update state of that widget.
class BrowserWindow : public NullMainWindowInterface
{
public:
    // The method is const, which makes the member const here too; the cast gives back the plain
    // pointer the interface asks for.
    QWidget *window() const override { return const_cast<QWidget *>(&widget); }
    void externalBrowserShowURL(const QString &url) override { urls.append(url); }
    QWidget widget;
    QStringList urls;
};

// Runs the action on the modal box once it is shown; counts how often a box appeared.
class BoxDriver
{
public:
    // The lambda holds this without a context object. That works because the timer is a member:
    // the connection ends with it and cannot outlive the driver.
    BoxDriver()
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] { poll(); });
    }

    // Must be set before poll finds a box, as calling an empty std::function throws.
    std::function<void(QDialog *)> action;
    // Adds up over all arms of one driver; arm does not reset it.
    int shown = 0;

    // Has to be called before popup, which blocks. One arm serves one box, so a second box needs a
    // second call; the action stays set and may be reused.
    void arm() { timer.start(); }

private:
    void poll()
    {
        // qobject_cast of null gives null, so having no modal widget and having one that is no
        // dialog end the same way: the timer keeps running and the next tick looks again.
        auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Stopped before the action, so that an event loop run inside the action cannot trigger it
        // a second time for the same box.
        timer.stop();
        ++shown;
        action(box);
    }

    QTimer timer;
};

// Compares the raw text, so the mnemonic's ampersand belongs to it: "&Yes" matches, "Yes" does
// not. Callers that click the result at once depend on the button being there, since a miss
// returns null.
QPushButton *buttonWithText(QWidget *box, const QString &text)
{
    const auto buttons = box->findChildren<QPushButton *>();
    for (QPushButton *b : buttons) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

} // namespace

// Qt Test runs the private slots in order of declaration; a slot ending in _data fills the table
// for the slot of the same name without that ending.
class TestMessageBox : public QObject
{
    Q_OBJECT

private slots:
    void rememberedAnswers();
    void showOnceAgainStoresOpposite();
    void noRememberedValueMeansNoCheckBox();
    void levels_data();
    void levels();
    void emptyHeadingHidesHeading();
    void keys_data();
    void keys();
    void closingAnswersLikeEscape();
    void linksGoToBrowser();
    void outsideTextIsEscaped();
    void plainLinesShowAsWritten();
    void checkMessageBox();
};

// Yes carries SkipAnswerIfFalse: while the flag is false, popup returns 3 without a box. With the
// flag true the box appears, and clearing its check box stores false even though No is the answer
// given, so the following call skips the box and returns 3, not the 4 chosen last.
void TestMessageBox::rememberedAnswers()
{
    using D = AmbrelDialog;
    const int yes = D::Yes | D::SkipAnswerIfFalse;
    const int no = D::No | D::Default | D::Escape;

    Flag flag(false);
    BoxDriver driver;
    // Would end an unexpected box with 99, a value no button gives, instead of leaving the test
    // blocked.
    driver.action = [](QDialog *box) {
        box->done(99);
    };
    driver.arm();
    QCOMPARE(AmbrelMessageBox::popup(2, nullptr, "c", "h", "m", yes, no, 0, &flag), 3);
    // Gives the 10 ms timer, still armed, several ticks to find a box that popup might have left
    // open.
    QTest::qWait(50);
    QCOMPARE(driver.shown, 0);

    flag.value = true;
    driver.action = [](QDialog *box) {
        auto *mb = static_cast<AmbrelMessageBox *>(box);
        QVERIFY(mb->checkBox());
        QVERIFY(mb->checkBox()->isChecked());
        QCOMPARE(mb->checkBox()->text(), QString("&Show this dialog next time"));
        QPushButton *yesButton = buttonWithText(box, "&Yes");
        QPushButton *noButton = buttonWithText(box, "&No");
        QVERIFY(yesButton && noButton);
        QVERIFY(noButton->isDefault());
        mb->checkBox()->setChecked(false);
        noButton->click();
    };
    driver.arm();
    QCOMPARE(AmbrelMessageBox::popup(2, nullptr, "c", "h", "m", yes, no, 0, &flag), 4);
    QCOMPARE(driver.shown, 1);
    QCOMPARE(flag.value, false);
    QCOMPARE(AmbrelMessageBox::popup(2, nullptr, "c", "h", "m", yes, no, 0, &flag), 3);
    QCOMPARE(driver.shown, 1);
}

// Mirror image of the skip-if-false case: with SkipAnswerIfTrue the box shows while the flag is
// false, and clearing the check box stores true. The second call then returns 1 without showing a
// box.
void TestMessageBox::showOnceAgainStoresOpposite()
{
    using D = AmbrelDialog;
    Flag flag(false);
    BoxDriver driver;
    driver.action = [](QDialog *box) {
        auto *mb = static_cast<AmbrelMessageBox *>(box);
        mb->checkBox()->setChecked(false);
        buttonWithText(box, "OK")->click();
    };
    driver.arm();
    QCOMPARE(AmbrelMessageBox::popup(
                     1, nullptr, "c", "h", "m", D::Ok | D::SkipAnswerIfTrue, 0, 0, &flag),
             1);
    QCOMPARE(driver.shown, 1);
    QCOMPARE(flag.value, true);
    QCOMPARE(AmbrelMessageBox::popup(
                     1, nullptr, "c", "h", "m", D::Ok | D::SkipAnswerIfTrue, 0, 0, &flag),
             1);
    QCOMPARE(driver.shown, 1);

    // Closing by the frame writes nothing.
    flag.value = false;
    // The first half has already stored a value, so the counter starts again before the box is
    // closed.
    flag.writes = 0;
    driver.action = [](QDialog *box) {
        box->close();
    };
    driver.arm();
    AmbrelMessageBox::popup(1, nullptr, "c", "h", "m", D::Ok | D::SkipAnswerIfTrue, 0, 0, &flag);
    QCOMPARE(flag.writes, 0);
}

// With a null remembered value the skip requests on both buttons have no effect: the box appears,
// offers no check box and keeps just its two buttons.
void TestMessageBox::noRememberedValueMeansNoCheckBox()
{
    using D = AmbrelDialog;
    BoxDriver driver;
    // Starts with the value that fails the check, so that an action that never ran cannot pass for
    // a missing check box.
    bool hadCheckBox = true;
    int buttons = 0;
    driver.action = [&](QDialog *box) {
        hadCheckBox = !box->findChildren<QCheckBox *>().isEmpty();
        buttons = box->findChildren<QPushButton *>().size();
        buttonWithText(box, "&Yes")->click();
    };
    driver.arm();
    QCOMPARE(AmbrelMessageBox::popup(4,
                                     nullptr,
                                     "c",
                                     "h",
                                     "m",
                                     D::Yes | D::SkipAnswerIfFalse,
                                     D::No | D::SkipAnswerIfTrue,
                                     0,
                                     nullptr),
             3);
    QCOMPARE(driver.shown, 1);
    QVERIFY(!hadCheckBox);
    QCOMPARE(buttons, 2);

    // Without requests a single OK answers.
    driver.action = [&](QDialog *box) {
        buttons = box->findChildren<QPushButton *>().size();
        buttonWithText(box, "OK")->click();
    };
    driver.arm();
    // A request of 0 still yields one OK button, and its answer is 1.
    QCOMPARE(AmbrelMessageBox::popup(1, nullptr, "c", "h", "m", 0), 1);
    QCOMPARE(buttons, 1);
}

// Each row pairs a level with the kind and picture its heading must have. Information and question
// share kind 46, so only the picture separates them.
void TestMessageBox::levels_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QImage>("picture");
    QTest::newRow("information") << 1 << 46 << informationShieldPixmap()->toImage();
    QTest::newRow("warning") << 2 << 47 << warningShieldPixmap()->toImage();
    QTest::newRow("critical") << 3 << 48 << criticalShieldPixmap()->toImage();
    QTest::newRow("question") << 4 << 46 << questionShieldPixmap()->toImage();
    QTest::newRow("success") << 5 << 42 << successShieldPixmap()->toImage();
    // A level outside 1 to 5 gets kind 0 and no picture, yet its heading must still be visible.
    QTest::newRow("other") << 9 << 0 << QImage();
}

void TestMessageBox::levels()
{
    QFETCH(int, level);
    QFETCH(int, kind);
    QFETCH(QImage, picture);
    BoxDriver driver;
    int seenKind = -1;
    QImage seenPicture;
    bool headingVisible = false;
    // Copies the values out while the box is up and leaves the comparing until popup has returned:
    // a failed check inside the action would return before done and leave the box waiting.
    driver.action = [&](QDialog *box) {
        auto *mb = static_cast<AmbrelMessageBox *>(box);
        seenKind = mb->headerLabel()->look.kind();
        seenPicture = mb->headerLabel()->picture().toImage();
        headingVisible = mb->headerLabel()->isVisible();
        box->done(1);
    };
    driver.arm();
    AmbrelMessageBox::popup(level, nullptr, "c", "Heading", "m", AmbrelDialog::Ok);
    QCOMPARE(seenKind, kind);
    QCOMPARE(seenPicture, picture);
    QVERIFY(headingVisible);
}

void TestMessageBox::emptyHeadingHidesHeading()
{
    BoxDriver driver;
    bool headingVisible = true;
    driver.action = [&](QDialog *box) {
        headingVisible = static_cast<AmbrelMessageBox *>(box)->headerLabel()->isVisible();
        box->done(1);
    };
    driver.arm();
    AmbrelMessageBox::popup(2, nullptr, "c", QString(), "m", AmbrelDialog::Ok);
    QVERIFY(!headingVisible);
}

// Yes is on offer in every row; escapeRequest describes the second button. Escape answers 4 when
// No carries the Escape flag, and 0 when no button carries it.
void TestMessageBox::keys_data()
{
    using D = AmbrelDialog;
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("escapeRequest");
    QTest::addColumn<int>("expected");
    QTest::newRow("mnemonic without alt") << int(Qt::Key_Y) << 0 << int(D::No) << 3;
    QTest::newRow("second mnemonic") << int(Qt::Key_N) << 0 << int(D::No) << 4;
    QTest::newRow("escape button") << int(Qt::Key_Escape) << 0 << int(D::No | D::Escape) << 4;
    QTest::newRow("escape without button") << int(Qt::Key_Escape) << 0 << int(D::No) << 0;
}

void TestMessageBox::keys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, escapeRequest);
    QFETCH(int, expected);
    BoxDriver driver;
    // The box is the context object of the delayed call, so the call is dropped if the box is
    // destroyed within the half second. The mark 77 matches no expected answer, which turns a
    // missed key into a failure and not a hang.
    driver.action = [&](QDialog *box) {
        QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Nothing answered (a mnemonic missed): end the box with a mark.
        QTimer::singleShot(500, box, [box] { box->done(77); });
    };
    driver.arm();
    QCOMPARE(
            AmbrelMessageBox::popup(4, nullptr, "c", "h", "m", AmbrelDialog::Yes, escapeRequest, 0),
            expected);
}

// Closing by the frame gives the answer of the button flagged Escape, here 2 for Cancel; without
// that flag the same two buttons give 0.
void TestMessageBox::closingAnswersLikeEscape()
{
    using D = AmbrelDialog;
    BoxDriver driver;
    driver.action = [](QDialog *box) {
        box->close();
    };
    driver.arm();
    QCOMPARE(AmbrelMessageBox::popup(3, nullptr, "c", "h", "m", D::Yes, D::Cancel | D::Escape), 2);
    driver.arm();
    QCOMPARE(AmbrelMessageBox::popup(3, nullptr, "c", "h", "m", D::Yes, D::Cancel), 0);
}

// Besides the link, this checks the main window's updates: switched off beforehand, they must be
// on while the box is up and off again afterwards.
void TestMessageBox::linksGoToBrowser()
{
    BrowserWindow main;
    main.widget.setUpdatesEnabled(false);
    Service<MainWindowInterface>::set(&main);
    BoxDriver driver;
    bool updatesDuringBox = false;
    driver.action = [&](QDialog *box) {
        updatesDuringBox = main.widget.updatesEnabled();
        auto *mb = static_cast<AmbrelMessageBox *>(box);
        // Emits the label's signal directly, so the address checked is this one and not the href
        // in the message.
        emit mb->messageLabel()->linkActivated("https://example.invalid/help");
        box->done(1);
    };
    driver.arm();
    AmbrelMessageBox::popup(1, nullptr, "c", "h", "<a href='x'>help</a>", AmbrelDialog::Ok);
    // Comes before the checks, because a failing one returns at once and would leave the service
    // pointing at a destroyed local.
    Service<MainWindowInterface>::reset();
    QVERIFY(updatesDuringBox);
    QVERIFY(!main.widget.updatesEnabled());
    QCOMPARE(main.urls, QStringList{"https://example.invalid/help"});
}

// Arguments are escaped and inserted in one go: the "%2" inside the first argument stays as it is
// and is not filled with "gone". A placeholder without an argument stays too, so "%1%3" with one
// argument gives "a%3".
void TestMessageBox::outsideTextIsEscaped()
{
    const QString evil = "<a href=\"file:///etc\">%2 & more</a>";
    const QString message = MessageText::compose("Cannot open <b>%1</b>: %2.", {evil, "gone"});
    QCOMPARE(message,
             QString("Cannot open <b>&lt;a href=&quot;file:///etc&quot;&gt;%2 &amp; "
                     "more&lt;/a&gt;</b>: gone."));
    QCOMPARE(MessageText::compose("%1%3", {"a"}), QString("a%3"));

    // Shown literally, without a live link.
    BoxDriver driver;
    QString shown;
    driver.action = [&](QDialog *box) {
        // Parses the label's HTML as rich text. Escaped markup comes back as characters, whereas a
        // live tag would vanish and leave only its content, making the final comparison fail.
        QTextDocument document;
        document.setHtml(static_cast<AmbrelMessageBox *>(box)->messageLabel()->text());
        shown = document.toPlainText();
        box->done(1);
    };
    driver.arm();
    AmbrelMessageBox::popup(
            1, nullptr, "c", "h", MessageText::compose("File %1", {evil}), AmbrelDialog::Ok);
    QCOMPARE(shown, "File " + evil);
}

void TestMessageBox::plainLinesShowAsWritten()
{
    // A list of files under a line, as the unsaved-edits box shows it; escaped outside text
    // keeps its breaks too.
    const QString message = "The following files have been edited but not saved:\n\n   a.c\n   "
                            + MessageText::escaped("<b>&.c");
    BoxDriver driver;
    QString shown;
    QString given;
    driver.action = [&](QDialog *box) {
        auto *messageBox = static_cast<AmbrelMessageBox *>(box);
        QTextDocument document;
        document.setHtml(messageBox->messageLabel()->text());
        // Counts non-breaking spaces as plain ones, so the check does not depend on how the HTML
        // keeps the indents.
        shown = document.toPlainText().replace(QChar::Nbsp, QLatin1Char(' '));
        given = messageBox->message();
        box->done(1);
    };
    driver.arm();
    AmbrelMessageBox::popup(1, nullptr, "c", "h", message, AmbrelDialog::Ok);
    // message returns the text as passed in, not the HTML made from it for the label.
    QCOMPARE(given, message);
    QCOMPARE(shown,
             QString("The following files have been edited but not saved:\n\n   a.c\n   <b>&.c"));
}

void TestMessageBox::checkMessageBox()
{
    const QPixmap picture = *questionShieldPixmap();
    // The mask 0x133 has five bits set and five buttons come out. One of those bits, 0x100, is
    // also what exec returns for Cancel.
    AmbrelCheckMessageBox box(nullptr, "Overwrite", "Replace the newer file?", picture, 0x133, 0x1);
    QCOMPARE(box.objectName(), QString("ambrel-check-message-box"));
    QVERIFY(box.minimumWidth() >= 600);
    QStringList texts;
    const auto buttons = box.findChildren<QPushButton *>();
    QPushButton *defaultButton = nullptr;
    for (QPushButton *b : buttons) {
        texts.append(b->text());
        if (b->isDefault())
            defaultButton = b;
    }
    // Comparing whole lists checks the order of the buttons as well as their texts.
    QCOMPARE(texts, (QStringList{"&Yes", "Yes to &All", "&No", "No to A&ll", "&Cancel"}));
    QVERIFY(defaultButton);
    QCOMPARE(defaultButton->text(), QString("&Yes"));

    BoxDriver driver;
    driver.action = [](QDialog *shown) {
        buttonWithText(shown, "&Cancel")->click();
    };
    driver.arm();
    QCOMPARE(box.exec(), 0x100);
    // Runs the same box object a second time: the 0x100 from the first run must not linger, so
    // closing by the frame gives 0.
    driver.action = [](QDialog *shown) {
        shown->close();
    };
    driver.arm();
    QCOMPARE(box.exec(), 0);
}

// Supplies a main with the QApplication that widgets and pixmaps need. The moc include after it is
// required because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
