#pragma once

#include "widgets/ambreldialog.h"

#include <QString>

class LoadFileSections;
class QToolBar;
class SimpleTextDiffWidget;

// Two load-file images compared as hexadecimal dumps, section by section and line by line,
// with a tool bar to step through the differing lines. The caller runs it with exec.
class VerifyDiffDialog : public AmbrelDialog
{
    Q_OBJECT

public:
    VerifyDiffDialog(const QString &leftTitle,
                     const LoadFileSections &left,
                     const QString &rightTitle,
                     const LoadFileSections &right,
                     int addressDigits,
                     QWidget *parent = nullptr);

    SimpleTextDiffWidget *diffWidget() const { return m_diffWidget; }
    QToolBar *toolBar() const { return m_toolBar; }

private:
    void init(const QString &leftTitle, const QString &rightTitle);

    QToolBar *m_toolBar = nullptr;
    SimpleTextDiffWidget *m_diffWidget = nullptr;
};
