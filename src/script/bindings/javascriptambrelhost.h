#pragma once

#include "foundation/service.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QtGlobal>

class QWidget;

// What the web pages' script object needs of the main window: following an address (checked
// as any page link is), installing packages (the package manager asks the user), the folders
// whose files pages may read, the documentation of the installed packages, the recent lists,
// the parent of the dialogs a page opens, the debugged program, and a note for the user when
// a page's call is refused. The main window registers it through
// Service<JavaScriptAmbrelHost>; without one, nothing is followed, installed or readable.
class JavaScriptAmbrelHost
{
public:
    struct DocumentationGroup
    {
        QString package;
        QString group;
        QString html;
    };

    struct RecentEntry
    {
        QString location;
        QString title;
        QDateTime lastVisited;
    };

    // A version as its four parts (-1 unspecified) and its text; unset when all of major,
    // minor and revision are unspecified.
    struct Version
    {
        int major = -1;
        int minor = -1;
        int revision = -1;
        int build = -1;
        QString text;
        bool isSet() const { return major != -1 || minor != -1 || revision != -1; }
    };

    // One package of the package service.
    struct Package
    {
        QString name;
        QString title;
        QString description;
        // "cpu", "board", "library", "core", "staging" or "other", with the entries of its
        // kind ("cpu_manufacturer", ... "board_name").
        QString type;
        QVariantMap typeEntries;
        Version installed;
        Version available;
        // The package service's own judgement that the available version is newer.
        bool newerAvailable = false;
    };

    virtual ~JavaScriptAmbrelHost();
    virtual void openURL(const QString &url) { Q_UNUSED(url) }
    virtual void installPackages(const QStringList &names) { Q_UNUSED(names) }
    virtual QStringList readableFolders() const { return QStringList(); }
    // The folders inside which pages may change files (after asking the user).
    virtual QStringList writableFolders() const { return QStringList(); }
    virtual QString sessionSetting(const QString &name) const
    {
        Q_UNUSED(name)
        return QString();
    }
    // The packages of the package service, in its list's order.
    virtual QList<Package> packages() const { return QList<Package>(); }
    // Updates the packages through the package manager, which asks the user.
    virtual void updatePackages(const QStringList &names) { Q_UNUSED(names) }
    // The newest release the release indicator knows: its address and version text.
    virtual QString releaseUpdateURL() const { return QString(); }
    virtual QString releaseUpdateVersion() const { return QString(); }
    virtual void setSessionSetting(const QString &name, const QString &value)
    {
        Q_UNUSED(name)
        Q_UNUSED(value)
    }
    virtual void removeSessionSetting(const QString &name) { Q_UNUSED(name) }
    // Loads the solution; false when it failed.
    virtual bool openSolution(const QString &file)
    {
        Q_UNUSED(file)
        return false;
    }
    virtual bool reloadSolution() { return false; }
    virtual void setActiveProject(const QString &name) { Q_UNUSED(name) }
    // The folders whose programs pages may start (each after the user allowed it).
    virtual QStringList programFolders() const { return QStringList(); }
    // The target device the main window keeps; empty when it keeps none.
    virtual QString currentDeviceName() const { return QString(); }
    // The name of the solution's active project; empty when there is none.
    virtual QString activeProjectName() const { return QString(); }
    // The documentation groups of the installed packages, package by package in list order,
    // groups in key order.
    virtual QList<DocumentationGroup> packageDocumentation() const
    {
        return QList<DocumentationGroup>();
    }
    virtual void refused(const QString &text) { Q_UNUSED(text) }
    // The recently loaded solutions (or opened files), most recently visited first.
    virtual QList<RecentEntry> recentSolutions() const { return QList<RecentEntry>(); }
    virtual QList<RecentEntry> recentFiles() const { return QList<RecentEntry>(); }
    // The window the message boxes and file dialogs of a page belong to.
    virtual QWidget *dialogParent() const { return nullptr; }
    // The expression's value in the debugged program's current frame: invalid while nothing
    // is debugged, when there is no frame, or when the expression is bad.
    virtual QVariant evaluateDebuggerExpression(const QString &expression)
    {
        Q_UNUSED(expression)
        return QVariant();
    }
    // Shows the code at the address; nothing while nothing is debugged.
    virtual void locateToPC(quint32 address) { Q_UNUSED(address) }
};
