/*
 * Ties a Forth interpreter to the console. An entered line reaches process() through inputReady,
 * and the interpreter's messages come back through Output into the same text. After the line, the
 * interpreter's state selects the next prompt.
 */
#include "scriptwindows/fsconsole.h"

#include "foundation/hexception.h"
#include "foundation/service.h"
#include "script/forth/forthinterpreter.h"
#include "widgets/mainwindowinterface.h"

#include <exception>

// Error messages of the interpreter are appended where the console's text stands.
class FSConsole::Output : public ForthInterpreter::Output
{
public:
    explicit Output(FSConsole *console)
        : m_console(console)
    {}

    void show(const QString &text) override { m_console->append(text); }

private:
    FSConsole *m_console;
};

FSConsole::FSConsole(QWidget *parent, const char *name)
    : ScriptConsole(parent, name)
    , m_interpreter(std::make_unique<ForthInterpreter>())
    , m_output(std::make_unique<Output>(this))
{
    m_interpreter->setOutput(m_output.get());
    connect(this, &ConsoleWidget::inputReady, this, &FSConsole::process);
    startInput(QString());
}

FSConsole::~FSConsole()
{
    // Members are destroyed in reverse order, so m_output goes before m_interpreter; detaching it
    // here keeps the interpreter from holding a dangling pointer.
    m_interpreter->setOutput(nullptr);
}

void FSConsole::process(const QString &line)
{
    append(QStringLiteral(" "));
    try {
        m_interpreter->interpretLine(line);
    } catch (const HException &exception) {
        append(QString::fromLatin1(exception.message) + QLatin1Char('\n'));
    } catch (const std::exception &exception) {
        // Nothing else may leave the slot; show it as the framework's errors are shown.
        append(QString::fromLocal8Bit(exception.what()) + QLatin1Char('\n'));
    }
    // A line that threw comes here too, so the input line opens again however the line ended.
    if (m_interpreter->state() == 0) {
        append(QStringLiteral(" OK"));
        startInput(QString());
    } else {
        startInput(QStringLiteral(">"));
    }
    Service<MainWindowInterface>::get().focusWindow(this);
}
