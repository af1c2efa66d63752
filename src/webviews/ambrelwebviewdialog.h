#pragma once

#include "webviews/webviewstyle.h"

#include <QDialog>
#include <QPointer>
#include <QUrl>
#include <QWebInspector>

#include <memory>

class AmbrelWebView;
class EnvironmentPropertyValue;
class JavaScriptAmbrelObject;
class PropertyClass;

// A modal window whose whole content is one web page, sized, placed and set up by a short
// style text at the page's first layout. The page closes it with a result code through its
// script object; with "debug: enabled" Ctrl+Shift+E opens QtWebKit's inspector below the page.
class AmbrelWebViewDialog : public QDialog
{
    Q_OBJECT

public:
    AmbrelWebViewDialog(const QUrl &address, QWidget *parent, Qt::WindowFlags flags);
    ~AmbrelWebViewDialog() override;

    AmbrelWebView *webView() const { return m_webView; }
    QWebInspector *inspector() const { return m_inspector; }
    void setStyle(const WebViewStyle &style) { m_style = style; }
    const WebViewStyle &style() const { return m_style; }
    bool debugEnabled() const { return m_debugEnabled; }
    bool closeRequested() const { return m_closeRequested; }

public slots:
    void initialLayoutCompleted();
    void javaScriptAmbrelObjectCreated(JavaScriptAmbrelObject *object);
    void closeWindowRequested(int result);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool laidOut() const { return m_laidOut; }
    QString styleText(const char *name) const;
    void performInitialLayout();
    void openInspector();

    AmbrelWebView *m_webView;
    QPointer<QWebInspector> m_inspector;
    bool m_debugEnabled = false;
    bool m_closeRequested = false;
    // Set at the page's first layout; until then the dialog waits, zero by zero when the
    // factory made it.
    bool m_laidOut = false;
    WebViewStyle m_style;
    std::unique_ptr<PropertyClass> m_geometryClass;
    std::unique_ptr<EnvironmentPropertyValue> m_geometry;
};
