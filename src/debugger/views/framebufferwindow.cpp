/*
 * Reads a block of target memory through the debugger's back end and shows it as a picture, or
 * shows a text picture that says why it cannot. evaluate() turns the input fields into an address,
 * a size and a black image; updateImage() fills that image from the target and puts it into the
 * label. A null m_image marks unusable input, so evaluate() clears it first and each of its paths
 * ends in updateImage(), which picks the message. The refresh button and update() go straight to
 * updateImage() and so use the address and size of the last evaluation.
 */
#include "debugger/views/framebufferwindow.h"

#include "debugger/debuggerbackend.h"
#include "debugger/views/debuggermainwindow.h"
#include "foundation/service.h"
#include "script/expressions/expressionvalue.h"
#include "script/expressions/parserexception.h"
#include "widgets/ambrellineargradient.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/textformatting.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The environment's status look: the message pictures are drawn on it.
constexpr int statusLook = 3873;

// Puts the 32-bit elements the back end delivers into the image's pixels, in address order.
class ImageSink : public MemoryDump
{
public:
    ImageSink(quint32 start, QImage &image)
        : m_start(start)
        , m_image(image)
        , m_pixels(quint64(image.width()) * quint64(image.height()))
    {}

    void element(quint32 address, quint32 value, int elementSize) override
    {
        const quint32 offset = address - m_start;
        if (elementSize != 4 || offset % 4)
            return;
        const quint64 index = offset / 4;
        if (index >= m_pixels)
            return;
        const int width = m_image.width();
        auto *line = reinterpret_cast<QRgb *>(m_image.scanLine(int(index / quint64(width))));
        // Format_RGB32 expects 0xFF in the top byte, so the target's own top byte is replaced:
        // 0x00123456 becomes 0xFF123456.
        line[index % quint64(width)] = 0xFF000000u | (value & 0x00FFFFFFu);
    }

private:
    quint32 m_start;
    QImage &m_image;
    quint64 m_pixels;
};

// Gives -1 for empty, non-numeric or out-of-range text, so that callers need only test for a
// negative size; with a maximum of 1280, both "0" and "1281" are refused.
int sizeFromText(const QString &text, int maximum)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok && value >= 1 && value <= maximum ? value : -1;
}

} // namespace

FrameBufferWindow::FrameBufferWindow(QWidget *parent)
    : DisplayWindow(parent)
    , m_addressEdit(new QLineEdit(this))
    , m_widthEdit(new QLineEdit(this))
    , m_heightEdit(new QLineEdit(this))
    , m_scrollArea(new QScrollArea(this))
    , m_picture(new QLabel)
    , m_readControl(new QToolButton(this))
{
    setObjectName(QStringLiteral("FrameBufferWindow"));
    setWindowTitle(QStringLiteral("Frame Buffer"));
    m_addressEdit->setPlaceholderText(QStringLiteral("Address"));
    m_addressEdit->setToolTip(QStringLiteral("Address expression of the frame buffer"));
    m_widthEdit->setPlaceholderText(QStringLiteral("Width"));
    m_widthEdit->setToolTip(QStringLiteral("Width in pixels (1 to 1280)"));
    m_widthEdit->setMaximumWidth(70);
    m_heightEdit->setPlaceholderText(QStringLiteral("Height"));
    m_heightEdit->setToolTip(QStringLiteral("Height in pixels (1 to 1024)"));
    m_heightEdit->setMaximumWidth(70);
    m_readControl->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    m_readControl->setToolTip(QStringLiteral("Read the frame buffer again"));
    m_readControl->setAutoRaise(true);
    m_readControl->setEnabled(false);
    m_picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The scroll area takes ownership of the label, which was made without a parent. It does not
    // resize the label, so whoever sets a pixmap also has to resize the label to it.
    m_scrollArea->setWidget(m_picture);
    m_scrollArea->setWidgetResizable(false);
    m_scrollArea->setBackgroundRole(QPalette::Dark);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(2, 2, 2, 2);
    bar->setSpacing(2);
    bar->addWidget(m_addressEdit, 1);
    bar->addWidget(m_widthEdit);
    bar->addWidget(new QLabel(QStringLiteral("\u00d7"), this));
    bar->addWidget(m_heightEdit);
    bar->addWidget(m_readControl);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    setToolRow(bar);
    layout->addWidget(m_scrollArea, 1);

    for (QLineEdit *edit : {m_addressEdit, m_widthEdit, m_heightEdit})
        connect(edit, &QLineEdit::returnPressed, this, &FrameBufferWindow::evaluate);
    connect(m_readControl, &QToolButton::clicked, this, [this] { updateImage(); });
    setFocusProxy(m_addressEdit);
}

FrameBufferWindow::~FrameBufferWindow() = default;

