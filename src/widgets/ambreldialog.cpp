/*
 * Builds dialogs out of parts that are made when first asked for and stacked in one layout, so the
 * order of the first requests sets the order on screen. The constructor prepares title, icon and
 * geometry; createButtons then turns coded requests into buttons whose clicks end in done(),
 * accept() or reject(). The last two store the geometry for the next dialog with the same key.
 * Separately, resizeEvent notes one size for the revealed and one for the concealed extension, and
 * toggleExtension brings the fitting one back.
 */
#include "widgets/ambreldialog.h"

#include "compat/q3boxlayout.h"
#include "foundation/productinfo.h"
#include "foundation/service.h"
#include "widgets/ambrelframe.h"
#include "widgets/disclosurepanel.h"
#include "widgets/disclosurewidget.h"
#include "widgets/kitservices.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/messageboxtitlelabel.h"

#include <QApplication>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QRect virtualDesktop()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return screen->virtualGeometry();
    return QRect();
}

bool onSomeScreen(const QRect &rect)
{
    const auto screens = QGuiApplication::screens();
    for (const QScreen *screen : screens) {
        if (screen->geometry().intersects(rect))
            return true;
    }
    return false;
}

} // namespace

AmbrelDialog::AmbrelDialog(QWidget *parent,
                           const char *name,
                           bool modal,
                           const char *geometryKey,
                           const QSize &defaultSize,
                           Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setModal(modal);
    // The cursor is copied before restoreOverrideCursor, which drops the one that busy points to.
    // Only the top of the override stack is taken, and the destructor pushes it back, so the two
    // must stay paired.
    if (const QCursor *busy = QApplication::overrideCursor()) {
        m_savedCursor = *busy;
        m_cursorTaken = true;
        QApplication::restoreOverrideCursor();
    }
    if (name) {
        const QString key = KitServices::objectMessageKey(objectName(), QStringLiteral(".caption"));
        AmbrelDialog::setCaption(KitServices::message(key));
    }
    if (MainWindowInterface *main = Service<MainWindowInterface>::registered()) {
        if (QWidget *window = main->window()) {
            if (!window->windowIcon().isNull())
                setWindowIcon(window->windowIcon());
        }
    }
    if (geometryKey) {
        KitServices::LayoutValueDefinition valueDefinition;
        valueDefinition.name
                = QStringLiteral("Environment/%1/Geometry").arg(QString::fromLatin1(geometryKey));
        valueDefinition.group = valueDefinition.shortText = valueDefinition.longText
                = valueDefinition.page = QStringLiteral("(Internal)");
        m_geometry = KitServices::createLayoutValue(valueDefinition);
    }
    restoreGeometry(defaultSize);
}

AmbrelDialog::~AmbrelDialog()
{
    if (m_cursorTaken)
        QApplication::setOverrideCursor(m_savedCursor);
}

void AmbrelDialog::restoreGeometry(const QSize &defaultSize)
{
    // With no stored geometry and the constructor's default size of -1 by -1, rect stays null,
    // neither branch at the end applies and Qt picks the size.
    QRect rect = m_geometry ? m_geometry->toRect() : QRect();
    if (rect.isNull() && defaultSize.width() >= 0 && defaultSize.height() >= 0) {
        const QWidget *owner = parentWidget();
        const QSize available = owner ? owner->size() : virtualDesktop().size();
        rect = QRect((available.width() - defaultSize.width()) / 2,
                     (available.height() - defaultSize.height()) / 2,
                     defaultSize.width(),
                     defaultSize.height());
    }
    // A remembered place on a screen that is gone keeps only its size.
    const QRect visible = onSomeScreen(rect) ? rect.intersected(virtualDesktop()) : QRect();
    // A place that is only partly on the desktop is cut to it: on a 1920 by 1080 desktop starting
    // at (0, 0), 400 by 300 at (1800, 100) opens 120 wide at the same corner.
    if (!visible.isEmpty())
        setGeometry(visible);
    else if (rect.width() >= 1 && rect.height() >= 1)
        resize(rect.size());
}

// geometry() leaves out the window frame, as setGeometry does, so the dialog does not drift from
// one opening to the next.
void AmbrelDialog::storeGeometry()
{
    if (m_geometry)
        m_geometry->setRect(geometry());
}

QString AmbrelDialog::buttonText(int code)
{
    // Indexed by code - 1, so the order must follow the Button enum: Cancel is 2 and finds
    // texts[1]. A new code needs a text here and a new upper bound below.
    static const char *const texts[] = {
            "OK",         "Cancel",      "&Yes",       "&No",       "&Abort",     "&Retry",
            "&Ignore",    "Yes to &All", "N&o to All", "Save &All", "Save &None", "&Install",
            "&Overwrite", "As &Binary",  "As &Text",   "Save &As",  "&Save",      "C&lose",
            "&Back",      "&Forward",    "< &Prev",    "&Next >",   "Go To",      "&Recover",
            "&Discard",   "Re&load",
    };
    if (code < Ok || code > Reload)
        return QString();
    return QString::fromLatin1(texts[code - 1]);
}

