// Draws the kit's embedded pictures and writes them as PNG byte arrays into
// src/widgets/icons/picturedata.{h,cpp}. The pictures are ours, drawn here with QPainter at
// the pixel sizes the callers lay out by; run the "regenerate-art" target after a change.

#include <QBuffer>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

struct Picture
{
    const char *name; // the accessor's name without "Pixmap"
    int width;
    int height;
    std::function<void(QPainter &)> draw;
};

QPainterPath shieldPath(qreal left, qreal top, qreal right, qreal bottom)
{
    const qreal mid = (left + right) / 2;
    const qreal w = right - left;
    const qreal h = bottom - top;
    QPainterPath path;
    path.moveTo(left, top + h * 0.12);
    path.quadTo(mid - w * 0.25, top + h * 0.06, mid, top);
    path.quadTo(mid + w * 0.25, top + h * 0.06, right, top + h * 0.12);
    path.cubicTo(right, top + h * 0.55, right - w * 0.12, top + h * 0.8, mid, bottom);
    path.cubicTo(left + w * 0.12, top + h * 0.8, left, top + h * 0.55, left, top + h * 0.12);
    path.closeSubpath();
    return path;
}

// A glossy shield with a soft grey rim and a drop shadow: the rim spans the given box.
void drawShield(QPainter &p, const QRectF &box, const QColor &base)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    // Inset by the rim pen's half width so that nothing is drawn outside the box.
    const QRectF r = box.adjusted(0.7, 0.7, -0.7, -0.7);
    const QPainterPath rim = shieldPath(r.left(), r.top(), r.right(), r.bottom());
    // Drop shadow: a few translucent layers below and right of the rim.
    for (int i = 3; i >= 1; --i) {
        p.save();
        p.translate(0.6 * i, 0.6 * i);
        p.fillPath(rim, QColor(0, 0, 0, 18));
        p.restore();
    }
    QLinearGradient rimGradient(box.topLeft(), box.bottomLeft());
    rimGradient.setColorAt(0, QColor(250, 250, 250));
    rimGradient.setColorAt(1, QColor(190, 190, 190));
    p.fillPath(rim, rimGradient);
    p.setPen(QPen(QColor(150, 150, 150), 0.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(rim);

    const QPainterPath body
            = shieldPath(box.left() + 1.6, box.top() + 1.6, box.right() - 1.6, box.bottom() - 2.2);
    QLinearGradient bodyGradient(box.topLeft(), box.bottomLeft());
    bodyGradient.setColorAt(0, base.lighter(150));
    bodyGradient.setColorAt(0.45, base);
    bodyGradient.setColorAt(1, base.darker(125));
    p.fillPath(body, bodyGradient);

    // Gloss over the upper half.
    p.save();
    p.setClipPath(body);
    QLinearGradient gloss(box.topLeft(), QPointF(box.left(), box.center().y()));
    gloss.setColorAt(0, QColor(255, 255, 255, 110));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(box.left(), box.top(), box.width(), box.height() * 0.45), gloss);
    p.restore();
}

void drawStrokes(QPainter &p, const QColor &color, qreal width, const std::vector<QLineF> &lines)
{
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const QLineF &line : lines)
        p.drawLine(line);
}

void drawGlyphText(QPainter &p, const QRectF &box, const QColor &color, const QString &text)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(int(box.height()));
    font.setBold(true);
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF bounds = path.boundingRect();
    const qreal scale = std::min(box.width() / bounds.width(), box.height() / bounds.height());
    p.save();
    p.translate(box.center());
    p.scale(scale, scale);
    p.translate(-bounds.center());
    p.fillPath(path, color);
    p.restore();
}

// Rim and drop shadow stay inside columns 4-28 and rows 1-31 (success: 2-28, 0-31).
const QRectF shieldBox(4, 1, 23, 29);
const QRectF successBox(2, 0, 25, 30);
const QRectF glyphBox(11, 8, 10, 14);

