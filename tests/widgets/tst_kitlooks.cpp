// What a user sees of the kit: sizes, pixels and keyboard paths of the widgets, checked on
// their painted pictures.

#include "../support/widgetimage.h"
#include "gallery/badgeditem.h"
#include "testregistry.h"

#include "compat/q3listbox.h"
#include "compat/q3popupmenu.h"
#include "widgets/ambrelcheckmessagebox.h"
#include "widgets/ambrellabel.h"
#include "widgets/ambrellineargradient.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistview.h"
#include "widgets/ambrellistviewitem.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/ambrelprogressdialog.h"
#include "widgets/ambrelwizard.h"
#include "widgets/colorgrid.h"
#include "widgets/colortoolbutton.h"
#include "widgets/dateselector.h"
#include "widgets/disclosurepanel.h"
#include "widgets/disclosurewidget.h"
#include "widgets/embeddedimages.h"
#include "widgets/fontdialog.h"
#include "widgets/fontdialogprivate.h"
#include "widgets/icons/picturedata.h"
#include "widgets/imagecatalogue.h"
#include "widgets/listitempainter.h"
#include "widgets/searchbox.h"
#include "widgets/shortcuthints.h"
#include "widgets/staticcolortoolbutton.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

// Pixels in the rectangle that differ clearly from the colour given.
int pixelsUnlike(const QImage &image, const QRect &area, QColor background)
{
    int count = 0;
    // Clipping lets callers pass an area that reaches past the picture. An area wholly outside
    // gives an empty rectangle, no loop passes and a count of 0, so a caller that expects 0 must
    // make sure its area lies inside.
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The three channel distances are added, and alpha is ignored. Against white, a grey
            // of 235 in each channel gives 3 * 20 = 60 and is not counted, while 234 gives 63 and
            // is.
            if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green())
                        + std::abs(c.blue() - background.blue())
                > 60)
                ++count;
        }
    }
    return count;
}

// The rows (y) that hold a pixel close to the colour.
QList<int> rowsWith(const QImage &image, const QColor &color)
{
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A sum below 40 still counts as the same colour, which leaves room for slight
            // blending: (13, 13, 13) is 39 away from black and matches, (14, 14, 14) is 42 away
            // and does not.
            if (std::abs(c.red() - color.red()) + std::abs(c.green() - color.green())
                        + std::abs(c.blue() - color.blue())
                < 40) {
                rows.append(y);
                // One match is enough, so a row is listed once. The list is ascending and its size
                // is the number of matching rows; callers rely on both through first(), last() and
                // size().
                break;
            }
        }
    }
    return rows;
}

// Has to be called before the call that opens the dialog. The timer fires as soon as an event loop
// runs, which is then the dialog's own loop, while the caller is still blocked. The check is
// copied into the lambda because it is run after this function has returned.
void runWhenModal(const std::function<void(QWidget *)> &check)
{
    QTimer::singleShot(0, [check] {
        QWidget *dialog = QApplication::activeModalWidget();
        // QVERIFY leaves only the lambda when it fails; the failure is recorded, but the test
        // function itself goes on.
        QVERIFY(dialog);
        check(dialog);
        // Ends the dialog's loop so that the blocked caller can continue. This is reached even
        // when a QVERIFY inside the check fails, since that returns from the check alone.
        dialog->close();
    });
}

} // namespace

// The slots keep nothing between them; each builds the widgets it needs. Those that depend on
// final geometry or on focus show the widget and wait for it first, while others grab or measure
// one that was never shown.
class tst_KitLooks : public QObject
{
    Q_OBJECT

private slots:
    void colourGridHasItsRowsWhenTheMenuOpens()
    {
        ColorToolButton button;
        // Called directly, ahead of popup(), so that the size hints below are read before the menu
        // has been laid out or shown.
        button.menuAboutToShow();
        // Five rows of 18-pixel swatches, measured before anything was shown.
        QVERIFY2(button.grid()->sizeHint().height() >= 5 * 18,
                 qPrintable(QString::number(button.grid()->sizeHint().height())));
        // The menu has to hold the grid's 5 * 18 = 90 pixels and at least 20 more for its other
        // contents, 110 in all.
        QVERIFY(button.colorMenu()->sizeHint().height() >= 5 * 18 + 20);
        // popup() returns at once, unlike exec(), so the test can wait for the menu and then
        // measure the grid as the real layout left it. A correct hint alone would not show that
        // the layout honours it.
        button.colorMenu()->popup(QPoint(0, 0));
        QTRY_VERIFY(button.colorMenu()->isVisible());
        QVERIFY(button.grid()->height() >= 5 * 18);
        button.colorMenu()->close();
    }

