#pragma once

#include <QFrame>

class QPainter;

// A frame that paints through the two overridable steps of the older frame protocol:
// drawFrame for the border and drawContents for what lies inside it. The kit's frames
// override drawFrame to draw their own one-pixel boxes and lines.
class Q3Frame : public QFrame
{
    Q_OBJECT

public:
    explicit Q3Frame(QWidget *parent = nullptr,
                     const char *name = nullptr,
                     Qt::WindowFlags flags = Qt::WindowFlags());

    // Takes over how the background is painted, as the older background modes did:
    // NoBackground means the widget paints every pixel itself.
    enum BackgroundMode { PaletteBackground, PaletteBase, NoBackground };
    void setBackgroundMode(BackgroundMode mode);
    BackgroundMode backgroundMode() const { return m_backgroundMode; }

protected:
    void paintEvent(QPaintEvent *event) override;
    virtual void drawFrame(QPainter *painter);
    virtual void drawContents(QPainter *painter);

private:
    BackgroundMode m_backgroundMode = PaletteBackground;
};

namespace Q3Compat {
// The older background modes on any widget (frames, labels, separators).
void setBackgroundMode(QWidget *widget, Q3Frame::BackgroundMode mode);
Q3Frame::BackgroundMode backgroundMode(const QWidget *widget);
} // namespace Q3Compat
