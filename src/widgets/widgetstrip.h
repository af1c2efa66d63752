#pragma once

#include "widgets/ambrelframe.h"

class QBoxLayout;
class QToolButton;

// Lines up tool widgets in rows; nextLine() starts a new row and new items go into the
// current one.
class WidgetStrip : public AmbrelFrame
{
    Q_OBJECT

public:
    explicit WidgetStrip(QWidget *parent = nullptr,
                         const char *name = nullptr,
                         Qt::WindowFlags flags = Qt::WindowFlags());

    void nextLine();
    void addSeparator();
    // Empties the current row only, deleting its widgets.
    void clear();

    // A tool button placed in a strip follows the main window's large-picture setting.
    static void adoptPixmapSize(QToolButton *button);
    // The older big-picture switch of tool buttons: 32x32 pictures, else 22x22.
    static void setUsesBigPixmap(QToolButton *button, bool big);

    QBoxLayout *rowsLayout = nullptr;
    QBoxLayout *rowLayout = nullptr;
};
