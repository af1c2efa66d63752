/*
 * Tests small input controls: a scroll bar that signals when an arrow is pressed at the end of its
 * range, a slider with step buttons, a painted switch, and validators for numbers and file names.
 * The scroll bar tests compute where the style places a part, press there with the mouse and count
 * signals, including those from the repeat timer. The switch is checked by comparing a pixel of
 * its rendering with the expected picture. The validator tests are tables of input text and
 * expected QValidator state.
 */
#include "testregistry.h"
#include "widgets/ambrelscrollbar.h"
#include "widgets/ambrelslider.h"
#include "widgets/basevalidator.h"
#include "widgets/checkslider.h"
#include "widgets/filenamevalidator.h"
#include "widgets/imagecatalogue.h"
#include "widgets/spinbox.h"

#include <QBoxLayout>
#include <QSignalSpy>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

namespace {

// Returns the centre of one part of the bar in the bar's own coordinates.
// QScrollBar::initStyleOption() is protected, so the option is filled by hand from the bar's
// current state; call this after size, range and value are set, as these decide where the handle
// lies.
QPoint subControlCentre(AmbrelScrollBar &bar, QStyle::SubControl control)
{
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    option.upsideDown = bar.invertedAppearance();
    if (bar.orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, control, &bar).center();
}

// Whether the target took the event; an ignored wheel event goes on to the parent.
bool sendWheel(QWidget *target)
{
    const QPoint centre = target->rect().center();
    // An angle delta of -120 is one wheel notch downwards, which raises the value of a vertical
    // scroll bar. The pixel delta is left empty.
    QWheelEvent event(QPointF(centre),
                      QPointF(target->mapToGlobal(centre)),
                      QPoint(),
                      QPoint(0, -120),
                      Qt::NoButton,
                      Qt::NoModifier,
                      Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(target, &event);
    // Acceptance by a parent would count too, so the parent must ignore wheel events, as the plain
    // QWidget in wheel() does.
    return event.isAccepted();
}

} // namespace

class tst_SmallControls : public QObject
{
    Q_OBJECT

private slots:
    void arrowsPastTheRange_data()
    {
        QTest::addColumn<Qt::Orientation>("orientation");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("control");
        QTest::addColumn<QString>("expected");
        const int add = QStyle::SC_ScrollBarAddLine;
        const int sub = QStyle::SC_ScrollBarSubLine;
        QTest::newRow("down inside the range") << Qt::Vertical << 50 << add << "";
        // At 100 in a range of 0 to 100 the arrow cannot move the bar further, and this is when
        // the signal is due. At 50 the same arrow just steps the value.
        QTest::newRow("down at the bottom") << Qt::Vertical << 100 << add << "moveDown";
        QTest::newRow("up at the top") << Qt::Vertical << 0 << sub << "moveUp";
        // The step takes the bar from 1 to 0, but there was still room to move when the arrow was
        // pressed, so no signal is expected.
        QTest::newRow("up inside the range") << Qt::Vertical << 1 << sub << "";
        QTest::newRow("right at the end") << Qt::Horizontal << 100 << add << "moveRight";
        QTest::newRow("left at the start") << Qt::Horizontal << 0 << sub << "moveLeft";
    }
    void arrowsPastTheRange()
    {
        QFETCH(Qt::Orientation, orientation);
        QFETCH(int, value);
        QFETCH(int, control);
        QFETCH(QString, expected);
        AmbrelScrollBar bar(orientation);
        bar.resize(orientation == Qt::Vertical ? QSize(16, 200) : QSize(200, 16));
        bar.setRange(0, 100);
        bar.setValue(value);
        bar.show();
        QStringList emitted;
        // QSignalSpy is a QObject and can be neither copied nor moved, so the vector holds
        // pointers.
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        const QStringList names{"moveUp", "moveDown", "moveLeft", "moveRight"};
        for (const QString &name : names) {
            // The leading "2" is what the SIGNAL() macro puts before a signature. It is added by
            // hand because the signal name is chosen at run time.
            const QByteArray signal = "2" + name.toLatin1() + "()";
            spies.push_back(std::make_unique<QSignalSpy>(&bar, signal.constData()));
        }
        QTest::mousePress(&bar,
                          Qt::LeftButton,
                          Qt::NoModifier,
                          subControlCentre(bar, QStyle::SubControl(control)));
        // Collects the names of the signals that fired, so an unwanted second one shows in the
        // joined text and an empty result means none fired.
        for (size_t i = 0; i < spies.size(); ++i) {
            if (spies[i]->count() > 0)
                emitted << names.at(int(i));
        }
        QCOMPARE(emitted.join(QLatin1Char(',')), expected);
        // Without a position QTest releases at the centre of the bar, away from the arrow, and the
        // repeat must end there too.
        QTest::mouseRelease(&bar, Qt::LeftButton);
        QCOMPARE(bar.repeatKind, 0);
    }

