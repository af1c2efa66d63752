/*
 * Turns a number into a colour look and paints it. The low byte picks a row of a fixed table and
 * the higher bits say which edges to colour. setGradient copies the row into the object's stops,
 * edge and text colours, and paintGradient works from those members alone, so a look has to be set
 * before it is painted. flagPixmap runs both steps once per kind and keeps the picture.
 */
#include "widgets/ambrellineargradient.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <vector>

namespace {

// How a row's edge colour is used: None ignores it, Mask gives it to the edges whose bits the
// caller passed with the kind, All to the four edges whatever the caller passed, and Top to the
// top edge alone.
enum class Edges { None, Mask, All, Top };

struct Stop
{
    float position;
    QRgb color;
};

// A 0 in edgeColor or text is a filler: QColor::fromRgb ignores alpha and would make it opaque
// black. So edges and setsText, not the colours, decide whether the two fields apply, and a new
// row must set them to match.
struct KindRow
{
    int kind;
    std::vector<Stop> stops;
    Edges edges;
    QRgb edgeColor;
    bool setsText;
    QRgb text;
};

// Alpha is set to full, so rgb(242, 177, 177) gives 0xFFF2B1B1. Parts must stay within 0 to 255,
// or they spill into a neighbour's bits.
constexpr QRgb rgb(int r, int g, int b)
{
    return 0xFF000000u | (QRgb(r) << 16) | (QRgb(g) << 8) | QRgb(b);
}

constexpr QRgb white = rgb(255, 255, 255);
constexpr QRgb black = rgb(0, 0, 0);

// One row per defined kind: stops, which edges take the edge colour, and the text colour.
const KindRow &kindRow(int kind)
{
    // Rows are found by position, not by their first field, so they must run from 1 without a gap;
    // a row inserted in the middle would shift the kinds after it. Kinds without stops, such as
    // 26, still need their row. A single stop gives a solid colour wherever it sits, as in 29 and
    // 36, and two stops close together, such as 0.4 and 0.41 in 54, make a nearly sharp step.
    static const KindRow rows[] = {
            {1,
             {{0, rgb(242, 177, 177)}, {1, rgb(229, 106, 111)}},
             Edges::Mask,
             rgb(167, 29, 35),
             true,
             white},
            {2,
             {{0, rgb(249, 204, 167)}, {1, rgb(244, 151, 88)}},
             Edges::Mask,
             rgb(173, 77, 13),
             true,
             rgb(32, 32, 32)},
            {3,
             {{0, rgb(255, 233, 168)}, {1, rgb(255, 204, 83)}},
             Edges::Mask,
             rgb(180, 128, 2),
             false,
             0},
            {4,
             {{0, rgb(255, 252, 179)}, {1, rgb(255, 249, 89)}},
             Edges::Mask,
             rgb(154, 149, 25),
             false,
             0},
            {5,
             {{0, rgb(196, 232, 190)}, {1, rgb(134, 210, 126)}},
             Edges::Mask,
             rgb(55, 126, 45),
             false,
             0},
            {6,
             {{0, rgb(185, 232, 218)}, {1, rgb(127, 211, 183)}},
             Edges::Mask,
             rgb(44, 126, 101),
             false,
             0},
            {7,
             {{0, rgb(216, 225, 198)}, {1, rgb(179, 195, 142)}},
             Edges::Mask,
             rgb(100, 116, 62),
             false,
             0},
            {8,
             {{0, rgb(183, 201, 238)}, {1, rgb(118, 157, 218)}},
             Edges::Mask,
             rgb(40, 81, 142),
             false,
             0},
            {9,
             {{0, rgb(202, 187, 232)}, {1, rgb(149, 123, 210)}},
             Edges::Mask,
             rgb(77, 49, 141),
             true,
             white},
            {10,
             {{0, rgb(227, 196, 210)}, {1, rgb(197, 135, 165)}},
             Edges::Mask,
             rgb(129, 61, 95),
             true,
             white},
            {11,
             {{0, rgb(235, 233, 237)}, {1, rgb(199, 206, 222)}},
             Edges::Mask,
             rgb(69, 86, 119),
             false,
             0},
            {12,
             {{0, rgb(124, 137, 164)}, {1, rgb(75, 89, 120)}},
             Edges::Mask,
             rgb(47, 57, 77),
             false,
             0},
            {13,
             {{0, rgb(209, 209, 209)}, {1, rgb(168, 168, 168)}},
             Edges::Mask,
             rgb(79, 79, 79),
             true,
             black},
            {14,
             {{0, rgb(128, 128, 128)}, {1, rgb(80, 80, 80)}},
             Edges::Mask,
             rgb(51, 51, 51),
             true,
             white},
            {15, {{0, rgb(91, 91, 91)}, {1, rgb(7, 7, 7)}}, Edges::Mask, rgb(0, 0, 0), true, white},
            {16,
             {{0, rgb(214, 36, 48)}, {1, rgb(170, 29, 36)}},
             Edges::Mask,
             rgb(102, 18, 23),
             true,
             white},
            {17,
             {{0, rgb(240, 109, 21)}, {1, rgb(177, 79, 13)}},
             Edges::Mask,
             rgb(102, 46, 8),
             true,
             white},
            {18,
             {{0, rgb(216, 170, 64)}, {1, rgb(171, 123, 5)}},
             Edges::Mask,
             rgb(102, 73, 1),
             false,
             0},
            {19,
             {{0, rgb(202, 196, 0)}, {1, rgb(153, 148, 0)}},
             Edges::Mask,
             rgb(122, 122, 29),
             false,
             0},
            {20,
             {{0, rgb(68, 166, 57)}, {1, rgb(53, 121, 43)}},
             Edges::Mask,
             rgb(44, 102, 37),
             true,
             white},
            {21,
             {{0, rgb(60, 176, 139)}, {1, rgb(46, 125, 100)}},
             Edges::Mask,
             rgb(38, 102, 82),
             false,
             0},
            {22,
             {{0, rgb(134, 154, 85)}, {1, rgb(95, 108, 58)}},
             Edges::Mask,
             rgb(67, 77, 41),
             false,
             0},
            {23,
             {{0, rgb(52, 103, 184)}, {1, rgb(42, 81, 145)}},
             Edges::Mask,
             rgb(31, 58, 102),
             true,
             white},
            {24,
             {{0, rgb(105, 74, 179)}, {1, rgb(80, 50, 143)}},
             Edges::Mask,
             rgb(43, 27, 77),
             true,
             white},
            {25,
             {{0, rgb(164, 79, 121)}, {1, rgb(130, 55, 95)}},
             Edges::Mask,
             rgb(77, 37, 57),
             true,
             white},
            {26, {}, Edges::None, 0, false, 0},
            {27,
             {{0, rgb(250, 251, 253)}, {1, rgb(235, 243, 253)}},
             Edges::All,
             rgb(184, 214, 251),
             true,
             black},
            {28,
             {{0, rgb(220, 235, 252)}, {1, rgb(193, 219, 252)}},
             Edges::Mask,
             rgb(125, 162, 206),
             true,
             rgb(8, 33, 99)},
            {29, {{0, rgb(255, 255, 255)}}, Edges::All, rgb(125, 162, 206), true, black},
            {30,
             {{0, rgb(239, 243, 249)}, {1, rgb(185, 214, 252)}},
             Edges::Mask,
             rgb(125, 162, 206),
             true,
             black},
            {31, {{0, rgb(255, 255, 255)}}, Edges::Mask, rgb(192, 192, 192), true, rgb(64, 64, 64)},
            {32, {{0, rgb(240, 240, 240)}}, Edges::Mask, rgb(224, 224, 224), true, rgb(96, 96, 96)},
            {33, {{0, rgb(232, 232, 232)}}, Edges::Mask, rgb(224, 224, 224), true, rgb(96, 96, 96)},
            {34, {{0, rgb(80, 80, 80)}}, Edges::Mask, rgb(88, 88, 88), true, rgb(160, 160, 160)},
            {35, {{0, rgb(110, 202, 98)}}, Edges::None, 0, true, white},
            {36, {{1, rgb(255, 211, 74)}}, Edges::None, 0, true, black},
            {37, {{0, rgb(173, 0, 0)}}, Edges::None, 0, true, white},
            {38, {{0, rgb(51, 153, 255)}}, Edges::None, 0, true, white},
            {39, {{0, rgb(255, 255, 255)}}, Edges::Mask, rgb(173, 0, 0), true, rgb(173, 0, 0)},
            {40,
             {{0, rgb(255, 245, 204)}, {1, rgb(255, 218, 117)}},
             Edges::Top,
             rgb(255, 218, 117),
             true,
             black},
            {41, {{0, rgb(227, 237, 255)}}, Edges::None, 0, true, black},
            {42, {{0, rgb(23, 119, 21)}, {1, rgb(64, 177, 60)}}, Edges::None, 0, true, white},
            {43, {{0, rgb(242, 177, 0)}, {1, rgb(254, 205, 72)}}, Edges::None, 0, true, black},
            {44, {{0, rgb(172, 0, 0)}, {1, rgb(221, 0, 0)}}, Edges::None, 0, true, white},
            {45, {{0, rgb(168, 168, 168)}, {1, rgb(209, 209, 209)}}, Edges::None, 0, true, black},
            {46, {{0, rgb(8, 65, 115)}, {1, rgb(24, 121, 156)}}, Edges::None, 0, true, white},
            {47, {{0, rgb(247, 178, 0)}, {1, rgb(255, 211, 74)}}, Edges::None, 0, true, black},
            {48, {{0, rgb(173, 0, 0)}, {1, rgb(235, 2, 0)}}, Edges::None, 0, true, white},
            {49,
             {{0, rgb(226, 246, 252)}, {1, rgb(184, 200, 217)}},
             Edges::Mask,
             rgb(101, 147, 207),
             false,
             0},
            {50,
             {{0, rgb(93, 148, 213)}, {1, rgb(25, 86, 173)}},
             Edges::Mask,
             rgb(69, 128, 200),
             true,
             white},
            {51,
             {{0, rgb(245, 245, 245)}, {1, rgb(214, 214, 214)}},
             Edges::Mask,
             rgb(189, 189, 189),
             false,
             0},
            {52,
             {{0, rgb(138, 176, 228)},
              {0.49f, rgb(156, 204, 239)},
              {0.5f, rgb(90, 174, 230)},
              {1, rgb(130, 222, 249)}},
             Edges::None,
             0,
             false,
             0},
            {53,
             {{0, rgb(249, 252, 253)}, {1, rgb(211, 219, 233)}},
             Edges::Mask,
             rgb(158, 182, 206),
             false,
             0},
            {54,
             {{0, rgb(197, 255, 194)},
              {0.4f, rgb(142, 220, 152)},
              {0.41f, rgb(34, 207, 29)},
              {1, rgb(40, 200, 35)}},
             Edges::None,
             0,
             true,
             white},
            {55,
             {{0, rgb(255, 197, 194)},
              {0.4f, rgb(249, 160, 131)},
              {0.41f, rgb(228, 23, 7)},
              {1, rgb(247, 31, 15)}},
             Edges::None,
             0,
             false,
             0},
            {56,
             {{0, rgb(206, 221, 240)},
              {0.4f, rgb(146, 188, 237)},
              {0.41f, rgb(84, 156, 230)},
              {1, rgb(174, 219, 250)}},
             Edges::None,
             0,
             false,
             0},
            {57,
             {{0, rgb(240, 240, 240)},
              {0.4f, rgb(209, 209, 209)},
              {0.41f, rgb(189, 181, 189)},
              {1, rgb(229, 229, 229)}},
             Edges::None,
             0,
             false,
             0},
            {58, {}, Edges::None, 0, false, 0},
            {59, {}, Edges::None, 0, false, 0},
            {60, {{0, rgb(175, 252, 165)}, {1, rgb(175, 252, 165)}}, Edges::None, 0, true, white},
            {61, {{0, rgb(255, 229, 229)}, {1, rgb(255, 229, 229)}}, Edges::None, 0, false, 0},
            {62, {{0, rgb(135, 206, 235)}}, Edges::None, 0, true, white},
    };
    // Kind 62 is at index 61. Nothing is checked here; setGradient tests the range first, as a
    // kind of 0 would read in front of the array.
    return rows[kind - 1];
}

} // namespace