void AmbrelDialog::accept()
{
    storeGeometry();
    QDialog::accept();
}

void AmbrelDialog::reject()
{
    storeGeometry();
    QDialog::reject();
}

void AmbrelDialog::setCaption(const QString &caption)
{
    QString title = QString::fromLatin1(productTitle()) + QStringLiteral(" V")
                    + QString::fromLatin1(productVersionNumber());
    if (!caption.isEmpty())
        title += QStringLiteral(" - ") + caption;
    setWindowTitle(title);
}

// sender() tells which button was clicked. It is null when the slot is called directly, and the
// dialog then ends with 0, the value of NoButton.
void AmbrelDialog::buttonClicked()
{
    const QObject *source = sender();
    for (int i = 0; i < m_buttonCount; ++i) {
        if (source && m_buttons[i] == source) {
            done(m_buttonCodes[i]);
            return;
        }
    }
    done(0);
}

QVBoxLayout *AmbrelDialog::dialogLayout()
{
    if (!m_dialogLayout) {
        m_dialogLayout = new QVBoxLayout(this);
        m_dialogLayout->setContentsMargins(0, 0, 0, 0);
        m_dialogLayout->setSpacing(0);
    }
    return m_dialogLayout;
}

QFrame *AmbrelDialog::headerFrame()
{
    if (!m_headerFrame) {
        m_headerFrame = new QFrame(this);
        m_headerFrame->setObjectName(QStringLiteral("ambrel-dialog-header-frame"));
        m_headerFrame->setBackgroundRole(QPalette::Base);
        m_headerFrame->setAutoFillBackground(true);
        dialogLayout()->addWidget(m_headerFrame, 0);
    }
    return m_headerFrame;
}

AmbrelFrame *AmbrelDialog::mainFrame()
{
    if (!m_mainFrame) {
        m_mainFrame = new AmbrelFrame(this, "ambrel-dialog-main-frame");
        m_mainFrame->setFrameStyle(0);
        // The other parts are added with a stretch of 0, so the main frame takes the extra height
        // when the dialog grows.
        dialogLayout()->addWidget(m_mainFrame, 100);
    }
    return m_mainFrame;
}

// Takes the member pointer by reference so that both button rows can share this code. The size
// grip is decided when the frame is made; a later call with withSizeGrip true returns the existing
// frame unchanged.
AmbrelFrame *AmbrelDialog::makeButtonFrame(AmbrelFrame *&frame, bool withSizeGrip)
{
    if (!frame) {
        frame = new AmbrelFrame(this, "ambrel-dialog-button-frame");
        frame->setFrameStyle(0);
        if (withSizeGrip)
            frame->addSizeGrip();
        dialogLayout()->addWidget(frame, 0);
    }
    return frame;
}

AmbrelFrame *AmbrelDialog::buttonFrame(bool withSizeGrip)
{
    return makeButtonFrame(m_buttonFrame, withSizeGrip);
}

AmbrelFrame *AmbrelDialog::optionsButtonFrame(bool withSizeGrip)
{
    AmbrelFrame *frame = makeButtonFrame(m_optionsButtonFrame, withSizeGrip);
    frame->show();
    return frame;
}

int AmbrelDialog::buttonCode(int position) const
{
    return position >= 0 && position < 3 ? m_buttonCodes[position] : 0;
}

int AmbrelDialog::buttonFlags(int position) const
{
    return position >= 0 && position < 3 ? m_buttonFlags[position] : 0;
}

QPushButton *AmbrelDialog::button(int position) const
{
    return position >= 0 && position < 3 ? m_buttons[position] : nullptr;
}

