#pragma once

#include <QFont>
#include <QString>

// DejaVu Sans Mono (Debian's fonts-dejavu-core): the offscreen platform's fixed system font
// does not resolve to a fixed-pitch face, and text views that paint on a cell grid need one.
inline QFont monospaceFont()
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}