AmbrelLinearGradient::AmbrelLinearGradient() = default;

AmbrelLinearGradient::AmbrelLinearGradient(int value)
{
    setGradient(value);
}

// The colours are copied but the stops are swapped, so the source is left with this object's
// former stops beside its own colours. Do not read it again before assigning it anew.
AmbrelLinearGradient &AmbrelLinearGradient::operator=(AmbrelLinearGradient &&other) noexcept
{
    fill = other.fill;
    left = other.left;
    right = other.right;
    top = other.top;
    bottom = other.bottom;
    textColor = other.textColor;
    stops.swap(other.stops);
    return *this;
}

// For 1 | AllEdges, kind 1 gives stops from (242, 177, 177) to (229, 106, 111), the mask puts
// (167, 29, 35) on the four edges, and the text turns white. Each call replaces fill and stops,
// but edge colours and textColor change only where the row sets them, so a reused object keeps
// earlier ones.
void AmbrelLinearGradient::setGradient(int value)
{
    const int kind = value & 0xFF;
    // The two row-progress kinds are the green and grey progress bars under another number;
    // the look then reads as that bar, without edges.
    if (kind == RowProgressGreen || kind == RowProgressGrey) {
        setGradient(kind == RowProgressGreen ? int(GreenProgress) : int(GreyProgress));
        return;
    }
    fill = value;
    stops = QMap<float, QColor>();
    const int mask = value & ~0xFF;
    // Keeps kindRow inside its table. A kind outside it, 0 included, ends here with its value in
    // fill and no stops.
    if (kind < 1 || kind > 62)
        return;
    const KindRow &row = kindRow(kind);
    for (const Stop &stop : row.stops)
        setColorAt(stop.position, QColor::fromRgb(stop.color));
    const QColor edge = QColor::fromRgb(row.edgeColor);
    switch (row.edges) {
    case Edges::None:
        break;
    case Edges::Mask:
        setColors(mask, edge);
        break;
    case Edges::All:
        setColors(AllEdges, edge);
        break;
    case Edges::Top:
        top = edge;
        break;
    }
    if (row.setsText)
        textColor = QColor::fromRgb(row.text);
}

