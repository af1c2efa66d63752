/*
 * Edits the input line by rebuilding it: cursor moves, deletions, history and completion each work
 * out a new text and cursor position, then pass both to setInput(), which stores them and rewrites
 * the last line.
 */
#include "output/consolewidget.h"

#include "widgets/ambrelpopupmenu.h"

#include <QAbstractScrollArea>

ConsoleWidget::ConsoleWidget(QWidget *parent, const char *name)
    : TextLogWidget(parent, name)
{}

void ConsoleWidget::setInput(const QString &text, int position)
{
    if (!m_inputActive)
        return;
    m_input = text;
    m_inputPosition = qBound(0, position, text.size());
    beginUpdate();
    int flags = setLastLineText(m_prompt + text);
    // The column counts the prompt too: with prompt "> " and position 3 it is 5.
    const int column = m_prompt.size() + m_inputPosition;
    const TextLogPosition cursor = cursorPosition();
    if (cursor.column != column)
        setCursorPosition({cursor.line, column});
    flags |= ShowCursor;
    endUpdate(flags);
}

void ConsoleWidget::startInput(const QString &prompt)
{
    m_prompt = prompt;
    // Set before the setInput() call below, which would otherwise return without showing the
    // prompt.
    m_inputActive = true;
    m_inputPosition = 0;
    // setInput() replaces the last line, so output standing there is kept by opening a new one.
    if (!lineText(lineCount() - 1).isEmpty())
        append(QStringLiteral("\n"));
    setInput(QString(), 0);
}

void ConsoleWidget::lineStart()
{
    setInput(m_input, 0);
}

void ConsoleWidget::lineEnd()
{
    setInput(m_input, m_input.size());
}

void ConsoleWidget::del()
{
    if (m_inputPosition < m_input.size())
        setInput(QString(m_input).remove(m_inputPosition, 1), m_inputPosition);
}

void ConsoleWidget::deleteBack()
{
    // With "abc" and position 2 this leaves "ac" and position 1.
    if (m_inputPosition > 0)
        setInput(QString(m_input).remove(m_inputPosition - 1, 1), m_inputPosition - 1);
}

void ConsoleWidget::overwriteToggle()
{
    setCursorStyle(m_overwrite ? BlockCursor : UnderlineCursor);
}

void ConsoleWidget::addHistoryMenu(Q3PopupMenu *menu)
{
    if (!menu || m_history.isEmpty())
        return;
    auto *historyMenu = new AmbrelPopupMenu(menu);
    // Each item's id is its index in m_history, so historySelected() finds the entry despite the
    // reversed order.
    for (int i = m_history.size() - 1; i >= 0; --i)
        historyMenu->insertItem(m_history.at(i), i);
    connect(historyMenu, &Q3PopupMenu::activated, this, &ConsoleWidget::historySelected);
    menu->insertItem(QStringLiteral("History"), historyMenu);
}

void ConsoleWidget::clear()
{
    TextLogWidget::clear();
}

void ConsoleWidget::setInputString(const QString &text)
{
    setInput(text, text.size());
}

void ConsoleWidget::historySelected(int index)
{
    if (index < 0 || index >= m_history.size())
        return;
    m_historyIndex = index;
    setInput(m_history.at(index), m_history.at(index).size());
}

void ConsoleWidget::completionSelected(const QString &word)
{
    if (m_completionPopup) {
        m_completionPopup->removeEventFilter(this);
        if (auto *area = qobject_cast<QAbstractScrollArea *>(m_completionPopup))
            area->viewport()->removeEventFilter(this);
        m_completionPopup->hide();
    }
    // Everything from the completed word onwards is replaced: "a.fo" with start 1 and word "foo"
    // becomes "a.foo ". A start of -1 keeps nothing.
    const QString text = m_input.left(qMax(0, m_completionStart + 1)) + word + QLatin1Char(' ');
    setInput(text, text.size());
}
