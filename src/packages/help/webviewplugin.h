#pragma once

#include "packages/help/webviewmodule.h"

#include <QString>

#include <memory>

class BrowserPage;
class QWidget;

namespace Platform {
class RuntimeLibrary;
}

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
