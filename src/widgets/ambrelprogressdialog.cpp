/*
 * Shows a text, a progress bar and a Cancel button while work runs elsewhere, and records a wish
 * to stop in the cancelled flag. Nothing here interrupts the work: its code has to check the flag
 * between steps. setValue() passes the value on to the bar, which repaints at once.
 */
#include "widgets/ambrelprogressdialog.h"

#include "widgets/ambrelprogressbar.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AmbrelProgressDialog::AmbrelProgressDialog(const QString &text, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("progress-dialog"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    m_label = new QLabel(text, this);
    m_label->setObjectName(QStringLiteral("progress-dialog-label"));
    layout->addWidget(m_label);
    progressBar = new AmbrelProgressBar(this, "progress-dialog-bar");
    layout->addWidget(progressBar);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("progress-dialog-cancel"));
    layout->addWidget(cancel, 0, Qt::AlignRight);
    connect(cancel, &QPushButton::clicked, this, &AmbrelProgressDialog::cancelClicked);
}

void AmbrelProgressDialog::setValue(int value)
{
    progressBar->setProgress(value);
}

void AmbrelProgressDialog::cancelClicked()
{
    // Only the flag is raised; the dialog stays open until it is closed elsewhere.
    cancelled = true;
}

void AmbrelProgressDialog::reject()
{
    // Escape and closing the window both end here: a hidden dialog must not leave the work
    // running unseen.
    cancelled = true;
    QDialog::reject();
}
