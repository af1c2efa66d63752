/*
 * Fills the window edge to edge with a web view and passes its title changes on to the window
 * title.
 */
#include "webviews/ambrelwebviewdockwindow.h"

#include "webviews/ambrelwebview.h"

#include <QVBoxLayout>

AmbrelWebViewDockWindow::AmbrelWebViewDockWindow(QWidget *parent)
    : QWidget(parent)
    , m_webView(new AmbrelWebView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_webView);
    connect(m_webView, &QWebView::titleChanged, this, &AmbrelWebViewDockWindow::pageTitleChanged);
}

AmbrelWebViewDockWindow::~AmbrelWebViewDockWindow() = default;

void AmbrelWebViewDockWindow::pageTitleChanged(const QString &title)
{
    // An empty title keeps the last window title; switching following on waits for the next title
    // change.
    if (m_followsPageTitle && !title.isEmpty())
        setWindowTitle(title);
}
