#pragma once

#include <QString>
#include <QStringList>

// Decides what following an address inside the environment means: a command of the main
// window, a page of the internal web browser, a solution or a file opened in the environment,
// or an address for the external browser. The router only reads the address; the main window
// carries the route out.
//
// Addresses that come from pages (help, package and dashboard pages, feeds, page scripts) are
// outside input. They are refused, with the text to show, when they are too long, of a kind
// the environment does not know, or name a local file outside the allowed folders (the
// installation, the packages, the user's data and the loaded solution). Only the environment's
// own pages may run a command, and only one that shows a window or a dialog; a page the
// environment did not write (a downloaded package's page, a feed item, a web page) runs none.
// Addresses that the user picked himself (his bookmarks and histories) may name any local file
// and run any command.
class LinkRouter
{
public:
    // OwnPage: a page the environment generated or installed with its documentation;
    // OtherPage: any other page or feed; User: the user's own lists.
    enum class Origin { OwnPage, OtherPage, User };

    enum class Kind {
        Refused,
        Nothing,
        InstallPackage,
        ManagePackages,
        UpdatePackages,
        UpdatePackage,
        ActivateAction,
        OpenProject,
        ExternalRedirect,
        ExternalFile,
        External,
        InternalPage,
        OpenSolution,
        OpenFile,
    };

    struct Route
    {
        Kind kind = Kind::Nothing;
        // The package name, action name, file, topic key or address the route acts on.
        QString target;
        // ExternalFile: the packages the document needs, in order.
        QStringList packages;
        // InternalPage: the address's scheme ("file" for a local path) and its host.
        QString scheme;
        QString host;
        // Refused: what the user is told.
        QString message;
    };

    // Longer addresses are refused.
    static constexpr int maximumLength = 4096;

    // Folders whose files pages may name; empty entries are ignored.
    QStringList allowedFolders;
    // Relative solution paths are taken relative to it.
    QString installDirectory;

    Route route(const QString &address, Origin origin) const;

    // The origin of a link on the page at the address (a URL, or an absolute local path): the
    // environment's own page (isEnvironmentPageAddress) or another.
    static Origin pageOrigin(const QString &pageAddress);

    // Whether the local file lies inside one of the allowed folders, after resolving "..",
    // and symbolic links where the file exists.
    bool isAllowedFile(const QString &file) const;

    // The extension as the dispatcher compares it: everything after the first dot of the
    // address's last path element.
    static QString extensionOf(const QString &fileName);
};

// The internal web browser's history: the current address, the back history (most recent
// first) and the forward history (most recent last).
class BrowserHistory
{
public:
    QString current;
    QStringList back;
    QStringList forward;

    // A page of the scheme is shown: a local, unschemed or generated page that differs from
    // the current one pushes the current one onto the back history and empties the forward
    // history. The address becomes current in every case.
    void visit(const QString &address, const QString &scheme);
    // Steps back or forward; false when that history is empty (nothing changes then).
    bool goBack();
    bool goForward();
    void clear();
};

// The web browser's text size steps, 0 to 4.
int nextTextSize(int size);
int previousTextSize(int size);
