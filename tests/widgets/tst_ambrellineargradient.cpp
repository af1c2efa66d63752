/*
 * Checks AmbrelLinearGradient as a value and as a painter. A table of kinds, written as short
 * texts, is turned into Qt stops and colours by two parsers and compared with the fields the
 * constructor fills in; later tests cover remaking, copying, moving and the edge mask. The
 * painting tests draw on a transparent image through one helper and read single pixels back. The
 * mask bits are 0x100 for top, 0x200 for bottom, 0x400 for left and 0x800 for right, above a kind
 * number in the low bits.
 */
#include "testregistry.h"
#include "widgets/ambrellineargradient.h"

#include <QPainter>
#include <QTest>

#include <utility>

namespace {

// "0:242,177,177;1:229,106,111" -> stops
QMap<float, QColor> parseStops(const QString &text)
{
    // The map is keyed by position, so the entries may stand in any order in the text, and a
    // repeated position keeps the colour given last.
    QMap<float, QColor> stops;
    // Skipping empty parts lets an empty text give an empty map instead of failing on a missing
    // colon below.
    for (const QString &entry : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList parts = entry.split(QLatin1Char(':'));
        const QStringList rgb = parts.at(1).split(QLatin1Char(','));
        // Positions go through toFloat() because the keys are compared exactly: 0.49 in a row has
        // to become the same float as the 0.49 key in the gradient's own map.
        stops.insert(parts.at(0).toFloat(),
                     QColor(rgb.at(0).toInt(), rgb.at(1).toInt(), rgb.at(2).toInt()));
    }
    return stops;
}

// Turns "r,g,b" into a colour. An empty text gives an invalid QColor, the sign for an unset
// colour; black could not serve for that, since kind 15 has 0,0,0 as a real edge colour.
QColor parseColor(const QString &text)
{
    if (text.isEmpty())
        return QColor();
    const QStringList rgb = text.split(QLatin1Char(','));
    return QColor(rgb.at(0).toInt(), rgb.at(1).toInt(), rgb.at(2).toInt());
}

// Paints the gradient once on a canvas of the given size. The canvas may be larger than rect, so a
// test can also look at pixels that should stay untouched.
QImage paintedImage(const AmbrelLinearGradient &look,
                    const QSize &size,
                    const QRectF &rect,
                    bool vertical,
                    int radius)
{
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels. Filling it makes alpha 0 mean that nothing was painted
    // there.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    look.paintGradient(&painter, rect, vertical, radius);
    return image;
}

} // namespace

