#pragma once

#include "debugger/views/variableview.h"
#include "debugger/views/variablewindow.h"
#include "foundation/path.h"

#include <QStringList>

// The variables of the code around the stop: the names on the frame's current source line
// and the line before it that the back end can evaluate there.
class AutosVariableView : public VariableView
{
    Q_OBJECT

public:
    explicit AutosVariableView(QWidget *parent = nullptr);

    void refresh(const void *frame) override;

    // The names that a source text mentions, in order, once each: identifiers that are no C
    // or C++ keyword, no function called and no member after "." or "->".
    static QStringList namesOfSource(const QString &text);
    // The text of lines first to last (1-based) of a file; empty when it cannot be read.
    static QString sourceLines(const Path &file, int first, int last);
};

class AutosWindow : public VariableWindow
{
    Q_OBJECT

public:
    explicit AutosWindow(QWidget *parent = nullptr);
};
