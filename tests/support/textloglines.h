#pragma once

// What a text log view holds, line by line.

#include "output/textlogwidget.h"

#include <QStringList>
#include <QTest>

inline QStringList viewLines(const TextLogWidget &view)
{
    QStringList lines;
    for (int i = 0; i < view.lineCount(); ++i)
        lines << view.lineText(i);
    return lines;
}

inline QStringList viewLines(const TextLogWidget *view)
{
    return viewLines(*view);
}

// Readable positions in failure messages.
inline char *toString(const TextLogPosition &position)
{
    return QTest::toString(QStringLiteral("(%1, %2)").arg(position.line).arg(position.column));
}