class tst_AmbrelLinearGradient : public QObject
{
    Q_OBJECT

private slots:
    // Kinds 26, 58, 59 and 63 are left out here: 26 and 63 have no definition, and 58 and 59 are
    // read as other kinds, which the tests further down check.
    void everyKindHasItsColours_data()
    {
        // edges: "mask" = colour goes to the edges of the mask, "all" = all four whatever the
        // mask, "top" = only the top edge whatever the mask, "" = no edge colour.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("stops");
        QTest::addColumn<QString>("edges");
        QTest::addColumn<QString>("edgeColor");
        QTest::addColumn<QString>("text");
        const struct
        {
            int kind;
            const char *stops, *edges, *edge, *text;
        } rows[] = {
                {1, "0:242,177,177;1:229,106,111", "mask", "167,29,35", "255,255,255"},
                {2, "0:249,204,167;1:244,151,88", "mask", "173,77,13", "32,32,32"},
                {3, "0:255,233,168;1:255,204,83", "mask", "180,128,2", ""},
                {4, "0:255,252,179;1:255,249,89", "mask", "154,149,25", ""},
                {5, "0:196,232,190;1:134,210,126", "mask", "55,126,45", ""},
                {6, "0:185,232,218;1:127,211,183", "mask", "44,126,101", ""},
                {7, "0:216,225,198;1:179,195,142", "mask", "100,116,62", ""},
                {8, "0:183,201,238;1:118,157,218", "mask", "40,81,142", ""},
                {9, "0:202,187,232;1:149,123,210", "mask", "77,49,141", "255,255,255"},
                {10, "0:227,196,210;1:197,135,165", "mask", "129,61,95", "255,255,255"},
                {11, "0:235,233,237;1:199,206,222", "mask", "69,86,119", ""},
                {12, "0:124,137,164;1:75,89,120", "mask", "47,57,77", ""},
                {13, "0:209,209,209;1:168,168,168", "mask", "79,79,79", "0,0,0"},
                {14, "0:128,128,128;1:80,80,80", "mask", "51,51,51", "255,255,255"},
                {15, "0:91,91,91;1:7,7,7", "mask", "0,0,0", "255,255,255"},
                {16, "0:214,36,48;1:170,29,36", "mask", "102,18,23", "255,255,255"},
                {17, "0:240,109,21;1:177,79,13", "mask", "102,46,8", "255,255,255"},
                {18, "0:216,170,64;1:171,123,5", "mask", "102,73,1", ""},
                {19, "0:202,196,0;1:153,148,0", "mask", "122,122,29", ""},
                {20, "0:68,166,57;1:53,121,43", "mask", "44,102,37", "255,255,255"},
                {21, "0:60,176,139;1:46,125,100", "mask", "38,102,82", ""},
                {22, "0:134,154,85;1:95,108,58", "mask", "67,77,41", ""},
                {23, "0:52,103,184;1:42,81,145", "mask", "31,58,102", "255,255,255"},
                {24, "0:105,74,179;1:80,50,143", "mask", "43,27,77", "255,255,255"},
                {25, "0:164,79,121;1:130,55,95", "mask", "77,37,57", "255,255,255"},
                {27, "0:250,251,253;1:235,243,253", "all", "184,214,251", "0,0,0"},
                {28, "0:220,235,252;1:193,219,252", "mask", "125,162,206", "8,33,99"},
                {29, "0:255,255,255", "all", "125,162,206", "0,0,0"},
                {30, "0:239,243,249;1:185,214,252", "mask", "125,162,206", "0,0,0"},
                {31, "0:255,255,255", "mask", "192,192,192", "64,64,64"},
                {32, "0:240,240,240", "mask", "224,224,224", "96,96,96"},
                {33, "0:232,232,232", "mask", "224,224,224", "96,96,96"},
                {34, "0:80,80,80", "mask", "88,88,88", "160,160,160"},
                {35, "0:110,202,98", "", "", "255,255,255"},
                {36, "1:255,211,74", "", "", "0,0,0"},
                {37, "0:173,0,0", "", "", "255,255,255"},
                {38, "0:51,153,255", "", "", "255,255,255"},
                {39, "0:255,255,255", "mask", "173,0,0", "173,0,0"},
                {40, "0:255,245,204;1:255,218,117", "top", "255,218,117", "0,0,0"},
                {41, "0:227,237,255", "", "", "0,0,0"},
                {42, "0:23,119,21;1:64,177,60", "", "", "255,255,255"},
                {43, "0:242,177,0;1:254,205,72", "", "", "0,0,0"},
                {44, "0:172,0,0;1:221,0,0", "", "", "255,255,255"},
                {45, "0:168,168,168;1:209,209,209", "", "", "0,0,0"},
                {46, "0:8,65,115;1:24,121,156", "", "", "255,255,255"},
                {47, "0:247,178,0;1:255,211,74", "", "", "0,0,0"},
                {48, "0:173,0,0;1:235,2,0", "", "", "255,255,255"},
                {49, "0:226,246,252;1:184,200,217", "mask", "101,147,207", ""},
                {50, "0:93,148,213;1:25,86,173", "mask", "69,128,200", "255,255,255"},
                {51, "0:245,245,245;1:214,214,214", "mask", "189,189,189", ""},
                {52, "0:138,176,228;0.49:156,204,239;0.5:90,174,230;1:130,222,249", "", "", ""},
                {53, "0:249,252,253;1:211,219,233", "mask", "158,182,206", ""},
                {54,
                 "0:197,255,194;0.4:142,220,152;0.41:34,207,29;1:40,200,35",
                 "",
                 "",
                 "255,255,255"},
                {55, "0:255,197,194;0.4:249,160,131;0.41:228,23,7;1:247,31,15", "", "", ""},
                {56, "0:206,221,240;0.4:146,188,237;0.41:84,156,230;1:174,219,250", "", "", ""},
                {57, "0:240,240,240;0.4:209,209,209;0.41:189,181,189;1:229,229,229", "", "", ""},
                {60, "0:175,252,165;1:175,252,165", "", "", "255,255,255"},
                {61, "0:255,229,229;1:255,229,229", "", "", ""},
                {62, "0:135,206,235", "", "", "255,255,255"},
        };
        for (const auto &row : rows) {
            QTest::addRow("kind %d", row.kind)
                    << row.kind << QString::fromLatin1(row.stops) << QString::fromLatin1(row.edges)
                    << QString::fromLatin1(row.edge) << QString::fromLatin1(row.text);
        }
    }
    // Builds the kind twice, first bare and then with two mask bits, so that edges fixed by the
    // kind can be told from edges the mask asks for.
    void everyKindHasItsColours()
    {
        QFETCH(int, kind);
        QFETCH(QString, stops);
        QFETCH(QString, edges);
        QFETCH(QString, edgeColor);
        QFETCH(QString, text);
        const QColor edge = parseColor(edgeColor);
        const QColor none;

        const AmbrelLinearGradient plain(kind);
        QCOMPARE(plain.fill, kind);
        QCOMPARE(plain.stops, parseStops(stops));
        QCOMPARE(plain.textColor, parseColor(text));
        const bool fixedAll = edges == QLatin1String("all");
        const bool fixedTop = edges == QLatin1String("top");
        // The || binds tighter than the ?:, so either flag brings the edge colour. For kind 40
        // that means 255,218,117 on top and three invalid edges; for kind 27 it means 184,214,251
        // on all four.
        QCOMPARE(plain.top, fixedAll || fixedTop ? edge : none);
        QCOMPARE(plain.bottom, fixedAll ? edge : none);
        QCOMPARE(plain.left, fixedAll ? edge : none);
        QCOMPARE(plain.right, fixedAll ? edge : none);

        // Top and left only: the mask decides edge by edge.
        const AmbrelLinearGradient masked(kind | 0x500);
        QCOMPARE(masked.fill, kind | 0x500);
        const bool maskKind = edges == QLatin1String("mask");
        // With 0x500 the bits for top and left are set. Kind 1 then has 167,29,35 on those two and
        // nothing at the bottom and right, while kind 40 still has just its top edge.
        QCOMPARE(masked.top, maskKind || fixedAll || fixedTop ? edge : none);
        QCOMPARE(masked.left, maskKind || fixedAll ? edge : none);
        QCOMPARE(masked.bottom, fixedAll ? edge : none);
        QCOMPARE(masked.right, fixedAll ? edge : none);
        QCOMPARE(masked.stops, plain.stops);
    }

