#pragma once

#include <QColor>
#include <QPalette>

// The colour set an item paints with. It is a palette fixed to one colour group, and its
// role accessors give colours (not brushes), so item painters can pass them straight to
// QPainter::setPen and fillRect.
class QColorGroup : public QPalette
{
public:
    QColorGroup() = default;
    QColorGroup(const QPalette &palette) : QPalette(palette) {}
    QColorGroup(const QPalette &palette, QPalette::ColorGroup group) : QPalette(palette)
    {
        setCurrentColorGroup(group);
    }

    const QColor &foreground() const { return color(WindowText); }
    const QColor &windowText() const { return color(WindowText); }
    const QColor &button() const { return color(Button); }
    const QColor &light() const { return color(Light); }
    const QColor &midlight() const { return color(Midlight); }
    const QColor &dark() const { return color(Dark); }
    const QColor &mid() const { return color(Mid); }
    const QColor &text() const { return color(Text); }
    const QColor &brightText() const { return color(BrightText); }
    const QColor &buttonText() const { return color(ButtonText); }
    const QColor &base() const { return color(Base); }
    const QColor &background() const { return color(Window); }
    const QColor &window() const { return color(Window); }
    const QColor &shadow() const { return color(Shadow); }
    const QColor &highlight() const { return color(Highlight); }
    const QColor &highlightedText() const { return color(HighlightedText); }
    const QColor &link() const { return color(Link); }
    const QColor &linkVisited() const { return color(LinkVisited); }
};
