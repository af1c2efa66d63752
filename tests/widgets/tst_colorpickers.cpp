/*
 * Checks the colour choosers: a strip of named fills, a grid of standard colours and a tool button
 * whose menu contains such a grid. Names are checked against their numeric kinds, and colours
 * against the swatch that is checked and the signals that are sent. Clicks are followed from a
 * swatch or strip button through the signals to the closing of the popup around it. The helpers
 * find buttons by child order or by text, so the indexes used in the tests depend on the order of
 * the standard colours.
 */
#include "compat/q3mainwindow.h"
#include "compat/q3popupmenu.h"
#include "testregistry.h"
#include "widgets/colorgrid.h"
#include "widgets/colortoolbutton.h"
#include "widgets/palettestrip.h"
#include "widgets/staticcolortoolbutton.h"

#include <QBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWidgetAction>

namespace {

// Swatches come in the order in which they were added to the grid, which the tests rely on when
// they pick one by index.
QList<StaticColorToolButton *> swatches(QWidget *grid)
{
    return grid->findChildren<StaticColorToolButton *>(QString(), Qt::FindDirectChildrenOnly);
}

// Returns a list, not a single swatch, so that tests can tell none, one and several checked
// swatches apart.
QList<StaticColorToolButton *> checkedSwatches(QWidget *grid)
{
    QList<StaticColorToolButton *> checked;
    for (StaticColorToolButton *swatch : swatches(grid))
        if (swatch->isChecked())
            checked.append(swatch);
    return checked;
}

// Searches nested children too and returns null when no button has the text; paletteStripRows()
// uses that to check that a button is absent.
QToolButton *stripButton(PaletteStrip &strip, const QString &text)
{
    for (QToolButton *button : strip.findChildren<QToolButton *>())
        if (button->text() == text)
            return button;
    return nullptr;
}

} // namespace

// Qt Test runs the slots in the order of declaration, so colorForNameWithoutAStrip() must stay the
// first test here.
class TestColorPickers : public QObject
{
    Q_OBJECT

private slots:
    // Runs first: no name list has been asked for yet.
    void colorForNameWithoutAStrip_data();
    void colorForNameWithoutAStrip();
    void paletteNameLists();
    void gridHoldsTheStandardColours();
    void gridChecksTheMatchingSwatch();
    void swatchInAPopupReportsAndCloses();
    void automaticEntryReportsInvalidColour();
    void settingTheSameColourIsSilent();
    void toolTipInsideAMainWindow();
    void arrowPartOfTheButton();
    void paletteStripRows_data();
    void paletteStripRows();
    void paletteStripReportsChoice_data();
    void paletteStripReportsChoice();
};

void TestColorPickers::colorForNameWithoutAStrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    // The kind is the name's position in paletteNames() counted from one, so "Dark Blue" stands at
    // index 22. Zero means that no name matched.
    QTest::newRow("dark blue") << "Dark Blue" << 23;
    QTest::newRow("red") << "Red" << 1;
    QTest::newRow("charcoal") << "Charcoal" << 15;
    QTest::newRow("dark maroon") << "Dark Maroon" << 25;
    QTest::newRow("case matters") << "dark blue" << 0;
    // "Clear" is a button of the strip but not a palette name, so it gives the same 0 as an
    // unknown name.
    QTest::newRow("clear") << "Clear" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestColorPickers::colorForNameWithoutAStrip()
{
    QFETCH(QString, name);
    QFETCH(int, kind);
    QCOMPARE(PaletteStrip::colorForName(name), kind);
}

void TestColorPickers::paletteNameLists()
{
    const QStringList all = PaletteStrip::paletteNames();
    QCOMPARE(all.size(), 25);
    // Walks the whole list to prove that names and kinds agree: index 0, "Red", must give 1 and
    // index 24, "Dark Maroon", must give 25.
    for (int i = 0; i < all.size(); ++i)
        QCOMPARE(PaletteStrip::colorForName(all.at(i)), i + 1);
    const QStringList reduced = PaletteStrip::reducedPaletteNames();
    QCOMPARE(reduced.size(), 20);
    // Indexes 9 and 10 are the last name of the first ten and the first of the second ten, where
    // the strip of style 1 breaks its rows.
    QCOMPARE(reduced.at(9), QStringLiteral("Maroon"));
    QCOMPARE(reduced.at(10), QStringLiteral("Dark Red"));
    QVERIFY(!reduced.contains(QStringLiteral("Gray")));
}