void FrameBufferWindow::addressSpaceChanged()
{
    evaluate();
}

void FrameBufferWindow::spaceSelected(int index)
{
    Q_UNUSED(index)
}

void FrameBufferWindow::update()
{
    updateImage();
}

// An empty field counts as address 0. Otherwise the expression is evaluated in the frame selected
// in the main window and cut to its low 32 bits. False means no back end, a parser error or a
// failed memory access, and leaves address untouched.
bool FrameBufferWindow::evaluateAddress(const QString &text, quint32 &address)
{
    if (text.trimmed().isEmpty()) {
        address = 0;
        return true;
    }
    DebuggerBackEnd *backEnd = Service<DebuggerBackEnd>::registered();
    if (!backEnd)
        return false;
    DebugContext context;
    context.frame = Service<DebuggerMainWindow>::get().selectedFrame();
    ExpressionValue value;
    try {
        backEnd->evaluate(context, text, value);
    } catch (const ParserException &) {
        return false;
    } catch (const MemoryAccessException &) {
        return false;
    }
    address = quint32(value.toUnsigned());
    return true;
}

void FrameBufferWindow::evaluate()
{
    m_image = QImage();
    m_width = sizeFromText(m_widthEdit->text(), maximumWidth);
    m_height = sizeFromText(m_heightEdit->text(), maximumHeight);
    if (m_width < 0 || m_height < 0) {
        updateImage();
        return;
    }
    if (!Service<DebuggerMainWindow>::get().isTargetConnected()) {
        reset();
        updateImage();
        return;
    }
    quint32 address = 0;
    if (!evaluateAddress(m_addressEdit->text(), address)) {
        updateImage();
        return;
    }
    DebuggerBackEnd *backEnd = Service<DebuggerBackEnd>::registered();
    if (!backEnd || !backEnd->isValidAddress(addressSpace(), address)) {
        AmbrelMessageBox::popup(
                AmbrelMessageBox::Critical,
                this,
                QStringLiteral("Target System"),
                windowTitle() + QStringLiteral(" address error"),
                QString::asprintf("Address 0x%08x not in a valid memory range", address),
                AmbrelDialog::Ok);
        updateImage();
        return;
    }
    m_address = address;
    m_image = QImage(m_width, m_height, QImage::Format_RGB32);
    m_image.fill(Qt::black);
    updateImage();
}

// The connection is tested before the image, so that without a target the message names the
// connection even when the fields are unusable too.
void FrameBufferWindow::updateImage()
{
    DebuggerBackEnd *backEnd = Service<DebuggerBackEnd>::registered();
    if (!backEnd || !Service<DebuggerMainWindow>::get().isTargetConnected()) {
        showMessage(QStringLiteral("No target connection"));
        return;
    }
    if (m_image.isNull()) {
        showMessage(QStringLiteral("Configuration error"));
        return;
    }
    if (!backEnd->isValidAddress(addressSpace(), m_address)) {
        reset();
        showMessage(QStringLiteral("Can't read memory"));
        return;
    }
    m_readControl->setEnabled(true);
    const quint64 bytes = quint64(m_width) * quint64(m_height) * 4;
    // The sum is done in 64 bits because it can pass 32. A block may end exactly at the top of the
    // address space: 64 x 16 pixels at 0xFFFFF000 take 4096 bytes and are read, 64 x 17 are
    // refused.
    if (quint64(m_address) + bytes > (quint64(1) << 32)) {
        showMessage(QStringLiteral("Can't read memory"));
        return;
    }
    // The sink writes straight into m_image, so after an aborted read the image can hold some new
    // pixels while the label shows the message.
    ImageSink sink(m_address, m_image);
    try {
        backEnd->readMemory(addressSpace(), m_address, quint32(bytes), 4, true, sink);
    } catch (const MemoryAccessException &) {
        showMessage(QStringLiteral("Can't read memory"));
        return;
    } catch (...) {
        // Whatever else the back end raises ends here too: nothing may leave a slot.
        showMessage(QStringLiteral("Can't read memory"));
        return;
    }
    const QPixmap pixmap = QPixmap::fromImage(m_image);
    if (pixmap.isNull()) {
        showMessage(QStringLiteral("Can't read memory"));
        return;
    }
    m_message.clear();
    m_picture->setPixmap(pixmap);
    m_picture->resize(pixmap.size());
    setContentValid(true);
}

// Leaves m_image alone, so a later updateImage() can still succeed without a new evaluation.
void FrameBufferWindow::showMessage(const QString &text)
{
    m_message = text;
    const QPixmap pixmap
            = renderTextPixmap(AmbrelLinearGradient(statusLook), text, font(), 15, 10, 7);
    m_picture->setPixmap(pixmap);
    m_picture->resize(pixmap.size());
}
