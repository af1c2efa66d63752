#pragma once

#include <QString>
#include <QWidget>

class AmbrelWebView;

// A window that shows a web page, for the main window to dock; its title can follow the
// page's title.
class AmbrelWebViewDockWindow : public QWidget
{
    Q_OBJECT

public:
    explicit AmbrelWebViewDockWindow(QWidget *parent = nullptr);
    ~AmbrelWebViewDockWindow() override;

    AmbrelWebView *webView() const { return m_webView; }
    void setFollowsPageTitle(bool follows) { m_followsPageTitle = follows; }
    bool followsPageTitle() const { return m_followsPageTitle; }

public slots:
    void pageTitleChanged(const QString &title);

private:
    AmbrelWebView *m_webView;
    bool m_followsPageTitle = false;
};
