/*
 * Builds the import dialog as one row of label, combo box and browse button, and adds browsed
 * folders to the combo box. Widgets are created with the main frame as parent, which then owns
 * them.
 */
#include "explorer/quillbayimportprojectdialog.h"

#include "widgets/ambrelframe.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

QuillbayImportProjectDialog::QuillbayImportProjectDialog(QWidget *parent)
    : AmbrelDialog(parent, "Import Project", true, "Import Project", QSize(480, 140))
{
    auto *row = new QHBoxLayout(mainFrame());
    row->addWidget(new QLabel(QStringLiteral("Installation:"), mainFrame()));
    m_installations = new QComboBox(mainFrame());
    m_installations->setObjectName(QStringLiteral("import-installation"));
    m_installations->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The stretch of 100 gives the combo box the spare width when the dialog grows.
    row->addWidget(m_installations, 100);
    auto *browseButton = new QPushButton(QStringLiteral("Browse..."), mainFrame());
    row->addWidget(browseButton);
    connect(browseButton, &QPushButton::clicked, this, &QuillbayImportProjectDialog::browse);
    createButtons(Ok | Default, Cancel | Escape);
}

// Virtual, so a subclass can supply a folder without opening the system dialog.
QString QuillbayImportProjectDialog::chooseDirectory()
{
    return QFileDialog::getExistingDirectory(
            this, QStringLiteral("Installation directory"), QString(), QFileDialog::ShowDirsOnly);
}

void QuillbayImportProjectDialog::browse()
{
    QString directory = chooseDirectory();
    if (directory.isEmpty())
        return;
    // Stored with forward slashes: "C:\Tools\Arm" becomes "C:/Tools/Arm".
    directory.replace(QLatin1Char('\\'), QLatin1Char('/'));
    m_installations->insertItem(0, QIcon(), directory);
    // Inserting above the current entry does not select the new one, so it is made current
    // explicitly.
    m_installations->setCurrentIndex(0);
}