void drawCircleButton(QPainter &p, bool up)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    QRadialGradient fill(QPointF(6, 5), 10);
    fill.setColorAt(0, QColor(236, 245, 255));
    fill.setColorAt(1, QColor(160, 200, 240));
    p.setBrush(fill);
    p.setPen(QPen(QColor(90, 140, 200), 1));
    p.drawEllipse(QRectF(1, 1, 14, 14));
    const qreal y0 = up ? 9.5 : 6.5;
    const qreal y1 = up ? 6.0 : 10.0;
    p.setPen(QPen(QColor(20, 50, 120), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath chevron;
    chevron.moveTo(4.8, y0);
    chevron.lineTo(8, y1);
    chevron.lineTo(11.2, y0);
    p.drawPath(chevron);
}

struct CatalogueEntry
{
    const char *name;
    int width;
    int height;
    const char *look;
};

struct CatalogueIcon
{
    const char *name;
    const char *look;
};

#include "catalogue.inc"

// A small shaded icon vocabulary: the look text picks the main colour, the shape and a mark
// drawn on top. The pictures only have to read at a glance and keep their sizes.
QColor lookColor(const QString &look, int nth)
{
    static const struct
    {
        const char *word;
        QColor color;
    } colors[] = {
            {"dark-red", QColor(170, 20, 25)},    {"red-orange", QColor(235, 80, 30)},
            {"dark-blue", QColor(30, 60, 140)},   {"light-blue", QColor(130, 185, 240)},
            {"dark-grey", QColor(90, 90, 90)},    {"light-grey", QColor(200, 200, 200)},
            {"grey-blue", QColor(120, 140, 170)}, {"white-grey", QColor(230, 230, 230)},
            {"red", QColor(220, 40, 35)},         {"orange", QColor(245, 140, 30)},
            {"amber", QColor(250, 180, 30)},      {"yellow", QColor(250, 215, 40)},
            {"gold", QColor(240, 185, 20)},       {"olive", QColor(110, 130, 40)},
            {"green", QColor(50, 165, 60)},       {"teal", QColor(40, 150, 140)},
            {"blue", QColor(40, 100, 200)},       {"purple", QColor(120, 70, 180)},
            {"violet", QColor(130, 80, 200)},     {"pink", QColor(235, 120, 160)},
            {"brown", QColor(140, 90, 40)},       {"tan", QColor(210, 180, 130)},
            {"grey", QColor(150, 150, 150)},      {"gray", QColor(150, 150, 150)},
            {"silver", QColor(190, 190, 195)},    {"black", QColor(20, 20, 20)},
            {"white", QColor(250, 250, 250)},
    };
    QList<QPair<int, QColor>> found;
    for (const auto &entry : colors) {
        int at = look.indexOf(QLatin1String(entry.word));
        while (at >= 0) {
            bool covered = false;
            for (const auto &f : found)
                covered = covered || (at >= f.first && at < f.first + 10 && f.first != at);
            if (!covered)
                found.append({at, entry.color});
            at = look.indexOf(QLatin1String(entry.word), at + 1);
        }
    }
    std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) {
        return a.first < b.first;
    });
    // Drop a shorter word found inside a longer one at the same place ("red" in "dark-red").
    QList<QColor> ordered;
    int lastEnd = -1;
    for (const auto &f : found) {
        if (f.first < lastEnd)
            continue;
        ordered.append(f.second);
        lastEnd = f.first + 3;
    }
    if (nth < ordered.size())
        return ordered.at(nth);
    return nth == 0 ? QColor(100, 130, 180) : QColor(255, 255, 255);
}

bool has(const QString &look, const char *word)
{
    return look.contains(QLatin1String(word));
}

qreal directionAngle(const QString &look)
{
    if (has(look, "left"))
        return 180;
    if (has(look, "up"))
        return -90;
    if (has(look, "down"))
        return 90;
    return 0;
}

void fillShaded(QPainter &p, const QPainterPath &path, const QColor &color, const QRectF &box)
{
    QLinearGradient shade(box.topLeft(), box.bottomLeft());
    shade.setColorAt(0, color.lighter(125));
    shade.setColorAt(1, color.darker(115));
    p.fillPath(path, shade);
    p.setPen(QPen(color.darker(150), 0.8));
    p.drawPath(path);
}

