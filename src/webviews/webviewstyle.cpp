/*
 * Turns a dialog's style text into a map, and that map into a rectangle. Parsing only separates
 * each value from its unit; property names and numbers are not checked there, and lengths become
 * pixels when the geometry is worked out, because they depend on the screen, the font and the
 * page. The geometry is settled in order: size, missing side, cut to the available area,
 * remembered values, alignment. Each step starts from the rectangle the previous one left.
 */
#include "webviews/webviewstyle.h"

#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <cmath>

void parseWebViewStyle(const QString &text, WebViewStyle *style)
{
    const QStringList pieces = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &piece : pieces) {
        const QStringList parts = piece.split(QLatin1Char(':'), Qt::KeepEmptyParts);
        // QStringList::value() gives an empty string past the end of the list, so a piece without
        // ":" is stored as a key with an empty value.
        const QString key = parts.value(0).trimmed();
        QString value = parts.value(1).trimmed();
        WebViewStyleValue entry;
        // Takes the text up to the next quote of the same kind. Without a closing quote the entry
        // stays untouched and the value is read as an unquoted one.
        const auto quoted = [&](QChar quote) {
            if (!value.startsWith(quote))
                return false;
            const int end = value.indexOf(quote, 1);
            if (end < 1)
                return false;
            entry.text = value.mid(1, end - 1);
            entry.unit = WebViewStyleValue::Quoted;
            return true;
        };
        // Quoted text keeps its case and any unit inside it, so '50%' stays "50%" as Quoted, while
        // a bare 50% becomes "50" as Percent. A bare word such as golden is lower-cased and stays
        // Plain.
        if (!quoted(QLatin1Char('\'')) && !quoted(QLatin1Char('"'))) {
            value = value.toLower();
            if (value.endsWith(QLatin1String("em"))) {
                value.chop(2);
                entry.unit = WebViewStyleValue::Em;
            } else if (value.endsWith(QLatin1String("px"))) {
                value.chop(2);
                entry.unit = WebViewStyleValue::Plain;
            } else if (value.endsWith(QLatin1Char('%'))) {
                value.chop(1);
                entry.unit = WebViewStyleValue::Percent;
            } else if (value == QLatin1String("auto")) {
                entry.unit = WebViewStyleValue::Auto;
            }
            entry.text = value;
        }
        style->insert(key, entry);
    }
}

WebViewStyle parseWebViewStyle(const QString &text)
{
    WebViewStyle style;
    parseWebViewStyle(text, &style);
    return style;
}

namespace {

// A size from a style value; what is no number, or a negative one, counts as not given, and
// a size beyond any screen is kept within reach of the cut to the available area.
int styleLength(const WebViewStyleValue &value, int available, int fontUnit, int contents)
{
    double length = 0;
    // With 1920 pixels available, "50%" gives 960; with a font unit of 7, "20em" gives 140. Text
    // that does not parse as a number gives 0, which the caller takes as not given.
    switch (value.unit) {
    case WebViewStyleValue::Percent:
        length = value.text.toDouble() / 100.0 * available;
        break;
    case WebViewStyleValue::Em:
        length = double(value.text.toInt()) * fontUnit;
        break;
    case WebViewStyleValue::Auto:
        length = contents;
        break;
    default:
        length = value.text.toInt();
        break;
    }
    if (!std::isfinite(length) || length <= 0)
        return 0;
    return int(std::min(length, double(QWIDGETSIZE_MAX)));
}

} // namespace

