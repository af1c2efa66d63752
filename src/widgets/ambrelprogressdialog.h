#pragma once

#include <QDialog>

class AmbrelProgressBar;
class QLabel;

// A dialog with a text and a progress bar that remembers when the user cancels; the owner
// forwards values to it and polls cancelled.
class AmbrelProgressDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AmbrelProgressDialog(const QString &text = QString(), QWidget *parent = nullptr);

    AmbrelProgressBar *progressBar = nullptr;
    bool cancelled = false;

public slots:
    void setValue(int value);
    void cancelClicked();
    void reject() override;

private:
    QLabel *m_label = nullptr;
};
