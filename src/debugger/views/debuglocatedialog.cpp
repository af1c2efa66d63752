/*
 * Lists the back end's registers with their hexadecimal values in frame 0, lets the value cells be
 * edited in place and, on OK, turns the cells back into numbers. The values are handed over by
 * position alone, without names, so the rows must keep the order in which registerNames() gave
 * them. Without a back end the list stays empty and OK just closes the dialog.
 */
#include "debugger/views/debuglocatedialog.h"

#include "debugger/debuggerbackend.h"
#include "foundation/service.h"
#include "script/expressions/expressionvalue.h"
#include "script/expressions/parserexception.h"
#include "widgets/ambrellistview.h"
#include "widgets/ambrellistviewitem.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

DebugLocateDialog::DebugLocateDialog(QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                      | Qt::MSWindowsFixedSizeDialogHint)
{
    setModal(true);
    setWindowTitle(QStringLiteral("Debug Locate"));
    setMinimumSize(450, 350);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(5);
    m_list = new AmbrelListView(this);
    m_list->addColumn(QStringLiteral("Register"));
    m_list->addColumn(QStringLiteral("Value"));
    m_list->setResizeMode(Q3ListView::LastColumn);
    // A negative column turns sorting off; sorted rows would no longer match the register order
    // that accept() relies on.
    m_list->setSorting(-1);
    layout->addWidget(m_list, 1);
    if (DebuggerBackEnd *backEnd = Service<DebuggerBackEnd>::registered()) {
        QStringList names;
        backEnd->registerNames(names);
        DebugContext context;
        context.frame = backEnd->frameAt(0);
        Q3ListViewItem *after = nullptr;
        for (const QString &name : names) {
            QString text;
            // The try block sits inside the loop, so a register that fails costs only its own text
            // and the remaining ones are still listed.
            try {
                ExpressionValue value;
                backEnd->evaluate(context, QLatin1Char('@') + name, value);
                text = value.toString(16, false, false, QString());
            } catch (const ParserException &) {
                // A register that cannot be read starts empty: it is handed over as 0.
            } catch (const MemoryAccessException &) {
            }
            // Each row is inserted behind the previous one; without that argument the list would
            // put new rows at the top and reverse the order.
            auto *row = new AmbrelListViewItem(m_list, after);
            row->setText(0, name);
            row->setText(1, text);
            row->setRenameEnabled(1, true);
            after = row;
        }
    }
    connect(m_list,
            QOverload<Q3ListViewItem *, const QPoint &, int>::of(&Q3ListView::clicked),
            this,
            [](Q3ListViewItem *item, const QPoint &, int column) {
                // The item is null for a click on the empty area below the rows; the name column
                // is not editable.
                if (item && column == 1)
                    item->startRename(1);
            });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &DebugLocateDialog::accept);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
}

quint32 DebugLocateDialog::valueOfText(const QString &text)
{
    bool ok = false;
    // Base 0 lets the prefix choose the base: "0x20" gives 32, "010" gives 8 and "12" gives 12,
    // while "12x" or an empty cell fails and gives 0.
    const qulonglong value = text.trimmed().toULongLong(&ok, 0);
    return ok ? quint32(value) : 0;
}

void DebugLocateDialog::accept()
{
    // Values are gathered from top to bottom, and an empty cell still adds its 0; skipping it
    // would shift each later value to the wrong register.
    QVector<quint32> values;
    for (Q3ListViewItem *row = m_list->firstChild(); row; row = row->nextSibling())
        values << valueOfText(row->text(1));
    if (DebuggerBackEnd *backEnd = Service<DebuggerBackEnd>::registered())
        backEnd->useThreadRegisters(values);
    QDialog::accept();
}
