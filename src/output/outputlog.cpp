/*
 * Sends coloured output through the colourless append, so the colour is dropped.
 */
#include "output/outputlog.h"

#include <QColor>

OutputLog::OutputLog(QWidget *parent, const char *name)
    : TextLogWidget(parent, name)
{}

void OutputLog::append(const QString &text, const QColor &color)
{
    Q_UNUSED(color)
    append(text);
}
