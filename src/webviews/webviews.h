#pragma once

#include "packages/help/browserpage.h"
#include "packages/help/webviewmodule.h"

// The web views module in the process: what the plugin's entry gives the program
// (plugin/webviewsplugin.cpp), and what programs and tests that link the module register
// through Service<WebViewModule> themselves.
class LocalWebViews : public WebViewModule
{
public:
    // A help view whose web view follows no link: every clicked link goes out as the page's
    // linkClicked(), a local file as its path.
    BrowserPage *createBrowserPage(QWidget *parent) override;
    bool isWebViewDialog(const QWidget *window) const override;
    QString problem() const override;
};