    void heldArrowRepeats()
    {
        AmbrelScrollBar bar(Qt::Vertical);
        bar.resize(16, 200);
        bar.setRange(0, 100);
        bar.setValue(100);
        bar.show();
        QSignalSpy downs(&bar, &AmbrelScrollBar::moveDown);
        QElapsedTimer clock;
        // Started before the press, so the measured time cannot be shorter than the delay the bar
        // really waited.
        clock.start();
        QTest::mousePress(&bar,
                          Qt::LeftButton,
                          Qt::NoModifier,
                          subControlCentre(bar, QStyle::SC_ScrollBarAddLine));
        QCOMPARE(downs.count(), 1);
        // Nothing more before 500 ms, then a signal every 50 ms.
        QTRY_VERIFY_WITH_TIMEOUT(downs.count() >= 2, eventDeadlineMs);
        // The limit is 50 ms under the nominal 500 because Qt's default coarse timers may fire
        // slightly early.
        QVERIFY(clock.elapsed() >= 450);
        // Nominally the signals come at 0, 500, 550, 600 and 650 ms, so the fifth needs three
        // repeats after the long first delay.
        QTRY_VERIFY_WITH_TIMEOUT(downs.count() >= 5, eventDeadlineMs);
        QTest::mouseRelease(&bar,
                            Qt::LeftButton,
                            Qt::NoModifier,
                            subControlCentre(bar, QStyle::SC_ScrollBarAddLine));
        const int afterRelease = downs.count();
        // 200 ms spans four repeat periods, enough for a timer that was still running to show
        // itself.
        QTest::qWait(200);
        QCOMPARE(downs.count(), afterRelease);
        QTest::mouseRelease(&bar, Qt::LeftButton); // a second release changes nothing
        QCOMPARE(bar.repeatKind, 0);

        QTest::mousePress(&bar,
                          Qt::LeftButton,
                          Qt::NoModifier,
                          subControlCentre(bar, QStyle::SC_ScrollBarAddLine));
        QCOMPARE(bar.repeatKind, 1);
        QEvent leave(QEvent::Leave);
        // Leaving the bar must end the repeat even though no release has arrived.
        QApplication::sendEvent(&bar, &leave);
        QCOMPARE(bar.repeatKind, 0);
        QVERIFY(!bar.repeatTimer->isActive());
    }

