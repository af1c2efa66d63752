#include "mainwindow/webbrowserwindow.h"

#include "foundation/service.h"
#include "packages/help/browserpage.h"
#include "packages/help/webviewmodule.h"

#include <QLabel>
#include <QList>
#include <QPaintEvent>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Made after the main window's other widgets, the page's widgets come last in the window's
// focus chain; they are moved to follow the browser, so that Tab from the browser (which
// focusWindow() gives the focus) reaches them first, as for a page made with the window.
void followInFocusChain(QWidget *page)
{
    QWidget *browser = page->parentWidget();
    QList<QWidget *> chain;
    for (QWidget *widget = page->nextInFocusChain(); widget != page && page->isAncestorOf(widget);
         widget = widget->nextInFocusChain()) {
        if (widget->focusPolicy() & Qt::TabFocus)
            chain << widget;
    }
    // setTabOrder() moves nothing after a widget that takes no focus.
    const Qt::FocusPolicy policy = browser->focusPolicy();
    browser->setFocusPolicy(Qt::TabFocus);
    QWidget *previous = browser;
    for (QWidget *widget : qAsConst(chain)) {
        QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
    browser->setFocusPolicy(policy);
}

} // namespace

WebBrowserWindow::WebBrowserWindow(QWidget *parent)
    : AmbrelDockWindow(parent, false)
{
    setObjectName(QStringLiteral("web-browser"));
    setWindowTitle(tr("Web Browser"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

WebBrowserWindow::~WebBrowserWindow() = default;

BrowserPage *WebBrowserWindow::page()
{
    if (m_page || m_asked)
        return m_page;
    m_asked = true;
    WebViewModule &module = Service<WebViewModule>::get();
    m_page = module.createBrowserPage(this);
    if (!m_page) {
        m_problem = new QLabel(module.problem(), this);
        m_problem->setObjectName(QStringLiteral("web-browser-problem"));
        m_problem->setWordWrap(true);
        m_problem->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_problem->setAlignment(Qt::AlignCenter);
        m_problem->setMargin(12);
        layout()->addWidget(m_problem);
        return nullptr;
    }
    layout()->addWidget(m_page);
    followInFocusChain(m_page);
    connect(m_page.data(), &BrowserPage::linkClicked, this, &WebBrowserWindow::linkClicked);
    emit pageMade(m_page);
    return m_page;
}

QString WebBrowserWindow::problem() const
{
    return m_problem ? m_problem->text() : QString();
}

void WebBrowserWindow::showEvent(QShowEvent *event)
{
    AmbrelDockWindow::showEvent(event);
    if (!m_asked) {
        m_pageAfterPaint = true;
        update();
    }
}

void WebBrowserWindow::paintEvent(QPaintEvent *event)
{
    AmbrelDockWindow::paintEvent(event);
    if (!m_pageAfterPaint)
        return;
    m_pageAfterPaint = false;
    // After this paint has reached the screen, not within it.
    QTimer::singleShot(0, this, [this]() {
        if (isVisible())
            page();
    });
}
