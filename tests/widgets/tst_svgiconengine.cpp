/*
 * Checks that SVG markup turns into icon pixmaps of the expected size and that renderings land in
 * QPixmapCache under the expected key. Several tests build an engine with a fixed serial, ask it
 * for a pixmap or let it paint, then look up that serial, size, mode and state in the cache. The
 * cache is global to the process, so it is emptied before each test and again where a test must
 * know which icon filled it. The last tests render the shared icons and judge their shapes by
 * counting opaque pixels.
 */
#include "imageaccessors.h"
#include "testregistry.h"

#include "widgets/svgiconengine.h"

#include <QPainter>
#include <QPixmapCache>
#include <QTest>

namespace {
// The square covers 10 to 90 of a 100 unit view box, so a rendering has a clear margin of one
// tenth on each side. The pixel checks rely on a black centre and transparent corners.
const char squareSvg[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
                         "<style/><path d=\"M10 10h80v80H10z\"/></svg>";
const char emptySvg[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 0 0\"/>";

// Empties the shared cache, renders once at 8x8 and probes serials 0 to 9999 until a key hits.
// Without the clear, an entry left by another icon with a lower serial would be reported instead.
// Returns -1 when no key in that range was filled.
int serialOf(const QIcon &icon)
{
    // Find the serial by the cache entry that one rendering leaves behind.
    QPixmapCache::clear();
    const QPixmap pixmap = icon.pixmap(QSize(8, 8));
    Q_UNUSED(pixmap)
    for (int serial = 0; serial < 10000; ++serial) {
        QPixmap found;
        if (QPixmapCache::find(
                    SVGIconEngine::cacheKey(serial, QSize(8, 8), QIcon::Normal, QIcon::Off),
                    &found))
            return serial;
    }
    return -1;
}

// Looks up one key without rendering, so asking never creates the entry. On a miss, out is still
// overwritten, with a null pixmap.
bool cached(
        int serial, const QSize &size, QIcon::Mode mode, QIcon::State state, QPixmap *out = nullptr)
{
    QPixmap found;
    const bool hit = QPixmapCache::find(SVGIconEngine::cacheKey(serial, size, mode, state), &found);
    if (out)
        *out = found;
    return hit;
}
} // namespace

class tst_SVGIconEngine : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and every data row, so an entry from an
    // earlier one cannot satisfy a lookup.
    void init() { QPixmapCache::clear(); }

    void cacheKeyPacksSizeModeAndState_data()
    {
        QTest::addColumn<int>("serial");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("key");
        // Size and mode pack as (width * 2048 + height) * 2048 + mode, and the state follows as
        // the last hex digit. Here (16 * 2048 + 16) * 2048 is 0x4008000, then comes 1, because
        // QIcon::Off is 1 and QIcon::On is 0.
        QTest::newRow("16 normal off")
                << 0 << QSize(16, 16) << 0 << 1 << "SVGIconEngine_0_40080001";
        // The serial is hexadecimal too, so 26 becomes 1a. 22x22 packs to 0x580b000, mode 1 makes
        // it 0x580b001, and the state On adds the final 0.
        QTest::newRow("22 disabled on")
                << 26 << QSize(22, 22) << 1 << 0 << "SVGIconEngine_1a_580b0010";
        // (2047*2048+2047)*2048+3 overflows 32 bits: the key is computed in 64 bits.
        QTest::newRow("large") << 255 << QSize(2047, 2047) << 3 << 1
                               << "SVGIconEngine_ff_1fffff8031";
    }
    void cacheKeyPacksSizeModeAndState()
    {
        QFETCH(int, serial);
        QFETCH(QSize, size);
        QFETCH(int, mode);
        QFETCH(int, state);
        QFETCH(QString, key);
        QCOMPARE(SVGIconEngine::cacheKey(serial, size, QIcon::Mode(mode), QIcon::State(state)),
                 key);
    }

    void separateIconsNeverShareRenderings()
    {
        const QIcon a = svgIcon(squareSvg);
        const QIcon b = svgIcon(squareSvg);
        const int serialA = serialOf(a);
        const int serialB = serialOf(b);
        QVERIFY(serialA >= 0);
        // This holds as long as no other SVG icon is created between the two svgIcon() calls
        // above.
        QCOMPARE(serialB, serialA + 1);

        // Copying a QIcon shares its engine, so the copy must render under the serial of a.
        const QIcon copy = a;
        QPixmapCache::clear();
        copy.pixmap(QSize(16, 16));
        QVERIFY(cached(serialA, QSize(16, 16), QIcon::Normal, QIcon::Off));
        QVERIFY(!cached(serialB, QSize(16, 16), QIcon::Normal, QIcon::Off));

        SVGIconEngine engine(squareSvg, 4242);
        std::unique_ptr<QIconEngine> clone(engine.clone());
        // A clone keeps the serial, so it finds the renderings its source has already cached.
        QCOMPARE(static_cast<SVGIconEngine *>(clone.get())->serial, 4242);
        QCOMPARE(clone->key(), QStringLiteral("SVGIconEngine"));
        QCOMPARE(engine.key(), QStringLiteral("SVGIconEngine"));
    }

    void toolBarSizeIsDrawnAtSixteen()
    {
        SVGIconEngine engine(squareSvg, 9001);
        const QPixmap small = engine.pixmap(QSize(22, 22), QIcon::Normal, QIcon::Off);
        QCOMPARE(small.size(), QSize(16, 16));
        QPixmap hit;
        // The entry is filed under the requested 22x22 although the picture is 16x16. Equal
        // cacheKey() values show that the cache holds the returned pixmap itself and not a second
        // rendering.
        QVERIFY(cached(9001, QSize(22, 22), QIcon::Normal, QIcon::Off, &hit));
        QCOMPARE(hit.cacheKey(), small.cacheKey());
        QVERIFY(!cached(9001, QSize(16, 16), QIcon::Normal, QIcon::Off));
        QCOMPARE(engine.pixmap(QSize(16, 16), QIcon::Normal, QIcon::Off).size(), QSize(16, 16));
        QVERIFY(cached(9001, QSize(16, 16), QIcon::Normal, QIcon::Off));
    }

    void renderingKeepsTheAspectRatio()
    {
        SVGIconEngine engine(squareSvg, 9002);
        const QPixmap wide = engine.pixmap(QSize(64, 32), QIcon::Normal, QIcon::Off);
        // The view box is square, so the shorter side, 32, sets both dimensions.
        QCOMPARE(wide.size(), QSize(32, 32));
        const QImage image = wide.toImage();
        QCOMPARE(qAlpha(image.pixel(16, 16)), 255); // the black square
        QCOMPARE(QColor(image.pixel(16, 16)), QColor(Qt::black));
        // The margin is 3.2 pixels wide at this size, which leaves this corner pixel clear.
        QCOMPARE(qAlpha(image.pixel(1, 1)), 0);
    }

    void statesShareAPictureInTwoEntries()
    {
        SVGIconEngine engine(squareSvg, 9003);
        const QImage off = engine.pixmap(QSize(16, 16), QIcon::Normal, QIcon::Off).toImage();
        const QImage on = engine.pixmap(QSize(16, 16), QIcon::Normal, QIcon::On).toImage();
        QCOMPARE(off, on);
        // The state does not change the picture but is part of the key, so both lookups must hit.
        QVERIFY(cached(9003, QSize(16, 16), QIcon::Normal, QIcon::Off));
        QVERIFY(cached(9003, QSize(16, 16), QIcon::Normal, QIcon::On));
    }

    void emptyPictureIsNotCached()
    {
        SVGIconEngine engine(emptySvg, 9004);
        QVERIFY(engine.pixmap(QSize(16, 16), QIcon::Normal, QIcon::Off).isNull());
        // A null result must leave no entry behind, and painting it below must leave the white
        // target untouched.
        QVERIFY(!cached(9004, QSize(16, 16), QIcon::Normal, QIcon::Off));
        QImage target(10, 10, QImage::Format_ARGB32);
        target.fill(Qt::white);
        QPainter painter(&target);
        engine.paint(&painter, QRect(0, 0, 10, 10), QIcon::Normal, QIcon::Off);
        painter.end();
        QCOMPARE(QColor(target.pixel(5, 5)), QColor(Qt::white));
    }

    void paintScalesToTheRectangle()
    {
        SVGIconEngine engine(squareSvg, 9005);
        QImage target(40, 40, QImage::Format_ARGB32);
        target.fill(Qt::white);
        QPainter painter(&target);
        engine.paint(&painter, QRect(10, 10, 20, 20), QIcon::Normal, QIcon::Off);
        painter.end();
        // The cached size comes from the rectangle, not from the 40x40 target. The square then
        // fills target pixels 12 to 27, so (20, 20) is black and (5, 5) lies outside the
        // rectangle.
        QVERIFY(cached(9005, QSize(20, 20), QIcon::Normal, QIcon::Off));
        QCOMPARE(QColor(target.pixel(20, 20)), QColor(Qt::black));
        QCOMPARE(QColor(target.pixel(5, 5)), QColor(Qt::white));
    }

    void accessorsDrawTheirGlyphs_data()
    {
        QTest::addColumn<IconAccessor>("accessor");
        QTest::newRow("refresh") << &refreshIcon;
        QTest::newRow("auto refresh") << &autoRefreshIcon;
        QTest::newRow("arrow left") << &arrowLeftIcon;
        QTest::newRow("arrow right") << &arrowRightIcon;
        QTest::newRow("arrow up") << &arrowUpIcon;
        QTest::newRow("arrow down") << &arrowDownIcon;
        QTest::newRow("chevron down") << &chevronDownIcon;
        QTest::newRow("copy") << &copyIcon;
        QTest::newRow("paste") << &pasteIcon;
        QTest::newRow("clear") << &clearIcon;
    }
    void accessorsDrawTheirGlyphs()
    {
        QFETCH(IconAccessor, accessor);
        QIcon *icon = accessor();
        QVERIFY(icon);
        // A second call must return the same pointer, not a new icon.
        QCOMPARE(accessor(), icon);
        const QImage image = icon->pixmap(QSize(32, 32)).toImage();
        QCOMPARE(image.size(), QSize(32, 32));
        int opaque = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x)
                opaque += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
        }
        // A glyph, not an empty or fully filled square.
        QVERIFY2(opaque > 40 && opaque < 32 * 32 - 100, qPrintable(QString::number(opaque)));
    }

    void arrowsPointTheirWay()
    {
        const QImage right = arrowRightIcon()->pixmap(QSize(50, 50)).toImage();
        const QImage left = arrowLeftIcon()->pixmap(QSize(50, 50)).toImage();
        // The head is wider than the shaft: at the head's column the glyph is tall.
        auto heightAt = [](const QImage &image, int x) {
            int count = 0;
            for (int y = 0; y < image.height(); ++y)
                count += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
            return count;
        };
        // Column 35 cuts the head of the right arrow and column 12 its shaft. For the left arrow
        // the mirrored columns are 50 - 35 = 15 and 50 - 12 = 38, so swapped glyphs would fail.
        QVERIFY(heightAt(right, 35) > heightAt(right, 12));
        QVERIFY(heightAt(left, 15) > heightAt(left, 38));
    }
};

QTEST_MAIN(tst_SVGIconEngine)
#include "tst_svgiconengine.moc"