    void automaticEntryShowsItsLabel()
    {
        ColorToolButton button;
        button.menuAboutToShow();
        StaticColorToolButton *automatic = button.automaticButton();
        const int textWidth = automatic->fontMetrics().horizontalAdvance(automatic->text());
        // The hint must leave room for an 18-pixel swatch beside the text, and the comparison is
        // strict so that the two cannot fill the width completely.
        QVERIFY(automatic->sizeHint().width() > textWidth + 18);
        // A widget that was never shown or laid out does not yet have the size of its hint, so the
        // size is set by hand before the picture is taken.
        automatic->resize(automatic->sizeHint());
        const QImage image = grab(automatic);
        // Text to the right of the swatch.
        const QRect label(24, 0, image.width() - 24, image.height());
        // The area starts at x = 24, past the swatch, so the swatch's own colour cannot be taken
        // for text. Measured against the window colour, more than ten differing pixels means that
        // glyphs were drawn.
        QVERIFY(pixelsUnlike(image, label, automatic->palette().color(QPalette::Window)) > 10);
    }

    void chosenSwatchIsMarked()
    {
        StaticColorToolButton swatch(nullptr, QColor(0, 128, 0));
        swatch.resize(swatch.sizeHint());
        // Size and colour stay the same between the two pictures and only the checked state
        // changes, so any difference is the mark.
        const QImage plain = grab(&swatch);
        swatch.setChecked(true);
        QVERIFY(grab(&swatch) != plain);
    }

    void colourBarLeavesThePictureWhole()
    {
        // A solid black icon and a pure red bar are easy to tell apart by colour, which lets their
        // rows be found without knowing where the button places them.
        QPixmap black(16, 16);
        black.fill(Qt::black);
        ColorToolButton button;
        button.setIcon(QIcon(black));
        button.setIconSize(QSize(16, 16));
        button.setColor(QColor(255, 0, 0));
        button.resize(button.sizeHint());
        // Both row lists are taken from this one cropped picture, so their numbers count from the
        // same top edge and can be compared.
        const QImage image = grab(&button).copy(button.buttonRect());
        const QList<int> iconRows = rowsWith(image, Qt::black);
        const QList<int> barRows = rowsWith(image, QColor(255, 0, 0));
        QVERIFY(!iconRows.isEmpty());
        QVERIFY(!barRows.isEmpty());
        // The icon has 16 rows, all black. A bar painted over its lowest three would leave 13 and
        // fail here; the next check asks for the bar to start below the last black row.
        QVERIFY(iconRows.size() >= 16);
        QVERIFY(iconRows.last() < barRows.first());
    }

    void messageBoxWrapsALongParagraph()
    {
        // 120 times five characters gives 600 characters without a line break, far more than fits
        // in 800 pixels on one line, so the width limit can be met only by wrapping.
        const QString paragraph = QStringLiteral("word ").repeated(120);
        // Queued before popup() below, which does not return until the box is closed.
        runWhenModal([](QWidget *box) {
            // The cast is not checked at run time, so the message box must be the active modal
            // widget when the timer fires.
            auto *messageBox = static_cast<AmbrelMessageBox *>(box);
            QLabel *label = messageBox->messageLabel();
            QVERIFY(label->wordWrap());
            QVERIFY2(box->width() < 800, qPrintable(QString::number(box->width())));
            // Every line of the wrapped text fits the label.
            QVERIFY(label->height() >= label->heightForWidth(label->width()));
            // The preceding check compares the label with its own idea of the height it needs;
            // this one makes sure that the text really takes up more than three lines.
            QVERIFY(label->height() > 3 * label->fontMetrics().height());
        });
        AmbrelMessageBox::popup(
                AmbrelMessageBox::Information, nullptr, "c", "h", paragraph, AmbrelDialog::Ok);
    }