QPainterPath arrowPath(const QRectF &box, qreal angle)
{
    QPainterPath path;
    const qreal w = box.width();
    const qreal h = box.height();
    path.moveTo(-0.5 * w, -0.15 * h);
    path.lineTo(0.05 * w, -0.15 * h);
    path.lineTo(0.05 * w, -0.4 * h);
    path.lineTo(0.5 * w, 0);
    path.lineTo(0.05 * w, 0.4 * h);
    path.lineTo(0.05 * w, 0.15 * h);
    path.lineTo(-0.5 * w, 0.15 * h);
    path.closeSubpath();
    QTransform t;
    t.translate(box.center().x(), box.center().y());
    t.rotate(angle);
    return t.map(path);
}

QPainterPath trianglePath(const QRectF &box, qreal angle)
{
    QPainterPath path;
    const qreal w = box.width() / 2;
    const qreal h = box.height() / 2;
    const qreal r = std::min(w, h);
    path.moveTo(-r * 0.8, -r);
    path.lineTo(r, 0);
    path.lineTo(-r * 0.8, r);
    path.closeSubpath();
    QTransform t;
    t.translate(box.center().x(), box.center().y());
    t.rotate(angle);
    return t.map(path);
}

QPainterPath starPath(const QRectF &box)
{
    QPainterPath path;
    const QPointF c = box.center();
    const qreal outer = std::min(box.width(), box.height()) / 2;
    for (int i = 0; i < 10; ++i) {
        const qreal radius = i % 2 ? outer * 0.45 : outer;
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(c.x() + radius * std::cos(a), c.y() + radius * std::sin(a));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

void drawMark(QPainter &p, const QString &look, const QRectF &box, const QColor &color)
{
    const qreal s = std::min(box.width(), box.height());
    const QPointF c = box.center();
    QPen pen(color, std::max(1.2, s * 0.14), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const qreal r = s * 0.25;
    if (has(look, "check") || has(look, "tick")) {
        QPainterPath tick;
        tick.moveTo(c.x() - r, c.y());
        tick.lineTo(c.x() - r * 0.2, c.y() + r * 0.8);
        tick.lineTo(c.x() + r, c.y() - r * 0.8);
        p.drawPath(tick);
    } else if (has(look, "cross")) {
        p.drawLine(QPointF(c.x() - r, c.y() - r), QPointF(c.x() + r, c.y() + r));
        p.drawLine(QPointF(c.x() + r, c.y() - r), QPointF(c.x() - r, c.y() + r));
    } else if (has(look, "plus")) {
        p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
        p.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
    } else if (has(look, "minus")) {
        p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
    } else if (has(look, "question") || has(look, "exclamation") || has(look, "letter")) {
        QString glyph = has(look, "question") ? QStringLiteral("?") : QStringLiteral("!");
        const int letter = look.indexOf(QLatin1String("letter "));
        if (letter >= 0 && letter + 7 < look.size())
            glyph = look.mid(letter + 7, 1);
        drawGlyphText(p, QRectF(c.x() - r, c.y() - r * 1.3, 2 * r, 2.6 * r), color, glyph);
    } else if (has(look, "arrow")) {
        p.setPen(Qt::NoPen);
        p.fillPath(arrowPath(QRectF(c.x() - r * 1.3, c.y() - r * 1.3, r * 2.6, r * 2.6),
                             directionAngle(look)),
                   color);
    } else if (has(look, "lines") || has(look, "text")) {
        p.setPen(QPen(color, 1));
        for (int i = 0; i < 3; ++i) {
            const qreal y = c.y() - r + i * r;
            p.drawLine(QPointF(c.x() - r, y), QPointF(c.x() + r, y));
        }
    }
}

void drawCatalogue(QPainter &p, int width, int height, const QString &text)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    const QString look = text.toLower();
    if (has(look, "fully transparent"))
        return;
    const QColor main = lookColor(look, 0);
    const QColor second = lookColor(look, 1);
    const QRectF full(0.5, 0.5, width - 1.0, height - 1.0);
    const qreal side = std::min(full.width(), full.height());
    QRectF box = full;
    if (has(look, "small") || has(look, "dot") || has(look, "larger than the dots")) {
        const qreal s = std::max(3.0, side * (has(look, "larger than") ? 0.66 : 0.5));
        box = QRectF(full.center().x() - s / 2, full.center().y() - s / 2, s, s);
    }
    if (width >= 3 * height) { // strips such as the ratings: a row of small marks
        const int count = 5;
        const qreal step = qreal(width) / count;
        for (int i = 0; i < count; ++i) {
            const QRectF cell(i * step + 2, 2, step - 4, height - 4);
            const bool starred = has(look, "five gold") || i < look.count(QLatin1String("star"))
                                 || (look.startsWith(QLatin1String("one")) && i < 1)
                                 || (look.startsWith(QLatin1String("two")) && i < 2)
                                 || (look.startsWith(QLatin1String("three")) && i < 3)
                                 || (look.startsWith(QLatin1String("four")) && i < 4);
            if (starred)
                fillShaded(p, starPath(cell), QColor(240, 185, 20), cell);
            else
                p.fillRect(QRectF(cell.center().x() - 2, cell.center().y() - 2, 4, 4),
                           QColor(170, 170, 170));
        }
        return;
    }
    QPainterPath shape;
    if (has(look, "ring")) {
        p.setPen(QPen(main, std::max(1.5, side * 0.18)));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(box.adjusted(side * 0.12, side * 0.12, -side * 0.12, -side * 0.12));
        return;
    } else if (has(look, "star")) {
        shape = starPath(box);
    } else if (has(look, "triangle") && !has(look, "exclamation")) {
        shape = trianglePath(box, has(look, "down") ? 90 : directionAngle(look));
    } else if (has(look, "triangle")) {
        shape.moveTo(box.center().x(), box.top());
        shape.lineTo(box.right(), box.bottom());
        shape.lineTo(box.left(), box.bottom());
        shape.closeSubpath();
    } else if (has(look, "square") && !has(look, "window") && !has(look, "page")) {
        // Squares keep their corners: a rounded one only softens them.
        const QRectF inner = has(look, "rounded") ? box.adjusted(1, 1, -1, -1) : box;
        const qreal radius = has(look, "rounded") ? inner.width() * 0.2 : 0.0;
        shape.addRoundedRect(inner, radius, radius);
    } else if ((has(look, "arrow") && !has(look, "button") && !has(look, "disc")
                && !has(look, "window") && !has(look, "page"))
               || has(look, "chevron")) {
        shape = arrowPath(box, directionAngle(look));
    } else if (has(look, "disc") || has(look, "circle") || has(look, "round") || has(look, "ball")
               || has(look, "bubble")) {
        shape.addEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
    } else if (has(look, "folder")) {
        shape.moveTo(box.left(), box.top() + box.height() * 0.2);
        shape.lineTo(box.left() + box.width() * 0.4, box.top() + box.height() * 0.2);
        shape.lineTo(box.left() + box.width() * 0.5, box.top() + box.height() * 0.32);
        shape.lineTo(box.right(), box.top() + box.height() * 0.32);
        shape.lineTo(box.right(), box.bottom() - box.height() * 0.08);
        shape.lineTo(box.left(), box.bottom() - box.height() * 0.08);
        shape.closeSubpath();
    } else if (has(look, "page") || has(look, "document") || has(look, "file") || has(look, "sheet")
               || has(look, "leaf") || has(look, "clipboard")) {
        shape.addRect(box.adjusted(box.width() * 0.15, 0, -box.width() * 0.15, 0));
    } else if (has(look, "cross") && !has(look, "disc")) {
        drawMark(p, look, box.adjusted(-side * 0.2, -side * 0.2, side * 0.2, side * 0.2), main);
        return;
    } else if (has(look, "check") || has(look, "tick") || has(look, "plus") || has(look, "minus")
               || has(look, "exclamation") || has(look, "question")) {
        drawMark(p, look, box.adjusted(-side * 0.2, -side * 0.2, side * 0.2, side * 0.2), main);
        return;
    } else {
        shape.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), side * 0.2, side * 0.2);
    }
    const bool paper = has(look, "page") || has(look, "document") || has(look, "leaf")
                       || has(look, "sheet") || has(look, "file");
    fillShaded(p, shape, paper && !has(look, "red page") ? QColor(250, 250, 250) : main, box);
    const QColor markColor = paper ? main
                             : (second == QColor(255, 255, 255) || main.lightness() < 140)
                                     ? (main.lightness() < 200 ? QColor(Qt::white) : second)
                                     : second;
    drawMark(p, look, box, markColor);
}

