/*
 * Evaluates a typed expression in the debugger's selected frame and shows the result as a small
 * tree. Return in the edit field runs updateExpression(), which trims the text and passes it to
 * the view; the view clears its rows and evaluates. The dialog's constructor fixes the view's file
 * and line, while the frame is asked for anew at each evaluation.
 */
#include "debugger/views/quickwatchdialog.h"

#include "debugger/debuggerbackend.h"
#include "debugger/views/debuggermainwindow.h"
#include "debugger/views/variableviewitem.h"
#include "foundation/service.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "script/expressions/parserexception.h"
#include "widgets/ambrelframe.h"
#include "widgets/ambrellineedit.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QuickWatchVariableView::QuickWatchVariableView(QWidget *parent)
    : WatchVariableView(parent)
{}

void QuickWatchVariableView::setExpression(const QString &expression)
{
    m_expression = expression;
    clear();
    DebuggerMainWindow &window = Service<DebuggerMainWindow>::get();
    try {
        const void *frame = window.selectedFrame();
        // Thrown and caught in the same method, so that a missing frame is shown like a parser
        // error, as a row with the message.
        if (!frame)
            throw ParserException(QStringLiteral("(no context to evaluate expression)"));
        // The rows of the last evaluation were cleared above, so no parent from that time may stay
        // set.
        setCurrentParent(nullptr);
        DebugContext context;
        context.frame = frame;
        context.file = file;
        context.line = line;
        evaluate(context, expression, expression);
    } catch (const ParserException &e) {
        new VariableViewItem(this, nullptr, file, line, expression, expression, e.message(), 10);
    } catch (const MemoryAccessException &e) {
        new VariableViewItem(this, nullptr, file, line, expression, expression, e.message(), 10);
    }
    if (Q3ListViewItem *first = firstChild())
        setOpen(first, true);
}

QuickWatchDialog::QuickWatchDialog(QWidget *parent, const Path &file, int line)
    : AmbrelDialog(parent, "Quick Watch Dialog", true, "Quick Watch Dialog", QSize(400, 300))
{
    setCaption(QStringLiteral("Quick Watch"));
    auto *layout = new QVBoxLayout(mainFrame());
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);
    auto *expressionLabel = new QLabel(QStringLiteral("&Expression:"), mainFrame());
    m_expressionEdit = new AmbrelLineEdit(mainFrame(), "quick-watch-expression-edit:flat");
    expressionLabel->setBuddy(m_expressionEdit);
    layout->addWidget(expressionLabel);
    layout->addWidget(m_expressionEdit);
    layout->addSpacing(5);
    auto *valueLabel = new QLabel(QStringLiteral("Current &value:"), mainFrame());
    m_view = new QuickWatchVariableView(mainFrame());
    m_view->file = Service<DebuggerMainWindow>::get().debugFileName(file);
    m_view->line = line;
    m_view->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_view->setLineWidth(1);
    if (environmentSettings)
        m_view->setColumnSettings(
                environmentSettings->option(EnvironmentOption::VariableAddressColumn),
                environmentSettings->option(EnvironmentOption::VariableSizeColumn),
                environmentSettings->option(EnvironmentOption::VariableTypeColumn));
    m_view->initialiseColumnWidths();
    valueLabel->setBuddy(m_view);
    layout->addWidget(valueLabel);
    layout->addWidget(m_view, 1);
    layout->addSpacing(5);
    createButtons(Close | Accepts | NoAutoDefault);
    // A default or auto-default Close button would take Return and end the dialog, while Return
    // here has to evaluate the expression.
    if (QPushButton *close = button(0)) {
        close->setText(QStringLiteral("C&lose"));
        close->setAutoDefault(false);
        close->setDefault(false);
    }
    connect(m_expressionEdit, &QLineEdit::returnPressed, this, &QuickWatchDialog::updateExpression);
    m_expressionEdit->setFocus();
}

void QuickWatchDialog::updateExpression()
{
    const QString text = m_expressionEdit->text().trimmed();
    // Blank input leaves the last result standing.
    if (text.isEmpty())
        return;
    // The field shows the text that was evaluated, without outer blanks, and selects it so that
    // typing replaces it.
    m_expressionEdit->setText(text);
    m_expressionEdit->selectAll();
    m_view->setExpression(text);
}
