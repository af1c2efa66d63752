// Draws the kit's embedded pictures and writes them as PNG byte arrays into
// src/widgets/icons/picturedata.{h,cpp}. The pictures are ours, drawn here with QPainter at
// the pixel sizes the callers lay out by; run the "regenerate-art" target after a change.

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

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

    const QPainterPath body =
        shieldPath(box.left() + 1.6, box.top() + 1.6, box.right() - 1.6, box.bottom() - 2.2);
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

void drawStrokes(QPainter &p, const QColor &color, qreal width,
                 const std::vector<QLineF> &lines)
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

std::vector<Picture> pictures()
{
    return {
        {"informationShield", 32, 32,
         [](QPainter &p) {
             drawShield(p, shieldBox, QColor(30, 100, 200));
             drawGlyphText(p, glyphBox, Qt::white, QStringLiteral("i"));
         }},
        {"warningShield", 32, 32,
         [](QPainter &p) {
             drawShield(p, shieldBox, QColor(250, 200, 30));
             drawGlyphText(p, glyphBox, Qt::black, QStringLiteral("!"));
         }},
        {"criticalShield", 32, 32,
         [](QPainter &p) {
             drawShield(p, shieldBox, QColor(0xF4, 0x1F, 0x1D));
             drawStrokes(p, QColor(0xE4, 0xE4, 0xE4), 3.2,
                         {QLineF(11.5, 9.5, 20.5, 19.5), QLineF(20.5, 9.5, 11.5, 19.5)});
         }},
        {"questionShield", 32, 32,
         [](QPainter &p) {
             drawShield(p, shieldBox, QColor(30, 100, 200));
             drawGlyphText(p, glyphBox, Qt::white, QStringLiteral("?"));
         }},
        {"successShield", 32, 32,
         [](QPainter &p) {
             drawShield(p, successBox, QColor(40, 160, 50));
             p.setBrush(Qt::NoBrush);
             drawStrokes(p, Qt::white, 3.2,
                         {QLineF(10, 14.5, 14, 19), QLineF(14, 19, 21.5, 9)});
         }},
        {"chevronUpCircle", 16, 16, [](QPainter &p) { drawCircleButton(p, true); }},
        {"chevronDownCircle", 16, 16, [](QPainter &p) { drawCircleButton(p, false); }},
    };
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
    c << "// Generated by icons/generator/artgen.cpp; do not edit.\n\n"
      << "#include \"widgets/icons/picturedata.h\"\n\nnamespace PictureData {\n";
    for (const Picture &picture : pictures()) {
        const QByteArray png = pngOf(picture);
        h << "extern const unsigned char " << picture.name << "Png[];\n"
          << "extern const unsigned int " << picture.name << "PngLength; // "
          << picture.width << "x" << picture.height << "\n";
        c << "\nextern const unsigned char " << picture.name << "Png[] = {";
        for (int i = 0; i < png.size(); ++i) {
            if (i % 16 == 0)
                c << "\n   ";
            c << " 0x" << QString::number(uchar(png.at(i)), 16).rightJustified(2, QLatin1Char('0'))
              << ",";
        }
        c << "\n};\nextern const unsigned int " << picture.name << "PngLength = " << png.size()
          << ";\n";
    }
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
