/*
 * Maps the text format onto QTextEdit's separate HTML and plain text calls.
 */
#include "compat/q3textedit.h"

Q3TextEdit::Q3TextEdit(QWidget *parent, const char *name) : QTextEdit(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

Q3TextEdit::Q3TextEdit(const QString &text, const QString &, QWidget *parent, const char *name)
    : Q3TextEdit(parent, name)
{
    setText(text);
}

Q3TextEdit::~Q3TextEdit() = default;

QString Q3TextEdit::text() const
{
    // AutoText takes the HTML branch, so after setText("abc") in that mode this returns an HTML
    // document holding abc.
    return m_format == Qt::PlainText ? toPlainText() : toHtml();
}

void Q3TextEdit::setText(const QString &text)
{
    // AutoText is decided anew for each text passed in.
    const bool rich = m_format == Qt::RichText
                      || (m_format == Qt::AutoText && Qt::mightBeRichText(text));
    if (rich)
        setHtml(text);
    else
        setPlainText(text);
}
