#pragma once

#include "widgets/ambreldialog.h"

#include <QPixmap>
#include <QString>
#include <QStringList>

class QPlainTextEdit;

// Edits the compiler defines, include directories and options of the CMake lists section, one
// entry per line.
class CMakeListsDialog : public AmbrelDialog
{
    Q_OBJECT

public:
    CMakeListsDialog(QWidget *parent,
                     const QStringList &definitions,
                     const QStringList &includeDirectories,
                     const QStringList &options);
    ~CMakeListsDialog() override;

    QPlainTextEdit *definitionsEdit = nullptr;
    QPlainTextEdit *includeDirectoriesEdit = nullptr;
    QPlainTextEdit *optionsEdit = nullptr;
};

// The picture of the CMake lists and device-tree dialogs' headings: the installation's logo
// when it has one, else the CMake picture.
QPixmap explorerDialogLogo();
// The heading of those dialogs: look 62, 100 pixels high, 24-pixel text, the logo.
void makeExplorerDialogHeading(AmbrelDialog *dialog, const QString &text);
