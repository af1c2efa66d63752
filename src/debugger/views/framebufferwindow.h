#pragma once

#include "debugger/views/displaywindow.h"

#include <QImage>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;

// A block of target memory shown as a picture: width × height 32-bit pixels (0x00RRGGBB) read
// from the address that an expression gives. While nothing can be shown the picture says why.
class FrameBufferWindow : public DisplayWindow
{
    Q_OBJECT

public:
    static constexpr int maximumWidth = 1280;
    static constexpr int maximumHeight = 1024;

    explicit FrameBufferWindow(QWidget *parent = nullptr);
    ~FrameBufferWindow() override;

    QLineEdit *addressEdit() const { return m_addressEdit; }
    QLineEdit *widthEdit() const { return m_widthEdit; }
    QLineEdit *heightEdit() const { return m_heightEdit; }
    QLabel *pictureLabel() const { return m_picture; }
    QToolButton *readControl() const { return m_readControl; }
    // The address-space names; without names the window reads the default space.

    quint32 address() const { return m_address; }
    int frameWidth() const { return m_width; }
    int frameHeight() const { return m_height; }
    const QImage &image() const { return m_image; }
    // The text of the message picture shown last; empty while the frame buffer is shown.
    QString shownMessage() const { return m_message; }

public slots:
    void evaluate();
    void spaceSelected(int index);
    void update() override;

protected:
    void addressSpaceChanged() override;

private:
    bool evaluateAddress(const QString &text, quint32 &address);
    void updateImage();
    void showMessage(const QString &text);

    QLineEdit *m_addressEdit;
    QLineEdit *m_widthEdit;
    QLineEdit *m_heightEdit;
    QScrollArea *m_scrollArea;
    QLabel *m_picture;
    QToolButton *m_readControl;
    quint32 m_address = 0;
    int m_width = -1;
    int m_height = -1;
    QImage m_image;
    QString m_message;
};
