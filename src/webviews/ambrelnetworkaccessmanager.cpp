/*
 * Decides for each request of a web page whether it is answered from memory, sent to another
 * address, refused or loaded as asked. The checks run in that order, so an address found in both
 * tables gets the held text and never reaches its redirect. The tables are shared by all managers
 * of the process, and a change affects every request made after it, whichever view sends it.
 */
#include "webviews/ambrelnetworkaccessmanager.h"

#include "packages/help/helpservices.h"
#include "webviews/staticcontentnetworkreply.h"

#include <QList>
#include <QNetworkRequest>
#include <QPair>

#include <algorithm>

namespace {

struct NetworkTables
{
    QList<QPair<QRegExp, QString>> staticContent;
    QList<QPair<QRegExp, QUrl>> redirects;
};

NetworkTables &networkTables()
{
    // Built at the first call, so entries can be added before any manager exists.
    static NetworkTables tables;
    return tables;
}

} // namespace

AmbrelNetworkAccessManager::AmbrelNetworkAccessManager(QObject *parent)
    : QNetworkAccessManager(parent)
{}

AmbrelNetworkAccessManager::~AmbrelNetworkAccessManager() = default;

void AmbrelNetworkAccessManager::addStaticContent(const QRegExp &pattern, const QString &html)
{
    networkTables().staticContent.append({pattern, html});
}

void AmbrelNetworkAccessManager::addRedirect(const QRegExp &pattern, const QUrl &target)
{
    networkTables().redirects.append({pattern, target});
}

// QRegExp compares the pattern text together with case sensitivity, syntax and minimal matching. A
// pattern with the same text but another case setting is therefore a different entry and stays.
void AmbrelNetworkAccessManager::removeEntries(const QRegExp &pattern)
{
    NetworkTables &tables = networkTables();
    tables.staticContent.erase(
            std::remove_if(tables.staticContent.begin(),
                           tables.staticContent.end(),
                           [&](const auto &entry) { return entry.first == pattern; }),
            tables.staticContent.end());
    tables.redirects.erase(
            std::remove_if(tables.redirects.begin(),
                           tables.redirects.end(),
                           [&](const auto &entry) { return entry.first == pattern; }),
            tables.redirects.end());
}

void AmbrelNetworkAccessManager::clearTables()
{
    networkTables().staticContent.clear();
    networkTables().redirects.clear();
}

QNetworkReply *AmbrelNetworkAccessManager::createRequest(Operation operation,
                                                         const QNetworkRequest &request,
                                                         QIODevice *outgoingData)
{
    const QString address = request.url().toString();
    const NetworkTables &tables = networkTables();
    if (!tables.staticContent.isEmpty() && isEnvironmentPageAddress(request.url())) {
        for (const auto &entry : tables.staticContent) {
            // QRegExp keeps match state; match on a copy so the table stays const.
            QRegExp pattern = entry.first;
            // An entry with a null text is passed over and the search goes on, so a later entry
            // may still answer. An empty text that is not null does answer, with an empty page.
            if (!entry.second.isNull() && pattern.exactMatch(address))
                return new StaticContentNetworkReply(request, entry.second, operation);
        }
    }
    // One pass only: the target is not looked up again in either table. The scheme check below
    // looks at the target rather than the address asked for, so a redirect to an http address is
    // refused too.
    QUrl target = request.url();
    for (const auto &entry : tables.redirects) {
        QRegExp pattern = entry.first;
        if (pattern.exactMatch(address)) {
            target = entry.second;
            break;
        }
    }
    // Nothing remote reaches the web engine, neither a page nor a picture, style or script
    // it names: a request that would leave the machine gets an error reply.
    const QString scheme = target.scheme().toLower();
    if (scheme != QLatin1String("file") && scheme != QLatin1String("qrc")
        && scheme != QLatin1String("data") && !target.isEmpty()
        && !isEnvironmentPageAddress(target)) {
        QNetworkRequest refused(request);
        // Qt has no handler for this scheme, so the base class returns a reply that fails. The
        // caller still gets a reply object, as QtWebKit expects, and no connection is opened.
        refused.setUrl(QUrl(QStringLiteral("refused:")));
        return QNetworkAccessManager::createRequest(operation, refused, outgoingData);
    }
    if (target != request.url()) {
        // A copy is changed because the request is const; its headers and attributes go along to
        // the new address.
        QNetworkRequest redirected(request);
        redirected.setUrl(target);
        return QNetworkAccessManager::createRequest(operation, redirected, outgoingData);
    }
    return QNetworkAccessManager::createRequest(operation, request, outgoingData);
}
