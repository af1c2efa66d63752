#pragma once

#include <QIcon>
#include <QIconEngine>

// Draws an embedded SVG text at whatever size is asked, lets the style derive the disabled
// and selected looks, and keeps every rendering in the process-wide pixmap cache under a key
// of the engine's serial number, size, mode and state. Copies of an icon share the serial and
// so share their renderings.
class SVGIconEngine : public QIconEngine
{
public:
    // The text is static data that outlives every icon; it is neither owned nor copied.
    SVGIconEngine(const char *svgText, int serial);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QString key() const override;
    QIconEngine *clone() const override;

    void renderPixmap(QPixmap &target, const QSize &size) const;

    static QString cacheKey(int serial, const QSize &size, QIcon::Mode mode, QIcon::State state);

    const char *svgText;
    int serial;
};

// A new icon over the SVG text, with the next serial number.
QIcon svgIcon(const char *text);

// The SVG icons: black glyphs on a transparent background, drawn at any size.
QIcon *refreshIcon();
QIcon *autoRefreshIcon();
QIcon *arrowLeftIcon();
QIcon *arrowRightIcon();
QIcon *arrowUpIcon();
QIcon *arrowDownIcon();
QIcon *chevronDownIcon();
QIcon *copyIcon();
QIcon *pasteIcon();
QIcon *clearIcon();
