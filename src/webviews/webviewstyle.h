#pragma once

#include <QMap>
#include <QRect>
#include <QSize>
#include <QString>

// One value of a web view dialog's style text.
struct WebViewStyleValue
{
    enum Unit { Plain = 0, Em = 1, Percent = 2, Auto = 3, Quoted = 4 };

    QString text;
    int unit = Plain;

    bool operator==(const WebViewStyleValue &other) const
    {
        return text == other.text && unit == other.unit;
    }
};

// A dialog's style: property names (with their case) to values, in name order.
using WebViewStyle = QMap<QString, WebViewStyleValue>;

// Reads a style text of "name: value" pieces separated by ";" into the map; a later piece
// replaces an earlier one of the same name.
void parseWebViewStyle(const QString &text, WebViewStyle *style);
WebViewStyle parseWebViewStyle(const QString &text);

// What the initial layout of a web view dialog works from besides its style.
struct WebViewDialogMetrics
{
    QRect available;      // the available area of the dialog's screen
    QRect desktop;        // the whole desktop, every screen
    int averageCharWidth; // of the dialog's font
    int lineHeight;       // of the dialog's font
    QSize contentsSize;   // of the page, laid out
    QRect remembered;     // the remembered geometry, empty for none
};

// The dialog's place and size at its first layout: sized from "width", "height" and
// "aspect-ratio", cut to the available area, taken from the remembered geometry when
// "resize" or "position" is "saved" and it lies on the desktop, and placed by "alignment"
// within the available area.
QRect webViewDialogGeometry(const WebViewStyle &style, const WebViewDialogMetrics &metrics);
