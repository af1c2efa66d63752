/*
 * Builds the two dialogs that ask for a breakpoint, one for a function or data expression and one
 * for a source line, on a common base. The base constructor makes the shared widgets; each
 * subclass constructor then adds its own row, calls finish to lay out and connect the rest, and
 * calls filter for the first fill, in that order. Typing in the filter edit rebuilds the list from
 * listNames, while choosing a row writes its name back into the edit. The code places no
 * breakpoint itself; it only gathers the choices.
 */
#include "compat/q3header.h"
#include "debugger/debuggerbackend.h"
#include "debugger/views/breakpointdialog.h"
#include "debugger/views/expressionbreakpointdialog.h"
#include "debugger/views/sourcecodebreakpointdialog.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "widgets/ambrelcomboboxqt4.h"
#include "widgets/ambrelframe.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistview.h"
#include "widgets/ambrellistviewitem.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegExp>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QVector>

namespace {

// Looked up again at each use instead of being kept, so a back end that comes or goes while a
// dialog is open is noticed. Null when none is registered, which the callers test for.
DebuggerBackEnd *breakpointBackEnd()
{
    return Service<DebuggerBackEnd>::registered();
}

// A label and its field in one row; the label's mnemonic focuses the field.
QHBoxLayout *labelledRow(QWidget *parent, const QString &text, QWidget *field, int spacing)
{
    // The row has no parent yet; the caller has to add it to a layout, which then owns it.
    auto *row = new QHBoxLayout;
    row->setSpacing(spacing);
    auto *label = new QLabel(text, parent);
    label->setBuddy(field);
    row->addWidget(label);
    row->addWidget(field, 1);
    return row;
}

} // namespace

// Only makes and configures the widgets. Placing and connecting them waits for finish, because the
// subclass row belongs above the list and because the pure virtual listNames and selectionChanged
// have no override to reach while this constructor runs.
BreakpointDialog::BreakpointDialog(QWidget *parent, const char *name, const QString &header)
    : AmbrelDialog(parent, name, true, name, QSize(560, 460))
{
    setCaption(QStringLiteral("Debugger"));
    // The header goes above the main frame, so it is made first.
    createHeader(header);
    m_column = new QVBoxLayout(mainFrame());
    m_list = new AmbrelListView(mainFrame(), "breakpoint-dialog-list");
    m_actionCombo = new AmbrelComboBoxQt4(false, mainFrame(), "breakpoint-action");
    m_hardwareCheck = new QCheckBox(QStringLiteral("&Use hardware breakpoint:"), mainFrame());
    m_optionCombo = new AmbrelComboBoxQt4(false, mainFrame(), "breakpoint-hardware-option");
    mainFrame()->setBackgroundRole(QPalette::Base);
    mainFrame()->setAutoFillBackground(true);
    m_column->setContentsMargins(20, 20, 20, 20);
    m_column->setSpacing(15);

    m_list->header()->hide();
    // Sorting is off, so the names stay in the order in which filter adds them.
    m_list->setSorting(-1);
    m_list->setResizeMode(Q3ListView::LastColumn);

    QStringList actions;
    if (DebuggerBackEnd *debugger = breakpointBackEnd())
        debugger->breakpointActions(actions);
    m_actionCombo->addItems(actions);
    // Both combos start disabled to match the unchecked box, since toggled runs only when the box
    // changes.
    m_actionCombo->setEnabled(false);
    m_optionCombo->setEnabled(false);
}

void BreakpointDialog::finish(AmbrelLineEdit *filterEdit, QBoxLayout *rowsAfterList)
{
    m_filterEdit = filterEdit;
    m_column->addWidget(m_list, 1);
    if (rowsAfterList)
        m_column->addLayout(rowsAfterList);
    m_column->addLayout(
            labelledRow(mainFrame(), QStringLiteral("&When breakpoint is hit:"), m_actionCombo, 5));
    auto *hardwareRow = new QHBoxLayout;
    hardwareRow->setSpacing(15);
    hardwareRow->addWidget(m_hardwareCheck);
    hardwareRow->addWidget(m_optionCombo, 1);
    m_column->addLayout(hardwareRow);
    createButtons(Ok | Default | Accepts, Cancel | Escape | Rejects);

    connect(m_list,
            qOverload<Q3ListViewItem *>(&Q3ListView::selectionChanged),
            this,
            &BreakpointDialog::selectionChanged);
    connect(filterEdit, &QLineEdit::textChanged, this, &BreakpointDialog::filter);
    connect(m_hardwareCheck, &QCheckBox::toggled, this, &BreakpointDialog::toggled);
    // The activated signal reports a choice by the user only. Code that sets the action combo
    // itself has to call actionChanged, or the options still belong to the previous action.
    connect(m_actionCombo,
            qOverload<const QString &>(&QComboBox::activated),
            this,
            &BreakpointDialog::actionChanged);
    // No signal has announced the initial action, so its hardware options are loaded here.
    actionChanged(m_actionCombo->currentText());
}