    void checkMessageBoxWrapsToo()
    {
        // Never shown, so the width checked below is the one the box has straight after
        // construction.
        AmbrelCheckMessageBox box(nullptr,
                                  "c",
                                  QStringLiteral("word ").repeated(120),
                                  QPixmap(),
                                  AmbrelCheckMessageBox::Ok,
                                  AmbrelCheckMessageBox::Ok);
        // The label is looked up by object name, which makes that name something the test depends
        // on: renaming it in the widget makes the lookup return null.
        auto *label = box.findChild<QLabel *>(QStringLiteral("check-message-text"));
        QVERIFY(label);
        QVERIFY(label->wordWrap());
        QVERIFY2(box.width() < 900, qPrintable(QString::number(box.width())));
    }

    void fontDialogKeepsARegularFontUpright()
    {
        const QString family = QStringLiteral("DejaVu Sans");
        // The expected styles belong to this particular family. Without it Qt would substitute
        // another font, and the result would say nothing about the dialog, so the test is skipped.
        if (!QFontDatabase().families().contains(family))
            QSKIP("DejaVu Sans is not installed");
        FontDialog dialog(false, nullptr, nullptr, false);
        QFont font(family);
        font.setPointSize(10);
        dialog.setSelectedFont(font);
        // The font goes in through setSelectedFont() and is read back through selectedFont(), so
        // picking an italic or oblique entry in place of the upright one would show up here.
        QVERIFY(!dialog.selectedFont().italic());
        QCOMPARE(dialog.selectedFont().weight(), int(QFont::Normal));

        QFont bold(family);
        bold.setBold(true);
        bold.setPointSize(10);
        // Uses the same dialog again, so the bold choice must replace the regular one and still
        // not turn italic.
        dialog.setSelectedFont(bold);
        QVERIFY(!dialog.selectedFont().italic());
        QCOMPARE(dialog.selectedFont().weight(), int(QFont::Bold));
    }

    void fontDialogShowsTheChosenEntries()
    {
        FontDialog dialog(false, nullptr, nullptr, false);
        FontDialogPrivate *d = dialog.privateData();
        const QStringList families = QFontDatabase().families();
        if (families.size() < 3)
            QSKIP("too few fonts to scroll");
        // The last family is the one farthest from the top, so in a list too short for all
        // families it comes into view only by scrolling.
        QFont font(families.last());
        font.setPointSize(36);
        // The selection is made before the dialog has its size and before it is shown, so the
        // scroll position has to survive the first layout.
        dialog.setSelectedFont(font);
        dialog.resize(dialog.sizeHint());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (Q3ListBox *list : {d->familyList, d->styleList, d->sizeList}) {
            QVERIFY(list->height() >= 8 * list->fontMetrics().height());
            // A negative index means that no entry is current, and this has to be ruled out before
            // asking whether the current entry is visible.
            QVERIFY(list->currentItem() >= 0);
            QVERIFY2(list->itemVisible(list->currentItem()), qPrintable(list->objectName()));
        }
    }

    void dateSelectorNamesStandApart()
    {
        DateSelector selector(nullptr, QDate(2026, 12, 14));
        const QSize hint = selector.sizeHint();
        const QFontMetrics metrics(selector.font());
        // The week has seven columns, so a hint 210 pixels wide gives 30 for each, and a day name
        // may then be at most 26 wide to keep the 4-pixel gap tested below.
        const int column = hint.width() / 7;
        // QLocale numbers the days from 1 for Monday to 7 for Sunday.
        for (int day = 1; day <= 7; ++day) {
            const QString name = selector.locale().dayName(day, QLocale::ShortFormat);
            QVERIFY2(metrics.horizontalAdvance(name) + 4 <= column, qPrintable(name));
        }
    }

