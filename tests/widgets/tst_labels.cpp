/*
 * Checks three label widgets by what they paint and by the sizes, fonts and palettes they report.
 * Many tests grab a label into an image and look for flat marker colours at exact columns. The
 * expected columns are computed from the label's own font metrics, so they do not depend on which
 * font is installed. Tests that count paints show the label first and empty the event queue before
 * they take a baseline.
 */
#include "testregistry.h"
#include "widgets/ambrellabel.h"
#include "widgets/texticonlabel.h"
#include "widgets/titlelabel.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Adds a paint counter to a label class. The inherited constructors let it be built just as Label
// is, and the event is passed on after counting, so the label still draws as usual.
template<typename Label>
class Counting : public Label
{
public:
    using Label::Label;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        Label::paintEvent(event);
    }
};

QPixmap solid(int w, int h, const QColor &color)
{
    QPixmap pixmap(w, h);
    // A new QPixmap has undefined contents, so it must be filled before any pixel is compared.
    pixmap.fill(color);
    return pixmap;
}

// The leftmost column holding a pixel of exactly this colour, or -1.
int firstColumnOf(const QImage &image, QRgb color, int row)
{
    for (int x = 0; x < image.width(); ++x) {
        // The mask drops the alpha byte, so only red, green and blue have to agree. The match is
        // exact: a smoothed edge pixel does not count.
        if ((image.pixel(x, row) & 0xFFFFFF) == (color & 0xFFFFFF))
            return x;
    }
    return -1;
}

} // namespace

class tst_Labels : public QObject
{
    Q_OBJECT

private slots:
    void labelWithoutLookPaintsLikeQLabel()
    {
        QWidget host;
        // Both labels are children of one host and inherit the same palette and font, so the two
        // images compare like with like.
        host.setPalette(QPalette(Qt::white));
        AmbrelLabel label(QStringLiteral("Some text"), &host);
        QLabel reference(QStringLiteral("Some text"), &host);
        label.resize(120, 30);
        reference.resize(120, 30);
        QCOMPARE(label.grab().toImage(), reference.grab().toImage());
    }

    void lookIsPaintedBehindTextInItsTextColour()
    {
        AmbrelLabel label(QStringLiteral("Crash"));
        label.setGradient(AmbrelLinearGradient(48));
        QCOMPARE(label.palette().color(QPalette::WindowText), QColor(Qt::white));
        // The line above reads the current colour group, this one Disabled and another role, so a
        // look that set just one group or role would fail.
        QCOMPARE(label.palette().color(QPalette::Disabled, QPalette::Text), QColor(Qt::white));
        label.resize(200, 30);
        const QImage image = label.grab().toImage();
        // Columns 0 and 199 are the outermost ones of the 200 pixel wide label.
        const QColor leftEdge(image.pixel(0, 2));
        const QColor rightEdge(image.pixel(199, 2));
        QVERIFY(leftEdge.red() > 150 && leftEdge.green() < 20);
        QVERIFY(rightEdge.red() > leftEdge.red()); // dark red to red, left to right
        // Pure red has an HSL lightness of about 127, so a pixel above 200 cannot come from the
        // red background and must belong to the text.
        bool whiteText = false;
        for (int x = 0; x < 100 && !whiteText; ++x) {
            for (int y = 0; y < 30 && !whiteText; ++y)
                whiteText = QColor(image.pixel(x, y)).lightness() > 200;
        }
        QVERIFY(whiteText);
    }

    void lookWithoutTextColourPutsInvalidColourIntoPalette()
    {
        // This gradient brings no text colour, and the label passes that on: the palette roles
        // become invalid instead of keeping their former colours.
        AmbrelLabel label;
        label.setGradient(AmbrelLinearGradient(3));
        QVERIFY(!label.palette().color(QPalette::WindowText).isValid());
        QVERIFY(!label.palette().color(QPalette::Inactive, QPalette::Text).isValid());
        QCOMPARE(label.look.fill, 3);
    }

