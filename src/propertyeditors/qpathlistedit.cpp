/*
 * Builds an optional caption above a plain-text edit and turns a string list into lines of text
 * and back. The edit is the only store, so paths() also reflects what the user typed after
 * setPaths().
 */
#include "propertyeditors/qpathlistedit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTextEdit>
#include <QVBoxLayout>

QPathListEdit::QPathListEdit(QWidget *parent)
    : QWidget(parent)
{
    if (parent && parent->backgroundRole() != backgroundRole())
        setBackgroundRole(parent->backgroundRole());
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(1);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *captionRow = new QHBoxLayout;
    captionRow->setSpacing(0);
    captionRow->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(this);
    m_label->hide();
    captionRow->addWidget(m_label);
    captionRow->addStretch();
    layout->addLayout(captionRow);
    m_edit = new QTextEdit(this);
    m_edit->setAcceptRichText(false);
    m_edit->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_edit->setLineWidth(1);
    m_edit->setLineWrapMode(QTextEdit::NoWrap);
    layout->addWidget(m_edit);
    // Focus given to this widget lands in the edit, so callers need not reach for it.
    setFocusProxy(m_edit);
}

void QPathListEdit::setLabel(const QString &text)
{
    m_label->setText(text);
    m_label->setBuddy(m_edit);
    m_label->show();
}

// Replaces the whole text. An item that contains a line break comes back from paths() as several
// items.
void QPathListEdit::setPaths(const QStringList &paths)
{
    m_edit->setPlainText(paths.join(QLatin1Char('\n')));
}

QStringList QPathListEdit::paths() const
{
    return m_edit->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
