#pragma once

#include <QChar>
#include <QSize>
#include <QString>

class QFont;
class QFontMetrics;
class QObject;

// Sizes from font metrics and aspect ratios, and searches up the object tree.

// Aspect kinds of the size functions.
enum AspectKind { Aspect4To3 = 0, Aspect16To9 = 1, AspectGolden = 2 };

int textWidth(const QFontMetrics &metrics, const QString &text);
int charWidth(const QFontMetrics &metrics, QChar c);
// characters times the font's average character width, and that width over the ratio.
QSize fontAspectSize(const QFont &font, int characters, int aspect);
QSize aspectSizeForHeight(int height, int aspect);
QSize aspectSizeForWidth(int width, int aspect);

// The nearest ancestor, from the parent up, whose class is named className.
QObject *findAncestorByClassName(const QObject *object, const char *className);
// Whether candidate is object itself or one of its ancestors.
bool isSameOrAncestor(const QObject *object, const QObject *candidate);