    void dateSelectorTakesTheKeyboard()
    {
        DateSelector selector(nullptr, QDate(2026, 12, 14));
        QCOMPARE(selector.focusPolicy(), Qt::StrongFocus);
        // Connected before the first key, so that the count also covers the moves that are
        // supposed to stay silent.
        QSignalSpy chosen(&selector, &DateSelector::dateSelected);
        QTest::keyClick(&selector, Qt::Key_Right);
        QCOMPARE(selector.selectedDate(), QDate(2026, 12, 15));
        // Down moves by a week, 15 + 7 = 22, where Right moved by one day.
        QTest::keyClick(&selector, Qt::Key_Down);
        QCOMPARE(selector.selectedDate(), QDate(2026, 12, 22));
        QTest::keyClick(&selector, Qt::Key_PageDown);
        QCOMPARE(selector.selectedDate(), QDate(2027, 1, 22));
        // Page Down kept the day and crossed into the next year, and the displayed month follows
        // the selection; month() gives the first day of that month.
        QCOMPARE(selector.month(), QDate(2027, 1, 1));
        QTest::keyClick(&selector, Qt::Key_PageUp);
        QTest::keyClick(&selector, Qt::Key_Home);
        // Page Up goes back to 22 December 2026 and Home then to the first of that month.
        QCOMPARE(selector.selectedDate(), QDate(2026, 12, 1));
        // Moving about changes the selection without emitting dateSelected; only Return confirms
        // it, and does so once.
        QCOMPARE(chosen.count(), 0);
        QTest::keyClick(&selector, Qt::Key_Return);
        QCOMPARE(chosen.count(), 1);
    }

    void dateSelectorArrowsAreDrawn()
    {
        DateSelector selector(nullptr, QDate(2026, 12, 14));
        selector.resize(selector.sizeHint());
        const QImage image = grab(&selector);
        // Estimates the height of the heading row from the font. The arrows are looked for in its
        // outer 20 pixels on either side, where anything unlike the base colour counts as drawn.
        const int h = selector.fontMetrics().height() + 4;
        const QColor base = selector.palette().color(QPalette::Base);
        QVERIFY(pixelsUnlike(image, QRect(0, 0, 20, h), base) > 4);
        QVERIFY(pixelsUnlike(image, QRect(image.width() - 20, 0, 20, h), base) > 4);
    }

    void closingTheProgressDialogCancels_data()
    {
        // One row sends the Escape key and the other calls close(); the two ways of leaving must
        // end in the same state.
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("close") << false;
    }

    void closingTheProgressDialogCancels()
    {
        QFETCH(bool, escape);
        AmbrelProgressDialog dialog(QStringLiteral("Working"));
        // show() does not block as exec() would, so the test can send its key or close the dialog
        // from here.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        if (escape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.close();
        QVERIFY(!dialog.isVisible());
        // Read after the dialog has been hidden: the flag has to remain set for code that looks at
        // it once the dialog is gone.
        QVERIFY(dialog.cancelled);
    }

    void wizardFinishesWithReturnOnTheLastPage()
    {
        // Two pages are enough for the change from Next to Finish: the first has a text field and
        // the second a checkbox, and finishing is enabled for the second alone.
        AmbrelWizard wizard(nullptr, nullptr, false);
        auto *first = new QWidget;
        auto *form = new QFormLayout(first);
        auto *name = new QLineEdit;
        form->addRow(QStringLiteral("Name"), name);
        wizard.addPage(first, QStringLiteral("one"));
        auto *second = new QWidget;
        auto *column = new QVBoxLayout(second);
        auto *option = new QCheckBox(QStringLiteral("option"));
        column->addWidget(option);
        wizard.addPage(second, QStringLiteral("two"));
        wizard.setFinishEnabled(second, true);
        auto *next = wizard.findChild<QPushButton *>(QStringLiteral("wizard-next"));
        auto *finish = wizard.findChild<QPushButton *>(QStringLiteral("wizard-finish"));
        auto *arrow = wizard.findChild<QToolButton *>(QStringLiteral("wizard-back-no-background"));
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        // focusWidget() tells which child holds the focus within this window, even if the window
        // itself is not active. The cast is there because QCOMPARE needs the same type on both
        // sides.
        QCOMPARE(wizard.focusWidget(), static_cast<QWidget *>(name));
        QVERIFY(next->isDefault());
        // With no focus policy the arrow button can take the focus neither by Tab nor by a click,
        // so it cannot draw it away from the page.
        QCOMPARE(arrow->focusPolicy(), Qt::NoFocus);

        // What Alt+Right runs.
        wizard.next();
        QCOMPARE(wizard.currentPage(), second);
        QCOMPARE(wizard.focusWidget(), static_cast<QWidget *>(option));
        // Return presses the default button of a dialog, so that role has to move from Next to
        // Finish when the last page appears.
        QVERIFY(finish->isDefault());
        QVERIFY(!next->isDefault());

        QSignalSpy accepted(&wizard, &QDialog::accepted);
        // A checkbox does not act on Return and passes the key on to its dialog, which presses the
        // default button. This ties together the focus and the default button checked above.
        QTest::keyClick(option, Qt::Key_Return);
        QCOMPARE(accepted.count(), 1);
    }