void TestColorPickers::gridHoldsTheStandardColours()
{
    ColorGrid grid;
    const auto buttons = swatches(&grid);
    // Forty swatches at eight to a row make five full rows.
    QCOMPARE(buttons.size(), 40);
    QCOMPARE(buttons.first()->color(), QColor(0, 0, 0));
    QCOMPARE(buttons.at(1)->toolTip(), QStringLiteral("#993300"));
    QCOMPARE(buttons.at(1)->text(), QStringLiteral("#993300"));
    QCOMPARE(buttons.last()->color(), QColor(255, 255, 255));
    QCOMPARE(ColorGrid::standardColors().at(21).name, "Light Blue");
    // Eight to a row: the ninth swatch starts the second row.
    QTRY_COMPARE(grid.gridLayout()->indexOf(buttons.at(8)), 8);
    // getItemPosition() reports through these pointers. Row and column start at -1, so values left
    // untouched cannot pass the checks.
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    grid.gridLayout()->getItemPosition(8, &row, &column, &rowSpan, &columnSpan);
    QCOMPARE(row, 1);
    QCOMPARE(column, 0);
    QCOMPARE(buttons.first()->sizeHint(), QSize(18, 18));
}

void TestColorPickers::gridChecksTheMatchingSwatch()
{
    ColorGrid grid;
    QSignalSpy spy(&grid, &ColorGrid::colorChanged);
    grid.setColor(QColor(255, 0, 0));
    const auto checked = checkedSwatches(&grid);
    QCOMPARE(checked.size(), 1);
    QCOMPARE(checked.first()->color(), QColor(255, 0, 0));
    QCOMPARE(spy.count(), 1);

    // No swatch has this colour, so the earlier one must be unchecked, yet the change is still
    // reported with the exact colour.
    grid.setColor(QColor(1, 2, 3));
    QVERIFY(checkedSwatches(&grid).isEmpty());
    QCOMPARE(spy.last().first().value<QColor>(), QColor(1, 2, 3));
}

void TestColorPickers::swatchInAPopupReportsAndCloses()
{
    Q3PopupMenu menu;
    auto *grid = new ColorGrid(&menu);
    // The grid is made as a child of the menu and no action is added here, so the menu is given
    // its size by hand.
    menu.resize(200, 150);
    menu.show();
    QTRY_VERIFY(grid->isVisible());

    // Index 13 is the sixth swatch of the second row, since 13 is 8 + 5; the signal below shows
    // that it is pure blue.
    StaticColorToolButton *blue = swatches(grid).at(13);
    QSignalSpy swatchSpy(blue, &StaticColorToolButton::colorChanged);
    QSignalSpy gridSpy(grid, &ColorGrid::colorChanged);
    // One click must give exactly one signal from the swatch and one from the grid around it; a
    // second from either would mean the choice was reported twice.
    QTest::mouseClick(blue, Qt::LeftButton);
    QCOMPARE(swatchSpy.count(), 1);
    QCOMPARE(gridSpy.count(), 1);
    QCOMPARE(gridSpy.first().first().value<QColor>(), QColor(0, 0, 255));
    QTRY_VERIFY(!menu.isVisible());
    QCOMPARE(checkedSwatches(grid), QList<StaticColorToolButton *>{blue});
}

