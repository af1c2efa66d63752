#pragma once

#include "widgets/ambreldialog.h"

#include <QString>
#include <QStringList>

class DiffDisplayWidget;
class QLabel;

// The modal "File Difference" dialog: two given line lists compared side by side under
// their labels, with buttons to step through the differences.
class DiffDialog : public AmbrelDialog
{
    Q_OBJECT

public:
    DiffDialog(QWidget *parent,
               const QString &leftLabel,
               const QString &rightLabel,
               const QStringList &leftLines,
               const QStringList &rightLines,
               const QString &heading = QString());

    DiffDisplayWidget *display() const { return m_display; }
    QLabel *leftLabel() const { return m_leftLabel; }
    QLabel *rightLabel() const { return m_rightLabel; }

private:
    DiffDisplayWidget *m_display = nullptr;
    QLabel *m_leftLabel = nullptr;
    QLabel *m_rightLabel = nullptr;
};
