/*
 * Runs a dialog around one web view and delays its set-up until the page has its first layout,
 * since only then is the content's size known. The style must be set before that moment: it is
 * read once, and later changes have no effect on size, position, opacity or debugging. A close
 * request from the page ends the dialog directly after the layout, but is only noted before it.
 * The remembered geometry, when the style asks for one, is read at the layout and written back in
 * closeEvent.
 */
#include "webviews/ambrelwebviewdialog.h"

#include "properties/environmentsettings.h"
#include "properties/propertyclass.h"
#include "script/bindings/javascriptambrelobject.h"
#include "webviews/ambrelwebview.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopWidget>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebFrame>
#include <QWebInspector>
#include <QWebSettings>

AmbrelWebViewDialog::AmbrelWebViewDialog(const QUrl &address,
                                         QWidget *parent,
                                         Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_webView(new AmbrelWebView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_webView, 0);
    // Connected before the load, so that the script object of the first page is caught as well and
    // its close requests arrive.
    connect(m_webView,
            &AmbrelWebView::javaScriptAmbrelObjectCreated,
            this,
            &AmbrelWebViewDialog::javaScriptAmbrelObjectCreated);
    connect(m_webView, &QWebView::titleChanged, this, &QWidget::setWindowTitle);
    m_webView->load(address);
    connect(m_webView->page()->mainFrame(),
            &QWebFrame::initialLayoutCompleted,
            this,
            &AmbrelWebViewDialog::initialLayoutCompleted);
}

AmbrelWebViewDialog::~AmbrelWebViewDialog()
{
    // Deletes the view while the dialog's members still exist; as a child widget it would
    // otherwise go only after them.
    delete m_webView;
}

QString AmbrelWebViewDialog::styleText(const char *name) const
{
    return m_style.value(QString::fromLatin1(name)).text;
}

void AmbrelWebViewDialog::javaScriptAmbrelObjectCreated(JavaScriptAmbrelObject *object)
{
    connect(object,
            &JavaScriptAmbrelObject::closeWindowRequested,
            this,
            &AmbrelWebViewDialog::closeWindowRequested);
}

void AmbrelWebViewDialog::closeWindowRequested(int result)
{
    if (laidOut())
        done(result);
    else
        m_closeRequested = true;
}

void AmbrelWebViewDialog::initialLayoutCompleted()
{
    if (laidOut())
        return;
    if (m_closeRequested) {
        // Closing waits for the event loop, so the dialog does not go away inside the web frame's
        // own signal. The layout is never performed in this case.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    performInitialLayout();
}

void AmbrelWebViewDialog::performInitialLayout()
{
    // Set first, so that a close request arriving during the rest of the set-up is carried out
    // instead of noted.
    m_laidOut = true;
    const QString resize = styleText("resize");
    const QString position = styleText("position");
    m_debugEnabled = styleText("debug") == QLatin1String("enabled");
    // An opacity that is no number would make the dialog invisible: it is not applied.
    bool isNumber = false;
    // A missing style entry gives an empty text, which is no number either, so the window stays
    // opaque; "0.8" gives 0.8.
    const double opacity = styleText("opacity").toDouble(&isNumber);
    if (isNumber)
        setWindowOpacity(opacity);

    const QDesktopWidget *desktop = QApplication::desktop();
    WebViewDialogMetrics metrics;
    metrics.available = desktop->availableGeometry(this);
    metrics.desktop = desktop->geometry();
    const QFontMetrics fontMetrics(font());
    metrics.averageCharWidth = fontMetrics.averageCharWidth();
    metrics.lineHeight = fontMetrics.lineSpacing();
    metrics.contentsSize = m_webView->page()->mainFrame()->contentsSize();
    const bool remember = resize == QLatin1String("saved") || position == QLatin1String("saved");
    // The object name is the key of the stored geometry: a dialog named Wizard uses
    // "Environment/WebViewDialogs/Wizard/Geometry". A dialog without a name has no key, so nothing
    // is remembered for it.
    if (remember && !objectName().isEmpty() && !m_geometry) {
        const QString internal = QStringLiteral("(Internal)");
        m_geometryClass = std::make_unique<PropertyClass>(
                QStringLiteral("Environment/WebViewDialogs/%1/Geometry").arg(objectName()),
                internal,
                internal,
                internal,
                QString(),
                internal,
                int(PropertyClass::String));
        // The value gets a bare pointer to its class. Members are destroyed in reverse order of
        // declaration, so m_geometry must stay declared after m_geometryClass to go first.
        m_geometry = std::make_unique<EnvironmentPropertyValue>(m_geometryClass.get(), 1);
        metrics.remembered = m_geometry->toRect();
    } else if (m_geometry) {
        metrics.remembered = m_geometry->toRect();
    }
    const QRect rect = webViewDialogGeometry(m_style, metrics);
    move(rect.topLeft());
    if (resize == QLatin1String("disabled"))
        setFixedSize(rect.size());
    else
        QDialog::resize(rect.size());
}

void AmbrelWebViewDialog::closeEvent(QCloseEvent *event)
{
    // m_geometry exists only if the style asked for a saved size or position, so other dialogs
    // store nothing.
    if (m_geometry)
        m_geometry->setRect(geometry());
    QDialog::closeEvent(event);
}

void AmbrelWebViewDialog::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers both = Qt::ShiftModifier | Qt::ControlModifier;
    // Both modifiers must be down, but others may be too. The first press builds the inspector,
    // later ones only hide or show it.
    if (m_debugEnabled && event->key() == Qt::Key_E && (event->modifiers() & both) == both) {
        if (m_inspector)
            m_inspector->setVisible(m_inspector->isHidden());
        else
            openInspector();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AmbrelWebViewDialog::openInspector()
{
    auto *splitter = new QSplitter(Qt::Vertical, this);
    QLayout *box = layout();
    // The view leaves the dialog's layout and moves into the splitter, which takes its place and
    // lets the user divide the height between page and inspector.
    box->removeWidget(m_webView);
    box->addWidget(splitter);
    splitter->addWidget(m_webView);
    // QtWebKit's inspector works only on a page with this attribute set.
    m_webView->page()->settings()->setAttribute(QWebSettings::DeveloperExtrasEnabled, true);
    m_inspector = new QWebInspector(splitter);
    m_inspector->setPage(m_webView->page());
    m_inspector->show();
    splitter->addWidget(m_inspector);
    // Widgets that change parents, and new children of a shown window, stay hidden until
    // shown.
    m_webView->show();
    splitter->show();
    setSizeGripEnabled(true);
    // With "resize: disabled" the minimum and maximum are both the fixed size, so the maximum must
    // be raised before the dialog can grow. The current size becomes the new minimum.
    setMinimumSize(size());
    setMaximumSize(QApplication::desktop()->availableGeometry(this).size());
    // Adds room for the inspector: 600 high becomes 840. The maximum set above caps it, so 900 on
    // a screen with 1000 available ends at 1000, not 1140.
    QDialog::resize(width(), height() + 240);
}
