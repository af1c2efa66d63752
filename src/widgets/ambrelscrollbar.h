#pragma once

#include <QScrollBar>

class QTimer;

// A scroll bar that reports attempts to scroll past its range as signals, repeating them
// while the arrow is held, and whose wheel handling can be switched off. Editors grow or page
// their content on these signals.
class AmbrelScrollBar : public QScrollBar
{
    Q_OBJECT

public:
    explicit AmbrelScrollBar(Qt::Orientation orientation,
                             QWidget *parent = nullptr,
                             const char *name = nullptr);

    // Drives the repetition: 500 ms after the first signal, then every 50 ms.
    QTimer *repeatTimer = nullptr;
    // The move being repeated: 0 none, 1 down, 2 up, 3 left, 4 right, 5 page down, 6 page up,
    // 7 page left, 8 page right.
    int repeatKind = 0;
    // When false, wheel events go on to the parent.
    bool wheelEnabled = true;
    bool emitting = false;

signals:
    void moveUp();
    void moveDown();
    void moveLeft();
    void moveRight();
    void moveUpPage();
    void moveDownPage();
    void moveLeftPage();
    void moveRightPage();

public slots:
    void repeaterTimeout();
    void doEmit();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void startRepeat(int kind);
    void stopRepeat();
};
