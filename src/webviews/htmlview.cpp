/*
 * Delegates every link click, so the page does not navigate by itself, and emits the clicked
 * address as text through its own linkClicked(), which is separate from the QWebView signal of
 * that name.
 */
#include "webviews/htmlview.h"

#include <QUrl>
#include <QWebPage>

HTMLView::HTMLView(QWidget *parent)
    : AmbrelWebView(parent)
{
    page()->setLinkDelegationPolicy(QWebPage::DelegateAllLinks);
    connect(this, &QWebView::linkClicked, this, &HTMLView::urlLinkClicked);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &HTMLView::contextMenuRequested);
}

HTMLView::~HTMLView() = default;

void HTMLView::urlLinkClicked(const QUrl &address)
{
    emit linkClicked(linkAddress(address));
}