#include "namedpictures.inc"

std::vector<Picture> cataloguePictures()
{
    std::vector<Picture> result;
    for (const CatalogueEntry &entry : catalogueEntries) {
        const QString look = QString::fromLatin1(entry.look);
        const int w = entry.width;
        const int h = entry.height;
        const QString name = QString::fromLatin1(entry.name);
        result.push_back({entry.name, w, h, [w, h, look, name](QPainter &p) {
                              if (!drawNamed(p, name, w, h))
                                  drawCatalogue(p, w, h, look);
                          }});
    }
    // The names must outlive the pictures that point at them.
    static std::vector<QByteArray> names;
    for (const CatalogueIcon &icon : catalogueIcons) {
        for (int size : {32, 22, 16})
            names.push_back(QByteArray(icon.name) + QByteArray::number(size));
    }
    int index = 0;
    for (const CatalogueIcon &icon : catalogueIcons) {
        const QString look = QString::fromLatin1(icon.look);
        const QString name = QString::fromLatin1(icon.name);
        for (int size : {32, 22, 16}) {
            result.push_back(
                    {names[index++].constData(), size, size, [size, look, name](QPainter &p) {
                         if (!drawNamedIcon(p, name, size))
                             drawCatalogue(p, size, size, look);
                     }});
        }
    }
    return result;
}

