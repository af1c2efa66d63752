#pragma once

#include "widgets/ambreltoolbutton.h"

#include <QWidget>
#include <QtGlobal>

class Q3ListViewItem;

// A button bound to one row: it makes the row current and gives its list the focus.
class TraceFocusButton : public AmbrelToolButton
{
    Q_OBJECT

public:
    TraceFocusButton(Q3ListViewItem *row, QWidget *parent = nullptr);

public slots:
    void focusItem();

private:
    Q3ListViewItem *m_row;
};
