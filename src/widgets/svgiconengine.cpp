/*
 * Renders SVG text held in static arrays into pixmaps and hands them out as shared icons. An
 * accessor creates its icon on first use through svgSlot and svgIcon, which gives the engine the
 * next serial number. When the icon is painted, paint asks pixmap for the size; pixmap looks in
 * QPixmapCache first and, on a miss, renders the SVG, lets the application style adapt it to the
 * mode and stores it. The serial keeps two drawings of equal size apart in the cache.
 */
#include "widgets/svgiconengine.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

namespace {
int &serialCounter()
{
    static int counter = 0;
    return counter;
}
} // namespace

SVGIconEngine::SVGIconEngine(const char *text, int serialNumber)
    : svgText(text)
    , serial(serialNumber)
{}

QString SVGIconEngine::cacheKey(int serial, const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    // Packs four numbers into one, with 2048 steps each for height and mode and 16 for state, so
    // the fields stay apart while the height is below 2048. A 16x16 icon in Normal mode and state
    // Off gives 0x40080001, and with serial 3 the key is SVGIconEngine_3_40080001.
    const quint64 code
            = ((quint64(quint32(size.width())) * 2048 + quint64(quint32(size.height()))) * 2048
               + quint64(mode))
                      * 16
              + quint64(state);
    return QStringLiteral("SVGIconEngine_") + QString::number(quint32(serial), 16)
           + QLatin1Char('_') + QString::number(code, 16);
}

QPixmap SVGIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    // The key holds the size asked for, not the size rendered, so a 22x22 request has its own
    // entry although it is drawn at 16x16.
    const QString key = cacheKey(serial, size, mode, state);
    QPixmap result;
    if (QPixmapCache::find(key, &result))
        return result;
    // Tool bars ask for 22x22; the glyphs are drawn for 16x16 and look best there.
    const QSize renderSize = size == QSize(22, 22) ? QSize(16, 16) : size;
    renderPixmap(result, renderSize);
    QStyleOption option(0, 0);
    option.palette = QApplication::palette();
    if (QStyle *style = QApplication::style()) {
        const QPixmap generated = style->generatedIconPixmap(mode, result, &option);
        if (!generated.isNull())
            result = generated;
    }
    // A null pixmap is not cached, so the next request renders again.
    if (!result.isNull())
        QPixmapCache::insert(key, result);
    return result;
}

void SVGIconEngine::renderPixmap(QPixmap &target, const QSize &size) const
{
    QSvgRenderer renderer{QByteArray(svgText)};
    // The SVG's own size supplies the proportions: a 100x100 box asked for at 32x16 becomes 16x16.
    QSize imageSize = renderer.defaultSize();
    if (imageSize.width() != 0 || imageSize.height() != 0)
        imageSize.scale(size, Qt::KeepAspectRatio);
    QImage image(imageSize, QImage::Format_ARGB32_Premultiplied);
    if (!image.isNull()) {
        image.fill(0);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
    }
    target = QPixmap::fromImage(image);
}

void SVGIconEngine::paint(QPainter *painter,
                          const QRect &rect,
                          QIcon::Mode mode,
                          QIcon::State state)
{
    const QPixmap picture = pixmap(rect.size(), mode, state);
    // The empty source rectangle means the whole pixmap, which is scaled to fill the target: a
    // 22x22 rect shows the 16x16 drawing enlarged.
    painter->drawPixmap(QRectF(rect), picture, QRectF());
}

QString SVGIconEngine::key() const
{
    return QStringLiteral("SVGIconEngine");
}

QIconEngine *SVGIconEngine::clone() const
{
    return new SVGIconEngine(svgText, serial);
}

QIcon svgIcon(const char *text)
{
    // QIcon takes ownership of the engine. Two calls with the same text get different serials and
    // so separate cache entries.
    return QIcon(new SVGIconEngine(text, serialCounter()++));
}

