#pragma once

#include "output/textlogwidget.h"

#include <QString>
#include <QStringList>

class Q3PopupMenu;

// A text log view whose last line doubles as an input line: a prompt followed by the text
// being typed. Script consoles and the debugger's calculator and immediate windows derive
// from it: they append output, handle the keys, fill the history, offer completions and take
// the input when it is accepted.
class ConsoleWidget : public TextLogWidget
{
    Q_OBJECT

public:
    explicit ConsoleWidget(QWidget *parent = nullptr, const char *name = nullptr);

    bool isInputActive() const { return m_inputActive; }
    int inputPosition() const { return m_inputPosition; }
    QString prompt() const { return m_prompt; }
    QStringList history() const { return m_history; }
    int historyIndex() const { return m_historyIndex; }
    bool overwrite() const { return m_overwrite; }
    int completionStart() const { return m_completionStart; }
    QWidget *completionPopup() const { return m_completionPopup; }

public slots:
    // Opens an input line after the prompt, on a line of its own.
    void startInput(const QString &prompt = QString());
    void lineStart();
    void lineEnd();
    // Deletes the character at the cursor.
    void del();
    // Deletes the character before the cursor.
    void deleteBack();
    // Shows the cursor shape of the overwrite setting: a block, else an underline.
    void overwriteToggle();
    // Adds a "History" submenu, newest entry first, when there is any history.
    void addHistoryMenu(Q3PopupMenu *menu);
    void clear() override;
    void setInputString(const QString &text);
    QString inputString() const { return m_input; }
    // Takes the history entry with that index as the input.
    void historySelected(int index);
    // Replaces the word being completed by the word and a blank.
    void completionSelected(const QString &word);

signals:
    void inputReady(const QString &text);

protected:
    // The input line shows prompt + text with the cursor at position within the text; does
    // nothing while no input line is open.
    void setInput(const QString &text, int position);
    void setInputActive(bool active) { m_inputActive = active; }
    void setHistory(const QStringList &history) { m_history = history; }
    void setOverwrite(bool overwrite) { m_overwrite = overwrite; }
    // The popup that offers completions (the console filters its and its viewport's events
    // while it is shown) and the index of the last character before the word it completes.
    void setCompletionPopup(QWidget *popup) { m_completionPopup = popup; }
    void setCompletionStart(int start) { m_completionStart = start; }

private:
    bool m_inputActive = false;
    int m_inputPosition = 0;
    int m_historyIndex = 0;
    QString m_prompt;
    QString m_input;
    QStringList m_history;
    bool m_overwrite = false;
    QWidget *m_completionPopup = nullptr;
    int m_completionStart = 0;
};
