#pragma once

#include "foundation/service.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the web pages' script object needs of the main window: following an address (checked
// as any page link is), installing packages (the package manager asks the user), the folders
// whose files pages may read, the documentation of the installed packages, and a note for
// the user when a page's call is refused. The main window registers it through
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

    virtual ~JavaScriptAmbrelHost();
    virtual void openURL(const QString &url) { Q_UNUSED(url) }
    virtual void installPackages(const QStringList &names) { Q_UNUSED(names) }
    virtual QStringList readableFolders() const { return QStringList(); }
    // The documentation groups of the installed packages, package by package in list order,
    // groups in key order.
    virtual QList<DocumentationGroup> packageDocumentation() const
    {
        return QList<DocumentationGroup>();
    }
    virtual void refused(const QString &text) { Q_UNUSED(text) }
};
