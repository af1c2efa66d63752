#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QTextEdit;

// Edits a list of texts (usually paths), one a line, under an optional caption. It keeps no
// list of its own: paths() always reads what the edit shows.
class QPathListEdit : public QWidget
{
    Q_OBJECT

public:
    explicit QPathListEdit(QWidget *parent = nullptr);

    // Shows the caption; a mnemonic in it focuses the edit.
    void setLabel(const QString &text);
    void setPaths(const QStringList &paths);
    // The lines of the edit without the empty ones; a line of blanks is kept.
    QStringList paths() const;

    QLabel *label() const { return m_label; }
    QTextEdit *textEdit() const { return m_edit; }

private:
    QLabel *m_label;
    QTextEdit *m_edit;
};
