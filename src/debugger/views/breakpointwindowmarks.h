#pragma once

#include "editors/editorbreakpoints.h"
// The breakpoints window as the editors' breakpoint store: the margin's states, the margin's
// toggles and the line changes of edited files go to the program's breakpoints window (the line
// changes to its watch window too); with none, every answer is "no breakpoint".
class BreakpointWindowMarks : public EditorBreakpoints
{
public:
    int state(const Path &file, int line, bool *enabled) const override;
    bool find(const Path &file, int line, int *kind, bool *enabled) const override;
    void setBreakpoint(const Path &file, int line, int state) override;
    void setExpressionBreakpoint(const Path &file, int line, const QString &expression) override;
    void linesChanged(const Path &file, int line, int delta) override;
};
