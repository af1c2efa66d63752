/*
 * Decides what following a link means, without doing it: route() parses an address, weighs it
 * against the origin of the request and returns a Route that names the kind of action and its
 * target, or a refusal with a message. pageOrigin() supplies the origin for a link found on a
 * page. The order of the tests in route() matters, since later branches rely on earlier ones
 * having returned. Separate from that, BrowserHistory keeps the back and forward lists, and two
 * small functions cycle the text size.
 */
#include "mainwindow/linkrouter.h"

#include "packages/help/helpservices.h"
#include "projects/macroexpander.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace {

LinkRouter::Route refused(const QString &message)
{
    LinkRouter::Route route;
    route.kind = LinkRouter::Kind::Refused;
    route.message = message;
    return route;
}

LinkRouter::Route make(LinkRouter::Kind kind, const QString &target)
{
    LinkRouter::Route route;
    route.kind = kind;
    route.target = target;
    return route;
}

bool isAbsoluteLocalPath(const QString &address)
{
    if (address.startsWith(QLatin1Char('/')))
        return true;
    // A drive letter counts alone or before a slash: "C:" and "C:\x" are paths, "c:x" is not and
    // is left to be parsed as a URL.
    return address.size() >= 2 && address.at(0).isLetter() && address.at(1) == QLatin1Char(':')
           && (address.size() == 2 || address.at(2) == QLatin1Char('/')
               || address.at(2) == QLatin1Char('\\'));
}

QString fileNameOf(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

QString absoluteIn(const QString &path, const QString &folder)
{
    if (!isAbsoluteLocalPath(path) && !folder.isEmpty())
        return folder + QLatin1Char('/') + path;
    return path;
}

// The commands a page's link may run: each only shows a window or a dialog, in which the
// user decides. Commands that change files, settings or the session, or end the program, are
// the user's own to choose.
const QStringList &pageCommands()
{
    static const QStringList commands{
            QStringLiteral("About"),         QStringLiteral("Dashboard"),
            QStringLiteral("Find In Files"), QStringLiteral("Go To Symbol"),
            QStringLiteral("Help Contents"), QStringLiteral("Install Packages"),
            QStringLiteral("Keyboard Map"),  QStringLiteral("Manage Packages"),
            QStringLiteral("New File"),      QStringLiteral("New Project"),
            QStringLiteral("Open File"),     QStringLiteral("Open Solution"),
            QStringLiteral("Options"),       QStringLiteral("Pending Changes"),
            QStringLiteral("Quick Open"),    QStringLiteral("Update Packages"),
            QStringLiteral("View Packages"), QStringLiteral("Web Browser"),
            QStringLiteral("Windows List"),
    };
    return commands;
}

const QStringList &knownSchemes()
{
    // The empty entry lets addresses without a scheme through, such as relative paths and the
    // empty address.
    static const QStringList schemes{QStringLiteral("aw"),
                                     QStringLiteral("action"),
                                     QStringLiteral("project"),
                                     QStringLiteral("external-redirect"),
                                     QStringLiteral("external-file"),
                                     QStringLiteral("http"),
                                     QStringLiteral("https"),
                                     QStringLiteral("dynamic"),
                                     QStringLiteral("help"),
                                     QStringLiteral("search"),
                                     QStringLiteral("file"),
                                     QString()};
    return schemes;
}

} // namespace

