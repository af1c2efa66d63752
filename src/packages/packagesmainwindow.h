#pragma once

#include "foundation/service.h"

#include <QString>
#include <QStringList>

class JavaScriptAmbrelObject;
class QPixmap;
class QWidget;

// The main window as the packages layer sees it: the output window that takes the network
// log, the status-bar note after an installation, the solution that an installation closes
// and opens again, the web and help views' commands and the dashboard's links. The main window
// implements it in an adapter and registers that through Service<PackagesMainWindow>; until then
// (the crash reporter, most tests) get() answers with NullPackagesMainWindow, which owns no window
// and shows nothing. Everything runs on the GUI thread.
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

    // Web views, the help view and the help commands.
    // A web view asks for a new bridge object for its pages, with the view as its parent (the
    // view owns and deletes it) and the window's signals connected; on null the view makes an
    // unconnected one itself.
    virtual JavaScriptAmbrelObject *makeScriptObject(QWidget *view) = 0;
    // Context help follows an address inside the environment through it.
    virtual void focusURL(const QString &url) = 0;
    // The help commands sync the contents and index to the address of the page the help view
    // shows; empty when it shows none.
    virtual QString currentHelpAddress() const = 0;
    // The help commands enable the back and forward browse commands by whether their
    // histories hold entries.
    virtual void updateBrowseActions() = 0;
    // The help view checks the web text-size command of its value (0 to 4).
    virtual void setWebTextSizeChecked(int size) = 0;
    // The support-report command has the window write the report into the text; false when
    // the window wrote none (the command then opens no editor).
    virtual bool writeSupportReport(QString *report) = 0;

    // The dashboard.
    // "Open an existing project": the main window's open-solution command.
    virtual void fileOpenSolutionClicked() = 0;
    // "Create a new project": the main window's new-project command.
    virtual void newProject() = 0;
    // A package's update button runs the package manager to update the named packages.
    virtual void updatePackages(const QStringList &names) = 0;

    // Link records.
    // The picture of the document type the main window has for a link's location: a local
    // file by the XML document type its head declares, else (remote addresses, damaged XML)
    // by its extension; null when the window has no such type. The picture lives as long as
    // the process, since records keep it.
    virtual const QPixmap *documentTypePicture(const QString &location) = 0;

    // Windows and run state.
    // The help system shows its contents window, a window the main window manages (docks it
    // when it is not shown yet).
    virtual void showWindow(QWidget *window) = 0;
    // The support-report command sets the run state back to idle afterwards (0 idle, 1 busy,
    // 2 target running, 3 target stopped).
    virtual void setState(int state) = 0;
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
    JavaScriptAmbrelObject *makeScriptObject(QWidget *view) override
    {
        Q_UNUSED(view)
        return nullptr;
    }
    void focusURL(const QString &url) override { Q_UNUSED(url) }
    QString currentHelpAddress() const override { return QString(); }
    void updateBrowseActions() override {}
    void setWebTextSizeChecked(int size) override { Q_UNUSED(size) }
    bool writeSupportReport(QString *report) override
    {
        Q_UNUSED(report)
        return false;
    }
    void fileOpenSolutionClicked() override {}
    void newProject() override {}
    void updatePackages(const QStringList &names) override { Q_UNUSED(names) }
    const QPixmap *documentTypePicture(const QString &location) override
    {
        Q_UNUSED(location)
        return nullptr;
    }
    void showWindow(QWidget *window) override { Q_UNUSED(window) }
    void setState(int state) override { Q_UNUSED(state) }
};

template<>
struct ServiceDefault<PackagesMainWindow>
{
    using type = NullPackagesMainWindow;
};
