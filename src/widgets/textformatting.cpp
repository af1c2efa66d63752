/*
 * Shortens paths and texts, formats numbers, and builds pixmaps from other pixmaps or from a text.
 * The functions keep no state between calls; formatWithUnit leaves the digit grouping to
 * formatThousands, and abbreviatePath calls itself for the folder part in mode 1. Path lengths
 * count characters, while elideText measures widths with the given font metrics.
 */
#include "widgets/textformatting.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>

namespace {

const QChar separator = QLatin1Char('/');

// The part of a path that names where it starts: "//server/", "X:/", "/" or nothing.
QString rootPrefix(const QString &path)
{
    // Tested before the single slash, which would match here as well. A server name with no slash
    // after it is returned whole.
    if (path.startsWith(QLatin1String("//"))) {
        const int end = path.indexOf(separator, 2);
        return end < 0 ? path : path.left(end + 1);
    }
    if (path.size() >= 3 && path.at(0).isLetter() && path.at(1) == QLatin1Char(':')
        && path.at(2) == separator)
        return path.left(3);
    if (path.startsWith(separator))
        return QString(separator);
    return QString();
}

} // namespace

QString abbreviatePath(const QString &path, int mode, int maxLength)
{
    QString working = path;
    working.replace(QLatin1Char('\\'), separator);
    const QFileInfo info(working);
    const QString name = info.fileName();
    if (mode == 1) {
        return name + QStringLiteral(" \u2014 ")
               + abbreviatePath(info.path(), 0, maxLength - name.size());
    }
    if (working.size() <= maxLength)
        return working;
    // A name is not cut: it is returned whole even when it exceeds the limit.
    if (name.size() > maxLength)
        return name;
    const QString prefix = rootPrefix(working);
    QString rest = working.mid(prefix.size());
    const QString dots = prefix + QStringLiteral("...") + separator;
    if (dots.size() + name.size() > maxLength)
        return name;
    while (dots.size() + rest.size() > maxLength) {
        const int cut = rest.indexOf(separator);
        if (cut < 0)
            break;
        rest = rest.mid(cut + 1);
    }
    return dots + rest;
}

QString formatWithUnit(quint32 value, int kind, const QString &unit, bool spaced)
{
    const QString prefix = kind == 0   ? QStringLiteral("k")
                           : kind == 1 ? QStringLiteral("K")
                                       : QStringLiteral("ki");
    // The 64-bit type keeps value + step - 1 from wrapping near the top of quint32. With kind 0,
    // 1500 gives (1500 + 999) / 1000 = 2, and 1000 gives 1.
    const quint64 step = kind == 0 ? 1000 : 1024;
    const QString space = spaced ? QStringLiteral(" ") : QString();
    if (value == 0)
        return QStringLiteral("0") + space + prefix + unit;
    // Whole units rounded up: any part of a unit counts as one, an exact multiple as itself.
    const quint64 units = (quint64(value) + step - 1) / step;
    return formatThousands(qint64(units), false) + space + prefix + unit;
}

QString formatThousands(qint64 value, bool showSign)
{
    QString sign;
    if (showSign && value < 0) {
        sign = QStringLiteral("-");
        value = -value;
    } else if (showSign && value > 0) {
        sign = QStringLiteral("+");
    }
    if (value < 1000)
        return sign + QString::number(value);
    QStringList groups;
    // Splits off three digits at a time from the right. The inner groups are padded with zeros,
    // the leading one is not: 5007 gives 5,007.
    while (value != 0) {
        if (value >= 1000)
            groups.prepend(QStringLiteral("%1").arg(value % 1000, 3, 10, QLatin1Char('0')));
        else
            groups.prepend(QString::number(value));
        value /= 1000;
    }
    return sign + groups.join(QLatin1Char(','));
}

QString elideText(const QString &text, const QFontMetrics &metrics, int maxWidth)
{
    if (maxWidth <= 0)
        return QString();
    if (metrics.horizontalAdvance(text) <= maxWidth)
        return text;
    const QString ellipsis = QStringLiteral("...");
    QString cut = text;
    // Halving shortens a long text with few measurements, and only while the half is still too
    // wide, so nothing that fits is lost. At 7 pixels a character and a width of 70, 1000
    // characters go down to 15, then single chops leave 7 and the dots.
    while (metrics.horizontalAdvance(cut.left(cut.size() / 2)) > maxWidth)
        cut = cut.left(cut.size() / 2);
    while (cut.size() >= 2 && metrics.horizontalAdvance(cut + ellipsis) > maxWidth)
        cut.chop(1);
    QString result = cut + ellipsis;
    // When one character and the dots are still too wide, dots are dropped too, down to a minimum
    // of two characters.
    while (result.size() > 2 && metrics.horizontalAdvance(result) > maxWidth)
        result.chop(1);
    return result;
}

QPixmap overlayPixmap(const QPixmap &overlay, const QPixmap &base, int alignment)
{
    const QImage top = overlay.toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage bottom = base.toImage().convertToFormat(QImage::Format_ARGB32);
    const int width = qMax(top.width(), bottom.width());
    const int height = qMax(top.height(), bottom.height());
    QImage canvas(width, height, QImage::Format_ARGB32);
    canvas.fill(0);
    for (int y = 0; y < bottom.height(); ++y) {
        for (int x = 0; x < bottom.width(); ++x) {
            const QRgb pixel = bottom.pixel(x, y);
            // Partly transparent pixels are dropped, so the result holds only opaque and fully
            // clear pixels.
            if (qAlpha(pixel) == 255)
                canvas.setPixel(x, y, pixel);
        }
    }
    // The base stays at the top left; the alignment moves the overlay only. Centred, an overlay of
    // 10 on a width of 32 starts at 16 - 5 = 11.
    const int left = (alignment & Qt::AlignLeft)    ? 0
                     : (alignment & Qt::AlignRight) ? width - top.width()
                                                    : width / 2 - top.width() / 2;
    const int upper = (alignment & Qt::AlignTop)      ? 0
                      : (alignment & Qt::AlignBottom) ? height - top.height()
                                                      : height / 2 - top.height() / 2;
    // Asked of the original pixmap, since the converted image has an alpha channel in any case.
    const bool hasAlpha = overlay.hasAlphaChannel();
    for (int y = 0; y < top.height(); ++y) {
        for (int x = 0; x < top.width(); ++x) {
            const QRgb pixel = top.pixel(x, y);
            if (!hasAlpha)
                canvas.setPixel(left + x, upper + y, pixel | 0xFF000000u);
            else if (qAlpha(pixel) == 255)
                canvas.setPixel(left + x, upper + y, pixel);
        }
    }
    return QPixmap::fromImage(canvas);
}

QPixmap renderTextPixmap(const AmbrelLinearGradient &look,
                         const QString &text,
                         const QFont &font,
                         double horizontalMargin,
                         double verticalMargin,
                         int radius)
{
    const QFontMetricsF metrics(font);
    const double w = metrics.horizontalAdvance(text) + 2 * horizontalMargin;
    const double h = metrics.height() + 1 + 2 * verticalMargin;
    QPixmap pixmap{int(w), int(h)};
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    look.paintGradient(&painter, QRectF(0, 0, w, h), true, radius);
    painter.setFont(font);
    painter.setPen(look.textColor);
    // drawText takes the baseline, not the top: an ascent of 11 and a margin of 2 put it at 11 - 1
    // + 2 = 12.
    painter.drawText(QPointF(horizontalMargin, int(metrics.ascent() - 1 + verticalMargin)), text);
    return pixmap;
}
