#include "mainwindow/webbrowserwindow.h"

#include "packages/help/ambrelwebview.h"
#include "packages/help/helpview.h"

#include <QUrl>
#include <QVBoxLayout>
#include <QWebPage>

WebBrowserWindow::WebBrowserWindow(QWidget *parent)
    : AmbrelDockWindow(parent, false)
    , m_helpView(new HelpView(this))
{
    setObjectName(QStringLiteral("web-browser"));
    setWindowTitle(tr("Web Browser"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_helpView);
    AmbrelWebView *view = m_helpView->webView();
    view->page()->setLinkDelegationPolicy(QWebPage::DelegateAllLinks);
    connect(view, &QWebView::linkClicked, this, [this](const QUrl &url) {
        emit linkClicked(url.isLocalFile() ? url.toLocalFile() : url.toString());
    });
    connect(m_helpView, &HelpView::linkClicked, this, &WebBrowserWindow::linkClicked);
}

WebBrowserWindow::~WebBrowserWindow() = default;
