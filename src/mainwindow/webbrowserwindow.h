#pragma once

#include "packages/help/browserpage.h"
#include "properties/ambreldockwindow.h"

#include <QPointer>

class QLabel;
class QPaintEvent;
class QShowEvent;

// The main window's internal web browser: the browser page of the web views module in a dock
// window. The page is made once the window has first been painted, or when a page is first
// shown in it, which loads the module; until then the window holds nothing (so the program's
// first picture does not wait for the web engine's libraries), and without the module it says
// why in the page's place. Every link clicked in the page is handed on as linkClicked(address), a
// local file as its path, so that the main window decides where it goes.
class WebBrowserWindow : public AmbrelDockWindow
{
    Q_OBJECT

public:
    explicit WebBrowserWindow(QWidget *parent = nullptr);
    ~WebBrowserWindow() override;

    // The page, made on the first call; null without the web views module.
    BrowserPage *page();
    // The page if it has been made, without making it.
    BrowserPage *madePage() const { return m_page; }
    // Why there is no page (shown in its place); empty while there is one or none was asked for.
    QString problem() const;

signals:
    void linkClicked(const QString &address);
    // The page has been made.
    void pageMade(BrowserPage *page);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<BrowserPage> m_page;
    QLabel *m_problem = nullptr;
    bool m_asked = false;
    // Shown, and the page is to be made after the next paint.
    bool m_pageAfterPaint = false;
};
