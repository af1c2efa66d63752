/*
 * Covers a collapsible panel, the heading that opens and closes it, and a captioned panel that
 * sits in a strip. The heading owns the state: revealing or concealing it switches the registered
 * content, the chevron, the tooltip and the secondary text, and emits a signal. Calls on the
 * panel, mouse clicks, the button and the mnemonic are separate ways into that same state. Cases
 * that depend on visibility show the top-level widget first, because isVisible() is false for a
 * child whose window is hidden.
 */
#include "compat/q3accel.h"
#include "compat/q3boxlayout.h"
#include "testregistry.h"
#include "widgets/disclosurepanel.h"
#include "widgets/disclosurewidget.h"
#include "widgets/embeddedimages.h"
#include "widgets/fluentpanel.h"
#include "widgets/gradientwidget.h"
#include "widgets/titlelabel.h"
#include "widgets/widgetstrip.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {
// The picture an icon shows at the chevrons' size, for comparing with the embedded one.
QImage shown(const QIcon &icon)
{
    // QImage treats images of different formats as unequal, so both helpers convert to ARGB32
    // before anything is compared.
    return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage picture(QPixmap *pixmap)
{
    return pixmap->toImage().convertToFormat(QImage::Format_ARGB32);
}
} // namespace

class tst_Disclosure : public QObject
{
    Q_OBJECT

private slots:
    void newPanelShowsOnlyItsHeading()
    {
        DisclosurePanel panel(QStringLiteral("&Options"));
        panel.resize(300, 200);
        panel.show();
        QVERIFY(panel.heading->isVisible());
        // The panel starts concealed: the frame stays hidden although its parent is shown, and the
        // chevron points down to offer opening.
        QVERIFY(!panel.contentFrame->isVisible());
        QVERIFY(panel.heading->isConcealed());
        QCOMPARE(shown(panel.heading->toggleButton()->icon()), picture(chevronDownCirclePixmap()));
        QCOMPARE(panel.heading->toggleButton()->objectName(),
                 QStringLiteral("disclosure-no-background"));
        // The label keeps the raw text with its ampersand; marking the mnemonic is left to
        // painting.
        QCOMPARE(panel.heading->headingLabel()->text, QStringLiteral("&Options"));
        QVERIFY(!panel.sideStrip->isVisible());
        QCOMPARE(panel.sideStrip->width(), 25);
        QCOMPARE(panel.frameStyle(), 0);
        // Whatever is added to the content layout becomes a child of the content frame, and so
        // appears and disappears with it.
        QCOMPARE(panel.contentLayout->parentWidget(), panel.contentFrame);
    }

    void revealAndConcealSwitchContentChevronAndTooltip()
    {
        DisclosurePanel panel(QStringLiteral("More"));
        DisclosureWidget *heading = panel.heading;
        heading->setConcealTooltip(QStringLiteral("Hide options"));
        heading->setRevealTooltip(QStringLiteral("Show options"));
        // The tooltip names what a click would do next, so a concealed heading carries the reveal
        // text. Setting it takes effect without a change of state.
        QCOMPARE(heading->toggleButton()->toolTip(), QStringLiteral("Show options"));
        heading->headingLabel()->secondaryText = QStringLiteral("3 set");
        panel.show();
        QSignalSpy revealed(heading, &DisclosureWidget::revealed);
        QSignalSpy concealed(heading, &DisclosureWidget::concealed);

        panel.reveal();
        QVERIFY(panel.contentFrame->isVisible());
        QVERIFY(!heading->isConcealed());
        QCOMPARE(shown(heading->toggleButton()->icon()), picture(chevronUpCirclePixmap()));
        QCOMPARE(heading->toggleButton()->toolTip(), QStringLiteral("Hide options"));
        // The secondary text stands in for the hidden content, so it shows only while the panel is
        // concealed.
        QVERIFY(!heading->headingLabel()->showSecondaryText);
        QCOMPARE(revealed.count(), 1);

        panel.conceal();
        panel.conceal(); // each call announces itself, also without a change
        QVERIFY(!panel.contentFrame->isVisible());
        QVERIFY(heading->headingLabel()->showSecondaryText);
        QCOMPARE(heading->toggleButton()->toolTip(), QStringLiteral("Show options"));
        QCOMPARE(concealed.count(), 2);

        // setConcealed() and toggle() announce themselves like reveal() and conceal(). The heading
        // is concealed here, so the first call reveals it for the second time and the toggle
        // conceals it for the third.
        heading->setConcealed(false);
        QCOMPARE(revealed.count(), 2);
        heading->toggle();
        QCOMPARE(concealed.count(), 3);
    }

