#pragma once

// What the web view, help view and dialog tests share: a desktop that records the addresses
// it is given, a main window that records what the views ask of it, and a documentation
// folder of the test's own that the help services name as the installation's.

#include "editors/codeedit.h"
#include "foundation/service.h"
#include "packages/help/helpservices.h"
#include "packages/packagesmainwindow.h"
#include "platform/desktopservices.h"
#include "script/bindings/javascriptambrelobject.h"
#include "testdeadlines.h"
#include "webviews/ambrelwebview.h"
#include "widgets/mainwindowinterface.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QPointer>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWebFrame>
#include <QWebView>

#include <memory>
#include <vector>

class OpenedAddressRecorder : public Platform::DesktopServices
{
public:
    OpenedAddressRecorder() { Platform::setDesktopServices(this); }
    ~OpenedAddressRecorder() override { Platform::setDesktopServices(nullptr); }
    bool openUrl(const QByteArray &url) override
    {
        opened << url;
        return true;
    }
    QList<QByteArray> opened;
};

// The main window as the web views reach it: its packages role (the help commands, the
// bridge objects) and the interface every layer uses (status bar, browser, editors).
class WebMainWindowFake : public NullMainWindowInterface, public NullPackagesMainWindow
{
public:
    WebMainWindowFake()
        : m_registration(this)
        , m_packagesRegistration(this)
    {}

    JavaScriptAmbrelObject *makeScriptObject(QWidget *view) override
    {
        // Whether the view let go of its previous object before asking for this one.
        previousAliveAtMake.append(!objects.isEmpty() && !objects.last().isNull());
        auto *object = new JavaScriptAmbrelObject(view);
        objects.append(object);
        return object;
    }
    void showStatusMessage(const QString &text) override { statusMessages << text; }
    void externalBrowserShowURL(const QString &url) override { browserAddresses << url; }
    void focusURL(const QString &url) override { focusedAddresses << url; }
    void linkClicked(const QString &url) override { clickedLinks << url; }
    void updateBrowseActions() override { ++browseUpdates; }
    void setWebTextSizeChecked(int size) override { checkedTextSizes << size; }
    QString currentHelpAddress() const override { return helpAddress; }
    bool writeSupportReport(QString *report) override
    {
        if (supportReport.isNull())
            return false;
        *report = supportReport;
        return true;
    }
    CodeEdit *createNewTextEdit(const QString &namePattern) override
    {
        editorPatterns << namePattern;
        editors.push_back(std::make_unique<CodeEdit>());
        return editors.back().get();
    }
    void setState(int state) override { states << state; }

    QList<QPointer<JavaScriptAmbrelObject>> objects;
    QList<bool> previousAliveAtMake;
    QStringList statusMessages;
    QStringList browserAddresses;
    QStringList focusedAddresses;
    QStringList clickedLinks;
    int browseUpdates = 0;
    QList<int> checkedTextSizes;
    QString helpAddress;
    QString supportReport;
    QStringList editorPatterns;
    std::vector<std::unique_ptr<CodeEdit>> editors;
    QList<int> states;

private:
    Service<MainWindowInterface>::Registration m_registration;
    Service<PackagesMainWindow>::Registration m_packagesRegistration;
};

// A documentation folder (and a folder beside it that is not one) for the help services.
class DocumentationFolder : public HelpServices
{
public:
    DocumentationFolder()
        : m_registration(this)
    {
        QDir().mkpath(root());
        QDir().mkpath(outside());
    }

    QString root() const { return m_dir.path() + QStringLiteral("/install/html"); }
    QString outside() const { return m_dir.path() + QStringLiteral("/elsewhere"); }
    QStringList documentationRoots() const override { return {root()}; }
    QString homePage() const override { return root() + QStringLiteral("/home.htm"); }
    QStringList contentsTrail(const QString &absolutePath) const override
    {
        trailRequests << absolutePath;
        return trails.value(absolutePath);
    }
    void syncContents(const QString &address) override { synced << address; }
    void reloadHelpSystem() override { ++reloads; }

    // Writes a page into the folder (or beside it) and gives its address.
    QUrl writePage(const QString &name, const QByteArray &html, bool inside = true) const
    {
        const QString path = (inside ? root() : outside()) + QLatin1Char('/') + name;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(html) != html.size())
            qFatal("cannot write a page");
        return QUrl::fromLocalFile(path);
    }

    QMap<QString, QStringList> trails;
    mutable QStringList trailRequests;
    QStringList synced;
    int reloads = 0;

private:
    QTemporaryDir m_dir;
    Service<HelpServices>::Registration m_registration;
};

// Loads the address into the view and waits for the load to end; its success.
inline bool loadAndWait(QWebView *view, const QUrl &address)
{
    QSignalSpy finished(view, &QWebView::loadFinished);
    view->load(address);
    if (!finished.wait(eventDeadlineMs))
        return false;
    return finished.first().first().toBool();
}

inline bool setHtmlAndWait(QWebView *view, const QString &html, const QUrl &base = QUrl())
{
    QSignalSpy finished(view, &QWebView::loadFinished);
    view->setHtml(html, base);
    return finished.count() > 0 || finished.wait(eventDeadlineMs);
}

inline QString evaluate(QWebView *view, const QString &script)
{
    return view->page()->mainFrame()->evaluateJavaScript(script).toString();
}
