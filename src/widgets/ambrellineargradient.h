#pragma once

#include <QColor>
#include <QMap>
#include <QMetaType>

class QPainter;
class QPixmap;
class QRectF;

// The colour look of a painted surface: a linear gradient, optional edge lines and the colour
// of text drawn on it, made from one of the built-in kinds. Looks are cheap values; copies
// share their stops until one of them changes.
class AmbrelLinearGradient
{
public:
    // The kind numbers travel in signals between subsystems and never change meaning.
    enum Fill {
        Empty = 0,
        Red = 1,
        Orange,
        Peach,
        Yellow,
        Green,
        Teal,
        Olive,
        Blue,
        Purple,
        Maroon,
        Steel,
        DarkSteel,
        Gray,
        DarkGray,
        Charcoal,
        DarkRed,
        DarkOrange,
        DarkPeach,
        DarkYellow,
        DarkGreen,
        DarkTeal,
        DarkOlive,
        DarkBlue,
        DarkPurple,
        DarkMaroon = 25,
        ListRow = 27,
        LightBlue,
        White,
        PaleBlue,
        WhiteGrey,
        LightGrey,
        Status,
        DarkStatus,
        Completed,
        Amber,
        Failed,
        Highlight,
        RedOutline,
        FocusSelection,
        Selection,
        SuccessHeader,
        Gold,
        DeepRed,
        GreyRamp,
        Header,
        WarningHeader,
        CriticalHeader,
        IceBlue,
        Badge,
        Silver,
        Glass,
        ListBoxTitle,
        GreenProgress,
        RedProgress,
        BlueProgress,
        GreyProgress,
        RowProgressGreen,
        RowProgressGrey,
        Mint,
        Blush,
        SkyBlue = 62,

        TopEdge = 0x100,
        BottomEdge = 0x200,
        LeftEdge = 0x400,
        RightEdge = 0x800,
        AllEdges = 0xF00
    };

    AmbrelLinearGradient();
    AmbrelLinearGradient(int value); // NOLINT: looks are made from kind numbers everywhere
    AmbrelLinearGradient(const AmbrelLinearGradient &other) = default;
    AmbrelLinearGradient(AmbrelLinearGradient &&other) noexcept = default;
    AmbrelLinearGradient &operator=(const AmbrelLinearGradient &other) = default;
    // Takes over the other look: copies its kind and colours and exchanges the stop maps, so
    // that no stop map is copied; the other look is left with this one's former stops.
    AmbrelLinearGradient &operator=(AmbrelLinearGradient &&other) noexcept;

    // Remakes the look from a kind with edge bits; colours the kind does not set keep
    // their previous values.
    void setGradient(int value);
    void setColorAt(float position, const QColor &color);
    void setColors(int mask, const QColor &color);

    void paintGradient(QPainter *painter, const QRectF &rect, bool vertical, int radius) const;

    int kind() const { return fill & 0xFF; }

    int fill = 0;
    QMap<float, QColor> stops;
    QColor left;
    QColor right;
    QColor top;
    QColor bottom;
    QColor textColor;
};

Q_DECLARE_METATYPE(AmbrelLinearGradient)

// The 16 by 16 rounded colour flag of a kind (0 to 62), painted once and kept for the
// whole run. The caller does not own it.
QPixmap *flagPixmap(int kind);
