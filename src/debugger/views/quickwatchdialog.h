#pragma once

#include "debugger/views/watchwindow.h"
#include "foundation/path.h"
#include "widgets/ambreldialog.h"

#include <QString>

class AmbrelLineEdit;

// The quick watch's view: one expression, evaluated in the source context the dialog was
// opened for, its first row opened so that members show at once.
class QuickWatchVariableView : public WatchVariableView
{
    Q_OBJECT

public:
    explicit QuickWatchVariableView(QWidget *parent = nullptr);

    void setExpression(const QString &expression);
    QString expression() const { return m_expression; }

    Path file;
    int line = 0;

private:
    QString m_expression;
};

// The code editor's quick look at an expression: type it, press Return, see its value and
// members; Close ends it.
class QuickWatchDialog : public AmbrelDialog
{
    Q_OBJECT

public:
    QuickWatchDialog(QWidget *parent, const Path &file, int line);

    AmbrelLineEdit *expressionEdit() const { return m_expressionEdit; }
    QuickWatchVariableView *view() const { return m_view; }

public slots:
    void updateExpression();

private:
    AmbrelLineEdit *m_expressionEdit;
    QuickWatchVariableView *m_view;
};
