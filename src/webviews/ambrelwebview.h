#pragma once

#include "script/bindings/javascriptambrelobject.h"

#include <QPointer>
#include <QString>
#include <QWebView>

class AmbrelWebPage;

// The web view every environment window shows HTML in. Each page of the environment's own
// (generated pages and the installed documentation) gets a new script object "ambrel" from
// the main window; pages from elsewhere get none. Secure links open in the desktop's browser
// and hovered links show in the status bar.
class AmbrelWebView : public QWebView
{
    Q_OBJECT

public:
    explicit AmbrelWebView(QWidget *parent = nullptr);
    ~AmbrelWebView() override;

    AmbrelWebPage *ambrelPage() const { return m_page; }
    // The script object of the page shown, or null.
    JavaScriptAmbrelObject *scriptObject() const { return m_scriptObject; }
    // The desktop's logical dots per inch over 96, taken once when the view was made.
    double baseZoom() const { return m_baseZoom; }
    // Whether the environment's pages get the script object and run scripts (on by default).
    // Views that show text the user edits turn it off.
    void setScriptObjectOffered(bool offered);
    bool scriptObjectOffered() const { return m_scriptObjectOffered; }

signals:
    void javaScriptAmbrelObjectCreated(JavaScriptAmbrelObject *object);

public slots:
    void javaScriptWindowObjectCleared();
    void linkHovered(const QString &link, const QString &title, const QString &textContent);

private:
    AmbrelWebPage *m_page;
    QPointer<JavaScriptAmbrelObject> m_scriptObject;
    double m_baseZoom = 1.0;
    bool m_scriptObjectOffered = true;
};