std::vector<Picture> pictures()
{
    return {
            {"informationShield",
             32,
             32,
             [](QPainter &p) {
                 drawShield(p, shieldBox, QColor(30, 100, 200));
                 drawGlyphText(p, glyphBox, Qt::white, QStringLiteral("i"));
             }},
            {"warningShield",
             32,
             32,
             [](QPainter &p) {
                 drawShield(p, shieldBox, QColor(250, 200, 30));
                 drawGlyphText(p, glyphBox, Qt::black, QStringLiteral("!"));
             }},
            {"criticalShield",
             32,
             32,
             [](QPainter &p) {
                 drawShield(p, shieldBox, QColor(0xF4, 0x1F, 0x1D));
                 drawStrokes(p,
                             QColor(0xE4, 0xE4, 0xE4),
                             3.2,
                             {QLineF(11.5, 9.5, 20.5, 19.5), QLineF(20.5, 9.5, 11.5, 19.5)});
             }},
            {"questionShield",
             32,
             32,
             [](QPainter &p) {
                 drawShield(p, shieldBox, QColor(30, 100, 200));
                 drawGlyphText(p, glyphBox, Qt::white, QStringLiteral("?"));
             }},
            {"successShield",
             32,
             32,
             [](QPainter &p) {
                 drawShield(p, successBox, QColor(40, 160, 50));
                 p.setBrush(Qt::NoBrush);
                 drawStrokes(
                         p, Qt::white, 3.2, {QLineF(10, 14.5, 14, 19), QLineF(14, 19, 21.5, 9)});
             }},
            {"chevronUpCircle",
             16,
             16,
             [](QPainter &p) {
                 drawCircleButton(p, true);
             }},
            {"chevronDownCircle",
             16,
             16,
             [](QPainter &p) {
                 drawCircleButton(p, false);
             }},
    };
}