namespace {

#define SVG_OPEN(box) "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" box "\"><style/>"

// Two arrows chasing each other round a circle.
#define REFRESH_ARROWS \
    "<path d=\"M8 1.5a6.5 6.5 0 0 1 5.6 3.2L15 3.5V8h-4.5l1.6-1.6A4.5 4.5 0 0 0 3.6 7H1.6A6.5 " \
    "6.5 0 0 1 8 1.5z\"/>" \
    "<path d=\"M8 14.5a6.5 6.5 0 0 1-5.6-3.2L1 12.5V8h4.5l-1.6 1.6A4.5 4.5 0 0 0 12.4 9h2A6.5 " \
    "6.5 0 0 1 8 14.5z\"/>"

const char refreshSvg[] = SVG_OPEN("0 0 16 16") REFRESH_ARROWS "</svg>";

// The disc's arc ends 0.01 beside its start because SVG drops an arc whose ends coincide. The
// clock hand is traced the opposite way round from the disc, so the nonzero fill rule leaves it as
// a hole.
const char autoRefreshSvg[] = SVG_OPEN("0 0 16 16") REFRESH_ARROWS
        "<path d=\"M8 5a3 3 0 1 0 0.01 0zM7.5 6h1v2.2l1.4 1-0.6 0.8-1.8-1.3z M7 4h2v0.8H7z\"/>"
        "</svg>";

// An arrow pointing right with a round-capped shaft and head; the others are rotations.
#define ARROW_PATH(transform) \
    "<path transform=\"" transform "\" d=\"M14 44h56L50 24a6 6 0 0 1 8.5-8.5l30 30a6 6 0 0 1 " \
    "0 8.5l-30 30A6 6 0 0 1 50 75.5L70 56H14a6 6 0 0 1 0-12z\"/>"

const char arrowRightSvg[] = SVG_OPEN("0 0 100 100") ARROW_PATH("") "</svg>";
const char arrowLeftSvg[] = SVG_OPEN("0 0 100 100") ARROW_PATH("rotate(180 50 50)") "</svg>";
// SVG angles turn clockwise, so -90 takes the right arrow up: the point 80,50 moves to 50,20.
const char arrowUpSvg[] = SVG_OPEN("0 0 100 100") ARROW_PATH("rotate(-90 50 50)") "</svg>";
const char arrowDownSvg[] = SVG_OPEN("0 0 100 100") ARROW_PATH("rotate(90 50 50)") "</svg>";

const char chevronDownSvg[]
        = SVG_OPEN("0 0 100 100") "<path d=\"M30 40a5 5 0 0 1 7-0.5L50 51l13-11.5a5 5 0 0 1 6.6 "
                                  "7.5L53.3 61.4a5 5 0 0 1-6.6 "
                                  "0L30.4 47a5 5 0 0 1-0.4-7z\"/></svg>";

const char copySvg[]
        = SVG_OPEN("0 0 100 100") "<path d=\"M20 8h40a8 8 0 0 1 8 8v6H58v-4H22v48h6v10h-8a8 8 0 0 "
                                  "1-8-8V16a8 8 0 0 1 8-8z\"/>"
                                  "<path d=\"M40 28h40a8 8 0 0 1 8 8v48a8 8 0 0 1-8 8H40a8 8 0 0 "
                                  "1-8-8V36a8 8 0 0 1 8-8zm2 "
                                  "10v44h36V38z\"/></svg>";

const char pasteSvg[] = SVG_OPEN("0 0 100 100") "<path d=\"M36 6h20a6 6 0 0 1 6 6h12a8 8 0 0 1 8 "
                                                "8v20H72V22H20v60h22v10H18a8 8 0 0 1-8-8V20"
                                                "a8 8 0 0 1 8-8h12a6 6 0 0 1 6-6z\"/>"
                                                "<path d=\"M52 46h36a6 6 0 0 1 6 6v38a6 6 0 0 1-6 "
                                                "6H52a6 6 0 0 1-6-6V52a6 6 0 0 1 6-6zm6 "
                                                "12v4h24v-4zm0 10v4h24v-4zm0 10v4h16v-4z\"/></svg>";

// The evenodd rule cuts the cross out of the disc. The box starts left of zero to centre the disc,
// which spans 0 to 90 across.
const char clearSvg[]
        = SVG_OPEN("-4.999 0 99.997 100") "<path fill-rule=\"evenodd\" d=\"M45 5a45 45 0 1 1 0 "
                                          "90a45 45 0 1 1 0-90zM30.9 24.5L45 38.6"
                                          "l14.1-14.1a4.5 4.5 0 0 1 6.4 6.4L51.4 45l14.1 14.1a4.5 "
                                          "4.5 0 0 1-6.4 6.4L45 51.4L30.9 "
                                          "65.5a4.5 4.5 0 0 1-6.4-6.4L38.6 45L24.5 30.9a4.5 4.5 0 "
                                          "0 1 6.4-6.4z\"/></svg>";

#undef SVG_OPEN
#undef REFRESH_ARROWS
#undef ARROW_PATH

QIcon *svgSlot(QIcon *&slot, const char *text)
{
    // The icon is made once and then kept for later calls, so callers may hold the pointer but
    // must not delete it.
    if (!slot)
        slot = new QIcon(svgIcon(text));
    return slot;
}

} // namespace

#define AMBREL_SVG_ICON(accessor, text) \
    QIcon *accessor() \
    { \
        static QIcon *slot = nullptr; \
        return svgSlot(slot, text); \
    }

AMBREL_SVG_ICON(refreshIcon, refreshSvg)
AMBREL_SVG_ICON(autoRefreshIcon, autoRefreshSvg)
AMBREL_SVG_ICON(arrowLeftIcon, arrowLeftSvg)
AMBREL_SVG_ICON(arrowRightIcon, arrowRightSvg)
AMBREL_SVG_ICON(arrowUpIcon, arrowUpSvg)
AMBREL_SVG_ICON(arrowDownIcon, arrowDownSvg)
AMBREL_SVG_ICON(chevronDownIcon, chevronDownSvg)
AMBREL_SVG_ICON(copyIcon, copySvg)
AMBREL_SVG_ICON(pasteIcon, pasteSvg)
AMBREL_SVG_ICON(clearIcon, clearSvg)
