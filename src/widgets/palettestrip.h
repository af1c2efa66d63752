#pragma once

#include "widgets/ambrellineargradient.h"
#include "widgets/widgetstrip.h"

#include <QStringList>

// A strip of colour flags, one per named look kind, for choosing a colour flag (for example
// a bookmark's) from a popup menu. Reports the choice as a kind and as its name; "Clear"
// reports kind 0.
class PaletteStrip : public WidgetStrip
{
    Q_OBJECT

public:
    // Style 1 shows the 20 flags of the reduced list in rows of 10, any other style all 25
    // in rows of 5.
    PaletteStrip(QWidget *parent, const char *name, int style, bool withClear);

    // The kind of a palette name, 0 for a name that is not one.
    static int colorForName(const QString &name);
    // All 25 palette names in kind order.
    static QStringList paletteNames();
    // The palette names without the greys and steels (20 names).
    static QStringList reducedPaletteNames();

signals:
    void selected(AmbrelLinearGradient::Fill fill);
    void selected(const QString &name);

public slots:
    void clicked();
};
