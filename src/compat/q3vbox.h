#pragma once

#include "compat/q3hbox.h"

// A box that lays its child widgets out one above the other, in the order they are made.
class Q3VBox : public Q3HBox
{
    Q_OBJECT

public:
    explicit Q3VBox(QWidget *parent = nullptr,
                    const char *name = nullptr,
                    Qt::WindowFlags f = Qt::WindowFlags());
    ~Q3VBox() override;
};
