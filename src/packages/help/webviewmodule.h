#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

#include <memory>

class QUrl;

namespace Platform {
class RuntimeLibrary;
}

// The main window's web browser page as the window sees it: the help view of the web views
// module (webviews/helpview.h), which shows the environment's pages and the documentation. Every
// link clicked in it goes out as linkClicked(address), a local file as its path; the page
// itself follows none.
class BrowserPage : public QWidget
{
    Q_OBJECT

public:
    explicit BrowserPage(QWidget *parent = nullptr);
    ~BrowserPage() override;

    // Shows generated HTML: the title (else the page's own) heads it, with the contents trail
    // of the base address; no title hides the header. The page then shows no file.
    virtual void setContent(const QString &html, const QString &title, const QString &baseAddress)
            = 0;
    // Shows the help file at the local path (a "#" fragment allowed) under the title; a file
    // that does not exist shows a page that says so and names it.
    virtual void showPage(const QString &address, const QString &title) = 0;
    // Loads an address that is no local file; shown is what the page counts as showing.
    virtual void loadAddress(const QUrl &address, const QString &shown) = 0;
    // The widget the page is drawn in: contextMenuRequested() positions are its own.
    virtual QWidget *pageWidget() const = 0;

signals:
    void linkClicked(const QString &address);
    void highlighted(const QString &address);
    void contextMenuRequested(const QPoint &position);
};

// The web views (the browser page, the web view dialogs) are a module of their own
// (webviews/), with QtWebKit and the QML it brings: the program loads it as a plugin when a
// page is first shown rather than at its start, which it would slow down by half. The
// environment's start-up registers the plugin's loader (WebViewPlugin below) through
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

// The module in a plugin file, loaded by the first request for a page. The plugin exports
//     extern "C" WebViewModule *ambrelWebViewModule();
// and resolves the environment's own functions against the program, which exports them. A
// plugin that is missing or does not load leaves the default's answers, with the loader's
// reason in problem().
class WebViewPlugin : public WebViewModule
{
public:
    explicit WebViewPlugin(const QString &file);
    ~WebViewPlugin() override;

    // The plugin's file under an installation root, the build tree's as an installed one.
    static QString defaultFile(const QString &installDirectory);

    BrowserPage *createBrowserPage(QWidget *parent) override;
    // False without loading the plugin: before it no dialog of it can exist.
    bool isWebViewDialog(const QWidget *window) const override;
    QString problem() const override;

    // The module once loaded, else null; loads it on the first call.
    WebViewModule *module();

private:
    QString m_file;
    std::unique_ptr<Platform::RuntimeLibrary> m_library;
    WebViewModule *m_module = nullptr;
    QString m_problem;
    bool m_tried = false;
};
