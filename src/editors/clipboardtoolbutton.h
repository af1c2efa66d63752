#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

class QPaintEvent;

// One clip of the clipboard ring: a flat button that draws a clipboard picture and up to the
// first three non-empty lines of its text. Object name "clipboard-ring-button".
class ClipboardToolButton : public QToolButton
{
    Q_OBJECT

public:
    ClipboardToolButton(const QString &text, QWidget *parent);
    // The clip this button stands for.
    const QString &clipText() const { return m_text; }
    // Always 1 by 1: the ring's layout gives the width, the fixed height the rest.
    QSize sizeHint() const override;
    // The non-empty lines of a text (split at line feeds).
    static QStringList shownLines(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};
