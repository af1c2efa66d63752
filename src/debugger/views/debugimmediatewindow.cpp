/*
 * Runs a read, evaluate and print loop in a console widget: each finished line arrives at a slot,
 * is evaluated, has its result appended and is followed by a new prompt. The debug state picks the
 * evaluator, either the back end in the selected frame or a plain number parser. Both put their
 * result into the same text builder, so values are formatted by the same options either way.
 */
#include "debugger/views/debugimmediatewindow.h"

#include "debugger/debuggerbackend.h"
#include "debugger/textvariableview.h"
#include "debugger/views/debuggermainwindow.h"
#include "debugger/views/variableformat.h"
#include "foundation/hexception.h"
#include "foundation/service.h"
#include "script/expressions/expressionvalue.h"
#include "script/expressions/parserexception.h"
#include "script/expressions/simpleexpressionparser.h"
#include "scriptwindows/scriptconsole.h"
#include "widgets/mainwindowinterface.h"

#include <QVBoxLayout>

DebugImmediateWindow::DebugImmediateWindow(QWidget *parent)
    : AmbrelDockWindow(parent)
{
    setObjectName(QStringLiteral("immediate-window"));
    setWindowTitle(QStringLiteral("Immediate"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_console = new ScriptConsole(this, "immediate-console");
    layout->addWidget(m_console);
    // Focus given to the dock window goes on to the console, so the user can type at once.
    setFocusProxy(m_console);
    connect(m_console, &ConsoleWidget::inputReady, this, &DebugImmediateWindow::inputReady);
    m_console->startInput(QStringLiteral(">"));
}

void DebugImmediateWindow::inputReady(const QString &line)
{
    // Built anew for each line, so the current radix and options apply and no text is left from
    // the line before.
    TextVariableView builder(getDisplayRadix(),
                             DebuggerOptions::arrayElementsShown() + 1,
                             false,
                             false,
                             true,
                             DebuggerOptions::charPointersAsStrings(),
                             DebuggerOptions::floatingPointFormat(),
                             true,
                             false,
                             true);
    MainWindowInterface &window = Service<MainWindowInterface>::get();
    DebuggerMainWindow &debuggerWindow = Service<DebuggerMainWindow>::get();
    const int state = window.debugState();
    DebuggerBackEnd *backEnd = Service<DebuggerBackEnd>::registered();
    QString output;
    // No failure may leave the slot: the console takes the next line whatever happened.
    try {
        // State 2 is running and 3 is stopped; without a registered back end even these fall
        // through to the number parser.
        if ((state == 2 || state == 3) && backEnd) {
            DebugContext context;
            context.frame = debuggerWindow.selectedFrame();
            if (backEnd->walkExpression(context, line, line, &builder))
                output = builder.text;
        } else if (!line.trimmed().isEmpty()) {
            // A line the parser turns down without throwing leaves the output empty, so only a new
            // prompt appears.
            bool ok = false;
            const quint64 number = SimpleExpressionParser::instance()->evaluateUnsigned(line, &ok);
            if (ok) {
                builder.addValue(
                        line, line, ExpressionValue::fromUnsigned(number, 8), QString(), QString());
                output = builder.text;
            }
        }
    } catch (const ParserException &e) {
        output = e.message();
    } catch (const MemoryAccessException &e) {
        output = e.message();
    } catch (const HException &e) {
        output = QString::fromLocal8Bit(e.message);
    }
    // The leading newline puts the result below the typed line; an empty result adds no blank
    // line.
    if (!output.isEmpty())
        m_console->appendText(QLatin1Char('\n') + output);
    m_console->startInput(QStringLiteral(">"));
}
