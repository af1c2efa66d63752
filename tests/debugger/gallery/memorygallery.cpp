// Shows the memory window and the frame buffer window on a target made of memory images: a
// block of RAM with text, counters and unreadable memory after it, and a 160 × 120 frame
// buffer. Both windows are written as PNGs into the folder given as the first argument
// (default: memory-gallery). Runs offscreen unless a display is asked for; look at the
// pictures under a real X server with the system's fonts.

#include "debugger/views/debuggermainwindow.h"
#include "debugger/views/framebufferwindow.h"
#include "debugger/views/memorywindow.h"
#include "debugger/views/memorywindowview.h"
#include "fakedebuggerbackend.h"
#include "foundation/service.h"
#include "widgets/mainwindowinterface.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QtMath>

#include <cstdio>

namespace {

class GalleryMainWindow : public NullMainWindowInterface, public NullDebuggerMainWindow
{
public:
    bool isTargetConnected() const override { return true; }
    int debugState() const override { return 3; }
};

QByteArray ram()
{
    QByteArray bytes(0x400, '\0');
    const QByteArray text = "Hello from the target! The quick brown fox jumps over the lazy dog.";
    bytes.replace(0, text.size(), text);
    for (int i = 0; i < 64; ++i) {
        const quint32 value = quint32(i * i * 2654435761u);
        std::memcpy(bytes.data() + 0x80 + i * 4, &value, 4);
    }
    for (int i = 0x180; i < 0x400; ++i)
        bytes[i] = char(i * 7);
    return bytes;
}

QByteArray frame(int width, int height)
{
    QByteArray bytes;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double dx = x - width / 2.0, dy = y - height / 2.0;
            const bool disc = dx * dx + dy * dy < 40 * 40;
            quint32 pixel
                    = (quint32(x * 255 / width) << 16) | (quint32(y * 255 / height) << 8) | 0x60;
            if (disc)
                pixel = 0x00FFD020;
            if ((x / 20 + y / 20) % 2 == 0 && !disc && y > height - 30)
                pixel = 0x00202020;
            bytes.append(reinterpret_cast<const char *>(&pixel), 4);
        }
    }
    return bytes;
}

bool save(QWidget *widget, const QString &path)
{
    QApplication::processEvents();
    const bool ok = widget->grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString folder
            = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("memory-gallery");
    QDir().mkpath(folder);

    FakeDebuggerBackEnd backEnd;
    backEnd.addMemory(QString(), 0x20000000, ram());
    backEnd.addMemory(QString(), 0x20010000, frame(160, 120));
    DebuggerBackEndRegistration registration(&backEnd);
    GalleryMainWindow mainWindow;
    Service<MainWindowInterface>::Registration mainWindowRegistration(&mainWindow);
    Service<DebuggerMainWindow>::Registration mainWindowRegistrationDebugger(&mainWindow);

    MemoryWindow memory;
    memory.resize(760, 420);
    memory.show();
    memory.columnsEdit()->setText(QStringLiteral("16"));
    memory.columnsUpdated();
    memory.update(QStringLiteral("0x20000000"), QString());
    memory.view()->setFocus();
    memory.view()->setCursor(MemoryWindowView::DataColumn, 18, 1);
    bool ok = save(&memory, folder + QStringLiteral("/memory-window.png"));

    // 32-bit words in signed decimal, running past the end of the RAM.
    memory.widthButton()->menu()->actions().at(2)->trigger();
    memory.setRadix(11);
    memory.columnsEdit()->setText(QStringLiteral("4"));
    memory.columnsUpdated();
    memory.update(QStringLiteral("0x200003C0"), QStringLiteral("128"));
    ok = save(&memory, folder + QStringLiteral("/memory-window-words.png")) && ok;

    FrameBufferWindow frameBuffer;
    frameBuffer.resize(360, 240);
    frameBuffer.show();
    frameBuffer.addressEdit()->setText(QStringLiteral("0x20010000"));
    frameBuffer.widthEdit()->setText(QStringLiteral("160"));
    frameBuffer.heightEdit()->setText(QStringLiteral("120"));
    frameBuffer.evaluate();
    ok = save(&frameBuffer, folder + QStringLiteral("/frame-buffer-window.png")) && ok;
    frameBuffer.widthEdit()->setText(QStringLiteral("2000"));
    frameBuffer.evaluate();
    ok = save(&frameBuffer, folder + QStringLiteral("/frame-buffer-message.png")) && ok;
    return ok ? 0 : 1;
}