    void wizardButtonsAnswerAltLetters()
    {
        AmbrelWizard wizard(nullptr, nullptr, false);
        for (const char *name : {"wizard-back2", "wizard-next", "wizard-finish", "wizard-cancel"}) {
            auto *button = wizard.findChild<QPushButton *>(QLatin1String(name));
            // Must come before the next line, which reads the first key of the sequence and needs
            // one to exist.
            QVERIFY(!button->shortcut().isEmpty());
            // The first key is stored as the key code combined with its modifier bits, so Alt+N is
            // Qt::ALT | Qt::Key_N and the mask leaves the Alt bit.
            QVERIFY(button->shortcut()[0] & Qt::ALT);
        }
    }

    void listRowsShowTheirState()
    {
        AmbrelListView view;
        view.addColumn(QStringLiteral("Name"), 160);
        view.addColumn(QStringLiteral("Size"), 60);
        view.setAllColumnsShowFocus(true);
        view.setSorting(-1);
        auto *enabled = new AmbrelListViewItem(&view, nullptr, QStringLiteral("WWWW"));
        enabled->setRenderStyle(AmbrelListViewItem::Plain);
        // Same text and same style as the row before, so their pictures can differ only through
        // the enabled state.
        auto *disabled = new AmbrelListViewItem(&view, enabled, QStringLiteral("WWWW"));
        disabled->setRenderStyle(AmbrelListViewItem::Plain);
        disabled->setEnabled(false);
        // Sixty wide letters cannot fit in a column of 160 pixels, which forces the text to be
        // shortened.
        auto *longName = new AmbrelListViewItem(&view, disabled, QStringLiteral("W").repeated(60));
        longName->setRenderStyle(AmbrelListViewItem::Plain);
        longName->setText(1, QStringLiteral("1 KB"));
        view.resize(240, 140);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QImage image
                = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect first = view.itemRect(enabled);
        const QRect second = view.itemRect(disabled);
        // Stops at 150, inside the 160-pixel Name column, and is moved to each row in turn, so
        // equal areas of the two rows are compared.
        const QRect nameOnly(0, 0, 150, first.height());
        QVERIFY(image.copy(nameOnly.translated(first.topLeft()))
                != image.copy(nameOnly.translated(second.topLeft())));

        // The long name is shortened: the end of its column holds the ellipsis, which sits on
        // the baseline, and no cut-off letter reaching up to the cap height.
        const QRect third = view.itemRect(longName);
        const int fh = view.fontMetrics().height();
        // Covers the last ten pixels of the Name column, x from 150 to 159. With a font height of
        // 16 in a row of 20 it starts 2 + 2 = 4 pixels below the row's top and is 16 / 2 - 2 = 6
        // high, above where dots on the baseline lie.
        const QRect upperHalf(150, third.top() + (third.height() - fh) / 2 + 2, 10, fh / 2 - 2);
        const int letters = pixelsUnlike(image, upperHalf, view.palette().color(QPalette::Base));
        QVERIFY2(letters == 0, qPrintable(QString::number(letters)));
        // Without this check a column left blank at its end would pass the one above. The area is
        // wider, starting at 140, because the dots may begin further left.
        const QRect lowerHalf(140, third.top() + third.height() / 2, 20, fh / 2);
        QVERIFY(pixelsUnlike(image, lowerHalf, view.palette().color(QPalette::Base)) > 0);
    }

