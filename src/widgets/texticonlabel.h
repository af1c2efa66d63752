#pragma once

#include "widgets/ambrellabel.h"

#include <QFont>
#include <QPixmap>

// A one-line row of up to twenty entries, each a picture followed by a text that may be
// bold; used for short hints in popups. All fields are public for owners to set directly.
class TextIconLabel : public AmbrelLabel
{
public:
    static constexpr int EntryCount = 20;

    explicit TextIconLabel(QWidget *parent = nullptr,
                           const char *name = nullptr,
                           Qt::WindowFlags flags = Qt::WindowFlags());

    using QLabel::setPixmap;
    using QLabel::setText;
    virtual void setPixmap(int index, const QPixmap &pixmap);
    virtual void setText(int index, const QString &text);
    virtual void setBold(int index, bool bold);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QString texts[EntryCount];
    QPixmap pixmaps[EntryCount];
    bool bold[EntryCount] = {};
    int spacing = 0;
    int pixmapPosition = 1; // 1: picture before its text; 2: picture at the right edge
    int leftMargin = 2;
    int verticalMargin = 0;
    QFont boldFont;

protected:
    void paintEvent(QPaintEvent *event) override;
};
