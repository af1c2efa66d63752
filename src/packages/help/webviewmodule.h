#pragma once

#include <QString>

class BrowserPage;
class QWidget;

// The web views (the browser page, the web view dialogs) are a module of their own
// (webviews/), with QtWebKit and the QML it brings: the program loads it as a plugin when a
// page is first shown rather than at its start, which it would slow down by half. The
// environment's start-up registers the plugin's loader (WebViewPlugin, webviewplugin.h) through
// Service<WebViewModule>; programs and tests that link the module register it directly. The
// default has no web views and says so.
class WebViewModule
{
public:
    virtual ~WebViewModule();

    // A browser page for the main window's web browser, or null when there are no web views
    // (problem() then says why).
    virtual BrowserPage *createBrowserPage(QWidget *parent);
    // Whether the window is one of the module's web view dialogs.
    virtual bool isWebViewDialog(const QWidget *window) const;
    // Why there are no web views, a sentence for the place they would show in; empty while
    // there are.
    virtual QString problem() const;
};