    void undefinedKindsHaveNoStops_data()
    {
        QTest::addColumn<int>("value");
        QTest::newRow("empty") << 0;
        QTest::newRow("26") << 26;
        QTest::newRow("63") << 63;
        // 0xFFF is 0xF00, all four edge bits, on top of kind 63.
        QTest::newRow("255 with edges") << 0xFFF;
    }
    void undefinedKindsHaveNoStops()
    {
        QFETCH(int, value);
        const AmbrelLinearGradient look(value);
        QCOMPARE(look.fill, value);
        QVERIFY(look.stops.isEmpty());
        QVERIFY(!look.textColor.isValid());
        QVERIFY(!look.top.isValid() && !look.left.isValid());
    }

    void rowProgressKindsReadAsTheirBars_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("fill");
        QTest::newRow("58") << 58 << 54;
        // 0xF3A is 0xF00 plus 58, so this row asks for all four edges as well.
        QTest::newRow("58 with edges") << 0xF3A << 54;
        QTest::newRow("59") << 59 << 57;
    }
    void rowProgressKindsReadAsTheirBars()
    {
        QFETCH(int, value);
        QFETCH(int, fill);
        const AmbrelLinearGradient look(value);
        // The fill becomes the other kind's number and the mask is gone from it: 0xF3A reads back
        // as 54, not as 0xF36.
        QCOMPARE(look.fill, fill);
        QCOMPARE(look.stops, AmbrelLinearGradient(fill).stops);
        QVERIFY(!look.top.isValid() && !look.bottom.isValid());
        QVERIFY(!look.left.isValid() && !look.right.isValid());
    }

    // Kind 1 with all four edges is remade as kind 35, which defines no edge colours. The stops
    // are replaced, but the four edges stay at kind 1's 167,29,35.
    void remakingKeepsColoursTheNewKindDoesNotSet()
    {
        AmbrelLinearGradient look(0xF01);
        look.setGradient(35);
        QCOMPARE(look.fill, 35);
        QCOMPARE(look.stops.size(), 1);
        QCOMPARE(look.stops.value(0.0f), QColor(110, 202, 98));
        QCOMPARE(look.textColor, QColor(Qt::white));
        for (const QColor &edge : {look.top, look.bottom, look.left, look.right})
            QCOMPARE(edge, QColor(167, 29, 35));
    }

    void stopsAreSharedUntilChanged()
    {
        AmbrelLinearGradient look;
        look.setColorAt(0.5f, Qt::red);
        // The copy is taken between the two writes, so the second write must detach look's map and
        // leave the copy with red.
        const AmbrelLinearGradient copy = look;
        look.setColorAt(0.5f, Qt::blue);
        QCOMPARE(look.stops.size(), 1);
        QCOMPARE(look.stops.value(0.5f), QColor(Qt::blue));
        QCOMPARE(copy.stops.value(0.5f), QColor(Qt::red));
    }

    void moveAssignmentExchangesStops()
    {
        AmbrelLinearGradient source(0xF10);
        // These copies keep references to both stop maps, so that the checks after the move can
        // tell which object holds which map.
        const AmbrelLinearGradient sourceCopy = source;
        AmbrelLinearGradient target(48);
        const AmbrelLinearGradient targetCopy = target;

        target = std::move(source);
        QCOMPARE(target.fill, 0xF10);
        QCOMPARE(target.left, QColor(102, 18, 23));
        QCOMPARE(target.right, QColor(102, 18, 23));
        QCOMPARE(target.top, QColor(102, 18, 23));
        QCOMPARE(target.bottom, QColor(102, 18, 23));
        QCOMPARE(target.textColor, QColor(255, 255, 255));
        // The stop maps change hands without being copied.
        QVERIFY(target.stops.isSharedWith(sourceCopy.stops));
        // The source ends up with the target's former map, which shows an exchange and not a plain
        // handover that would leave it empty.
        QVERIFY(source.stops.isSharedWith(targetCopy.stops));
        // Kind and colours were copied, so the source still reads as before.
        QCOMPARE(source.fill, 0xF10);
        QCOMPARE(source.left, QColor(102, 18, 23));
    }

    void setColorsFollowsTheMaskOnly()
    {
        AmbrelLinearGradient look;
        // 0x200 and 0x800 name bottom and right. The low bits 0x3F are where a kind would stand
        // and must have no effect.
        look.setColors(0x200 | 0x800 | 0x3F, Qt::green);
        QVERIFY(!look.top.isValid());
        QVERIFY(!look.left.isValid());
        QCOMPARE(look.bottom, QColor(Qt::green));
        QCOMPARE(look.right, QColor(Qt::green));
    }

    void squarePaintingDrawsEdgesOnTheOuterBoundary()
    {
        AmbrelLinearGradient look(37);    // one dark red stop, no edges
        look.setColors(0x100, Qt::blue);  // top
        look.setColors(0x400, Qt::green); // left
        // The rectangle covers 0.5 to 30.5 across and 0.5 to 10.5 down, and the edge lines are
        // expected in pixel row 0 and pixel column 0.
        const QImage image = paintedImage(look, QSize(40, 20), QRectF(0.5, 0.5, 30, 10), false, 0);
        QCOMPARE(QColor(image.pixel(15, 0)).name(), QColor(Qt::blue).name());
        QCOMPARE(QColor(image.pixel(0, 6)).name(), QColor(Qt::green).name());
        QCOMPARE(QColor(image.pixel(15, 6)).name(), QColor(173, 0, 0).name());
        // No bottom or right line: the fill ends there.
        QCOMPARE(QColor(image.pixel(15, 9)).name(), QColor(173, 0, 0).name());
        QCOMPARE(QColor(image.pixel(29, 6)).name(), QColor(173, 0, 0).name());
        QCOMPARE(qAlpha(image.pixel(35, 6)), 0);
    }

    void gradientRunsAlongTheChosenDirection()
    {
        // Kind 48 goes from red 173 to red 235, so a rising red value shows the direction.
        const AmbrelLinearGradient look(48);
        const QImage across = paintedImage(look, QSize(100, 10), QRectF(0, 0, 100, 10), false, 0);
        QVERIFY(qRed(across.pixel(2, 5)) < qRed(across.pixel(97, 5)));
        QCOMPARE(qRed(across.pixel(50, 1)), qRed(across.pixel(50, 8)));
        const QImage down = paintedImage(look, QSize(10, 100), QRectF(0, 0, 10, 100), true, 0);
        QVERIFY(qRed(down.pixel(5, 2)) < qRed(down.pixel(5, 97)));
    }

    void roundedOutlineOnlyWhenAllEdgesMatch_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("outlined");
        QTest::newRow("all four edges") << 0xF10 << true;
        // 0x310 is 0x100 plus 0x200 on kind 16, which leaves left and right without a colour.
        QTest::newRow("top and bottom") << 0x310 << false;
        QTest::newRow("no edges") << 16 << false;
    }
    void roundedOutlineOnlyWhenAllEdgesMatch()
    {
        QFETCH(int, value);
        QFETCH(bool, outlined);
        AmbrelLinearGradient look(value);
        // A bright fill so that the dark outline shows against it.
        look.stops.clear();
        look.setColorAt(0, Qt::white);
        // The rectangle spans 4 to 36 in both directions, so row 20 is halfway down the left side,
        // well away from corners of radius 8.
        const QImage image = paintedImage(look, QSize(40, 40), QRectF(4, 4, 32, 32), true, 8);
        // Mid-point of the left side: on the outline's path.
        const QColor edge(image.pixel(4, 20));
        // Kind 16's edge has red 102 and the fill has 255. The limit of 250 also accepts an
        // outline that is partly blended with the white.
        QCOMPARE(edge.red() < 250, outlined);
        QCOMPARE(qAlpha(image.pixel(1, 1)), 0);
    }

    // The pointers are compared, not the pictures: a second request for kind 16 must return the
    // same pixmap object, so a caller must not delete it.
    void flagPicturesArePaintedOncePerKind()
    {
        QPixmap *first = flagPixmap(16);
        QVERIFY(first);
        QCOMPARE(flagPixmap(16), first);
        QCOMPARE(first->size(), QSize(16, 16));
        const QImage image = first->toImage();
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0); // rounded corner
        QCOMPARE(QColor(image.pixel(8, 1)).red() > 150, true);
        QVERIFY(flagPixmap(5) != first);
    }
};

// A QPixmap needs a running GUI application, so the flag test depends on the main supplied here.
QTEST_MAIN(tst_AmbrelLinearGradient)
#include "tst_ambrellineargradient.moc"
