/*
 * Supplies the answers of a program without web views: no page, no dialog, and a sentence saying
 * so.
 */
#include "packages/help/webviewmodule.h"

WebViewModule::~WebViewModule() = default;

BrowserPage *WebViewModule::createBrowserPage(QWidget *)
{
    return nullptr;
}

bool WebViewModule::isWebViewDialog(const QWidget *) const
{
    return false;
}

QString WebViewModule::problem() const
{
    return QStringLiteral("This program has no web views.");
}
