#include "webviews/webdashboard.h"

#include "foundation/service.h"
#include "widgets/mainwindowinterface.h"

#include <QUrl>
#include <QWebPage>

WebDashboard::WebDashboard(QWidget *parent)
    : AmbrelWebView(parent)
{
    page()->setLinkDelegationPolicy(QWebPage::DelegateAllLinks);
    connect(this, &QWebView::linkClicked, this, &WebDashboard::urlLinkClicked);
}

WebDashboard::~WebDashboard() = default;

void WebDashboard::urlLinkClicked(const QUrl &address)
{
    QString link = address.toString();
    // A local file goes as its path; on this system the path keeps its leading '/'.
    if (link.startsWith(QLatin1String("file:///")))
        link.remove(0, 7);
    Service<MainWindowInterface>::get().linkClicked(link);
}