    void groupRowsDrawTheirMarkAndBadge()
    {
        AmbrelListView view;
        view.addColumn(QStringLiteral("Name"), 200);
        view.setSorting(-1);
        auto *group = new BadgedItem(&view, nullptr);
        group->setText(0, QStringLiteral("Sources"));
        group->setRenderStyle(AmbrelListViewItem::Group);
        // Its only purpose is to give the first group a child; the second group has the same text
        // and style but none, so a difference at the left edge comes from the mark for children.
        new AmbrelListViewItem(group, nullptr, QStringLiteral("main.c"));
        auto *plain = new BadgedItem(&view, group);
        plain->setText(0, QStringLiteral("Sources"));
        plain->setRenderStyle(AmbrelListViewItem::Group);
        view.resize(240, 120);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QImage image = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect withChildren = view.itemRect(group);
        const QRect without = view.itemRect(plain);
        const QRect markArea(2, 0, 10, withChildren.height());
        QVERIFY(image.copy(markArea.translated(withChildren.topLeft()))
                != image.copy(markArea.translated(without.topLeft())));

        const QImage before = image.copy(withChildren);
        group->badge = QStringLiteral("12");
        // The badge is a plain field, and setting it does not ask the view to redraw. repaint()
        // draws at once instead of waiting for the event loop.
        view.viewport()->repaint();
        image = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY(image.copy(withChildren) != before);
    }

    void badgeTextIsReadable_data()
    {
        // The kind travels as an int, a type that Qt Test can store in a table without any
        // declaration.
        QTest::addColumn<int>("kind");
        QTest::newRow("completed") << int(AmbrelLinearGradient::Completed);
        QTest::newRow("status") << int(AmbrelLinearGradient::Status);
        QTest::newRow("badge") << int(AmbrelLinearGradient::Badge);
    }

    void badgeTextIsReadable()
    {
        QFETCH(int, kind);
        const AmbrelLinearGradient look(kind);
        for (auto it = look.stops.cbegin(); it != look.stops.cend(); ++it) {
            // The text colour is worked out separately for each stop, starting from the gradient's
            // preferred one, and has to reach a ratio of 3 against that same stop.
            const QColor text = readableTextColor(it.value(), look.textColor);
            QVERIFY2(contrastRatio(text, it.value()) >= 3.0, qPrintable(it.value().name()));
        }
    }

    void menuTitleTextIsReadable()
    {
        const QColor bar = QApplication::palette().color(QPalette::Mid);
        const QColor text = readableTextColor(bar, QApplication::palette().color(QPalette::Light));
        QVERIFY(contrastRatio(text, bar) >= 4.5);
        // Checks the scale of contrastRatio() itself: by the usual formula black on white gives (1
        // + 0.05) / (0 + 0.05) = 21, and 20.9 leaves room for rounding.
        QVERIFY(contrastRatio(Qt::black, Qt::white) > 20.9);
    }

    void searchBadgeKeepsOffTheClearButton()
    {
        SearchBox box(nullptr, "s", SearchBox::ClearButton);
        box.lineEdit->setText(QStringLiteral("motor"));
        box.lineEdit->setStatus(QStringLiteral("3 of 12"));
        box.resize(260, box.sizeHint().height());
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // Painting is finished when repaint() returns, so the rectangle read next belongs to the
        // current text, status and size.
        box.lineEdit->repaint();
        const QRect badge = box.lineEdit->badgeRect;
        // Needed before the next check: a null rectangle has its right edge at -1 and would pass
        // the limit without any badge.
        QVERIFY(!badge.isNull());
        QVERIFY2(badge.right() <= box.lineEdit->width() - 4,
                 qPrintable(QString::number(badge.right())));
    }