// Vendor logos are neutral placeholders of the vendors' sizes: the name on white.
struct Logo
{
    const char *name;
    int width;
    int height;
    const char *label;
};

std::vector<Logo> logos()
{
    return {
            {"logoActel", 200, 32, "Actel"},
            {"logoActiveSemi", 210, 42, "Active-Semi"},
            {"logoAmbiqMicro", 200, 37, "Ambiq Micro"},
            {"logoAnalogDevices", 150, 42, "Analog Devices"},
            {"logoAndesTechnology", 172, 70, "Andes Technology"},
            {"logoAnglia", 156, 64, "Anglia"},
            {"logoAtmel", 149, 38, "Atmel"},
            {"logoCircuitco", 237, 60, "Circuitco"},
            {"logoDiolan", 182, 54, "Diolan"},
            {"logoElnico", 434, 50, "Elnico"},
            {"logoEmbeddedArtists", 161, 100, "Embedded Artists"},
            {"logoEmbest", 180, 76, "Embest"},
            {"logoEnergyMicro", 220, 36, "Energy Micro"},
            {"logoEtacompute", 216, 60, "Etacompute"},
            {"logoFreescale", 205, 50, "Freescale"},
            {"logoFujitsu", 200, 97, "Fujitsu"},
            {"logoGigadevice", 113, 90, "Gigadevice"},
            {"logoHitex", 199, 52, "Hitex"},
            {"logoHoltek", 226, 70, "Holtek"},
            {"logoIar", 125, 77, "Iar"},
            {"logoInfineon", 200, 89, "Infineon"},
            {"logoKeil", 151, 50, "Keil"},
            {"logoLuminaryMicro", 300, 53, "Luminary Micro"},
            {"logoMakingthings", 200, 72, "Makingthings"},
            {"logoMaxim", 266, 74, "Maxim"},
            {"logoMindmotion", 234, 90, "Mindmotion"},
            {"logoNgx", 164, 56, "Ngx"},
            {"logoNordicSemiconductor", 220, 70, "Nordic Semiconductor"},
            {"logoNuclei", 226, 70, "Nuclei"},
            {"logoNxp", 133, 50, "Nxp"},
            {"logoNuvoton", 205, 70, "Nuvoton"},
            {"logoOki", 114, 32, "Oki"},
            {"logoOlimex", 166, 50, "Olimex"},
            {"logoMicrochip", 173, 90, "Microchip"},
            {"logoRevelyMicrosystems", 200, 97, "Revely Microsystems"},
            {"logoRaspberryPiFoundation", 316, 80, "Raspberry Pi Foundation"},
            {"logoTarnwellAssociates", 380, 68, "Tarnwell Associates"},
            {"logoSeeedStudio", 157, 38, "Seeed Studio"},
            {"logoKorvel", 200, 100, "Korvel"},
            {"logoSifive", 238, 80, "Sifive"},
            {"logoSiliconLabs", 190, 91, "Silicon Labs"},
            {"logoSilergy", 70, 100, "Silergy"},
            {"logoSpansion", 178, 89, "Spansion"},
            {"logoStmicroelectronics", 126, 90, "Stmicroelectronics"},
            {"logoTexasInstruments", 202, 50, "Texas Instruments"},
            {"logoToshiba", 200, 53, "Toshiba"},
    };
}

void drawLogo(QPainter &p, const Logo &logo)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillRect(QRect(0, 0, logo.width, logo.height), Qt::white);
    p.setPen(QColor(200, 200, 200));
    p.drawRect(QRect(0, 0, logo.width - 1, logo.height - 1));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    int pixels = std::max(6, int(logo.height * 0.45));
    const QString label = QString::fromLatin1(logo.label);
    for (;; --pixels) {
        font.setPixelSize(pixels);
        if (pixels <= 6 || QFontMetrics(font).horizontalAdvance(label) <= logo.width - 8)
            break;
    }
    p.setFont(font);
    p.setPen(QColor(70, 70, 70));
    p.drawText(QRect(0, 0, logo.width, logo.height), Qt::AlignCenter, label);
}

