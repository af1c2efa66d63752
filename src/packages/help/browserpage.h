#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

class QUrl;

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
