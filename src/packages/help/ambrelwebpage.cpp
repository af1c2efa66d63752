/*
 * Supplies the page shown in place of a failed load, and hands https links to the desktop services
 * instead of following them. WebKit asks supportsExtension() whether an error page is on offer and
 * extension() for its content; both read what setErrorPage() last stored, so that must be set
 * before a load fails. Script console lines also go to the trace while their switch is on.
 */
#include "packages/help/ambrelwebpage.h"

#include "foundation/trace.h"
#include "platform/desktopservices.h"

#include <QFile>
#include <QNetworkRequest>
#include <QTextStream>

namespace {
// The trace switch of script console lines.
const int javaScriptTraceBit = 4;
} // namespace

AmbrelWebPage::AmbrelWebPage(QObject *parent)
    : QWebPage(parent)
    , m_networkManager(new AmbrelNetworkAccessManager(this))
{
    setNetworkAccessManager(m_networkManager);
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

// A file address wins over the text: if that file cannot be opened the answer is false, even with
// a text set. An address of another scheme is passed over and the text is used.
bool AmbrelWebPage::extension(Extension extension,
                              const ExtensionOption *option,
                              ExtensionReturn *output)
{
    if (extension != ErrorPageExtension || !option || !output)
        return false;
    const auto *failure = static_cast<const ErrorPageExtensionOption *>(option);
    auto *page = static_cast<ErrorPageExtensionReturn *>(output);
    // Relative links in the text resolve against the address that failed; an error page read from
    // a file replaces this with its own address, so what lies beside it is found.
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
    if (request.url().scheme() == QLatin1String("https")) {
        Platform::desktopServices().openUrl(request.url().toEncoded());
        // False keeps this page where it is, since the link has already gone out.
        return false;
    }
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
