#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The main window as the packages layer sees it: the output window that takes the network
// log, the status-bar note after an installation, and the solution that an installation
// closes and opens again. The main window registers itself through
// Service<PackagesMainWindow>; until then (the crash reporter, most tests) the defaults
// below own no window and show nothing. Everything runs on the GUI thread.
class PackagesMainWindow
{
public:
    virtual ~PackagesMainWindow();

    // The parent of the installer's message boxes; null by default.
    virtual QWidget *window() const { return nullptr; }
    // Whether the output window exists; the network log is kept only when it does.
    virtual bool hasOutputWindow() const { return false; }
    // Takes the pane into the output window under the title.
    virtual void addOutputPane(const QString &title, QWidget *pane)
    {
        Q_UNUSED(title)
        Q_UNUSED(pane)
    }
    // Shows the text in the status bar for a while.
    virtual void showNote(const QString &text) { Q_UNUSED(text) }
    // Closes the loaded solution, asking the user as the reason says; false when it stayed.
    virtual bool closeSolution(const QString &reason)
    {
        Q_UNUSED(reason)
        return false;
    }
    virtual void openSolution(const QString &file) { Q_UNUSED(file) }
    // Shows the package list page.
    virtual void viewPackages() {}
};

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