QString LinkRouter::extensionOf(const QString &fileName)
{
    const QString name = fileNameOf(fileName);
    // The extension starts at the first dot of the file name: "a.tar.gz" gives "tar.gz". Dots in
    // folder names do not count, as the folders were cut off before.
    const int dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

// Both the file and each folder are brought to one absolute form before they are compared, so that
// ".." steps and symbolic links in existing paths do not affect the result.
bool LinkRouter::isAllowedFile(const QString &file) const
{
    if (file.isEmpty() || file.contains(QChar()))
        return false;
    QFileInfo info(file);
    if (info.isRelative())
        return false;
    // canonicalFilePath() answers an empty text for a file that does not exist, so such a path is
    // only tidied as text.
    const QString resolved
            = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    if (resolved.isEmpty())
        return false;
    for (const QString &folder : allowedFolders) {
        // A folder that is not known (empty or relative) allows nothing, least of all the
        // working folder.
        if (folder.isEmpty() || QDir::isRelativePath(folder))
            continue;
        QFileInfo folderInfo(folder);
        QString root = folderInfo.exists() ? folderInfo.canonicalFilePath()
                                           : QDir::cleanPath(folderInfo.absoluteFilePath());
        if (root.isEmpty())
            continue;
        // The closing slash makes the comparison end at a folder boundary: with "/srv/docs/" as
        // root, "/srv/docs/a.txt" is allowed and "/srv/docs-old/a.txt" is not.
        if (!root.endsWith(QLatin1Char('/')))
            root += QLatin1Char('/');
        if (resolved.startsWith(root))
            return true;
    }
    return false;
}

LinkRouter::Route LinkRouter::route(const QString &address, Origin origin) const
{
    if (address.size() > maximumLength)
        return refused(QStringLiteral("The address is too long to follow."));
    if (address.contains(QChar()))
        return refused(QStringLiteral("The address holds a NUL character."));

    QUrl url;
    if (!isAbsoluteLocalPath(address)) {
        url = QUrl(address);
    } else {
        // A plain path is put together by hand, because QUrl would read the "C" of "C:/x" as a
        // scheme. "/a/b.html#top" becomes the path "/a/b.html" with the fragment "top".
        const int hash = address.indexOf(QLatin1Char('#'));
        url.setScheme(QStringLiteral("file"));
        url.setPath(hash < 0 ? address : address.left(hash));
        if (hash >= 0)
            url.setFragment(address.mid(hash + 1));
    }
    const QString scheme = url.scheme();
    const QString extension = extensionOf(url.path());
    // Even the environment's own pages are held to the allowed folders; only the user's own
    // requests skip that check.
    const bool checked = origin != Origin::User;
    // A page the environment did not write may show and open, never command.
    auto notOwn = [&](const QString &command) {
        return refused(QStringLiteral("Only the environment's own pages may run commands: "
                                      "\"%1\" was not run.")
                               .arg(command.left(80)));
    };

    if (!knownSchemes().contains(scheme) && extension != QLatin1String("pdf"))
        return refused(QStringLiteral("Addresses of the kind \"%1:\" cannot be followed.")
                               .arg(scheme.left(40)));

    // Answers a refusal or a default Route, which means go on. Callers look at the kind alone and
    // then build their own route.
    auto localFile = [&](const QString &file) -> Route {
        if (checked && !isAllowedFile(file))
            return refused(QStringLiteral("\"%1\" lies outside the folders that links may open.")
                                   .arg(file.left(200)));
        return Route();
    };

    // The host names the command, and the last path segment names the package where one is needed.
    // Any other host means that the address holds a file path.
    if (scheme == QLatin1String("aw")) {
        const QString host = url.host();
        const bool command = host == QLatin1String("install-package")
                             || host == QLatin1String("manage-packages")
                             || host == QLatin1String("update-packages")
                             || host == QLatin1String("update-package");
        if (command && origin == Origin::OtherPage)
            return notOwn(address.left(80));
        if (host == QLatin1String("install-package"))
            return make(Kind::InstallPackage, url.fileName());
        if (host == QLatin1String("manage-packages"))
            return make(Kind::ManagePackages, QString());
        if (host == QLatin1String("update-packages"))
            return make(Kind::UpdatePackages, QString());
        if (host == QLatin1String("update-package"))
            return make(Kind::UpdatePackage, url.fileName());
        const QString file = address.mid(5);
        const Route check = localFile(file);
        if (check.kind == Kind::Refused)
            return check;
        return make(Kind::OpenFile, file);
    }
    if (scheme == QLatin1String("action")) {
        // A blank may come written as "%20"; the letters' case may be lost on the way (web
        // views lower-case an address's host): the command is the one the table names so.
        QString name = QUrl::fromPercentEncoding(address.mid(9).toUtf8());
        name.remove(QLatin1Char('/'));
        name.remove(QLatin1Char('\\'));
        const QStringList &commands = pageCommands();
        const auto listed = std::find_if(commands.cbegin(), commands.cend(), [&](const QString &c) {
            return c.compare(name, Qt::CaseInsensitive) == 0;
        });
        // Another page is refused even for a listed command. After this, the environment's pages
        // get listed commands only, while a name from the user that is not listed passes as it was
        // written.
        if (origin == Origin::OtherPage)
            return notOwn(name);
        if (listed != commands.cend())
            name = *listed;
        else if (checked)
            return refused(
                    QStringLiteral("A page may not run the command \"%1\".").arg(name.left(80)));
        return make(Kind::ActivateAction, name);
    }
    if (scheme == QLatin1String("project")) {
        const QString path = MacroExpander::instance()->replaceSystemMacros(address.mid(10));
        return make(Kind::OpenProject, absoluteIn(path, installDirectory));
    }
    if (scheme == QLatin1String("external-redirect")) {
        QString key = address.mid(20);
        if (key.endsWith(QLatin1Char('/')))
            key.chop(1);
        return make(Kind::ExternalRedirect, key);
    }
    if (scheme == QLatin1String("external-file")) {
        // Only the 14 characters of "external-file:" are skipped, so the path keeps its leading
        // slash. "/x/a.zip?package_dependencies=p1;p2&v=3" gives the target "/x/a.zip" and the
        // packages p1 and p2; the parameter v is ignored.
        const QString rest = address.mid(14);
        const int question = rest.indexOf(QLatin1Char('?'));
        Route route = make(Kind::ExternalFile, question < 0 ? rest : rest.left(question));
        const Route check = localFile(route.target);
        if (check.kind == Kind::Refused)
            return check;
        if (question >= 0) {
            const QString prefix = QStringLiteral("package_dependencies=");
            for (const QString &parameter :
                 rest.mid(question + 1).split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
                if (parameter.startsWith(prefix))
                    route.packages += parameter.mid(prefix.size())
                                              .split(QLatin1Char(';'), Qt::SkipEmptyParts);
            }
        }
        return route;
    }
    // PDF files take the same way as web addresses; those under "file" have to pass the folder
    // check first.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")
        || extension == QLatin1String("pdf")) {
        if (scheme == QLatin1String("file")) {
            const Route check = localFile(url.toLocalFile());
            if (check.kind == Kind::Refused)
                return check;
        }
        return make(Kind::External, address);
    }

    const bool generated = scheme == QLatin1String("dynamic") || scheme == QLatin1String("help")
                           || scheme == QLatin1String("search");
    const bool internal = generated || extension == QLatin1String("htm")
                          || extension == QLatin1String("html")
                          || extension == QLatin1String("txt");
    if (internal) {
        // The other known schemes have returned by now, so the scheme is empty here: a relative
        // "page.html" is passed on as External.
        if (!generated && scheme != QLatin1String("file"))
            return make(Kind::External, address);
        if (scheme == QLatin1String("file")) {
            const Route check = localFile(url.path());
            if (check.kind == Kind::Refused)
                return check;
        }
        Route route = make(Kind::InternalPage, address);
        route.scheme = scheme;
        route.host = url.host();
        return route;
    }

    // An empty address gets this far because the empty scheme is a known one and no extension
    // matches.
    if (address.isEmpty())
        return make(Kind::Nothing, QString());
    // Macros are replaced before the folder check, so the check sees the path that would be
    // opened. The fragment is already gone, as url.path() leaves it out.
    const QString path = MacroExpander::instance()->replaceMacros(url.path());
    const bool solution = extension.compare(QLatin1String("qvProject"), Qt::CaseInsensitive) == 0
                          || extension.compare(QLatin1String("vez"), Qt::CaseInsensitive) == 0;
    // Loading a solution runs nothing, and the dashboard links the user's own solutions
    // wherever they are.
    if (solution)
        return make(Kind::OpenSolution, absoluteIn(path, installDirectory));
    // A path that is still relative is refused for a page, since isAllowedFile() accepts absolute
    // paths only.
    const Route check = localFile(path);
    if (check.kind == Kind::Refused)
        return check;
    return make(Kind::OpenFile, path);
}