void TestColorPickers::automaticEntryReportsInvalidColour()
{
    ColorToolButton button;
    // The grid does not exist until the menu is about to open for the first time.
    QVERIFY(!button.grid());
    // Set before there is a grid, so the matching swatch has to be checked while the menu is being
    // built.
    button.setColor(QColor(0, 128, 0));
    // Called directly, which builds the menu's contents without opening a popup.
    button.menuAboutToShow();
    QVERIFY(button.grid());
    QVERIFY(button.automaticButton());
    QCOMPARE(checkedSwatches(button.grid()).size(), 1);
    QVERIFY(!button.automaticButton()->isChecked());
    // The menu holds the grid, "Automatic", a separator and "More Colors...".
    const auto actions = button.colorMenu()->actions();
    // A failed QCOMPARE leaves the function, so this count also protects the access to the fourth
    // action and its cast below.
    QCOMPARE(actions.size(), 4);
    QVERIFY(actions.at(2)->isSeparator());
    auto *more = qobject_cast<QToolButton *>(
            static_cast<QWidgetAction *>(actions.at(3))->defaultWidget());
    QVERIFY(more);
    QCOMPARE(more->text(), QStringLiteral("More Colors..."));
    QCOMPARE(button.automaticButton()->text(), QStringLiteral("Automatic"));

    // Opening again adds nothing.
    button.menuAboutToShow();
    QCOMPARE(button.colorMenu()->actions().size(), 4);

    QSignalSpy spy(&button, &ColorToolButton::colorChanged);
    QTest::mouseClick(button.automaticButton(), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    // "Automatic" is reported as an invalid QColor, and the button then keeps that invalid colour
    // as its own.
    QVERIFY(!spy.first().first().value<QColor>().isValid());
    QVERIFY(!button.color().isValid());
    QVERIFY(button.automaticButton()->isChecked());
    QVERIFY(checkedSwatches(button.grid()).isEmpty());

    // A grid swatch becomes the button's colour and unchecks "Automatic".
    QTest::mouseClick(swatches(button.grid()).at(16), Qt::LeftButton);
    QCOMPARE(button.color(), QColor(255, 0, 0));
    // Two in total: one for "Automatic" and one for the swatch.
    QCOMPARE(spy.count(), 2);
    QVERIFY(!button.automaticButton()->isChecked());
}

void TestColorPickers::settingTheSameColourIsSilent()
{
    ColorToolButton button;
    button.setColor(QColor(10, 20, 30));
    // Created after the first setColor(), so that change is not counted.
    QSignalSpy spy(&button, &ColorToolButton::colorChanged);
    button.setColor(QColor(10, 20, 30));
    QCOMPARE(spy.count(), 0);
    // A difference of one in the blue part alone is enough to count as a new colour.
    button.setColor(QColor(10, 20, 31));
    QCOMPARE(spy.count(), 1);
}

void TestColorPickers::toolTipInsideAMainWindow()
{
    Q3MainWindow main;
    // Being inside a main window is what gives the button a tool tip, made of its text and the
    // colour's hex name. The second button has the same text and colour but no such parent, and
    // its tool tip stays empty.
    auto *inside = new ColorToolButton(&main);
    inside->setText(QStringLiteral("Fill"));
    inside->setColor(QColor(255, 0, 0));
    QCOMPARE(inside->toolTip(), QStringLiteral("Fill (#ff0000)"));

    ColorToolButton outside;
    outside.setText(QStringLiteral("Fill"));
    outside.setColor(QColor(255, 0, 0));
    QVERIFY(outside.toolTip().isEmpty());
}

void TestColorPickers::arrowPartOfTheButton()
{
    ColorToolButton button;
    button.resize(40, 24);
    // The arrow takes the rightmost 9 of 40 pixels and the button part the remaining 31, so the
    // two rectangles meet without gap or overlap.
    QCOMPARE(button.dropdownRect(), QRect(31, 0, 9, 24));
    QCOMPARE(button.buttonRect(), QRect(0, 0, 31, 24));
    // In this mode there is no separate arrow part, so the button part covers all 40 pixels.
    button.setPopupMode(QToolButton::DelayedPopup);
    QVERIFY(button.dropdownRect().isNull());
    QCOMPARE(button.buttonRect(), QRect(0, 0, 40, 24));
}

void TestColorPickers::paletteStripRows_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("withClear");
    QTest::addColumn<QList<int>>("rows");
    // The twenty reduced names fill two rows of ten, and "Clear" gets a row to itself.
    QTest::newRow("style 1 with clear") << 1 << true << QList<int>{10, 10, 1};
    QTest::newRow("style 1") << 1 << false << QList<int>{10, 10};
    // All 25 names are used here, in five rows of five.
    QTest::newRow("style 0") << 0 << false << QList<int>{5, 5, 5, 5, 5};
    QTest::newRow("style 2 with clear") << 2 << true << QList<int>{5, 5, 5, 5, 5, 1};
}

