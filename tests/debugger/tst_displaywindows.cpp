#include "debugger/views/debuggermainwindow.h"
#include "testregistry.h"

#include "../support/boxanswerer.h"
#include "debugger/views/displaywindow.h"
#include "debugger/views/framebufferwindow.h"
#include "editors/codeedit.h"
#include "fakedebuggerbackend.h"
#include "foundation/service.h"
#include "widgets/mainwindowinterface.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <vector>

namespace {

// One object plays both main window roles, which is why the tests register it under two services.
class DisplayMainWindow : public NullMainWindowInterface, public NullDebuggerMainWindow
{
public:
    bool isTargetConnected() const override { return connected; }
    // Records the name pattern as it was passed, without filling in a number, and keeps ownership
    // of the editor it returns.
    CodeEdit *createNewTextEdit(const QString &namePattern) override
    {
        names << namePattern;
        editors.push_back(std::make_unique<CodeEdit>());
        return editors.back().get();
    }
    // Cleared by a test to play a lost connection; the frame buffer window then has to say so
    // instead of reading.
    bool connected = true;
    QStringList names;
    std::vector<std::unique_ptr<CodeEdit>> editors;
};

// Stands in for the file dialog: it returns the prepared answer at once and notes the caption. An
// empty answer means that the user cancelled.
class SavingDialogs : public DebuggerFileDialogs
{
public:
    QString saveFileName(QWidget *, const QString &caption, const QString &, bool) override
    {
        captions << caption;
        return answer;
    }
    QString answer;
    QStringList captions;
};

// A display window that counts its rebuilds and shows fixed lines.
class CountingWindow : public DisplayWindow
{
public:
    // Counts and does nothing else, so the counter shows exactly how often the base class asked
    // for a rebuild.
    void update() override { ++updates; }
    QStringList textLines() const override { return lines; }
    int updates = 0;
    QStringList lines;
};

// Gives an empty array for a file that cannot be opened as well as for an empty one, so compare it
// with non-empty text to prove that something was written.
QByteArray savedBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lays the values out as the target's memory, four bytes each in the byte order of the host. The
// bytes are copied, so the result outlives a temporary vector: 8 values give 32 bytes.
QByteArray pixels(const QVector<quint32> &values)
{
    return QByteArray(reinterpret_cast<const char *>(values.constData()), values.size() * 4);
}

struct FrameBufferFixture
{
    FrameBufferFixture()
    {
        // A 4 × 2 frame buffer at 0x1000: red, green, blue, white / black, grey, yellow, cyan;
        // the byte that is no colour is ignored.
        backEnd.addMemory(QString(),
                          0x1000,
                          pixels({0x00FF0000,
                                  0x0000FF00,
                                  0x000000FF,
                                  0xAAFFFFFF,
                                  0x00000000,
                                  0x00808080,
                                  0x00FFFF00,
                                  0x0000FFFF}));
        // Gives the expression &frame something to resolve to: the address 0x1000 where the pixels
        // start.
        backEnd.addSymbol("frame", 0x1000, TargetType::integer("int", 4, false));
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // Fills in the three fields as a user would and then evaluates them once. The texts go in
    // unchecked, so tests can pass malformed ones.
    void configure(const QString &address, const QString &width, const QString &height)
    {
        window.addressEdit()->setText(address);
        window.widthEdit()->setText(width);
        window.heightEdit()->setText(height);
        window.evaluate();
    }

    // The back end and the main window come before the window that uses them, so they are
    // constructed first and destroyed last, with their registrations in between.
    FakeDebuggerBackEnd backEnd;
    DebuggerBackEndRegistration backEndRegistration{&backEnd};
    DisplayMainWindow mainWindow;
    Service<MainWindowInterface>::Registration mainWindowRegistration{&mainWindow};
    Service<DebuggerMainWindow>::Registration mainWindowRegistrationDebugger{&mainWindow};
    FrameBufferWindow window;
};

} // namespace

class tst_DisplayWindows : public QObject
{
    Q_OBJECT

private slots:
    void invalidateRebuildsOnlyVisibleWindows();
    void saveWritesTheLinesAndAsksBeforeReplacing();
    void exportOpensAnEditorUnlessEmpty();
    void frameBufferPixelsReachTheImage();
    void frameBufferSizeLimits_data();
    void frameBufferSizeLimits();
    void frameBufferMessages();
    void frameBufferAddressOutsideTheTarget();
};

void tst_DisplayWindows::invalidateRebuildsOnlyVisibleWindows()
{
    CountingWindow window;
    window.invalidate();
    // A hidden window is only marked: the rebuild is put off, not lost.
    QCOMPARE(window.updates, 0);
    QVERIFY(!window.isContentValid());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Shown while invalid, it rebuilds itself once.
    QCOMPARE(window.updates, 1);
    QVERIFY(window.isContentValid());
    // The window is visible now, so the same call rebuilds at once and leaves the content valid:
    // the count goes from 1 to 2.
    window.invalidate();
    QCOMPARE(window.updates, 2);
    QVERIFY(window.isContentValid());
    // Refreshing rebuilds even though the content is still valid.
    window.refresh();
    QCOMPARE(window.updates, 3);
    // A reset drops the content without rebuilding, although the window is visible; the count is
    // still 3 at the end.
    window.reset();
    QVERIFY(!window.isContentValid());
    window.hide();
    window.invalidate();
    QCOMPARE(window.updates, 3);
    QVERIFY(!window.isContentValid());
}

void tst_DisplayWindows::saveWritesTheLinesAndAsksBeforeReplacing()
{
    QTemporaryDir dir;
    SavingDialogs dialogs;
    Service<DebuggerFileDialogs>::Registration registration(&dialogs);
    CountingWindow window;
    window.lines = QStringList{"00000100  01 02", "00000102  03 04"};
    dialogs.answer = dir.filePath("display.txt");
    window.saveToFile();
    QCOMPARE(dialogs.captions, QStringList{"Save Display As"});
    // Each line is written with a newline after it, the last one included.
    QCOMPARE(savedBytes(dialogs.answer), QByteArray("00000100  01 02\n00000102  03 04\n"));

    // Replacing an existing file is asked; No writes nothing.
    window.lines = QStringList{"changed"};
    {
        // The answerer lives in its own block, so the answer No covers this save alone and the
        // next block can give another.
        BoxAnswerer answerer({"&No"});
        window.saveToFile();
        QCOMPARE(answerer.headings.size(), 1);
    }
    // The old text is still complete, so the file was not emptied before the question was asked.
    QCOMPARE(savedBytes(dialogs.answer), QByteArray("00000100  01 02\n00000102  03 04\n"));
    {
        BoxAnswerer answerer({"&Yes"});
        window.saveToFile();
    }
    // The new text is shorter than the old one, so this also shows that the file was replaced and
    // not overwritten in place.
    QCOMPARE(savedBytes(dialogs.answer), QByteArray("changed\n"));
    // Cancelled: nothing.
    dialogs.answer.clear();
    window.saveToFile();
    // The dialog came up for all four saves: the first, the one refused, the one confirmed and the
    // one cancelled.
    QCOMPARE(dialogs.captions.size(), 4);
}

void tst_DisplayWindows::exportOpensAnEditorUnlessEmpty()
{
    DisplayMainWindow mainWindow;
    Service<MainWindowInterface>::Registration registration(&mainWindow);
    Service<DebuggerMainWindow>::Registration registrationDebugger(&mainWindow);
    CountingWindow window;
    window.exportToAmbrel();
    QVERIFY(mainWindow.names.isEmpty());
    window.lines = QStringList{"one", "two"};
    window.exportToAmbrel();
    QCOMPARE(mainWindow.names, QStringList{"File%1.txt"});
    // The lines are joined, so there is no newline after the last one, unlike in a saved file.
    QCOMPARE(mainWindow.editors.front()->text(), QString("one\ntwo"));
}

void tst_DisplayWindows::frameBufferPixelsReachTheImage()
{
    FrameBufferFixture f;
    f.configure("&frame", "4", "2");
    // The address is the result of the expression, not the text typed in.
    QCOMPARE(f.window.address(), 0x1000u);
    QCOMPARE(f.window.shownMessage(), QString());
    QVERIFY(f.window.readControl()->isEnabled());
    const QImage &image = f.window.image();
    QCOMPARE(image.size(), QSize(4, 2));
    // Indexed by row and then column, as the pixels lie in memory: the fifth value, black, starts
    // the second row. The fourth value, 0xAAFFFFFF, has to come out as plain white.
    const QRgb expected[2][4]
            = {{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)},
               {qRgb(0, 0, 0), qRgb(128, 128, 128), qRgb(255, 255, 0), qRgb(0, 255, 255)}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            QCOMPARE(image.pixel(x, y), expected[y][x]);
    // The label shows those pixels.
    const QImage shown = f.window.pictureLabel()->pixmap()->toImage();
    QCOMPARE(shown.size(), QSize(4, 2));
    QCOMPARE(shown.pixel(2, 1), qRgb(255, 255, 0));
    // The frame is fetched by one request of 32 bytes: 4 × 2 pixels of 4 bytes each.
    QVERIFY(f.backEnd.callLog.contains("readMemory  0x1000 32 4 1"));

    // A change on the target shows on the next read.
    f.backEnd.poke<quint32>(0x1000, 0x00123456);
    // Reads the memory again with the settings as they are, with no new evaluation. From
    // 0x00123456 the image takes red 0x12, green 0x34 and blue 0x56.
    f.window.update();
    QCOMPARE(f.window.image().pixel(0, 0), qRgb(0x12, 0x34, 0x56));
}

void tst_DisplayWindows::frameBufferSizeLimits_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<bool>("valid");
    // Both limits are allowed values themselves; the rows below go one past each of them, to 1281
    // and 1025.
    QTest::newRow("largest") << "1280"
                             << "1024" << true;
    QTest::newRow("smallest") << "1"
                              << "1" << true;
    QTest::newRow("too wide") << "1281"
                              << "10" << false;
    QTest::newRow("too high") << "10"
                              << "1025" << false;
    QTest::newRow("zero") << "0"
                          << "10" << false;
    QTest::newRow("negative") << "10"
                              << "-1" << false;
    QTest::newRow("no number") << "ten"
                               << "10" << false;
    // Read as a hexadecimal number this would be a valid width of 16, so the refusal shows that
    // sizes are taken as decimal only.
    QTest::newRow("hex is no decimal") << "0x10"
                                       << "10" << false;
}

