#pragma once

#include <QString>
#include <QStringList>

class QUrl;

// What the web views and the help view need of the help system: where the installation's
// documentation lies, the help home page, and the contents window's trail and sync. The
// environment's start-up registers the real provider through Service<HelpServices>; the
// defaults answer from the installation folder alone and keep no contents.
class HelpServices
{
public:
    virtual ~HelpServices();

    // The folders whose pages are the environment's own documentation: only they, and pages
    // the environment generates, get the script object and the in-memory replies.
    virtual QStringList documentationRoots() const;
    // The help home page as a local path.
    virtual QString homePage() const;
    // The normal form of a help address (a local path for a local file).
    virtual QString absoluteHelpPath(const QString &address) const;
    // The contents window's trail of (address, title) pairs to the entry of the normal form,
    // or an empty list when no entry has that address.
    virtual QStringList contentsTrail(const QString &absolutePath) const;
    // Selects the contents entry of the address.
    virtual void syncContents(const QString &address);
    // Reads the help index files again.
    virtual void reloadHelpSystem();
};

// Whether the address is one of the environment's own pages: a generated page (no address,
// "about:blank", the "dynamic" scheme, the program's resources) or a local file inside one
// of the documentation roots. Other pages get neither the script object nor in-memory
// replies, whatever they link to.
bool isEnvironmentPageAddress(const QUrl &url);