void TestColorPickers::paletteStripRows()
{
    QFETCH(int, style);
    QFETCH(bool, withClear);
    QFETCH(QList<int>, rows);
    PaletteStrip strip(nullptr, "palette", style, withClear);
    QList<int> counts;
    // Each item of rowsLayout is itself a layout, and its item count is the number of buttons in
    // that row.
    for (int i = 0; i < strip.rowsLayout->count(); ++i)
        counts.append(strip.rowsLayout->itemAt(i)->layout()->count());
    QCOMPARE(counts, rows);

    auto *first = qobject_cast<QToolButton *>(
            strip.rowsLayout->itemAt(0)->layout()->itemAt(0)->widget());
    QVERIFY(first);
    QCOMPARE(first->text(), QStringLiteral("Red"));
    QCOMPARE(first->toolTip(), QStringLiteral("Red"));
    // Only the icon is drawn, but the text stays set on the button, which is what stripButton()
    // searches by.
    QCOMPARE(first->toolButtonStyle(), Qt::ToolButtonIconOnly);
    QVERIFY(!first->icon().isNull());
    // "Charcoal" is missing from the strip of style 1, which offers fewer names.
    QCOMPARE(stripButton(strip, QStringLiteral("Charcoal")) != nullptr, style != 1);
    QCOMPARE(stripButton(strip, QStringLiteral("Clear")) != nullptr, withClear);
}

void TestColorPickers::paletteStripReportsChoice_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::newRow("clear") << "Clear" << 0;
    QTest::newRow("dark blue") << "Dark Blue" << 23;
    QTest::newRow("red") << "Red" << 1;
}

void TestColorPickers::paletteStripReportsChoice()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    Q3PopupMenu menu;
    // Has no parent at first; the action takes ownership in setDefaultWidget(), and the menu owns
    // the action.
    auto *strip = new PaletteStrip(nullptr, "palette", 1, true);
    auto *action = new QWidgetAction(&menu);
    action->setDefaultWidget(strip);
    // The cast makes the lookup of addAction() start in QMenu instead of Q3PopupMenu.
    static_cast<QMenu &>(menu).addAction(action);
    menu.popup(QPoint(10, 10));
    QTRY_VERIFY(menu.isVisible());
    QTest::qWait(20);

    QList<int> kinds;
    QStringList names;
    // The strip has two signals named selected, one with the kind and one with the name, so
    // QOverload has to say which one is meant.
    connect(strip,
            QOverload<AmbrelLinearGradient::Fill>::of(&PaletteStrip::selected),
            this,
            [&](AmbrelLinearGradient::Fill fill) { kinds.append(fill); });
    connect(strip,
            QOverload<const QString &>::of(&PaletteStrip::selected),
            this,
            [&](const QString &name) {
                // On failure QCOMPARE only leaves this lambda; the name is then not appended, so
                // the comparison of names below fails as well.
                QCOMPARE(kinds.size(), 1); // the kind comes first
                names.append(name);
            });
    QToolButton *button = stripButton(*strip, text);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    // Comparing whole lists also proves that each signal came exactly once; "Clear" must report
    // kind 0 along with its own text.
    QCOMPARE(kinds, QList<int>{kind});
    QCOMPARE(names, QStringList{text});
    QTRY_VERIFY(!menu.isVisible());
}

// Provides the QApplication that the widgets need before any of them is created.
QTEST_MAIN(TestColorPickers)
#include "tst_colorpickers.moc"