    void clicksOnTheHeadingOrButtonToggle()
    {
        DisclosurePanel panel(QStringLiteral("More"));
        panel.resize(300, 100);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QTest::mouseClick(panel.heading, Qt::LeftButton);
        QVERIFY(!panel.heading->isConcealed());
        // Only the left button toggles; after a right click the panel is still open.
        QTest::mouseClick(panel.heading, Qt::RightButton);
        QVERIFY(!panel.heading->isConcealed());
        // The button is normally hidden until the mouse enters the heading, so it is shown by hand
        // before being clicked.
        panel.heading->toggleButton()->show();
        panel.heading->toggleButton()->click();
        QVERIFY(panel.heading->isConcealed());
    }

    void mnemonicTogglesThePanel()
    {
        QWidget window;
        auto *layout = new Q3VBoxLayout(&window);
        auto *panel = new DisclosurePanel(QStringLiteral("Advanced &settings"), &window);
        layout->addWidget(panel);
        window.show();
        // Qt delivers shortcuts only to the active window, so the key clicks have to wait for
        // activation.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(panel->heading->accelerator()->count(), 1);
        // The letter after the ampersand in "Advanced &settings" becomes Alt+S, the single entry
        // in the accelerator.
        QCOMPARE(panel->heading->accelerator()->key(0), QKeySequence(Qt::ALT + Qt::Key_S));
        QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
        QVERIFY(!panel->heading->isConcealed());
        QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
        QVERIFY(panel->heading->isConcealed());

        // A new text replaces the old mnemonic rather than adding to it. With no ampersand the
        // accelerator is left empty, and Alt+S no longer opens the panel.
        panel->heading->setText(QStringLiteral("No mnemonic"));
        QCOMPARE(panel->heading->accelerator()->count(), 0);
        QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
        QVERIFY(panel->heading->isConcealed());
    }

