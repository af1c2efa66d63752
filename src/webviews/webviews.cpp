/*
 * Builds help views that report link clicks instead of following them, and recognises web view
 * dialogs by their runtime type.
 */
#include "webviews/webviews.h"

#include "webviews/ambrelwebview.h"
#include "webviews/ambrelwebviewdialog.h"
#include "webviews/helpview.h"

#include <QUrl>
#include <QWebPage>

BrowserPage *LocalWebViews::createBrowserPage(QWidget *parent)
{
    auto *view = new HelpView(parent);
    AmbrelWebView *web = view->webView();
    // QWebView emits linkClicked only under a delegating policy, so the connection below depends
    // on this line.
    web->page()->setLinkDelegationPolicy(QWebPage::DelegateAllLinks);
    QObject::connect(web, &QWebView::linkClicked, view, [view, web](const QUrl &url) {
        emit view->linkClicked(web->linkAddress(url));
    });
    return view;
}

bool LocalWebViews::isWebViewDialog(const QWidget *window) const
{
    return qobject_cast<const AmbrelWebViewDialog *>(window) != nullptr;
}

QString LocalWebViews::problem() const
{
    return QString();
}
