#pragma once

#include "foundation/service.h"

#include <QString>
#include <QStringList>

class QWidget;

// The main window as the packages layer sees it: the output window that takes the network
// log, the status-bar note after an installation, and the solution that an installation
// closes and opens again. The main window implements it in an adapter and registers that
// through Service<PackagesMainWindow>; until then (the crash reporter, most tests) get()
// answers with NullPackagesMainWindow, which owns no window and shows nothing. Everything runs
// on the GUI thread.
class PackagesMainWindow
{
public:
    virtual ~PackagesMainWindow();

    // The installer parents its message boxes to it; null is a valid answer (no parent).
    virtual QWidget *window() const = 0;
    // The downloader keeps its network log only when the output window exists.
    virtual bool hasOutputWindow() const = 0;
    // The downloader hands its network log pane to the output window under the title; the
    // window takes ownership when it exists.
    virtual void addOutputPane(const QString &title, QWidget *pane) = 0;
    // The installer shows the text in the status bar for a while after an installation.
    virtual void showNote(const QString &text) = 0;
    // The installer closes the loaded solution before it replaces files the solution uses,
    // asking the user as the reason says; false when the solution stayed open (the
    // installation then stops).
    virtual bool closeSolution(const QString &reason) = 0;
    // The installer opens the solution it closed again afterwards.
    virtual void openSolution(const QString &file) = 0;
    // The installer shows the package list page after it changed the installed packages.
    virtual void viewPackages() = 0;
};

// No main window: no parent, no output window, no note; a solution cannot be closed.
class NullPackagesMainWindow : public PackagesMainWindow
{
public:
    QWidget *window() const override { return nullptr; }
    bool hasOutputWindow() const override { return false; }
    void addOutputPane(const QString &title, QWidget *pane) override
    {
        Q_UNUSED(title)
        Q_UNUSED(pane)
    }
    void showNote(const QString &text) override { Q_UNUSED(text) }
    bool closeSolution(const QString &reason) override
    {
        Q_UNUSED(reason)
        return false;
    }
    void openSolution(const QString &file) override { Q_UNUSED(file) }
    void viewPackages() override {}
};

template<>
struct ServiceDefault<PackagesMainWindow>
{
    using type = NullPackagesMainWindow;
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
