#pragma once

// Short display texts and small composed pictures for list rows, link buttons and file and
// window lists. None of these keeps state.

#include "widgets/ambrellineargradient.h"

#include <QFont>
#include <QFontMetrics>
#include <QPixmap>
#include <QString>

// Shortens a path to at most maxLength characters by replacing leading directories with
// "...", keeping the root ("/", "X:/" or "//server/") and the file name. Mode 1 puts the file
// name first: "name — directory". A file name longer than the limit is returned alone.
QString abbreviatePath(const QString &path, int mode, int maxLength);

// A size in whole units, rounded up: kind 0 "k" (1000), kind 1 "K" (1024), kind 2 "ki"
// (1024); e.g. formatWithUnit(2500, 1, "B", true) == "3 KB".
QString formatWithUnit(quint32 value, int kind, const QString &unit, bool spaced);

// Groups of three digits joined by ","; with showSign, "+" before positive values.
QString formatThousands(qint64 value, bool showSign);

// Cuts the text to the width and ends it with "..."; a null string for a width of 0 or less.
QString elideText(const QString &text, const QFontMetrics &metrics, int maxWidth);

// Lays the opaque pixels of the overlay over the opaque pixels of the base, placed by the
// alignment (Qt::Alignment bits: left/right/centre, top/bottom/centre).
QPixmap overlayPixmap(const QPixmap &overlay, const QPixmap &base, int alignment);

// A badge: the text in the look's text colour on the look, sized to the text plus margins.
QPixmap renderTextPixmap(const AmbrelLinearGradient &look,
                         const QString &text,
                         const QFont &font,
                         double horizontalMargin,
                         double verticalMargin,
                         int radius);
