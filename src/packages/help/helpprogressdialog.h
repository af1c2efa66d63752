#pragma once

#include <QDialog>

class QProgressBar;

// A small dialog with a progress bar for long help work.
class HelpProgressDialog : public QDialog
{
    Q_OBJECT

public:
    explicit HelpProgressDialog(QWidget *parent = nullptr);
    QProgressBar *bar() const { return m_bar; }

signals:
    void cancel();

public slots:
    // At least 2.
    void setTotalSteps(int steps);
    // Sets the bar and lets the dialog repaint.
    void setProgress(int steps);

private:
    QProgressBar *m_bar;
};
