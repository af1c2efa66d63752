/*
 * Checks text and pixmap helpers: shortened paths, sizes with units, grouped numbers, elided text,
 * overlays and text badges. The path and number formatters run from tables of inputs and exact
 * results, while the elision and badge tests measure with the application font and so do not
 * depend on one particular font. The pixmap tests turn results into images and sample chosen
 * pixels. The tests share no state, so they can run alone or in any order.
 */
#include "testregistry.h"
#include "widgets/textformatting.h"

#include <QTest>

#include <climits>

class tst_TextFormatting : public QObject
{
    Q_OBJECT

private slots:
    void abbreviatePath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fits") << "/home/ann/board/main.c" << 0 << 40 << "/home/ann/board/main.c";
        QTest::newRow("backslashes become slashes")
                << "src\\board\\main.c" << 0 << 40 << "src/board/main.c";
        // The result is exactly 30 characters, so the limit is inclusive. Keeping "/Projects" as
        // well would make it 39.
        QTest::newRow("drops leading directories") << "/home/ann/Projects/Board/firmware/src/main.c"
                                                   << 0 << 30 << "/.../Board/firmware/src/main.c";
        // The drive and its slash survive as the root. The result has 26 characters, and "/Board"
        // would bring it to 32.
        QTest::newRow("drive root kept") << "D:/Projects/Board/firmware/src/main.c" << 0 << 30
                                         << "D:/.../firmware/src/main.c";
        // Without a slash after the colon, "D:" is not a root and is dropped with the first
        // directory.
        QTest::newRow("letter and colon, no drive") << "D:Projects/Board/firmware/src/main.c" << 0
                                                    << 30 << ".../Board/firmware/src/main.c";
        QTest::newRow("server prefix kept") << "//server/share/projects/board/firmware/main.c" << 0
                                            << 30 << "//server/.../firmware/main.c";
        // The file name is never cut, even when it alone exceeds the limit.
        QTest::newRow("name longer than limit")
                << "/tmp/a_really_long_file_name.c" << 0 << 10 << "a_really_long_file_name.c";
        QTest::newRow("only root and name fit")
                << "/home/ann/projects/abcdefgh.c" << 0 << 15 << "/.../abcdefgh.c";
        // Root, dots and name would take 5 + 12 = 17 characters, over the limit of 15, so the name
        // stands alone. The row above needs 5 + 10 = 15 and just fits.
        QTest::newRow("root dots and name too long")
                << "/home/ann/projects/abcdefghij.c" << 0 << 15 << "abcdefghij.c";
        QTest::newRow("relative path")
                << "one/two/three/four/five.c" << 0 << 20 << ".../four/five.c";
        QTest::newRow("name first") << "/home/ann/board/main.c" << 1 << 30
                                    << QString::fromUtf8("main.c \u2014 /home/ann/board");
        // The result is 28 characters for a limit of 26, so in this mode the limit does not bound
        // the whole string.
        QTest::newRow("name first, shortened")
                << "/home/ann/Projects/Board/firmware/main.c" << 1 << 26
                << QString::fromUtf8("main.c \u2014 /.../Board/firmware");
        // When the name uses up the limit, the last directory is still shown, without root or
        // dots.
        QTest::newRow("name first, name too long")
                << "/home/ann/board/a_long_file_name.c" << 1 << 10
                << QString::fromUtf8("a_long_file_name.c \u2014 board");
    }
    void abbreviatePath()
    {
        QFETCH(QString, path);
        QFETCH(int, mode);
        QFETCH(int, max);
        QFETCH(QString, expected);
        // The leading :: is needed because this slot has the same name as the function under test
        // and would otherwise hide it. The other formatter tests do the same.
        QCOMPARE(::abbreviatePath(path, mode, max), expected);
    }

    void formatWithUnit_data()
    {
        QTest::addColumn<quint32>("value");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("spaced");
        QTest::addColumn<QString>("expected");
        // The values are written with a u suffix because Qt Test compares the type of each cell
        // with its column, here quint32.
        QTest::newRow("zero") << 0u << 0 << true << "0 kB";
        QTest::newRow("zero unspaced") << 0u << 2 << false << "0kiB";
        QTest::newRow("one byte") << 1u << 0 << true << "1 kB";
        QTest::newRow("999") << 999u << 0 << true << "1 kB";
        QTest::newRow("exactly 1000") << 1000u << 0 << true << "1 kB";
        // Sizes round up to the next whole unit: 1000 bytes are 1 kB, and one byte more gives 2.
        QTest::newRow("1001") << 1001u << 0 << true << "2 kB";
        QTest::newRow("exactly 1024 binary") << 1024u << 1 << true << "1 KB";
        QTest::newRow("1025 binary") << 1025u << 1 << true << "2 KB";
        // Kinds 1 and 2 divide by 1024 and differ in the prefix, K or ki. 2500 / 1024 is about 2.4
        // and rounds up to 3.
        QTest::newRow("2500 binary") << 2500u << 1 << true << "3 KB";
        QTest::newRow("ki unspaced") << 2048u << 2 << false << "2kiB";
        QTest::newRow("grouped") << 1234567890u << 0 << true << "1,234,568 kB";
        // Adding 1023 before the division would wrap around in 32 bits here, so this row guards
        // the rounding at the top of the range.
        QTest::newRow("largest") << 0xFFFFFFFFu << 1 << true << "4,194,304 KB";
    }
    void formatWithUnit()
    {
        QFETCH(quint32, value);
        QFETCH(int, kind);
        QFETCH(bool, spaced);
        QFETCH(QString, expected);
        QCOMPARE(::formatWithUnit(value, kind, QStringLiteral("B"), spaced), expected);
    }

    void formatThousands_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<bool>("sign");
        QTest::addColumn<QString>("expected");
        QTest::newRow("999") << qint64(999) << false << "999";
        QTest::newRow("1000") << qint64(1000) << false << "1,000";
        QTest::newRow("million") << qint64(1000000) << false << "1,000,000";
        QTest::newRow("inner zeros") << qint64(1002003) << false << "1,002,003";
        QTest::newRow("signed positive") << qint64(1234567) << true << "+1,234,567";
        QTest::newRow("signed negative small") << qint64(-5) << true << "-5";
        QTest::newRow("signed negative large") << qint64(-1234) << true << "-1,234";
        // Zero gets no plus sign, even when a sign is asked for.
        QTest::newRow("signed zero") << qint64(0) << true << "0";
        QTest::newRow("negative unsigned: no grouping") << qint64(-1234) << false << "-1234";
        // The magnitude of INT_MIN does not fit in an int, so negating it in 32 bits would
        // overflow.
        QTest::newRow("smallest int") << qint64(INT_MIN) << true << "-2,147,483,648";
    }
    void formatThousands()
    {
        QFETCH(qint64, value);
        QFETCH(bool, sign);
        QFETCH(QString, expected);
        QCOMPARE(::formatThousands(value, sign), expected);
    }

    void elideText()
    {
        const QFontMetrics fm(QApplication::font());
        const QString text = QStringLiteral("A fairly long line of text for eliding");
        // A text that fits exactly comes back unchanged. With no width or a negative one the
        // result is a null string.
        QCOMPARE(::elideText(text, fm, fm.horizontalAdvance(text)), text);
        QVERIFY(::elideText(text, fm, 0).isNull());
        QVERIFY(::elideText(text, fm, -3).isNull());

        const int width = fm.horizontalAdvance(text) / 2;
        const QString half = ::elideText(text, fm, width);
        QVERIFY(half.endsWith(QLatin1String("...")));
        QVERIFY(fm.horizontalAdvance(half) <= width);
        QVERIFY(text.startsWith(half.chopped(3)));
        // One more character would not fit: the cut is as long as it can be.
        const QString longer = text.left(half.size() - 3 + 1) + QStringLiteral("...");
        QVERIFY(fm.horizontalAdvance(longer) > width);

        const QString tiny = ::elideText(text, fm, fm.horizontalAdvance(QLatin1Char('A')));
        // The width of one letter need not hold three dots, so the result may be shorter than the
        // usual ending.
        QVERIFY(tiny.size() <= 2);
    }

    void overlayPlacement_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QPoint>("position");
        // The numbers are Qt alignment flags: 66 is AlignRight (2) plus AlignBottom (64), and 65
        // is AlignLeft (1) plus AlignBottom. The overlay is 10 wide on a base of 16, so right and
        // bottom start at 6, and centred starts at 3.
        QTest::newRow("right bottom") << 66 << QPoint(6, 6);
        QTest::newRow("left bottom") << 65 << QPoint(0, 6);
        QTest::newRow("left top") << int(Qt::AlignLeft | Qt::AlignTop) << QPoint(0, 0);
        QTest::newRow("centred") << int(Qt::AlignCenter) << QPoint(3, 3);
    }
    void overlayPlacement()
    {
        QFETCH(int, alignment);
        QFETCH(QPoint, position);
        QImage baseImage(16, 16, QImage::Format_ARGB32);
        baseImage.fill(QColor(0, 0, 255));
        baseImage.setPixel(15, 0, qRgba(0, 0, 255, 100)); // not opaque: dropped
        QImage overlayImage(10, 10, QImage::Format_ARGB32);
        overlayImage.fill(QColor(255, 0, 0));
        overlayImage.setPixel(0, 0, qRgba(255, 0, 0, 0)); // leaves the base showing
        const QImage result = overlayPixmap(QPixmap::fromImage(overlayImage),
                                            QPixmap::fromImage(baseImage),
                                            alignment)
                                      .toImage()
                                      .convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(result.size(), QSize(16, 16));
        // Offsets 1 and 9 sample the overlay near its first corner and at its last pixel, so a
        // wrong position shows up at either end.
        QCOMPARE(result.pixel(position.x() + 1, position.y() + 1), qRgb(255, 0, 0));
        QCOMPARE(result.pixel(position.x() + 9, position.y() + 9), qRgb(255, 0, 0));
        QCOMPARE(result.pixel(position), qRgb(0, 0, 255));
        // No tested position covers (15, 0), so its alpha comes from the base pixel alone.
        QCOMPARE(qAlpha(result.pixel(15, 0)), 0);
    }

    void overlayWithoutAlphaIsOpaqueAndCanvasGrows()
    {
        QPixmap base(8, 8);
        base.fill(Qt::green);
        QImage solid(12, 4, QImage::Format_RGB32);
        solid.fill(QColor(10, 20, 30));
        const QImage result
                = overlayPixmap(QPixmap::fromImage(solid), base, int(Qt::AlignLeft | Qt::AlignTop))
                          .toImage()
                          .convertToFormat(QImage::Format_ARGB32);
        // The canvas takes the larger of each dimension: width 12 from the overlay, height 8 from
        // the base.
        QCOMPARE(result.size(), QSize(12, 8));
        QCOMPARE(result.pixel(11, 0), qRgb(10, 20, 30));
        QCOMPARE(result.pixel(2, 6), QColor(Qt::green).rgb());
        // Neither picture reaches this corner, so it must stay transparent.
        QCOMPARE(qAlpha(result.pixel(11, 6)), 0);
    }

    void textBadgeIsSizedToItsText()
    {
        QFont font = QApplication::font();
        const QFontMetricsF fm(font);
        const QString text = QStringLiteral("ARM");
        const QPixmap badge
                = renderTextPixmap(AmbrelLinearGradient(0xF10), text, font, 4.0, 1.5, 3);
        // The horizontal padding of 4.0 counts on both sides, which gives the 8. Vertically 1.5
        // counts twice, giving 3, and one more pixel is added. Fractions from the font metrics are
        // cut off.
        QCOMPARE(badge.width(), int(fm.horizontalAdvance(text) + 8));
        QCOMPARE(badge.height(), int(fm.height() + 1 + 3));
        const QImage image = badge.toImage();
        // Smoothed edges may leave a faint trace in the corner, so a low alpha is accepted instead
        // of exactly 0.
        QVERIFY(qAlpha(image.pixel(0, 0)) < 64); // rounded corner
        int white = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                white += QColor(image.pixel(x, y)).lightness() > 230 ? 1 : 0;
        }
        QVERIFY(white > 5); // the look's white text
    }
};

QTEST_MAIN(tst_TextFormatting)
#include "tst_textformatting.moc"