QByteArray pngOf(const Picture &picture)
{
    QImage image(picture.width, picture.height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        picture.draw(painter);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", 9);
    return bytes;
}

QByteArray pngOf(const Logo &logo)
{
    QImage image(logo.width, logo.height, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        drawLogo(painter, logo);
    }
    // A palette keeps the larger logos small.
    image = image.convertToFormat(QImage::Format_Indexed8);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", 9);
    return bytes;
}

void writeArray(QTextStream &h,
                QTextStream &c,
                const char *name,
                int width,
                int height,
                const QByteArray &png)
{
    h << "extern const unsigned char " << name << "Png[];\n"
      << "extern const unsigned int " << name << "PngLength; // " << width << "x" << height << "\n";
    c << "\nextern const unsigned char " << name << "Png[] = {";
    for (int i = 0; i < png.size(); ++i) {
        if (i % 16 == 0)
            c << "\n   ";
        c << " 0x" << QString::number(uchar(png.at(i)), 16).rightJustified(2, QLatin1Char('0'))
          << ",";
    }
    c << "\n};\nextern const unsigned int " << name << "PngLength = " << png.size() << ";\n";
}

bool writeSheet(const std::vector<Picture> &all, const QString &path)
{
    constexpr int cellWidth = 150;
    constexpr int cellHeight = 44;
    constexpr int columns = 8;
    std::vector<const Picture *> small;
    for (const Picture &picture : all) {
        if (picture.width <= 40 && picture.height <= 40)
            small.push_back(&picture);
    }
    const int rows = int(small.size() + columns - 1) / columns;
    QImage sheet(columns * cellWidth, rows * cellHeight, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(10);
    p.setFont(font);
    for (size_t i = 0; i < small.size(); ++i) {
        const Picture &picture = *small[i];
        const int x = int(i % columns) * cellWidth;
        const int y = int(i / columns) * cellHeight;
        QImage image = QImage::fromData(pngOf(picture), "PNG");
        // Twice the size beside the real size, to see the detail.
        p.drawImage(QPoint(x + 4, y + 4), image);
        p.drawImage(QRect(x + 40, y + 4, image.width() * 2, image.height() * 2), image);
        p.setPen(Qt::black);
        p.drawText(QRect(x + 2, y + 32, cellWidth - 4, 12),
                   Qt::AlignLeft,
                   QString::fromLatin1(picture.name));
    }
    p.end();
    return sheet.save(path);
}

bool writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(text.toUtf8()) >= 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");

    QString header;
    QTextStream h(&header);
    h << "#pragma once\n\n// Generated by icons/generator/artgen.cpp; do not edit.\n\n"
      << "namespace PictureData {\n";
    QString source;
    QTextStream c(&source);
    // The byte tables stay one generated layout; the formatter would only reflow them.
    c << "// Generated by icons/generator/artgen.cpp; do not edit.\n// clang-format off\n\n"
      << "#include \"widgets/icons/picturedata.h\"\n\nnamespace PictureData {\n";
    std::vector<Picture> all = pictures();
    for (Picture &picture : cataloguePictures())
        all.push_back(std::move(picture));
    for (const Picture &picture : all)
        writeArray(h, c, picture.name, picture.width, picture.height, pngOf(picture));
    // A contact sheet of every picture with its name, to look the set over at a glance.
    if (argc > 2 && !writeSheet(all, QString::fromLocal8Bit(argv[2]))) {
        QTextStream(stderr) << "cannot write the sheet " << argv[2] << "\n";
        return 1;
    }
    for (const Logo &logo : logos())
        writeArray(h, c, logo.name, logo.width, logo.height, pngOf(logo));
    h << "} // namespace PictureData\n";
    c << "\n} // namespace PictureData\n";
    h.flush();
    c.flush();
    if (!writeFile(dir + QStringLiteral("/picturedata.h"), header)
        || !writeFile(dir + QStringLiteral("/picturedata.cpp"), source)) {
        QTextStream(stderr) << "cannot write into " << dir << "\n";
        return 1;
    }
    return 0;
}