    // With minimum equal to maximum the handle fills the groove and cannot be dragged, so a press
    // on it pages towards the side of the middle it falls on. On the 200 pixel bar, 120 is past
    // the middle and pages down, while 60 is before it and pages up.
    void handleOfAnEmptyRangePages()
    {
        AmbrelScrollBar bar(Qt::Vertical);
        bar.resize(16, 200);
        bar.setRange(0, 0);
        bar.show();
        QSignalSpy downs(&bar, &AmbrelScrollBar::moveDownPage);
        QSignalSpy ups(&bar, &AmbrelScrollBar::moveUpPage);
        const QPoint centre = subControlCentre(bar, QStyle::SC_ScrollBarSlider);
        QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(centre.x(), 120));
        QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(centre.x(), 120));
        QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(centre.x(), 60));
        QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(centre.x(), 60));
        QCOMPARE(downs.count(), 1);
        QCOMPARE(ups.count(), 1);

        AmbrelScrollBar horizontal(Qt::Horizontal);
        horizontal.resize(200, 16);
        // Both ends are 5 rather than 0, which shows that the range counts as empty because its
        // ends are equal.
        horizontal.setRange(5, 5);
        horizontal.show();
        QSignalSpy rights(&horizontal, &AmbrelScrollBar::moveRightPage);
        QSignalSpy lefts(&horizontal, &AmbrelScrollBar::moveLeftPage);
        const QPoint middle = subControlCentre(horizontal, QStyle::SC_ScrollBarSlider);
        QTest::mousePress(&horizontal, Qt::LeftButton, Qt::NoModifier, QPoint(150, middle.y()));
        QTest::mouseRelease(&horizontal, Qt::LeftButton, Qt::NoModifier, QPoint(150, middle.y()));
        QCOMPARE(rights.count(), 1);
        QCOMPARE(lefts.count(), 0);
    }

    void wheel()
    {
        QWidget parent;
        parent.resize(100, 300);
        auto *bar = new AmbrelScrollBar(Qt::Vertical, &parent);
        bar->setGeometry(0, 0, 16, 300);
        bar->setRange(0, 100);
        bar->setValue(50);
        parent.show();
        QVERIFY(sendWheel(bar));
        // Checks the direction alone, since the distance per notch depends on the system's wheel
        // setting.
        QVERIFY(bar->value() > 50);

        const int value = bar->value();
        bar->wheelEnabled = false;
        // A disabled wheel must leave the event ignored, not just the value unchanged, so that a
        // surrounding widget can still scroll with it.
        QVERIFY(!sendWheel(bar));
        QCOMPARE(bar->value(), value);
    }

    void sliderSteps()
    {
        AmbrelSlider slider;
        slider.slider->setRange(0, 10);
        slider.slider->setValue(5);
        QTest::mouseClick(slider.increaseButton, Qt::LeftButton);
        QCOMPARE(slider.slider->value(), 6);
        QTest::mouseClick(slider.decreaseButton, Qt::LeftButton);
        QTest::mouseClick(slider.decreaseButton, Qt::LeftButton);
        // One step up and two down from 5: 6, 5, 4.
        QCOMPARE(slider.slider->value(), 4);
        QVERIFY(slider.increaseButton->autoRepeat());
        QCOMPARE(slider.slider->orientation(), Qt::Vertical);
        QCOMPARE(slider.rowLayout->indexOf(slider.slider), 2);
    }

    void checkSliderSwitch_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("picture");
        QTest::newRow("on") << 1 << 1;
        QTest::newRow("between") << 2 << 2;
        QTest::newRow("off") << 0 << 0;
        // States other than 1 and 2 fall back to the off picture, so 7 looks the same as 0.
        QTest::newRow("any other value is off") << 7 << 0;
    }
    void checkSliderSwitch()
    {
        QFETCH(int, state);
        QFETCH(int, picture);
        CheckSlider slider(QStringLiteral("Wrap"));
        slider.state = state;
        const QSize hint = slider.sizeHint();
        // The hint adds 2 * 26 + 30 = 82 pixels to the width of the text.
        QCOMPARE(hint.width(),
                 slider.fontMetrics().horizontalAdvance(QStringLiteral("Wrap")) + 2 * 26 + 30);
        QCOMPARE(hint.height(), slider.fontMetrics().height() + 8);
        slider.resize(120, 30);
        // grab() renders the widget without showing it, so no window has to be exposed first.
        const QImage shown = slider.grab().toImage();
        const QPixmap &expected = picture == 1   ? *switchOnPixmap()
                                  : picture == 2 ? *switchAmberPixmap()
                                                 : *switchOffPixmap();
        // The switch sits 16 pixels from the right edge, centred vertically.
        const QPoint at(120 - expected.width() - 16, (30 - expected.height()) / 2);
        const QImage expectedImage = expected.toImage();
        const QPoint probe(4, 8); // inside the track, left of the knob when on
        // rgb() leaves out the alpha value, so the comparison is of colour alone. The probe is
        // shifted by the switch's position in the grab but used as it is in the picture.
        QCOMPARE(shown.pixelColor(at + probe).rgb(), expectedImage.pixelColor(probe).rgb());
    }

    void baseValidation_data()
    {
        QTest::addColumn<int>("base");
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("state");
        const int invalid = QValidator::Invalid;
        const int intermediate = QValidator::Intermediate;
        const int acceptable = QValidator::Acceptable;
        QTest::newRow("hex ff") << 16 << "ff" << acceptable;
        QTest::newRow("hex int max") << 16 << "7fffffff" << acceptable;
        // Larger than the signed maximum 7fffffff but still within 32 bits, so hexadecimal input
        // is read as unsigned when no range is given.
        QTest::newRow("hex address above int max") << 16 << "E000ED00" << acceptable;
        QTest::newRow("hex all ones") << 16 << "ffffffff" << acceptable;
        // Nine digits, the first value that needs 33 bits.
        QTest::newRow("hex past 32 bits") << 16 << "100000000" << invalid;
        QTest::newRow("hex empty") << 16 << "" << intermediate;
        QTest::newRow("hex fg") << 16 << "fg" << invalid;
        QTest::newRow("decimal") << 10 << "1234" << acceptable;
        QTest::newRow("decimal with a letter") << 10 << "12a" << invalid;
        QTest::newRow("decimal negative") << 10 << "-5" << acceptable;
        // The same value as ffffffff, accepted in base 16 but refused here, because decimal input
        // must fit a signed int.
        QTest::newRow("decimal past int") << 10 << "4294967295" << invalid;
    }
    void baseValidation()
    {
        QFETCH(int, base);
        QFETCH(QString, input);
        BaseValidator validator;
        validator.base = base;
        int position = 0;
        // QTEST compares with the "state" column of the current row, which is why that column
        // needs no QFETCH.
        QTEST(int(validator.validate(input, position)), "state");
    }

    void baseValidationRange()
    {
        BaseValidator validator(0, 255);
        validator.base = 16;
        QString text = QStringLiteral("ff");
        int position = 0;
        QCOMPARE(validator.validate(text, position), QValidator::Acceptable);
        text = QStringLiteral("100");
        // 0x100 is 256, one past the upper bound. A readable number outside the range is
        // Intermediate, not Invalid, so the user can go on editing it.
        QCOMPARE(validator.validate(text, position), QValidator::Intermediate);
        text = QStringLiteral("80000000");
        // 0x80000000 is one more than the largest int; it must count as above 255 and not wrap
        // round to a negative number.
        QCOMPARE(validator.validate(text, position), QValidator::Intermediate);

        SpinBox spin;
        spin.base = 16;
        spin.setPrefix(QStringLiteral("0x"));
        // Setting the prefix after the base must leave the base as it was.
        QCOMPARE(spin.base, 16);
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("state");
        const int invalid = QValidator::Invalid;
        const int intermediate = QValidator::Intermediate;
        const int acceptable = QValidator::Acceptable;
        QTest::newRow("ordinary") << "my file-1.txt" << acceptable;
        QTest::newRow("underscore and letters") << "\u00e9t\u00e9_2024" << acceptable;
        QTest::newRow("blanks only") << "   " << intermediate;
        QTest::newRow("empty") << "" << intermediate;
        // A lone dot is not a usable name but can grow into one such as ".profile", so it is
        // Intermediate and typing may go on.
        QTest::newRow("dot") << "." << intermediate;
        QTest::newRow("dot dot") << ".." << intermediate;
        // The text is compared as typed, without trimming, so the blanks make this differ from
        // "..".
        QTest::newRow("dots and blanks") << " .. " << acceptable;
        QTest::newRow("hidden name") << ".profile" << acceptable;
        // Besides separators, the colon and wildcards, this covers a tab and a non-breaking space:
        // the plain blank is accepted, but these other kinds of white space are not.
        for (const char *bad : {"a/b", "a\\b", "c:x", "*.c", "what?", "tab\there", "nb\u00a0sp"})
            QTest::newRow(bad) << QString::fromUtf8(bad) << invalid;
    }
    void fileNames()
    {
        QFETCH(QString, input);
        FileNameValidator validator;
        int position = 0;
        QTEST(int(validator.validate(input, position)), "state");
    }
};

QTEST_MAIN(tst_SmallControls)
#include "tst_smallcontrols.moc"
