#pragma once

#include "webviews/ambrelnetworkaccessmanager.h"

#include <QString>
#include <QUrl>
#include <QWebPage>

// The page of the environment's web views: its requests go through the environment's network
// layer, web addresses (http and https) open in the desktop's browser and never load here,
// scripts run only on the environment's own pages, script console lines reach the trace when
// JavaScript tracing is on, and a page can carry an error page of its own (a local file or a
// text) that replaces QtWebKit's for failed loads.
class AmbrelWebPage : public QWebPage
{
public:
    explicit AmbrelWebPage(QObject *parent = nullptr);
    ~AmbrelWebPage() override;

    AmbrelNetworkAccessManager *networkManager() const { return m_networkManager; }

    // Whether the environment's own pages run scripts (on by default); other pages never do.
    void setScriptsAllowed(bool allowed);
    bool scriptsAllowed() const { return m_scriptsAllowed; }

    // The error page: a "file" address is read at each failure, else the text is shown.
    // Both empty (the start) leave failures to QtWebKit.
    void setErrorPage(const QUrl &address, const QString &text);
    QUrl errorPageAddress() const { return m_errorPageAddress; }
    QString errorPageText() const { return m_errorPageText; }

    bool extension(Extension extension,
                   const ExtensionOption *option = nullptr,
                   ExtensionReturn *output = nullptr) override;
    bool supportsExtension(Extension extension) const override;

protected:
    bool acceptNavigationRequest(QWebFrame *frame,
                                 const QNetworkRequest &request,
                                 NavigationType type) override;
    void javaScriptConsoleMessage(const QString &message,
                                  int lineNumber,
                                  const QString &sourceID) override;

private:
    // A child of the page, so that it outlives everything QWebPage does while it goes.
    AmbrelNetworkAccessManager *m_networkManager;
    QUrl m_errorPageAddress;
    QString m_errorPageText;
    bool m_scriptsAllowed = true;
};
