#pragma once

#include "debugger/views/variableview.h"
#include "debugger/views/variablewindow.h"

#include <QString>
#include <QStringList>

// Shows the expressions as top-level rows evaluated in the frame, in that order: rows of
// expressions that are gone or fail are deleted, the others updated in place.
void refreshNamedVariables(VariableView *view, const void *frame, const QStringList &names);

// The locals of the selected frame: its arguments and local variables as the back end lists
// them, and, when the option is on, the target's registers after them.
class LocalsVariableView : public VariableView
{
    Q_OBJECT

public:
    explicit LocalsVariableView(QWidget *parent = nullptr);

    void refresh(const void *frame) override;

private:
    const void *m_frame = nullptr;
    bool m_hasFrame = false;
};

class LocalsWindow : public VariableWindow
{
    Q_OBJECT

public:
    explicit LocalsWindow(QWidget *parent = nullptr);

public slots:
    void settingChanged(const QString &name);
};
