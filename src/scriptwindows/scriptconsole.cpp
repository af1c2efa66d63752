/*
 * Turns key presses and pasted text into edits of one input line. Printable keys and pastes meet
 * in type(), while Return goes through acceptInput(), which closes the line and emits
 * inputReady(). Until a new input line is opened, typing, Return and history steps do nothing.
 */
#include "scriptwindows/scriptconsole.h"

#include <QKeyEvent>

ScriptConsole::ScriptConsole(QWidget *parent, const char *name)
    : ConsoleWidget(parent, name)
{
    setCanPaste(true);
}

void ScriptConsole::insertText(const QString &text)
{
    // The input is one line: line breaks and tabs become blanks, other control characters
    // (such as the escape that starts a colour sequence) are dropped.
    QString line;
    line.reserve(text.size());
    for (const QChar c : text) {
        // Tested before isPrint(), which is false for these characters and would drop them,
        // joining the words around them. "a\nb" becomes "a b"; "\r\n" gives two blanks.
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            line.append(QLatin1Char(' '));
        else if (c.isPrint())
            line.append(c);
    }
    type(line);
}

void ScriptConsole::keyPressEvent(QKeyEvent *event)
{
    // Shift is left out, as capitals and many signs need it.
    const Qt::KeyboardModifiers commandModifiers
            = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        acceptInput();
        break;
    case Qt::Key_Backspace:
        deleteBack();
        break;
    case Qt::Key_Delete:
        del();
        break;
    case Qt::Key_Home:
        lineStart();
        break;
    case Qt::Key_End:
        lineEnd();
        break;
    case Qt::Key_Left:
        setInput(inputString(), inputPosition() - 1);
        break;
    case Qt::Key_Right:
        setInput(inputString(), inputPosition() + 1);
        break;
    case Qt::Key_Up:
        browseHistory(-1);
        break;
    case Qt::Key_Down:
        browseHistory(1);
        break;
    case Qt::Key_Insert:
        setOverwrite(!overwrite());
        overwriteToggle();
        break;
    default: {
        const QString text = event->text();
        bool printable = !text.isEmpty() && !(event->modifiers() & commandModifiers);
        for (const QChar c : text)
            printable = printable && c.isPrint();
        if (!printable) {
            // Returns without the accept() below, so that the base class decides what becomes of
            // the key.
            ConsoleWidget::keyPressEvent(event);
            return;
        }
        type(text);
        break;
    }
    }
    event->accept();
}

void ScriptConsole::type(const QString &text)
{
    if (!isInputActive() || text.isEmpty())
        return;
    QString input = inputString();
    const int position = inputPosition();
    // Replacing stops at the end of the input, so the line can grow: "XY" typed at position 2 of
    // "abc" gives "abXY".
    if (overwrite())
        input.replace(position, text.size(), text);
    else
        input.insert(position, text);
    setInput(input, position + text.size());
}

void ScriptConsole::acceptInput()
{
    if (!isInputActive())
        return;
    const QString line = inputString();
    // Closed before the signal, because a slot may open the next input line while it is emitted;
    // closing afterwards would shut that one.
    setInputActive(false);
    QStringList entries = history();
    // Blank lines and repeats of the newest entry are not stored, but they are still emitted.
    if (!line.trimmed().isEmpty() && (entries.isEmpty() || entries.last() != line)) {
        entries.append(line);
        setHistory(entries);
    }
    m_browseIndex = entries.size();
    emit inputReady(line);
}

void ScriptConsole::browseHistory(int step)
{
    const QStringList entries = history();
    if (!isInputActive() || entries.isEmpty())
        return;
    // With 3 entries the index runs from 0 to 3, where 3 is the empty line; the first Up after
    // Return therefore shows entry 2, the newest.
    const int index = qBound(0, m_browseIndex + step, int(entries.size()));
    if (index == m_browseIndex)
        return;
    m_browseIndex = index;
    if (index == entries.size())
        setInputString(QString());
    else
        historySelected(index);
}