// The map sorts stops by position and holds one colour for each, so a second call with the same
// position replaces the first colour. Positions belong between 0 and 1, the range QGradient
// accepts.
void AmbrelLinearGradient::setColorAt(float position, const QColor &color)
{
    stops.insert(position, color);
}

void AmbrelLinearGradient::setColors(int mask, const QColor &color)
{
    if (mask & TopEdge)
        top = color;
    if (mask & BottomEdge)
        bottom = color;
    if (mask & LeftEdge)
        left = color;
    if (mask & RightEdge)
        right = color;
}

// A radius of 0 draws each valid edge as its own line, so edges may differ or be absent, while a
// rounded shape has a single outline and so a single edge colour. The pen and render hint changed
// here are undone by the closing restore.
void AmbrelLinearGradient::paintGradient(QPainter *painter,
                                         const QRectF &rect,
                                         bool vertical,
                                         int radius) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const qreal x = rect.x();
    const qreal y = rect.y();
    const qreal w = rect.width();
    const qreal h = rect.height();
    // The axis uses the same coordinates as rect, so the colours follow it wherever it lies: with
    // x 10 and width 100 a horizontal blend runs from 10 to 110, and a stop at 0.4 falls at 50.
    QLinearGradient gradient(x, y, vertical ? x : x + w, vertical ? y + h : y);
    // With no stops Qt blends from black to white instead of painting nothing. The tests for a
    // kind in AmbrelLabel and AmbrelComboBox keep an unset look from getting this far.
    for (auto it = stops.constBegin(); it != stops.constEnd(); ++it)
        gradient.setColorAt(it.key(), it.value());
    const QBrush brush(gradient);
    if (radius == 0) {
        painter->fillRect(rect, brush);
        if (left.isValid()) {
            painter->setPen(left);
            painter->drawLine(QPointF(x, y), QPointF(x, y + h));
        }
        if (bottom.isValid()) {
            painter->setPen(bottom);
            painter->drawLine(QPointF(x, y + h), QPointF(x + w, y + h));
        }
        if (top.isValid()) {
            painter->setPen(top);
            painter->drawLine(QPointF(x, y), QPointF(x + w, y));
        }
        if (right.isValid()) {
            painter->setPen(right);
            painter->drawLine(QPointF(x + w, y), QPointF(x + w, y + h));
        }
    } else {
        QPainterPath path;
        path.addRoundedRect(rect, radius, radius, Qt::AbsoluteSize);
        painter->fillPath(path, brush);
        // The path is stroked in one go, so the outline needs the same valid colour on all four
        // edges. Testing left alone for validity is enough, since the others must equal it.
        if (left.isValid() && left == right && left == top && left == bottom) {
            QPen pen(left, 0.25, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
            painter->strokePath(path, pen);
        }
    }
    painter->restore();
}

// The picture is made on the first request for a kind and stays in the cache, which owns it:
// callers share one pointer, must not delete it, and would alter it for each other by painting on
// it. A kind outside 0 to 62 gives null. The cache has no lock, so calls belong on the GUI thread.
QPixmap *flagPixmap(int kind)
{
    static QPixmap *cache[63] = {};
    if (kind < 0 || kind > 62)
        return nullptr;
    if (!cache[kind]) {
        auto *pixmap = new QPixmap(16, 16);
        // A new pixmap starts with undefined content, and the corners outside the rounded shape
        // are not painted later, so they have to be cleared here.
        pixmap->fill(Qt::transparent);
        QPainter painter(pixmap);
        // AllEdges gives a row with Edges::Mask the same colour on its four sides, the case in
        // which paintGradient strokes a rounded outline. The blend runs from top to bottom.
        AmbrelLinearGradient(kind | AmbrelLinearGradient::AllEdges)
                .paintGradient(&painter, QRectF(0, 0, 16, 16), true, 5);
        painter.end();
        cache[kind] = pixmap;
    }
    return cache[kind];
}
