#include "debugger/views/disassemblywindow.h"

#include "debugger/debuggerbackend.h"
#include "debugger/views/debuggermainwindow.h"
#include "debugger/views/disassemblycodeedit.h"
#include "foundation/service.h"
#include "script/expressions/expressionvalue.h"
#include "script/expressions/parserexception.h"
#include "widgets/ambrellineedit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

DisassemblyWindow::DisassemblyWindow(QWidget *parent)
    : AmbrelDockWindow(parent)
    , m_view(new DisassemblyCodeEdit(this))
    , m_location(new AmbrelLineEdit(this))
    , m_modes(new QComboBox(this))
{
    setObjectName(QStringLiteral("Disassembly"));
    setWindowTitle(tr("Disassembly"));
    m_location->setObjectName(QStringLiteral("disassembly-location"));
    m_location->setToolTip(tr("Address or symbol to show"));
    m_modes->setObjectName(QStringLiteral("disassembly-mode"));
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(2, 2, 2, 2);
    bar->addWidget(m_location, 1);
    bar->addWidget(m_modes);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(m_view, 1);
    // Brought forward, the window gives its code the focus: the step and switch commands
    // act on the disassembly when its code has it.
    setFocusProxy(m_view);
    connect(m_location, &QLineEdit::returnPressed, this, &DisassemblyWindow::locate);
    // The caret settles at the end of a batch; the location text follows it afterwards, so
    // that a located expression's box, emptied by locate(), then reads the place.
    connect(m_view,
            &CodeEdit::finished,
            this,
            &DisassemblyWindow::updateLocation,
            Qt::QueuedConnection);
    connect(m_modes, qOverload<int>(&QComboBox::activated), this, &DisassemblyWindow::modeChosen);
    updateModes();
}

void DisassemblyWindow::updateModes()
{
    QStringList modes;
    if (DebuggerBackEnd *debugger = Service<DebuggerBackEnd>::registered())
        debugger->disassemblyModes(modes);
    m_modes->clear();
    m_modes->addItems(modes);
    m_modes->setVisible(!modes.isEmpty());
}

void DisassemblyWindow::modeChosen(int index)
{
    QMetaObject::invokeMethod(m_view, "changeMode", Q_ARG(int, index));
}

void DisassemblyWindow::locate()
{
    const QString expression = m_location->text().simplified();
    DebuggerBackEnd *debugger = Service<DebuggerBackEnd>::registered();
    if (!expression.isEmpty() && debugger) {
        try {
            DebugContext context;
            context.frame = Service<DebuggerMainWindow>::get().selectedFrame();
            ExpressionValue value;
            debugger->evaluate(context, expression, value);
            m_view->locateAddress(quint32(value.toUnsigned()));
        } catch (const ParserException &) {
            // An expression that does not parse leaves the view as it was.
        } catch (...) {
            // Nor does one the target cannot answer (memory it does not have, a lost
            // connection): nothing may leave the slot.
        }
    }
    m_location->clear();
    m_view->setFocus();
}

void DisassemblyWindow::updateLocation()
{
    DebuggerBackEnd *debugger = Service<DebuggerBackEnd>::registered();
    if (!debugger)
        return;
    quint32 address = DebuggerService::NoAddress;
    for (int line = m_view->caret().line; line >= 0 && line < m_view->lineCount(); ++line) {
        address = debugger->addressOfLine(line);
        if (address != DebuggerService::NoAddress)
            break;
    }
    if (address == DebuggerService::NoAddress)
        return;
    QString name;
    quint32 start = 0;
    QString text;
    if (!debugger->symbolAtAddress(address, name, start))
        text = QStringLiteral("0x%1").arg(address, 0, 16);
    else if (address == start)
        text = name;
    else
        text = name + QStringLiteral(" + 0x") + QString::number(address - start, 16);
    if (m_location->text() != text)
        m_location->setText(text);
}