    void chevronAtTheLeftIsWholeAndHeadingTellsWhatItDoes()
    {
        QWidget host;
        auto *column = new Q3VBoxLayout(&host);
        // Passing false places the button at the left of the text. A heading built directly like
        // this, without a panel around it, gets an explicit initialise() call before use.
        auto *heading = new DisclosureWidget(&host, false);
        heading->initialise(1.0);
        heading->setText(QStringLiteral("Macros:"));
        heading->setRevealTooltip(QStringLiteral("Show Macros"));
        heading->setConcealTooltip(QStringLiteral("Hide Macros"));
        heading->buttonAlwaysShown = true;
        heading->toggleButton()->show();
        column->addWidget(heading);
        host.resize(240, 40);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));

        // The whole chevron is drawn: far more of the button is painted than a sliver.
        const QImage button = heading->toggleButton()->grab().toImage();
        // The corner pixel lies outside the round chevron and serves as the background; each pixel
        // that differs from it counts as painted. The threshold of 120 is a little under half of
        // the picture's 16 × 16 = 256 pixels.
        const QRgb background = button.pixel(0, 0);
        int painted = 0;
        for (int y = 0; y < button.height(); ++y) {
            for (int x = 0; x < button.width(); ++x)
                painted += button.pixel(x, y) != background ? 1 : 0;
        }
        QVERIFY2(painted >= 120, qPrintable(QString::number(painted)));
        // The heading text starts after the button.
        QVERIFY(heading->headingLabel()->x() >= heading->toggleButton()->geometry().right());

        // Hovering anywhere on the heading tells what a click does.
        QCOMPARE(heading->headingLabel()->toolTip(), QStringLiteral("Show Macros"));
        QCOMPARE(heading->toolTip(), QStringLiteral("Show Macros"));
        heading->reveal();
        QCOMPARE(heading->headingLabel()->toolTip(), QStringLiteral("Hide Macros"));
    }

    void widgetsAreRegisteredOnce()
    {
        QWidget host;
        DisclosureWidget heading(&host, false);
        heading.initialise(1.0);
        // The button at the left is as wide as its chevron needs.
        QVERIFY(heading.toggleButton()->width() >= chevronUpCirclePixmap()->width());
        QWidget content(&host);
        heading.addWidget(&content);
        // A repeated widget and a null pointer are both ignored, so the count stays at 1 after
        // three calls.
        heading.addWidget(&content);
        heading.addWidget(nullptr);
        QCOMPARE(heading.registeredWidgetCount(), 1);
        host.show();
        // Registration ties the widget to the heading's state: the host is shown, yet the content
        // stays hidden until reveal().
        QVERIFY(!content.isVisible());
        heading.reveal();
        QVERIFY(content.isVisible());

        // A widget registered while revealed shows at once.
        QWidget later(&host);
        later.hide();
        heading.addWidget(&later);
        QVERIFY(later.isVisible());
    }

    void buttonShowsOnlyWhileTheMouseIsOver()
    {
        DisclosurePanel panel(QStringLiteral("More"));
        panel.resize(300, 100);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QToolButton *button = panel.heading->toggleButton();
        QVERIFY(!button->isVisible());
        // The events are sent directly, so the case does not depend on where the real pointer
        // happens to be when it starts.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(panel.heading, &enter);
        QVERIFY(button->isVisible());
        // The pointer is moved well away first, so that its real position agrees with the leave
        // event.
        QCursor::setPos(panel.mapToGlobal(QPoint(1000, 1000)));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(panel.heading, &leave);
        QVERIFY(!button->isVisible());

        // The flag only keeps a leave event from hiding the button; it does not bring the button
        // back, hence the explicit show().
        panel.heading->buttonAlwaysShown = true;
        button->show();
        QApplication::sendEvent(panel.heading, &leave);
        QVERIFY(button->isVisible());
    }

    void fluentPanelBoxAndPlacement()
    {
        WidgetStrip strip;
        QPalette palette(Qt::white);
        // An unusual colour for the Mid role makes the border easy to recognise in the grabbed
        // pixels.
        palette.setColor(QPalette::Mid, QColor(9, 9, 9));
        strip.setPalette(palette);
        auto *panel = new FluentPanel(QStringLiteral("Build"), &strip);
        // The panel inserts itself into the strip's row on construction; the caller does not add
        // it to the layout.
        QCOMPARE(strip.rowLayout->indexOf(panel), 0);
        QCOMPARE(panel->captionLabel->text(), QStringLiteral("Build"));
        QCOMPARE(panel->captionLabel->alignment(), Qt::AlignCenter);
        QCOMPARE(panel->columnsRow->spacing(), 0);
        QCOMPARE(panel->outerLayout->margin(), 2);
        QVERIFY(!panel->currentColumn);
        panel->resize(60, 50);

        QImage image = panel->grab().toImage();
        // Until a border colour is set, the border takes the palette's Mid colour. The samples are
        // at the left edge and the bottom right corner, where no caption or column is drawn.
        QCOMPARE(QColor(image.pixel(0, 20)), QColor(9, 9, 9));
        QCOMPARE(QColor(image.pixel(panel->width() - 1, panel->height() - 1)), QColor(9, 9, 9));
        panel->borderColor = QColor(0, 150, 0);
        image = panel->grab().toImage();
        QCOMPARE(QColor(image.pixel(panel->width() - 1, 20)), QColor(0, 150, 0));
        // Frame style 0 switches the border off even though its colour is still set.
        panel->setFrameStyle(0);
        image = panel->grab().toImage();
        QVERIFY(QColor(image.pixel(panel->width() - 1, 20)) != QColor(0, 150, 0));
    }
};

QTEST_MAIN(tst_Disclosure)
#include "tst_disclosure.moc"