    void doubleClickAndContextMenuBecomeSignals()
    {
        AmbrelLabel label(QStringLiteral("x"));
        label.resize(50, 20);
        QSignalSpy doubleClicks(&label, &AmbrelLabel::doubleClicked);
        QSignalSpy menus(&label, &AmbrelLabel::contextMenuRequested);
        // This simulates a whole series of presses and releases, of which exactly one signal must
        // come.
        QTest::mouseDClick(&label, Qt::LeftButton);
        QCOMPARE(doubleClicks.count(), 1);

        // The local and global positions differ on purpose, so the check below can tell that the
        // signal carries the global one.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(3, 4), QPoint(103, 204));
        QApplication::sendEvent(&label, &event);
        QVERIFY(event.isAccepted());
        QCOMPARE(menus.count(), 1);
        QCOMPARE(menus.at(0).at(0).toPoint(), QPoint(103, 204));
    }

    void textIconEntriesOutsideTheRangeChangeNothing()
    {
        Counting<TextIconLabel> label;
        label.resize(100, 20);
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        // Paints still pending from showing the label must run before the baseline is taken, or
        // they would be counted as an effect of the setters.
        QCoreApplication::processEvents();
        const int before = label.paints;
        const QSize hint = label.sizeHint();
        // Both indexes lie outside the accepted range. The setters must drop them without
        // scheduling a paint or growing the size hint.
        for (int index : {-1, 20}) {
            label.setText(index, QStringLiteral("x"));
            label.setPixmap(index, solid(8, 8, Qt::red));
            label.setBold(index, true);
        }
        QCoreApplication::processEvents();
        QCOMPARE(label.paints, before);
        QCOMPARE(label.sizeHint(), hint);
    }

    void sameTextOrBoldTwiceRepaintsOnce()
    {
        Counting<TextIconLabel> label;
        label.resize(100, 20);
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        QCoreApplication::processEvents();
        int before = label.paints;
        label.setText(0, QStringLiteral("Hint"));
        // Qt merges pending updates into one paint. Without this call between the two setters, a
        // needless second repaint would go unnoticed.
        QCoreApplication::processEvents();
        label.setText(0, QStringLiteral("Hint"));
        QCoreApplication::processEvents();
        QCOMPARE(label.paints, before + 1);
        before = label.paints;
        label.setBold(0, true);
        QCoreApplication::processEvents();
        label.setBold(0, true);
        QCoreApplication::processEvents();
        QCOMPARE(label.paints, before + 1);
    }

    void emptyTextIconLabelSizeHint()
    {
        TextIconLabel label;
        label.verticalMargin = 3;
        // With no entries the width is the left margin plus 4 and the height twice the vertical
        // margin less 1, so a margin of 3 gives 5.
        QCOMPARE(label.sizeHint(), QSize(label.leftMargin + 4, 2 * 3 - 1));
        QCOMPARE(label.minimumSizeHint(), label.sizeHint());
    }

    void textIconEntryPlacement()
    {
        TextIconLabel label;
        label.spacing = 3;
        const QString text = QStringLiteral("You can");
        label.setPixmap(0, solid(16, 16, QColor(0, 0, 255)));
        label.setText(0, text);
        const int textWidth = QFontMetrics(label.font()).horizontalAdvance(text);
        // The spacing of 3 has no part in this sum, though the painted positions below do include
        // it.
        QCOMPARE(label.sizeHint().width(), 2 + 4 + 16 + textWidth + 2);
        QCOMPARE(label.sizeHint().height(), qMax(16, QFontMetrics(label.font()).height()));

        // The text starts after the picture and the spacing: a second picture entry whose
        // place follows the first text pins the advance (x = 2 + 16 + 3 + width + 2).
        label.setPixmap(1, solid(4, 4, QColor(0, 255, 0)));
        label.resize(300, 20);
        const QImage image = label.grab().toImage();
        // Row 10 is the middle of the 20 pixel high label and crosses even the picture that is 4
        // pixels high.
        QCOMPARE(firstColumnOf(image, qRgb(0, 0, 255), 10), 2);
        QCOMPARE(firstColumnOf(image, qRgb(0, 255, 0), 10), 2 + 16 + 3 + textWidth + 2);
        label.pixmapPosition = 2;
        const QImage right = label.grab().toImage();
        // The second picture leaves its place after the text for the right edge: 300 less its 4
        // pixels and a gap of 5 is column 291.
        QCOMPARE(firstColumnOf(right, qRgb(0, 255, 0), 10), 300 - 4 - 5);
    }