// Call it once: m_buttonCount keeps adding up, and a layout is set on the button frame. A request
// holds a code in the low byte and flags above it. createButtons(Ok | Default, Cancel | Escape)
// gets 0x101 and 0x202, giving codes 1 and 2, flags 0x100 and 0x200, default index 0, escape index
// 1, and a count of 2 as the third code is 0.
void AmbrelDialog::createButtons(int button0, int button1, int button2, int leadingSpacing)
{
    int requests[3] = {button0, button1, button2};
    // Requests must be packed to the left; a gap leaves only the single OK button.
    if ((button1 && !button0) || (button2 && !button1))
        requests[0] = requests[1] = requests[2] = 0;

    auto *row = new Q3HBoxLayout(buttonFrame(true), 11, 8);
    if (leadingSpacing != 0)
        row->addSpacing(leadingSpacing);
    row->addStretch(100);

    for (int i = 0; i < 3; ++i) {
        const int request = requests[i];
        if (request & Default)
            m_defaultIndex = i;
        if (request & Escape)
            m_escapeIndex = i;
        int code = request & 0xFF;
        // The first button falls back to OK when it has no code, as does one with a code above 27.
        // The last branch catches what the packing test lets through: a request made of flags only
        // is not zero, yet its code is 0, and a button after it is dropped.
        if (code == 0 && i == 0)
            code = Ok;
        else if (code > 27)
            code = Ok;
        else if (code >= 1 && i > 0 && m_buttonCodes[i - 1] == 0)
            code = 0;
        if (code != 0) {
            m_buttonFlags[i] = request & 0xFF00;
            ++m_buttonCount;
        }
        m_buttonCodes[i] = code;
    }

    for (int i = 0; i < 3; ++i) {
        if (i >= m_buttonCount) {
            m_buttons[i] = nullptr;
            continue;
        }
        auto *button = new QPushButton(buttonText(m_buttonCodes[i]), m_buttonFrame);
        button->setObjectName(QStringLiteral("button%1").arg(i + 1));
        if (i == m_defaultIndex) {
            button->setDefault(true);
            button->setFocus(Qt::OtherFocusReason);
        }
        button->setAutoDefault(!(m_buttonFlags[i] & NoAutoDefault));
        button->setFocusPolicy(Qt::StrongFocus);
        row->addWidget(button, 0);
        // With NoResult the click does not reach done(), but an Accepts or Rejects connection made
        // below still works.
        if (!(m_buttonFlags[i] & NoResult))
            connect(button, &QPushButton::clicked, this, &AmbrelDialog::buttonClicked);
        m_buttons[i] = button;
    }
    // After the result connections, so that their code comes first.
    for (int i = 0; i < 3; ++i) {
        if (!m_buttons[i])
            continue;
        if (m_buttonFlags[i] & Rejects)
            connect(m_buttons[i], &QPushButton::clicked, this, &AmbrelDialog::reject);
        if (m_buttonFlags[i] & Accepts)
            connect(m_buttons[i], &QPushButton::clicked, this, &AmbrelDialog::accept);
    }
}

void AmbrelDialog::createHeader(const QString &text)
{
    createHeader(text, AmbrelLinearGradient(AmbrelLinearGradient::Header));
}

// Call it once per dialog, since each call puts a new layout on the same header frame.
void AmbrelDialog::createHeader(const QString &text, const AmbrelLinearGradient &look)
{
    QFrame *frame = headerFrame();
    auto *row = new Q3HBoxLayout(frame);
    m_headerLabel = new MessageBoxTitleLabel(text, frame, false);
    m_headerLabel->setGradient(look);
    row->addWidget(m_headerLabel, 100);
}

DisclosurePanel *AmbrelDialog::extension()
{
    if (!m_extension) {
        AmbrelFrame *main = mainFrame();
        m_extension = new DisclosurePanel(QString(), main, nullptr, 1.0);
        const Q3Frame::BackgroundMode mode = Q3Compat::backgroundMode(main);
        m_extension->setBackgroundMode(mode);
        Q3Compat::setBackgroundMode(m_extension->heading, mode);
        m_extension->contentFrame->setBackgroundMode(mode);
        connect(m_extension->heading,
                &DisclosureWidget::revealed,
                this,
                &AmbrelDialog::toggleExtension);
        connect(m_extension->heading,
                &DisclosureWidget::concealed,
                this,
                &AmbrelDialog::toggleExtension);
    }
    return m_extension;
}

// Relies on the heading already reporting its new state when the signal arrives. Sizes are kept
// per state, index 0 for revealed and 1 for concealed: if the dialog was last 400 by 200 while
// concealed, concealing it again sets that size. A state not seen yet still has an invalid QSize,
// and nothing is set. setFixedSize also pins the minimum and maximum size.
void AmbrelDialog::toggleExtension()
{
    if (!m_extension)
        return;
    const QSize size = m_extensionSizes[m_extension->heading->isConcealed() ? 1 : 0];
    if (size.width() >= 0 && size.height() >= 0)
        setFixedSize(size);
}

// Without an extension the size counts as concealed. The setFixedSize in toggleExtension comes
// back through here and records the same size.
void AmbrelDialog::resizeEvent(QResizeEvent *event)
{
    const bool revealed = m_extension && !m_extension->heading->isConcealed();
    m_extensionSizes[revealed ? 0 : 1] = event->size();
    QDialog::resizeEvent(event);
}
