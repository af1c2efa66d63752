#pragma once

// A widget's picture in one pixel format, for comparing pixels.

#include <QImage>
#include <QPixmap>
#include <QWidget>

inline QImage grab(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}