    void disclosureHeadingShowsAChevronAtRest()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *panel = new DisclosurePanel(QStringLiteral("Options"), &window);
        layout->addWidget(panel);
        window.resize(300, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        DisclosureWidget *heading = panel->heading;
        // The button is hidden while the panel is at rest, so a mark found in the picture must
        // have been drawn by the heading itself.
        QVERIFY(!heading->toggleButton()->isVisible());
        const QImage concealed = grab(heading);
        panel->reveal();
        const QImage revealed = grab(heading);
        // With an icon 16 pixels wide this gives a strip of 24 at the right end of the heading.
        const int side = heading->toggleButton()->iconSize().width() + 8;
        const QRect mark(concealed.width() - side, 0, side, concealed.height());
        QVERIFY(concealed.copy(mark) != revealed.copy(mark));
        // The strip's top left pixel serves as the background colour. The comparison above would
        // also pass if nothing were drawn at rest, so this asks for a visible mark in the
        // concealed picture.
        QVERIFY(pixelsUnlike(concealed, mark, concealed.pixelColor(mark.left(), 0)) > 3);
    }

    void menuHintStandsApartFromTheText()
    {
        // Serves as the measure: the same entry without a hint, so that differences in width and
        // pixels come from the hint alone.
        AmbrelPopupMenu plain;
        plain.insertItem(QStringLiteral("Build Target"));
        AmbrelPopupMenu hinted;
        hinted.insertItem(QStringLiteral("Build Target") + ShortcutHints::separator
                          + QStringLiteral("F7"));
        // The hinted menu must be wider by at least this and 8 more: if "F7" takes 14 pixels, by
        // 22 or more.
        const int hintWidth = plain.fontMetrics().horizontalAdvance(QStringLiteral("F7"));
        // The hint gets room of its own and a gap, and the separator is not drawn.
        QVERIFY(hinted.sizeHint().width() >= plain.sizeHint().width() + hintWidth + 8);
        hinted.popup(QPoint(0, 0));
        QTRY_VERIFY(hinted.isVisible());
        plain.popup(QPoint(0, 0));
        QTRY_VERIFY(plain.isVisible());
        const QImage withHint = grab(&hinted);
        const QImage without = grab(&plain);
        // The label is drawn the same; the hint sits at the right end.
        const QRect label(0,
                          0,
                          plain.fontMetrics().horizontalAdvance("Build Target") + 20,
                          std::min(withHint.height(), without.height()));
        // Both strips use the smaller of the two heights, since images of different sizes never
        // compare equal. A separator or hint reaching into the label's area would make them
        // differ.
        QCOMPARE(withHint.copy(label), without.copy(label));
        hinted.close();
        plain.close();
    }