    void titleLabelFontScale_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("points");
        QTest::newRow("unchanged") << 1.0 << 9;
        // The scaled size is cut, not rounded: 9 * 1.3 = 11.7 gives 11, and 9 * 0.8 = 7.2 gives 7.
        QTest::newRow("options page") << 1.3 << 11;
        QTest::newRow("shrunk") << 0.8 << 7;
    }
    void titleLabelFontScale()
    {
        QFETCH(double, scale);
        QFETCH(int, points);
        QWidget parent;
        QFont nine = parent.font();
        nine.setPointSize(9);
        // The parent's font is set before the label is built, so the scale works on a known 9
        // points and not on the platform's default size.
        parent.setFont(nine);
        TitleLabel label(QStringLiteral("Title"), &parent, scale);
        QCOMPARE(label.font().pointSize(), points);
        QCOMPARE(label.text, QStringLiteral("Title"));
    }

    void titleLabelSizeHint()
    {
        TitleLabel label(QStringLiteral("Title"));
        const QFontMetrics fm(label.font());
        QCOMPARE(label.sizeHint(),
                 QSize(6 + fm.horizontalAdvance(QStringLiteral("Title")) + 2, fm.height()));
        label.secondaryText = QStringLiteral("3 options");
        label.showSecondaryText = false; // still counted
        label.pixmap = solid(20, 30, Qt::red);
        label.spacing = 4;
        // The picture adds its width of 20 and the spacing of 4, and each text adds its own width
        // plus 2.
        QCOMPARE(label.sizeHint().width(),
                 6 + 20 + 4 + fm.horizontalAdvance(QStringLiteral("Title")) + 2
                         + fm.horizontalAdvance(QStringLiteral("3 options")) + 2);
        QCOMPARE(label.sizeHint().height(), qMax(30, fm.height()));
    }

    void titleLabelRuleFollowsTheTexts()
    {
        TitleLabel label(QStringLiteral("Title"));
        label.resize(300, 20);
        const QFontMetrics fm(label.font());
        // Until a line colour is set no rule is drawn, so the search finds nothing.
        QCOMPARE(firstColumnOf(label.grab().toImage(), qRgb(0, 200, 0), 10), -1);

        label.setLineColor(QColor(0, 200, 0));
        // x starts at the indent (-1), then the title and one space.
        const int afterTitle = -1 + fm.horizontalAdvance(QStringLiteral("Title"))
                               + fm.horizontalAdvance(QLatin1Char(' '));
        QImage image = label.grab().toImage();
        QCOMPARE(firstColumnOf(image, qRgb(0, 200, 0), 10), afterTitle);
        // The rule stops short of the right edge: of columns 0 to 299, 294 is still coloured and
        // 296 no longer is.
        QCOMPARE(QColor(image.pixel(294, 10)), QColor(0, 200, 0));
        QVERIFY(QColor(image.pixel(296, 10)) != QColor(0, 200, 0));

        label.secondaryText = QStringLiteral("more");
        image = label.grab().toImage();
        // The secondary text pushes the start of the rule right by its own width and two more
        // spaces.
        QCOMPARE(firstColumnOf(image, qRgb(0, 200, 0), 10),
                 afterTitle + fm.horizontalAdvance(QStringLiteral("more"))
                         + fm.horizontalAdvance(QStringLiteral("  ")));
    }
};

QTEST_MAIN(tst_Labels)
#include "tst_labels.moc"
