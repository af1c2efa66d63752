#pragma once

#include "widgets/ambreltoolbutton.h"

// The labelled tool button of fluent panels and strips: a picture with its text beside or
// under it.
class FluentToolButton : public AmbrelToolButton
{
    Q_OBJECT

public:
    explicit FluentToolButton(QWidget *parent = nullptr, const char *name = nullptr);
    ~FluentToolButton() override;
};
