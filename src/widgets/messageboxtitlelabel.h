#pragma once

#include "widgets/ambrellabel.h"

#include <QPixmap>

// The heading label of dialogs and message boxes: a larger font on the label's look, with an
// optional picture drawn ten pixels from the left edge and the text indented past it.
class MessageBoxTitleLabel : public AmbrelLabel
{
public:
    MessageBoxTitleLabel(const QString &text, QWidget *parent, bool bold);

    void setPixmap(const QPixmap &pixmap);
    QPixmap picture() const { return m_picture; }

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
};