// An address that is not recognised counts as OtherPage, the origin with the fewest rights in
// route().
LinkRouter::Origin LinkRouter::pageOrigin(const QString &pageAddress)
{
    QUrl url;
    if (isAbsoluteLocalPath(pageAddress)) {
        // The fragment is cut off first, because fromLocalFile() would take the "#" as part of the
        // file name.
        const int hash = pageAddress.indexOf(QLatin1Char('#'));
        url = QUrl::fromLocalFile(hash < 0 ? pageAddress : pageAddress.left(hash));
    } else {
        url = QUrl(pageAddress);
    }
    // The environment's generated pages that are no web page: its help index and search.
    const QString scheme = url.scheme();
    const bool generated = scheme == QLatin1String("help") || scheme == QLatin1String("search");
    return generated || isEnvironmentPageAddress(url) ? Origin::OwnPage : Origin::OtherPage;
}

// The lists have different ends: back has its newest entry first, forward has it last. After
// visits to A, B and C, back is [B, A]; going back twice makes A current and forward [C, B], so
// going forward reaches B first.
void BrowserHistory::visit(const QString &address, const QString &scheme)
{
    // The scheme is that of the new address. For others, such as "help", the current page is
    // replaced without being recorded, and visiting the same address again leaves both lists
    // alone.
    if ((scheme.isEmpty() || scheme == QLatin1String("file") || scheme == QLatin1String("dynamic"))
        && !current.isEmpty() && current != address) {
        forward.clear();
        back.prepend(current);
    }
    current = address;
}

bool BrowserHistory::goBack()
{
    if (back.isEmpty())
        return false;
    forward.append(current);
    current = back.takeFirst();
    return true;
}

bool BrowserHistory::goForward()
{
    if (forward.isEmpty())
        return false;
    back.prepend(current);
    current = forward.takeLast();
    return true;
}

void BrowserHistory::clear()
{
    current.clear();
    back.clear();
    forward.clear();
}

// Steps through the sizes 0 to 4 and wraps: 3 gives 4, and 4 gives 10 % 5 = 0. Adding 6 instead of
// 1 keeps the sum positive for negative input, whose remainder can be as low as -4: -1 gives 5 % 5
// = 0.
int nextTextSize(int size)
{
    return ((size % 5) + 6) % 5;
}

// The same cycle downwards: adding 9 amounts to subtracting 1 modulo 5, so 3 gives 12 % 5 = 2 and
// 0 gives 9 % 5 = 4.
int previousTextSize(int size)
{
    return ((size % 5) + 9) % 5;
}