QRect webViewDialogGeometry(const WebViewStyle &style, const WebViewDialogMetrics &metrics)
{
    const QRect &area = metrics.available;
    // A width or height of 0 stands for "not given" until the ratio step below.
    QRect rect(0, 0, 0, 0);
    double ratio = 1.618;
    QString alignment;
    QString resize;
    QString position;
    // The properties in name order, as the map holds them.
    for (auto it = style.constBegin(); it != style.constEnd(); ++it) {
        const QString &name = it.key();
        const WebViewStyleValue &value = it.value();
        if (name == QLatin1String("width")) {
            rect.setWidth(styleLength(
                    value, area.width(), metrics.averageCharWidth, metrics.contentsSize.width()));
        } else if (name == QLatin1String("height")) {
            rect.setHeight(styleLength(
                    value, area.height(), metrics.lineHeight, metrics.contentsSize.height()));
        } else if (name == QLatin1String("aspect-ratio")) {
            if (value.text == QLatin1String("golden"))
                ratio = 1.618;
            else if (value.text == QLatin1String("four-by-three"))
                ratio = 1.333;
            else if (value.text == QLatin1String("sixteen-by-nine"))
                ratio = 1.778;
        } else if (name == QLatin1String("alignment")) {
            alignment = value.text;
        } else if (name == QLatin1String("resize")) {
            resize = value.text;
        } else if (name == QLatin1String("position")) {
            position = value.text;
        }
    }
    // One given side yields the other: a width of 800 with the golden ratio gives int(800 / 1.618)
    // = 494. If both are given the ratio is unused, and if neither is, both stay 0.
    if (rect.width() != 0 && rect.height() == 0)
        rect.setHeight(int(rect.width() / ratio));
    else if (rect.width() == 0 && rect.height() != 0)
        rect.setWidth(int(rect.height() * ratio));
    // Each side is cut on its own after the ratio was applied, so a dialog cut on one side no
    // longer has that ratio.
    if (rect.width() > area.width())
        rect.setWidth(area.width());
    if (rect.height() > area.height())
        rect.setHeight(area.height());

    const bool sizeSaved = resize == QLatin1String("saved");
    const bool placeSaved = position == QLatin1String("saved");
    if ((sizeSaved || placeSaved) && !metrics.remembered.isEmpty()) {
        // Starting from the computed rectangle lets one half be remembered while the other still
        // comes from the style.
        QRect candidate = rect;
        if (sizeSaved)
            candidate.setSize(metrics.remembered.size());
        if (placeSaved)
            candidate.moveTopLeft(metrics.remembered.topLeft());
        // A candidate wholly off the desktop, say on a screen since removed, is dropped in full,
        // the remembered size included.
        if (candidate.intersects(metrics.desktop)) {
            rect = candidate;
            // A remembered place overrides the alignment; a remembered size alone goes on to be
            // aligned below.
            if (placeSaved)
                return rect;
        }
    }

    // Edges are measured from the available area, so that a dialog never lands under a
    // panel on the left or top, or on another screen.
    const int w = rect.width();
    const int h = rect.height();
    const int centreX = area.left() + area.width() / 2 - w / 2;
    const int centreY = area.top() + area.height() / 2 - h / 2;
    const int leftX = area.left();
    // Uses left plus width because QRect::right() is one less: an area from 0 with width 1920 and
    // a dialog of 800 give 1120, so both end at column 1919.
    const int rightX = area.left() + area.width() - w;
    const int topY = area.top();
    const int bottomY = area.top() + area.height() - h;
    if (alignment == QLatin1String("none"))
        return rect;
    int x = centreX;
    int y = centreY;
    // Names of a single edge replace one coordinate and leave the other centred; a missing or
    // unknown name leaves both centred.
    if (alignment == QLatin1String("top-left")) {
        x = leftX, y = topY;
    } else if (alignment == QLatin1String("top")) {
        y = topY;
    } else if (alignment == QLatin1String("top-right")) {
        x = rightX, y = topY;
    } else if (alignment == QLatin1String("left")) {
        x = leftX;
    } else if (alignment == QLatin1String("right")) {
        x = rightX;
    } else if (alignment == QLatin1String("bottom-left")) {
        x = leftX, y = bottomY;
    } else if (alignment == QLatin1String("bottom")) {
        y = bottomY;
    } else if (alignment == QLatin1String("bottom-right")) {
        x = rightX, y = bottomY;
    }
    rect.moveTopLeft(QPoint(x, y));
    return rect;
}
