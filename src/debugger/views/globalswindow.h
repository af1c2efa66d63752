#pragma once

#include "debugger/views/variableview.h"
#include "debugger/views/variablewindow.h"

// The global and static variables of the loaded program, by name.
class GlobalsVariableView : public VariableView
{
    Q_OBJECT

public:
    explicit GlobalsVariableView(QWidget *parent = nullptr);

    void refresh(const void *frame) override;
};

class GlobalsWindow : public VariableWindow
{
    Q_OBJECT

public:
    explicit GlobalsWindow(QWidget *parent = nullptr);
};
