/*
 * Forwards web view requests to a module that module() fetches from a shared library on first use.
 * Only createBrowserPage() triggers that load; isWebViewDialog() and problem() just look at its
 * outcome. After a failure m_module stays null and m_problem holds the explanation.
 */
#include "packages/help/webviewplugin.h"

#include "packages/help/browserpage.h"
#include "platform/runtimelibrary.h"

#include <QDir>

WebViewPlugin::WebViewPlugin(const QString &file)
    : m_file(file)
{}

WebViewPlugin::~WebViewPlugin() = default;

QString WebViewPlugin::defaultFile(const QString &installDirectory)
{
    return installDirectory + QStringLiteral("/lib/ambrel/libambrelwebviews.so");
}

WebViewModule *WebViewPlugin::module()
{
    if (m_tried)
        return m_module;
    // Set before the attempt, so a failed load is not repeated: later calls return the null module
    // at once.
    m_tried = true;
    const QString shown = QDir::toNativeSeparators(m_file);
    m_library = std::make_unique<Platform::RuntimeLibrary>(QStringList{m_file});
    if (!m_library->isOpen()) {
        // The loader's reason names the file again.
        QString reason = m_library->loaderErrors();
        // Drops a leading "file: " because the message already names the file: "/a/b.so: not
        // found" becomes "not found".
        if (reason.startsWith(m_file + QLatin1String(": ")))
            reason.remove(0, m_file.size() + 2);
        m_problem = QStringLiteral("The web views are not available: their plugin %1 could not "
                                   "be loaded (%2).")
                            .arg(shown, reason);
        return nullptr;
    }
    using Entry = WebViewModule *(*)();
    const auto entry = reinterpret_cast<Entry>(m_library->symbol("ambrelWebViewModule"));
    // A library without the entry function and an entry that returns null are reported alike.
    m_module = entry ? entry() : nullptr;
    if (!m_module) {
        m_problem = QStringLiteral("The web views are not available: %1 is not the "
                                   "environment's web views plugin.")
                            .arg(shown);
    }
    return m_module;
}

BrowserPage *WebViewPlugin::createBrowserPage(QWidget *parent)
{
    WebViewModule *loaded = module();
    return loaded ? loaded->createBrowserPage(parent) : nullptr;
}

bool WebViewPlugin::isWebViewDialog(const QWidget *window) const
{
    return m_module && m_module->isWebViewDialog(window);
}

QString WebViewPlugin::problem() const
{
    if (m_module)
        return m_module->problem();
    // Before any attempt there is no problem to report, hence the empty text.
    return m_tried ? m_problem : QString();
}
