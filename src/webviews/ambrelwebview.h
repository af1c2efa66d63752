#pragma once

#include "script/bindings/javascriptambrelobject.h"

#include <QPointer>
#include <QString>
#include <QUrl>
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

    // The address a clicked link hands on: its local file or its address, except that a
    // command link ("action:") goes as the page wrote it. The engine lower-cases an address's
    // host and gives up one with a blank in it, so that "action://About" would name "about"
    // and "action://Find In Files" nothing at all.
    QString linkAddress(const QUrl &url) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;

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
    // The link under the last mouse press, as the page wrote it.
    QString m_pressedLink;
};
