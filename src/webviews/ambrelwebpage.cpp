#include "webviews/ambrelwebpage.h"

#include "foundation/trace.h"
#include "packages/help/helpservices.h"
#include "platform/desktopservices.h"

#include <QFile>
#include <QNetworkRequest>
#include <QTextStream>
#include <QUrl>
#include <QWebFrame>
#include <QWebSettings>

namespace {
// The trace switch of script console lines.
const int javaScriptTraceBit = 4;
} // namespace

AmbrelWebPage::AmbrelWebPage(QObject *parent)
    : QWebPage(parent)
    , m_networkManager(new AmbrelNetworkAccessManager(this))
{
    setNetworkAccessManager(m_networkManager);
    // Text set straight into the view (setHtml) asks for no navigation: its address decides
    // once it is in place, before its scripts could run.
    connect(mainFrame(), &QWebFrame::urlChanged, this, [this](const QUrl &url) {
        settings()->setAttribute(QWebSettings::JavascriptEnabled,
                                 m_scriptsAllowed && isEnvironmentPageAddress(url));
    });
}

void AmbrelWebPage::setScriptsAllowed(bool allowed)
{
    m_scriptsAllowed = allowed;
    if (!allowed)
        settings()->setAttribute(QWebSettings::JavascriptEnabled, false);
}

AmbrelWebPage::~AmbrelWebPage() = default;

void AmbrelWebPage::setErrorPage(const QUrl &address, const QString &text)
{
    m_errorPageAddress = address;
    m_errorPageText = text;
}

bool AmbrelWebPage::supportsExtension(Extension extension) const
{
    if (extension == ErrorPageExtension
        && (!m_errorPageText.isEmpty() || !m_errorPageAddress.isEmpty())) {
        return true;
    }
    return QWebPage::supportsExtension(extension);
}

bool AmbrelWebPage::extension(Extension extension,
                              const ExtensionOption *option,
                              ExtensionReturn *output)
{
    if (extension != ErrorPageExtension || !option || !output)
        return false;
    const auto *failure = static_cast<const ErrorPageExtensionOption *>(option);
    auto *page = static_cast<ErrorPageExtensionReturn *>(output);
    page->baseUrl = failure->url;
    if (!m_errorPageAddress.isEmpty() && m_errorPageAddress.scheme() == QLatin1String("file")) {
        QFile file(m_errorPageAddress.toLocalFile());
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return false;
        QTextStream stream(&file);
        stream.setCodec("UTF-8");
        page->baseUrl = m_errorPageAddress;
        page->content = stream.readAll().toUtf8();
        return true;
    }
    if (!m_errorPageText.isEmpty()) {
        page->content = m_errorPageText.toUtf8();
        return true;
    }
    return false;
}

bool AmbrelWebPage::acceptNavigationRequest(QWebFrame *frame,
                                            const QNetworkRequest &request,
                                            NavigationType type)
{
    // A view that takes every clicked link itself (the dashboard) gets it as before: nothing
    // loads here.
    if (type == NavigationTypeLinkClicked && linkDelegationPolicy() == DelegateAllLinks)
        return QWebPage::acceptNavigationRequest(frame, request, type);
    // The web engine no longer receives security fixes: remote pages are the desktop
    // browser's business, and so are mail addresses.
    const QUrl url = request.url();
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")
        || scheme == QLatin1String("mailto")) {
        // A frame that a page fills by itself opens nothing.
        if (!frame || frame == mainFrame() || type == NavigationTypeLinkClicked)
            Platform::desktopServices().openUrl(url.toEncoded());
        return false;
    }
    const bool own = isEnvironmentPageAddress(url);
    // Besides the environment's own pages only local files show (installed package
    // documentation), never inside one of its frames, and without scripts.
    if (!own && (scheme != QLatin1String("file") || (frame && frame != mainFrame())))
        return false;
    if (!frame || frame == mainFrame())
        settings()->setAttribute(QWebSettings::JavascriptEnabled, own && m_scriptsAllowed);
    return QWebPage::acceptNavigationRequest(frame, request, type);
}

void AmbrelWebPage::javaScriptConsoleMessage(const QString &message,
                                             int lineNumber,
                                             const QString &sourceID)
{
    if (traceLevelMask & javaScriptTraceBit)
        traceMessage(nullptr, 1, "JavaScript: %s", message.toUtf8().constData());
    QWebPage::javaScriptConsoleMessage(message, lineNumber, sourceID);
}
