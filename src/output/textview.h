#pragma once

#include "output/textlogwidget.h"

// The text pane of the simple text compare: the widget palette's colours for the defaults,
// grey and a light background for marked lines, no cursor, a horizontal bar always, copies
// without escape sequences, no following of the end and no context menu.
class TextView : public TextLogWidget
{
    Q_OBJECT

public:
    explicit TextView(QWidget *parent = nullptr, const char *name = nullptr);

    // As wide as the whole text, 25 lines high.
    QSize sizeHint() const override;
};