void tst_DisplayWindows::frameBufferSizeLimits()
{
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(bool, valid);
    FrameBufferFixture f;
    // Large enough for the biggest frame, 1280 × 1024 × 4 = 5242880 bytes, so a refused size
    // cannot be blamed on missing memory. Every byte is 0x40, which makes every pixel the same
    // grey.
    f.backEnd.addMemory(QString(), 0x01000000, QByteArray(1280 * 1024 * 4, char(0x40)));
    f.configure("0x01000000", width, height);
    QCOMPARE(!f.window.image().isNull(), valid);
    if (valid) {
        QCOMPARE(f.window.image().size(), QSize(width.toInt(), height.toInt()));
        QCOMPARE(f.window.image().pixel(0, 0), qRgb(0x40, 0x40, 0x40));
        QCOMPARE(f.window.shownMessage(), QString());
    } else {
        // A size that is out of range or no number is kept as -1. One bad field is enough to
        // refuse the whole frame.
        QVERIFY(f.window.frameWidth() == -1 || f.window.frameHeight() == -1);
        QCOMPARE(f.window.shownMessage(), QString("Configuration error"));
    }
}

void tst_DisplayWindows::frameBufferMessages()
{
    FrameBufferFixture f;
    // An empty expression reads from address 0, which this target does not have.
    f.backEnd.addMemory(QString(), 0, pixels({0x00FF00FF}));
    f.configure("", "1", "1");
    QCOMPARE(f.window.address(), 0u);
    QCOMPARE(f.window.image().pixel(0, 0), qRgb(255, 0, 255));

    // The frame runs past readable memory.
    f.configure("0x1000", "4", "4");
    QCOMPARE(f.window.shownMessage(), QString("Can't read memory"));
    // The message is a picture on the status look.
    const QPixmap *picture = f.window.pictureLabel()->pixmap();
    // Larger than any frame asked for so far, which shows that the label holds the drawn message
    // and not a few pixels.
    QVERIFY(picture && picture->width() > 40 && picture->height() > 10);

    // A malformed expression shows no frame.
    f.configure("frame +", "4", "2");
    QVERIFY(f.window.image().isNull());
    QCOMPARE(f.window.shownMessage(), QString("Configuration error"));

    // The expression and sizes are the valid ones again, so the missing connection alone explains
    // the message.
    f.mainWindow.connected = false;
    f.configure("&frame", "4", "2");
    QCOMPARE(f.window.shownMessage(), QString("No target connection"));
}

void tst_DisplayWindows::frameBufferAddressOutsideTheTarget()
{
    FrameBufferFixture f;
    // Has to exist before configure(), because the box opens during the evaluation and waits for
    // its answer there.
    BoxAnswerer answerer({"OK"});
    // No memory was added at this address. Unlike a frame that starts in valid memory and runs
    // past its end, a bad start address is reported in a message box.
    f.configure("0x7000", "4", "2");
    QCOMPARE(answerer.captions.size(), 1);
    QVERIFY(answerer.captions.first().endsWith("Target System"));
    QCOMPARE(answerer.headings, QStringList{"Frame Buffer address error"});
    // The address is shown padded to eight hexadecimal digits, however it was typed.
    QCOMPARE(answerer.messages, QStringList{"Address 0x00007000 not in a valid memory range"});
    QVERIFY(f.window.image().isNull());
}

QTEST_MAIN(tst_DisplayWindows)
#include "tst_displaywindows.moc"
