/*
 * Shows HTML with a script object whose life is tied to the page shown. Whenever the engine clears
 * the main frame's window object, the old script object is deleted, and a new one is made only if
 * the addresses of the new page pass the checks. Link handling works in two steps: the mouse press
 * records the link as written, and linkAddress later prefers that text to the engine's parsed
 * address for command links.
 */
#include "webviews/ambrelwebview.h"

#include "foundation/service.h"
#include "packages/help/helpservices.h"
#include "packages/packagesmainwindow.h"
#include "script/bindings/javascriptambrelobject.h"
#include "webviews/ambrelwebpage.h"
#include "widgets/mainwindowinterface.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWebElement>
#include <QWebFrame>
#include <QWebHitTestResult>

AmbrelWebView::AmbrelWebView(QWidget *parent)
    : QWebView(parent)
    , m_page(new AmbrelWebPage(this))
{
    setPage(m_page);
    connect(m_page->mainFrame(),
            &QWebFrame::javaScriptWindowObjectCleared,
            this,
            &AmbrelWebView::javaScriptWindowObjectCleared);
    connect(m_page, &QWebPage::linkHovered, this, &AmbrelWebView::linkHovered);
    // At 144 dots per inch the zoom is 144 / 96 = 1.5; without a screen it stays 1.0.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_baseZoom = screen->logicalDotsPerInchX() / 96.0;
    setZoomFactor(m_baseZoom);
}

AmbrelWebView::~AmbrelWebView()
{
    // The QPointer is null if the object has already gone, and deleting null does nothing.
    delete m_scriptObject.data();
}

// Turning this off stops scripts at once, but turning it on only counts from the next navigation
// or address change. A script object already given to the page stays until the window object is
// next cleared.
void AmbrelWebView::setScriptObjectOffered(bool offered)
{
    m_scriptObjectOffered = offered;
    m_page->setScriptsAllowed(offered);
}

void AmbrelWebView::javaScriptWindowObjectCleared()
{
    // Done before the checks, so that scriptObject() is null for a page that gets none and never
    // returns the previous page's object.
    delete m_scriptObject.data();
    m_scriptObject = nullptr;
    QWebFrame *frame = m_page->mainFrame();
    // Pages from outside never see the environment's object: it reads and writes files and
    // starts programs.
    // Text set with a remote base shows as a blank page here: its base decides, not the blank.
    if (!m_scriptObjectOffered || !isEnvironmentPageAddress(frame->url())
        || !isEnvironmentPageAddress(frame->baseUrl())
        || !isEnvironmentPageAddress(frame->requestedUrl()))
        return;
    JavaScriptAmbrelObject *object = Service<PackagesMainWindow>::get().makeScriptObject(this);
    if (!object)
        object = new JavaScriptAmbrelObject(this);
    m_scriptObject = object;
    // The page's process objects become globals of the page under the names it chose.
    connect(object,
            &JavaScriptAmbrelObject::processObjectCreated,
            this,
            [this](const QString &name, QObject *process) {
                m_page->mainFrame()->addToJavaScriptWindowObject(name, process);
            });
    // Emitted before the page can reach the object, so that listeners are connected by the time
    // its scripts make their first call.
    emit javaScriptAmbrelObjectCreated(object);
    frame->addToJavaScriptWindowObject(QStringLiteral("ambrel"), object);
}

void AmbrelWebView::linkHovered(const QString &link,
                                const QString &title,
                                const QString &textContent)
{
    Q_UNUSED(title)
    Q_UNUSED(textContent)
    Service<MainWindowInterface>::get().showStatusMessage(link);
}

void AmbrelWebView::mousePressEvent(QMouseEvent *event)
{
    // Read before the base class handles the press. A press beside any link finds no element and
    // leaves an empty text, which drops the link of an earlier press.
    m_pressedLink = page()->mainFrame()
                            ->hitTestContent(event->pos())
                            .linkElement()
                            .attribute(QStringLiteral("href"))
                            .trimmed();
    QWebView::mousePressEvent(event);
}

QString AmbrelWebView::linkAddress(const QUrl &url) const
{
    const QString command = QStringLiteral("action:");
    if (m_pressedLink.startsWith(command, Qt::CaseInsensitive)
        && (!url.isValid() || url.scheme() == QLatin1String("action")))
        return m_pressedLink;
    // A link given from the keyboard: the focused one.
    if (!url.isValid() || url.scheme() == QLatin1String("action")) {
        const QString focused = page()->currentFrame()
                                        ->findFirstElement(QStringLiteral("a:focus"))
                                        .attribute(QStringLiteral("href"))
                                        .trimmed();
        if (focused.startsWith(command, Qt::CaseInsensitive))
            return focused;
    }
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}
