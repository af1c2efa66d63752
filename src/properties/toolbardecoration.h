#pragma once

#include <QWidget>

// The narrow end piece of a tool bar built from the GUI description.
class ToolBarDecoration : public QWidget
{
    Q_OBJECT

public:
    // Fixed at 3 pixels wide, with the tool bar's background.
    explicit ToolBarDecoration(QWidget *toolBar);
    ~ToolBarDecoration() override;
};