    void picturesOfDifferentNamesDiffer()
    {
        // Ours, without the icon theme: every picture shows something of its own.
        struct Entry
        {
            const char *name;
            const unsigned char *bytes;
            unsigned int length;
        };
// Builds the three fields from one word: ENTRY(home) becomes "home", PictureData::homePng and
// PictureData::homePngLength.
#define ENTRY(n) \
    { \
#n, PictureData::n##Png, PictureData::n##PngLength \
    }
        // Only the pictures listed here are compared, so a new embedded picture needs an entry to
        // be covered.
        const Entry entries[] = {
                ENTRY(cFile),
                ENTRY(cppFile),
                ENTRY(headerFile),
                ENTRY(asmFile),
                ENTRY(includeFile),
                ENTRY(binaryFile),
                ENTRY(pdf),
                ENTRY(document),
                ENTRY(blankDocument),
                ENTRY(textDocument),
                ENTRY(symbolMethod),
                ENTRY(symbolField),
                ENTRY(symbolPrivateMethod),
                ENTRY(symbolPrivateField),
                ENTRY(symbolProtectedMethod),
                ENTRY(symbolProtectedField),
                ENTRY(symbolRed),
                ENTRY(symbolGreen),
                ENTRY(symbolPrivateRed),
                ENTRY(symbolPrivateMagenta),
                ENTRY(symbolPrivateGreen),
                ENTRY(symbolPrivateCyan),
                ENTRY(tag),
                ENTRY(link),
                ENTRY(image),
                ENTRY(home),
                ENTRY(monitor),
                ENTRY(back),
                ENTRY(backDisabled),
                ENTRY(forward),
                ENTRY(forwardDisabled),
                ENTRY(fixedDrive),
                ENTRY(networkDrive),
                ENTRY(opticalDrive),
                ENTRY(removableDrive),
                ENTRY(window),
                ENTRY(windowDocument),
                ENTRY(windowGear),
                ENTRY(windowGreen),
                ENTRY(bold),
                ENTRY(italic),
                ENTRY(underline),
                ENTRY(font),
                ENTRY(paragraph),
                ENTRY(bulletList),
                ENTRY(numberedList),
                ENTRY(table),
                ENTRY(tableHeader),
                ENTRY(tableRow),
                ENTRY(package),
                ENTRY(packageUpdate),
                ENTRY(person),
                ENTRY(user),
                ENTRY(vcsServer),
                ENTRY(vcsRepository),
                ENTRY(vcsWait),
                ENTRY(taskDone),
                ENTRY(taskFailed),
                ENTRY(taskNote1),
                ENTRY(taskNote2),
                ENTRY(taskNote3),
                ENTRY(taskNote4),
                ENTRY(hand),
                ENTRY(matchCase),
                ENTRY(wholeWord),
                ENTRY(regularExpression),
                ENTRY(binoculars),
                ENTRY(clipboard),
                ENTRY(fullScreen),
                ENTRY(computer),
                ENTRY(message),
                ENTRY(info),
        };
#undef ENTRY
        QList<QPair<QString, QImage>> images;
        for (const Entry &entry : entries) {
            QImage image;
            QVERIFY(image.loadFromData(entry.bytes, int(entry.length), "PNG"));
            // Brings all pictures to one format, because images in different formats compare as
            // unequal even when they look the same.
            image = image.convertToFormat(QImage::Format_ARGB32);
            // Something is drawn: a fair part of the picture is opaque.
            int opaque = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    opaque += qAlpha(image.pixel(x, y)) > 128;
            // At least a twentieth of the area must be opaque. For 16 by 16 that is 256 / 20,
            // rounded up to 13 pixels: 13 * 20 = 260 passes, 12 * 20 = 240 does not.
            QVERIFY2(opaque * 20 >= image.width() * image.height(), entry.name);
            // Compares with the earlier pictures only, and the picture joins the list afterwards,
            // so each pair is looked at once and none is compared with itself.
            for (const auto &other : qAsConst(images))
                QVERIFY2(other.second != image,
                         qPrintable(other.first + " = " + QLatin1String(entry.name)));
            images.append({QLatin1String(entry.name), image});
        }
    }

    void themePicturesFallBackToOurs()
    {
        QPixmap *slot = nullptr;
        // Asks for a name that no theme is expected to have, so the result must be the embedded
        // picture passed along with it.
        QPixmap *picture = EmbeddedImages::themedPicture(slot,
                                                         "no-such-picture-in-any-theme",
                                                         PictureData::homePng,
                                                         PictureData::homePngLength);
        QPixmap ours;
        ours.loadFromData(PictureData::homePng, PictureData::homePngLength, "PNG");
        QCOMPARE(picture->toImage(), ours.toImage());
        // Comes after the comparison, because the picture returned may be the very object held in
        // the slot.
        delete slot;

        // The fallback has been checked by this point; what follows needs a theme that knows this
        // icon and is skipped without one.
        if (!EmbeddedImages::useIconTheme() || !QIcon::hasThemeIcon(QStringLiteral("go-home")))
            QSKIP("no freedesktop icon theme installed");
        // With a theme the picture comes from there, at our size.
        QCOMPARE(homePixmap()->size(), ours.size());
        // Pixels equal to the embedded picture would mean that the fallback was used although a
        // theme is there. Both sides are converted so that a mere difference in format cannot
        // satisfy the check.
        QVERIFY(homePixmap()->toImage().convertToFormat(QImage::Format_ARGB32)
                != ours.toImage().convertToFormat(QImage::Format_ARGB32));
    }
};

QTEST_MAIN(tst_KitLooks)
#include "tst_kitlooks.moc"