// The pattern need not cover the whole name, as indexIn gives the position of the first match:
// "main" passes "main_loop" (0) but not "domain" (2), while "*main" passes both.
bool BreakpointDialog::matchesFilter(const QString &pattern, const QString &name)
{
    if (pattern.isEmpty())
        return true;
    QRegExp wildcard(pattern, Qt::CaseSensitive, QRegExp::Wildcard);
    return wildcard.indexIn(name) == 0;
}

void BreakpointDialog::actionChanged(const QString &action)
{
    // Cleared before the back end is looked up, so options of another action never remain when
    // there is none.
    m_optionCombo->clear();
    if (DebuggerBackEnd *debugger = breakpointBackEnd()) {
        QStringList options;
        debugger->hardwareBreakpointOptions(action, options);
        m_optionCombo->addItems(options);
    }
}

void BreakpointDialog::filter()
{
    const QString pattern = m_filterEdit ? m_filterEdit->text().trimmed() : QString();
    m_list->clear();
    Q3ListViewItem *last = nullptr;
    for (const QString &name : listNames()) {
        if (!matchesFilter(pattern, name))
            continue;
        // Each row is inserted after the previous one; without that argument Q3ListView puts a new
        // row first and the order would be reversed.
        last = new AmbrelListViewItem(m_list, last);
        last->setText(0, name);
    }
}

void BreakpointDialog::toggled(bool on)
{
    m_optionCombo->setEnabled(on);
    m_actionCombo->setEnabled(on);
}

ExpressionBreakpointDialog::ExpressionBreakpointDialog(QWidget *parent, bool functionBreakpoint)
    : BreakpointDialog(parent,
                       functionBreakpoint ? "Function Breakpoint Dialog"
                                          : "Expression Breakpoint Dialog",
                       functionBreakpoint ? QStringLiteral("Break at function")
                                          : QStringLiteral("Break on data breakpoint"))
    , m_function(functionBreakpoint)
    , m_expression(new AmbrelLineEdit(mainFrame(), "breakpoint-expression"))
    , m_triggerType(new AmbrelComboBoxQt4(false, mainFrame(), "breakpoint-trigger-type"))
{
    column()->addLayout(labelledRow(mainFrame(), QStringLiteral("&Expression"), m_expression, 5));
    list()->addColumn(QStringLiteral("symbol"));
    list()->setColumnWidthMode(0, Q3ListView::Maximum);

    QStringList triggerTypes;
    if (DebuggerBackEnd *debugger = breakpointBackEnd())
        debugger->breakpointTriggerTypes(triggerTypes);
    m_triggerType->addItem(QStringLiteral("Default"));
    m_triggerType->addItems(triggerTypes);
    finish(m_expression,
           labelledRow(mainFrame(), QStringLiteral("&Breakpoint trigger type:"), m_triggerType, 5));
    // Has to follow finish, which stores the edit that filter reads its pattern from.
    filter();
}

void ExpressionBreakpointDialog::selectionChanged(Q3ListViewItem *item)
{
    // A cleared selection leaves the typed text as it is.
    if (!item)
        return;
    // Choosing a symbol must not filter the list down to it.
    const QSignalBlocker blocker(m_expression);
    m_expression->setText(item->text(0));
}

QStringList ExpressionBreakpointDialog::listNames() const
{
    QStringList names;
    if (DebuggerBackEnd *debugger = breakpointBackEnd())
        debugger->symbolNames(QString(), m_function, names);
    return names;
}

SourceCodeBreakpointDialog::SourceCodeBreakpointDialog(QWidget *parent)
    : BreakpointDialog(
            parent, "Source Code Breakpoint Dialog", QStringLiteral("Break at source line"))
    , m_file(new AmbrelLineEdit(mainFrame(), "breakpoint-file"))
    , m_line(new AmbrelComboBoxQt4(true, mainFrame(), "breakpoint-line"))
{
    QHBoxLayout *row = labelledRow(mainFrame(), QStringLiteral("&Filename"), m_file, 5);
    auto *lineLabel = new QLabel(QStringLiteral("&Line number"), mainFrame());
    lineLabel->setBuddy(m_line);
    row->addWidget(lineLabel);
    // Keeps room for six characters while the combo has no lines to show.
    m_line->setMinimumContentsLength(6);
    row->addWidget(m_line);
    column()->addLayout(row);
    list()->addColumn(QString());
    finish(m_file);
    filter();
}

void SourceCodeBreakpointDialog::selectionChanged(Q3ListViewItem *item)
{
    if (!item)
        return;
    {
        // The inner block ends the blocking right after the text is set; as above, the list must
        // not be filtered down to the chosen file.
        const QSignalBlocker blocker(m_file);
        m_file->setText(item->text(0));
    }
    // The lines of the file chosen before must go even if no back end can supply new ones.
    m_line->clear();
    if (DebuggerBackEnd *debugger = breakpointBackEnd()) {
        QVector<int> lines;
        debugger->breakpointLines(QString(), Path(item->text(0)), lines);
        for (int line : qAsConst(lines))
            m_line->addItem(QString::number(line));
    }
}

QStringList SourceCodeBreakpointDialog::listNames() const
{
    QStringList names;
    if (DebuggerBackEnd *debugger = breakpointBackEnd())
        debugger->sourceFiles(QString(), names);
    return names;
}
