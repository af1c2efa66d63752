#pragma once

#include "foundation/path.h"
#include "script/bindings/variablelistbuilder.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

class ExpressionValue;
class TextVariableView;

// One frame of the stopped program's call stack: its depth (0 innermost) and the back end's
// handle for it. A target keeps its frames until the program moves on.
struct Frame
{
    int depth = 0;
    const void *handle = nullptr;
};

// Where a frame stands: the debugger's name of its source file (empty when it has none), the
// function, the 1-based line and the code address.
struct FrameLocation
{
    QString fileText;
    Path file;
    QString function;
    int line = 0;
    quint32 address = 0xFFFFFFFFu;
};

// The program being debugged as the main window's commands reach it. Bad expressions are
// reported by throwing ParserException.
class DebugTarget
{
public:
    virtual ~DebugTarget();

    // The frame at that depth, or null.
    virtual Frame *frame(int depth) = 0;
    virtual int frameCount() = 0;
    virtual FrameLocation frameLocation(Frame *frame) = 0;
    virtual void
    evaluate(const DebugContext &context, const QString &expression, ExpressionValue &result)
            = 0;
    // Renders the expression's value into the view; false when it could not.
    virtual bool
    evaluateTip(const DebugContext &context, const QString &expression, TextVariableView &view)
            = 0;
    virtual void loadSymbols(const Path &file, quint32 loadAddress) = 0;
    virtual void unloadSymbols(const Path &file) = 0;
    // Frame 0 then describes that address.
    virtual void setLocateAddress(quint32 address) = 0;
    // Frame 0 describes the program's next statement again, where a located address stood,
    // as the debugger gives it now.
    virtual void showNextStatement() = 0;
    // The source file names of the loaded program, as the debugger names them.
    virtual QStringList debugFileNames() = 0;
};
