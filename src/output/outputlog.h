#pragma once

#include "output/textlogwidget.h"

class QColor;

// The plain-text side of a build log: a text log view that takes output with or without a
// colour. The colour is not used; colours come from the text's own escape sequences.
class OutputLog : public TextLogWidget
{
    Q_OBJECT

public:
    explicit OutputLog(QWidget *parent = nullptr, const char *name = nullptr);

    using TextLogWidget::append;

public slots:
    void append(const QString &text, const QColor &color);
};
