#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The questions the installer asks the user: the directory chooser, the file dialog, its
// message boxes and the overwrite question. The default shows the framework's dialogs; tests
// register answers.
class PackageInstallDialogs
{
public:
    virtual ~PackageInstallDialogs();

    // A directory, starting at start; empty when the user cancelled.
    virtual QString chooseDirectory(const QString &caption, const QString &start);
    // Existing package files to install; empty when the user cancelled.
    virtual QStringList choosePackageFiles(QWidget *parent, const QString &start);
    // AmbrelMessageBox::popup: the code of the button pressed.
    virtual int messageBox(int level,
                           QWidget *parent,
                           const QString &caption,
                           const QString &heading,
                           const QString &text,
                           int button0,
                           int button1 = 0,
                           int button2 = 0);
    // The check message box with "&Yes", "Yes to &All", "&No", "No to A&ll" and "&Cancel":
    // the bit of the choice, 0 when the box was closed.
    virtual int askOverwrite(const QString &caption, const QString &text);
};
