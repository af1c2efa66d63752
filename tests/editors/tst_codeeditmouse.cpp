// The code editor under the mouse: presses, Shift and Alt, selecting by characters, words
// and lines with the auto-scrolling tick, the wheel's steps and zoom, drops of its own
// selection, of text and of files, the margin's breakpoint clicks, the tab and text size
// commands, and the line commands reached by name.

#include "compat/q3action.h"
#include "editors/codeedit.h"
#include "editors/editorbreakpoints.h"
#include "editors/editormainwindow.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "monospacefont.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "temporaryoptiontable.h"
#include "testregistry.h"
#include "widgetimage.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/mainwindowinterface.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

#include <map>
#include <memory>

// Runs the real CodeEdit on synthetic input and compares its public state after each step.
// MouseFixture turns line and column into pixels and delivers events with sendEvent, which returns
// once the editor has handled them, so a check can follow straight away. The gesture, margin and
// file drop tests put a fake into a Service slot, which the editor reaches instead of a real main
// window or breakpoint list, and then read what the fake recorded. Fakes and option tables are
// declared before the editor that uses them, so the editor is destroyed first. Static editor state
// outlives a test, which is why cleanup() puts it back.
class tst_CodeEditMouse : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds the private slots by name: init() runs before and cleanup() after every test
    // function, and once more for each data row.
    void init();
    void cleanup();
    void pressesPlaceTheCaret();
    void shiftPressExtendsFromTheCaret();
    void draggingByCharactersScrollsPerTick();
    void doubleClickOnBlankSelectsLines();
    void controlPressSelectsAWord();
    void rightClickMovesTheCaret();
    // A slot ending in _data fills the table for the slot of the same name without the suffix,
    // which then runs once per row. Renaming one of a pair without the other breaks the link.
    void gestureOptions_data();
    void gestureOptions();
    void boundGesturesRunTheirCommand_data();
    void boundGesturesRunTheirCommand();
    void rightGestureSuppressesTheContextMenu();
    void wheelStepsAndRemainder();
    void controlWheelZoomsOnlyWithTheOption();
    void dropArithmetic_data();
    void dropArithmetic();
    void dropsFromElsewherePasteAndFilesOpen();
    void marginClicksToggleBreakpoints_data();
    void marginClicksToggleBreakpoints();
    void tabAndTextSizeLimits();
    void lineCommandsRunByName();
};

namespace {

const char *const mouseSource = "/* Ring buffer of received bytes. */\n"
                                "#include <stdint.h>\n"
                                "\n"
                                "static uint8_t buffer[64];\n"
                                "static unsigned head, tail;\n"
                                "\n"
                                "int ring_put(uint8_t byte)\n"
                                "{\n"
                                "    unsigned next = (head + 1) % sizeof buffer;\n"
                                "    if (next == tail)\n"
                                "        return -1;\n"
                                "    buffer[head] = byte;\n"
                                "    head = next;\n"
                                "    return 0;\n"
                                "}\n";

// Owns one editor with known text, font and size. The fixed-width font matters: point() finds a
// column by multiplying with a single character width.
struct MouseFixture
{
    std::unique_ptr<CodeEdit> editor;

    MouseFixture()
        : editor(std::make_unique<CodeEdit>())
    {
        editor->setFont(monospaceFont());
        QString text = QString::fromLatin1(mouseSource);
        // The 15 source lines and these 40 give enough text to scroll: the wheel test takes the
        // top line to 23, and the drag test needs rows below the view.
        for (int i = 0; i < 40; ++i)
            text += QStringLiteral("// filler line %1\n").arg(i);
        editor->setText(text);
        // The height decides visibleLines(), from which the drag test works out a row below the
        // view.
        editor->resize(640, 300);
        editor->show();
    }
    // The middle of a character cell of the view.
    QPoint point(int line, int column) const
    {
        return {editor->textLeft() + column * editor->charWidth() + editor->charWidth() / 2,
                (line - editor->topLine()) * editor->lineHeight() + editor->lineHeight() / 2};
    }
    // Follows Qt's convention for mouse events: button is the one that caused the event, buttons
    // are those held once it has happened. A press names the button in both, a release has it only
    // in button, and a move has it only in buttons.
    void send(QEvent::Type type,
              const QPoint &at,
              Qt::MouseButton button,
              Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(type, at, editor->mapToGlobal(at), button, buttons, modifiers);
        QApplication::sendEvent(editor.get(), &event);
    }
    // Presses inside the text only, since point() starts at textLeft(). Margin clicks go through
    // send() with a pixel of their own. The button stays down for the editor until release() is
    // called.
    void press(int line, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        send(QEvent::MouseButtonPress,
             point(line, column),
             Qt::LeftButton,
             Qt::LeftButton,
             modifiers);
    }
    // A move with the left button held, which is what continues a drag. It takes a pixel and not a
    // cell, so the target can be computed before a scroll changes the mapping.
    void moveHeld(const QPoint &at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void release(const QPoint &at)
    {
        send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    // The delta goes into the angle delta and the pixel delta stays null. Qt counts 120 for one
    // notch of a common wheel, and a positive value turns away from the user, which scrolls
    // towards the start of the text.
    void wheel(int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPoint at = point(3, 3);
        QWheelEvent event(at,
                          editor->mapToGlobal(at),
                          QPoint(),
                          QPoint(0, delta),
                          Qt::NoButton,
                          modifiers,
                          Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(editor.get(), &event);
    }
};

// Gives the same answer for every line and records the changes asked for without applying them. A
// test can thus set the state the editor sees and read the exact requests it made.
class FakeBreakpoints : public EditorBreakpoints
{
public:
    int stateAnswer = -1;
    QList<QPair<int, int>> requests;
    // The enabled pointer may be null here, whereas find() writes through both of its pointers
    // unchecked.
    int state(const Path &file, int line, bool *enabled) const override
    {
        Q_UNUSED(file)
        Q_UNUSED(line)
        if (enabled)
            *enabled = true;
        return stateAnswer;
    }
    bool find(const Path &file, int line, int *kind, bool *enabled) const override
    {
        Q_UNUSED(file)
        Q_UNUSED(line)
        *kind = stateAnswer;
        *enabled = true;
        // The default answer of -1 means nothing was found. A value of 0 or more is found and is
        // passed on as the kind.
        return stateAnswer >= 0;
    }
    void setBreakpoint(const Path &file, int line, int state) override
    {
        Q_UNUSED(file)
        requests += qMakePair(line, state);
    }
};

// Keeps each file asked for as its path, a space and the modifier state, so one list comparison
// checks the files, their order and the state. "/tmp/a b.c 0" is the file "/tmp/a b.c" with state
// 0.
class FileOpeningWindow : public NullMainWindowInterface
{
public:
    QStringList opened;
    void openTextFile(const Path &file,
                      int modifierState,
                      const QByteArray &codecName,
                      const QPixmap *picture,
                      QWidget *windowGroup) override
    {
        Q_UNUSED(codecName)
        Q_UNUSED(picture)
        Q_UNUSED(windowGroup)
        opened += QStringLiteral("%1 %2").arg(file.toString()).arg(modifierState);
    }
};

// The main window's gesture commands: one action per command name it knows, each counting
// its activations; the names asked for are kept.
class GestureWindow : public NullEditorMainWindow
{
public:
    QStringList known{QStringLiteral("Paste"),
                      QStringLiteral("Go To Definition"),
                      QStringLiteral("Find References"),
                      QStringLiteral("Find Help"),
                      QStringLiteral("Go To Method")};
    // Mutable because the lookup is const but still has to note what was asked.
    mutable QStringList asked;
    // The window owns the actions it hands out, so a returned pointer is valid as long as the
    // window lives.
    std::map<QString, std::unique_ptr<Q3Action>> actions;
    QMap<QString, int> runs;

    Q3Action *mouseGestureCommand(const QString &name) const override
    {
        // Noted before the check for known names, so a lookup that fails is visible to the tests
        // too.
        asked += name;
        if (!known.contains(name))
            return nullptr;
        // The first request for a name creates its empty slot, later ones find the same action.
        // Without that, a second lookup would replace an action whose pointer the editor may still
        // hold.
        auto &slot = const_cast<GestureWindow *>(this)->actions[name];
        if (!slot) {
            slot = std::make_unique<Q3Action>(nullptr, name.toLatin1().constData());
            // The name is captured by value, as the reference parameter is gone by the time the
            // action is activated.
            QObject::connect(slot.get(), &Q3Action::activated, [this, name] {
                ++const_cast<GestureWindow *>(this)->runs[name];
            });
        }
        return slot.get();
    }
};

// The option table with the editor font of the tests, and the gesture bindings.
struct GestureEnvironment : TemporaryOptionTable
{
    GestureEnvironment()
    {
        option(EnvironmentOption::EditorFont)->setValue(monospaceFont().toString());
    }
    // The gesture must be one that has an option. mouseGestureOption() gives -1 for the others,
    // such as 0 or 12, and callers have to rule those out first.
    void bind(int gesture, const QString &command)
    {
        option(EnvironmentOption::mouseGestureOption(gesture))->setValue(command);
    }
};

// Counts the popup menus that open while it lives, closing each at once.
struct PopupCloser
{
    int opened = 0;
    QTimer timer;
    PopupCloser()
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (QWidget *popup = QApplication::activePopupWidget()) {
                // Counted and closed in the same tick, so the next tick does not find the same
                // popup again.
                ++opened;
                popup->close();
            }
        });
        timer.start();
    }
};

} // namespace

void tst_CodeEditMouse::init()
{
    // The setting normally follows the desktop. Fixed at 3, one notch of 120 is three lines, and
    // the wheel test relies on that.
    QApplication::setWheelScrollLines(3);
}

void tst_CodeEditMouse::cleanup()
{
    // Shared options and the bookmark line are static members of CodeEdit. Some tests switch
    // dragAndDrop off or pick a bookmark line, and without the reset the next test would start
    // from that.
    CodeEdit::resetSharedState();
    // scrollMargins() returns a reference to one shared value, so assigning a default object
    // restores it for every model.
    CodeEditModel::scrollMargins() = CodeEditModel::ScrollMargins();
}

void tst_CodeEditMouse::pressesPlaceTheCaret()
{
    MouseFixture f;
    // Right of the last character: the line's end in a stream selection.
    f.press(3, 40);
    QCOMPARE(f.editor->caret(), CodeBufferPosition(3, 26));
    QCOMPARE(f.editor->dragState(), int(CodeEdit::DragCharacters));
    f.release(f.point(3, 40));
    QCOMPARE(f.editor->dragState(), int(CodeEdit::NoDrag));
    QVERIFY(!f.editor->hasSelection());
    // With Alt the selection is a block and the caret stays in the virtual space.
    f.press(3, 40, Qt::AltModifier);
    QCOMPARE(f.editor->caret(), CodeBufferPosition(3, 40));
    QCOMPARE(f.editor->model().selectionMode(), int(CodeEditModel::BlockSelection));
    f.moveHeld(f.point(5, 30));
    QCOMPARE(f.editor->caret(), CodeBufferPosition(5, 30));
    QCOMPARE(f.editor->model().anchorVisual(), CodeBufferPosition(3, 40));
    f.release(f.point(5, 30));
    // A plain press goes back to a stream selection.
    f.press(1, 2);
    QCOMPARE(f.editor->model().selectionMode(), int(CodeEditModel::StreamSelection));
    QCOMPARE(f.editor->caret(), CodeBufferPosition(1, 2));
    f.release(f.point(1, 2));
}

void tst_CodeEditMouse::shiftPressExtendsFromTheCaret()
{
    MouseFixture f;
    f.editor->setCaretPosition({1, 2});
    f.press(3, 7, Qt::ShiftModifier);
    f.release(f.point(3, 7));
    QCOMPARE(f.editor->model().anchor(), CodeBufferPosition(1, 2));
    QCOMPARE(f.editor->caret(), CodeBufferPosition(3, 7));
    QCOMPARE(f.editor->selectedText(), QStringLiteral("nclude <stdint.h>\n\nstatic "));
    // A second Shift-press moves the same selection's end.
    f.press(1, 4, Qt::ShiftModifier);
    f.release(f.point(1, 4));
    // The anchor is still (1, 2), so the new end at column 4 leaves columns 2 and 3.
    QCOMPARE(f.editor->selectedText(), QStringLiteral("nc"));
}

void tst_CodeEditMouse::draggingByCharactersScrollsPerTick()
{
    MouseFixture f;
    const int rows = f.editor->visibleLines();
    QVERIFY(rows > 5);
    f.press(2, 0);
    f.moveHeld(f.point(4, 6));
    QCOMPARE(f.editor->selectedText(), QStringLiteral("\nstatic uint8_t buffer[64];\nstatic"));
    // Three rows below the last visible one: nothing at once, three lines every tick.
    f.moveHeld(f.point(rows + 2, 2));
    QCOMPARE(f.editor->topLine(), 0);
    // The tick is called directly. No event loop runs between these steps, so no timer can add a
    // tick and the line numbers stay exact.
    f.editor->mouseTick();
    QCOMPARE(f.editor->topLine(), 3);
    f.editor->mouseTick();
    QCOMPARE(f.editor->topLine(), 6);
    // The anchor is a position in the text and not on the screen, so scrolling leaves it where the
    // press put it.
    QCOMPARE(f.editor->model().anchor(), CodeBufferPosition(2, 0));
    // The top line is 6 by now, so this cell is row rows - 4 of the view and the release lands
    // inside it.
    f.release(f.point(rows + 2, 2));
    // After the release the tick does nothing.
    f.editor->mouseTick();
    QCOMPARE(f.editor->topLine(), 6);
}

void tst_CodeEditMouse::doubleClickOnBlankSelectsLines()
{
    MouseFixture f;
    // Column 1 lies in the four spaces of indentation, and a blank under a double click is what
    // selects lines and not a word. The selection includes the line break.
    f.send(QEvent::MouseButtonDblClick, f.point(9, 1), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(f.editor->dragState(), int(CodeEdit::DragLines));
    QCOMPARE(f.editor->selectedText(), QStringLiteral("    if (next == tail)\n"));
    // Down by whole lines.
    f.moveHeld(f.point(11, 3));
    QCOMPARE(f.editor->selectedText(),
             QStringLiteral(
                     "    if (next == tail)\n        return -1;\n    buffer[head] = byte;\n"));
    // Up: from the start of the mouse line to the end of the line first clicked.
    f.moveHeld(f.point(7, 0));
    QCOMPARE(f.editor->selectedText(),
             QStringLiteral("{\n    unsigned next = (head + 1) % sizeof buffer;\n"
                            "    if (next == tail)"));
    f.release(f.point(7, 0));
    QCOMPARE(f.editor->dragState(), int(CodeEdit::NoDrag));
    // The picture is for looking at only; no check depends on it.
    grab(f.editor.get()).save(QDir::current().filePath(QStringLiteral("codeedit-mouse-lines.png")));

    // A double click on a word selects it; dragging extends by words.
    f.send(QEvent::MouseButtonDblClick, f.point(6, 6), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(f.editor->selectedText(), QStringLiteral("ring_put"));
    // Column 15 is within "uint8_t", so the selection grows to the end of that word. In the other
    // direction, column 1 is within "int" and it grows to that word's start. The word first
    // clicked stays wholly selected both ways.
    f.moveHeld(f.point(6, 15));
    QCOMPARE(f.editor->selectedText(), QStringLiteral("ring_put(uint8_t"));
    f.moveHeld(f.point(6, 1));
    QCOMPARE(f.editor->selectedText(), QStringLiteral("int ring_put"));
    f.release(f.point(6, 1));
}

void tst_CodeEditMouse::controlPressSelectsAWord()
{
    MouseFixture f;
    f.press(4, 17, Qt::ControlModifier);
    QCOMPARE(f.editor->selectedText(), QStringLiteral("head"));
    // "head" covers columns 16 to 19, so the caret ends up at 20, behind the word, and not at the
    // pressed column 17.
    QCOMPARE(f.editor->caret(), CodeBufferPosition(4, 20));
    f.release(f.point(4, 17));
    // A press inside the selection with drag and drop off places the caret.
    CodeEditSharedOptions options;
    options.dragAndDrop = false;
    CodeEdit::setSharedOptions(options);
    // Column 18 is inside the selected word, which is the case the option decides.
    f.press(4, 18);
    QVERIFY(!f.editor->hasSelection());
    QCOMPARE(f.editor->caret(), CodeBufferPosition(4, 18));
    f.release(f.point(4, 18));
}

void tst_CodeEditMouse::rightClickMovesTheCaret()
{
    MouseFixture f;
    f.send(QEvent::MouseButtonPress, f.point(8, 12), Qt::RightButton, Qt::RightButton);
    QCOMPARE(f.editor->caret(), CodeBufferPosition(8, 12));
    QCOMPARE(f.editor->dragState(), int(CodeEdit::NoDrag));
}

void tst_CodeEditMouse::gestureOptions_data()
{
    QTest::addColumn<int>("gesture");
    QTest::addColumn<int>("option");
    // Left, right and Shift with left mean what they always mean: no option.
    QTest::newRow("left") << 0 << -1;
    // The number is the button (0 left, 1 middle, 2 right) plus three times the modifier (0 none,
    // 1 Shift, 2 Ctrl, 3 Alt). Ctrl with right is 2 + 3 * 2 = 8, and 11 is the highest valid
    // number. The rows after it check that values outside the range give -1.
    QTest::newRow("middle") << 1 << int(EnvironmentOption::EditorMouseGestureMiddle);
    QTest::newRow("right") << 2 << -1;
    QTest::newRow("shift left") << 3 << -1;
    QTest::newRow("shift middle") << 4 << int(EnvironmentOption::EditorMouseGestureShiftMiddle);
    QTest::newRow("shift right") << 5 << int(EnvironmentOption::EditorMouseGestureShiftRight);
    QTest::newRow("ctrl left") << 6 << int(EnvironmentOption::EditorMouseGestureCtrlLeft);
    QTest::newRow("ctrl middle") << 7 << int(EnvironmentOption::EditorMouseGestureCtrlMiddle);
    QTest::newRow("ctrl right") << 8 << int(EnvironmentOption::EditorMouseGestureCtrlRight);
    QTest::newRow("alt left") << 9 << int(EnvironmentOption::EditorMouseGestureAltLeft);
    QTest::newRow("alt middle") << 10 << int(EnvironmentOption::EditorMouseGestureAltMiddle);
    QTest::newRow("alt right") << 11 << int(EnvironmentOption::EditorMouseGestureAltRight);
    QTest::newRow("past the last") << 12 << -1;
    QTest::newRow("negative") << -1 << -1;
}

void tst_CodeEditMouse::gestureOptions()
{
    QFETCH(int, gesture);
    QFETCH(int, option);
    QCOMPARE(EnvironmentOption::mouseGestureOption(gesture), option);
    GestureEnvironment environment;
    GestureWindow window;
    // Declared after the window, so the registration ends before the window it points to is
    // destroyed.
    Service<EditorMainWindow>::Registration registration(&window);
    CodeEdit editor;
    // Every text of the option's choices: only the commands reach the window.
    for (const QString &text : {QStringLiteral("Default"),
                                QStringLiteral("Paste"),
                                QStringLiteral("Find in Solution"),
                                QStringLiteral("Go To Include")}) {
        if (option >= 0)
            environment.bind(gesture, text);
        // Cleared in each round so that the comparison below sees only this round's lookups. It
        // expects exactly one entry for a command, so the lookup may ask the window once and
        // reading the name may not ask it at all.
        window.asked.clear();
        Q3Action *command = editor.mouseCommandFor(gesture);
        const bool named = option >= 0 && text != QLatin1String("Default");
        QCOMPARE(CodeEdit::mouseGestureName(gesture), named ? text : QString());
        QCOMPARE(window.asked, named ? QStringList{text} : QStringList());
        // "Find in Solution" and "Go To Include" are asked for but not among the window's known
        // names, so for them the result is null although the binding is valid.
        QCOMPARE(command != nullptr, named && window.known.contains(text));
    }
    // A text that names no command (a stored file edited by hand) binds nothing.
    if (option >= 0) {
        environment.settings->option(option)->setValue(QStringLiteral("Format Disk"));
        QVERIFY(!editor.mouseCommandFor(gesture));
        // The list was not cleared after the loop and still holds "Go To Include" from its last
        // round. A limit of 1 therefore means that this text never reached the window.
        QVERIFY(window.asked.size() <= 1);
    }
}

void tst_CodeEditMouse::boundGesturesRunTheirCommand_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("gesture");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("runs");
    // The caret's column after the press on column 17 of "static unsigned head, tail;".
    QTest::addColumn<int>("caretColumn");

    // Plain int variables, because Qt Test requires the type put into a row to match the type of
    // the column.
    const int left = Qt::LeftButton;
    const int middle = Qt::MiddleButton;
    QTest::newRow("ctrl click, paste")
            << left << int(Qt::ControlModifier) << 6 << "Paste" << true << 17;
    QTest::newRow("alt click, help")
            << left << int(Qt::AltModifier) << 9 << "Find Help" << true << 17;
    QTest::newRow("middle, definition") << middle << 0 << 1 << "Go To Definition" << true << 17;
    QTest::newRow("alt middle, references")
            << middle << int(Qt::AltModifier) << 10 << "Find References" << true << 17;
    // Unbound, or bound to a command the window does not have: the press's own meaning.
    QTest::newRow("ctrl click, default")
            << left << int(Qt::ControlModifier) << 6 << "Default" << false << 20;
    QTest::newRow("ctrl click, unknown to the window")
            << left << int(Qt::ControlModifier) << 6 << "Find in Solution" << false << 20;
    // Two modifiers are no gesture at all.
    QTest::newRow("ctrl alt click")
            << left << int(Qt::ControlModifier | Qt::AltModifier) << 6 << "Paste" << false << 17;
}

void tst_CodeEditMouse::boundGesturesRunTheirCommand()
{
    QFETCH(int, button);
    QFETCH(int, modifiers);
    QFETCH(int, gesture);
    QFETCH(QString, command);
    QFETCH(bool, runs);
    QFETCH(int, caretColumn);
    GestureEnvironment environment;
    environment.bind(gesture, command);
    GestureWindow window;
    Service<EditorMainWindow>::Registration registration(&window);
    MouseFixture f;
    // With a top line other than 0, a scroll in either direction would show in the check below.
    f.editor->setTopLine(2);
    f.send(QEvent::MouseButtonPress,
           f.point(4, 17),
           Qt::MouseButton(button),
           Qt::MouseButtons(button),
           Qt::KeyboardModifiers(modifiers));
    // Read before the release is sent, so the command has to run on the press. A command the
    // window does not know has no entry, and value() gives 0 for it.
    QCOMPARE(window.runs.value(command), runs ? 1 : 0);
    // The caret goes to the press without scrolling (a word selection puts it after the
    // word).
    QCOMPARE(f.editor->caret(), CodeBufferPosition(4, caretColumn));
    QCOMPARE(f.editor->topLine(), 2);
    // An exact comparison, so the row with Ctrl and Alt together is left out: it selects no word
    // and has its caret at column 17.
    if (button == Qt::LeftButton && modifiers == Qt::ControlModifier)
        // Unbound, Ctrl selects the word; a command selects nothing.
        QCOMPARE(f.editor->selectedText(), runs ? QString() : QStringLiteral("head"));
    if (runs)
        QCOMPARE(f.editor->dragState(), int(CodeEdit::NoDrag));
    f.send(QEvent::MouseButtonRelease,
           f.point(4, 17),
           Qt::MouseButton(button),
           Qt::NoButton,
           Qt::KeyboardModifiers(modifiers));
}

void tst_CodeEditMouse::rightGestureSuppressesTheContextMenu()
{
    GestureEnvironment environment;
    environment.bind(8, QStringLiteral("Find References"));
    // Gesture 6 is Ctrl with the left button, used at the end of the test; gesture 8 above is Ctrl
    // with the right one.
    environment.bind(6, QStringLiteral("Go To Method"));
    GestureWindow window;
    Service<EditorMainWindow>::Registration registration(&window);
    MouseFixture f;
    const auto rightClick = [&f](int line, int column, Qt::KeyboardModifiers modifiers) {
        const QPoint at = f.point(line, column);
        f.send(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton, modifiers);
        f.send(QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton, modifiers);
        // Qt derives the menu request from window system input. Events handed over by sendEvent do
        // not cause one, so it is sent by hand after the click.
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, f.editor->mapToGlobal(at));
        QApplication::sendEvent(f.editor.get(), &request);
    };
    {
        // Ctrl+right ran its command: no menu follows.
        PopupCloser closer;
        rightClick(9, 8, Qt::ControlModifier);
        QCOMPARE(window.runs.value(QStringLiteral("Find References")), 1);
        QCOMPARE(f.editor->caret(), CodeBufferPosition(9, 8));
        QCOMPARE(closer.opened, 0);
        // The closer counts only while events are being processed. This also rules out a menu that
        // was opened and left standing.
        QVERIFY(!f.editor->openContextMenu());
    }
    {
        // The next plain right click opens the menu again, the caret moved first.
        PopupCloser closer;
        rightClick(10, 4, Qt::NoModifier);
        QCOMPARE(f.editor->caret(), CodeBufferPosition(10, 4));
        QCOMPARE(closer.opened, 1);
        QVERIFY(!f.editor->openContextMenu());
        // Shift+right is not bound here: the menu opens as well.
        rightClick(11, 4, Qt::ShiftModifier);
        QCOMPARE(closer.opened, 2);
        QCOMPARE(window.runs.value(QStringLiteral("Find References")), 1);
    }
    // "Go To Method" opens the editor's function chooser at the mouse instead of running the
    // window's command.
    f.send(QEvent::MouseButtonPress,
           f.point(6, 6),
           Qt::LeftButton,
           Qt::LeftButton,
           Qt::ControlModifier);
    QCOMPARE(window.runs.value(QStringLiteral("Go To Method")), 0);
    // Polled while events run, as the chooser need not be visible when the press returns.
    QTRY_VERIFY(f.editor->gotoMenu(CodeEdit::GotoFunctionMenu)->isVisible());
    f.editor->gotoMenu(CodeEdit::GotoFunctionMenu)->close();
    f.release(f.point(6, 6));
}

void tst_CodeEditMouse::wheelStepsAndRemainder()
{
    MouseFixture f;
    f.editor->setTopLine(20);
    f.wheel(120);
    QCOMPARE(f.editor->topLine(), 17);
    // Two notches the other way are six lines, from 17 to 23.
    f.wheel(-240);
    QCOMPARE(f.editor->topLine(), 23);
    // Two small deltas: the second makes a whole line.
    f.wheel(20);
    QCOMPARE(f.editor->topLine(), 23);
    f.wheel(20);
    QCOMPARE(f.editor->topLine(), 22);
    // Alt pages.
    f.wheel(-120, Qt::AltModifier);
    QVERIFY(f.editor->caret().line > 0);
    // Shift scrolls nothing.
    const int top = f.editor->topLine();
    f.wheel(120, Qt::ShiftModifier);
    QCOMPARE(f.editor->topLine(), top);
}

void tst_CodeEditMouse::controlWheelZoomsOnlyWithTheOption()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Both settings files lie in the temporary folder, which keeps the test away from the user's
    // own.
    EnvironmentSettings settings(Path(dir.filePath("environment.xml")),
                                 Path(dir.filePath("windows.xml")));
    // A global plain pointer to a local object. It is set back to null at the end, after the
    // editors of both blocks are destroyed and before the settings are.
    environmentSettings = &settings;
    settings.makeOptionTable();
    settings.option(EnvironmentOption::EditorFont)->setValue(monospaceFont().toString());
    settings.option(EnvironmentOption::EditorCtrlWheelZoom)->setBool(false);
    {
        MouseFixture f;
        const int size = f.editor->font().pointSize();
        f.wheel(120, Qt::ControlModifier);
        QCOMPARE(f.editor->font().pointSize(), size);
        QVERIFY(!f.editor->textSizePopup());
    }
    settings.option(EnvironmentOption::EditorCtrlWheelZoom)->setBool(true);
    {
        MouseFixture f;
        const int size = f.editor->font().pointSize();
        f.wheel(120, Qt::ControlModifier);
        QCOMPARE(f.editor->font().pointSize(), size + 1);
        QVERIFY(f.editor->isTextSizeZoomed());
        QWidget *popup = f.editor->textSizePopup();
        QVERIFY(popup);
        QCOMPARE(popup->objectName(), QStringLiteral("TextSizePopup"));
        QCOMPARE(popup->findChild<QSlider *>()->value(), size + 1);
        // The open popup has to follow a size change made elsewhere: the slider goes to size + 2,
        // and the decrease then returns the font to size + 1, from which the last wheel step
        // reaches the original size.
        f.editor->increaseTextSize();
        QCOMPARE(popup->findChild<QSlider *>()->value(), size + 2);
        f.editor->decreaseTextSize();
        // The grab of the popup for a look.
        grab(popup).save(QDir::current().filePath(QStringLiteral("codeedit-textsize.png")));
        // While the popup is open the wheel is its own; once it is gone the editor zooms out.
        popup->close();
        // Waits with events running, since the popup need not be gone as soon as close() returns.
        QTRY_VERIFY(!f.editor->textSizePopup());
        f.wheel(-120, Qt::ControlModifier);
        QCOMPARE(f.editor->font().pointSize(), size);
    }
    environmentSettings = nullptr;
}

void tst_CodeEditMouse::dropArithmetic_data()
{
    QTest::addColumn<CodeBufferPosition>("from");
    QTest::addColumn<CodeBufferPosition>("to");
    QTest::addColumn<CodeBufferPosition>("drop");
    QTest::addColumn<bool>("move");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<CodeBufferPosition>("selectionStart");

    // Must stay equal to the text that dropArithmetic() loads, because the last row expects it
    // unchanged.
    const QString lines = QStringLiteral("0123456789\nabcdefghij\nABCDEFGHIJ\nklmnopqrst");
    // Drop positions are given as before the move. Taking out the three characters "mno" shortens
    // the line to 7, so the drop at column 10 becomes 10 - 3 = 7.
    QTest::newRow("move right on one line")
            << CodeBufferPosition(3, 2) << CodeBufferPosition(3, 5) << CodeBufferPosition(3, 10)
            << true << "0123456789\nabcdefghij\nABCDEFGHIJ\nklpqrstmno" << CodeBufferPosition(3, 7);
    QTest::newRow("move two lines onto their last line")
            << CodeBufferPosition(1, 4) << CodeBufferPosition(2, 3) << CodeBufferPosition(2, 8)
            << true << "0123456789\nabcdDEFGHefghij\nABCIJ\nklmnopqrst" << CodeBufferPosition(1, 9);
    // The drop lies before the selection, so removing the selected text does not shift it.
    QTest::newRow("move up") << CodeBufferPosition(2, 0) << CodeBufferPosition(2, 3)
                             << CodeBufferPosition(0, 1) << true
                             << "0ABC123456789\nabcdefghij\nDEFGHIJ\nklmnopqrst"
                             << CodeBufferPosition(0, 1);
    QTest::newRow("copy keeps the selection's text")
            << CodeBufferPosition(0, 0) << CodeBufferPosition(0, 2) << CodeBufferPosition(1, 5)
            << false << "0123456789\nabcde01fghij\nABCDEFGHIJ\nklmnopqrst"
            << CodeBufferPosition(1, 5);
    // The position left unset tells the test to expect no change: no selection, the same text and
    // nothing to undo.
    QTest::newRow("inside the selection only deselects")
            << CodeBufferPosition(1, 2) << CodeBufferPosition(2, 4) << CodeBufferPosition(2, 1)
            << true << lines << CodeBufferPosition();
}

void tst_CodeEditMouse::dropArithmetic()
{
    QFETCH(CodeBufferPosition, from);
    QFETCH(CodeBufferPosition, to);
    QFETCH(CodeBufferPosition, drop);
    QFETCH(bool, move);
    QFETCH(QString, expected);
    QFETCH(CodeBufferPosition, selectionStart);

    CodeEdit editor;
    editor.setText(QStringLiteral("0123456789\nabcdefghij\nABCDEFGHIJ\nklmnopqrst"));
    editor.setSelection({from, to});
    const QString dragged = editor.selectedText();
    editor.dropText(dragged, drop, true, move);
    QCOMPARE(editor.text(), expected);
    if (!selectionStart.isSet()) {
        QVERIFY(!editor.hasSelection());
        QVERIFY(!editor.canUndo());
        return;
    }
    // The dropped text is selected, and one undo takes the drop back.
    QCOMPARE(editor.model().anchor(), selectionStart);
    QCOMPARE(editor.selectedText(), dragged);
    QCOMPARE(editor.caretBeforeDrop(), editor.caret());
    // A move both removes and inserts, yet it has to be a single entry, or one undo would leave
    // the text half moved.
    QCOMPARE(editor.undoList().size(), 1);
    editor.undo();
    QCOMPARE(editor.text(), QStringLiteral("0123456789\nabcdefghij\nABCDEFGHIJ\nklmnopqrst"));
}

void tst_CodeEditMouse::dropsFromElsewherePasteAndFilesOpen()
{
    MouseFixture f;
    FileOpeningWindow window;
    Service<MainWindowInterface>::Registration registration(&window);

    QMimeData text;
    text.setText(QStringLiteral("XY"));
    // Drag and drop events only point to the mime data, so it has to outlive them. The enter event
    // comes first, as in a real drag, and is what shows the drop caret.
    QDragEnterEvent enter(f.point(3, 7), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.editor.get(), &enter);
    QVERIFY(enter.isAccepted());
    QVERIFY(f.editor->dropCaretShown());
    QDropEvent drop(f.point(3, 7), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.editor.get(), &drop);
    QVERIFY(!f.editor->dropCaretShown());
    QCOMPARE(f.editor->lines().lineText(3), QStringLiteral("static XYuint8_t buffer[64];"));
    // Dropped at column 7, with the caret placed after the two new characters.
    QCOMPARE(f.editor->caret(), CodeBufferPosition(3, 9));
    QCOMPARE(window.opened, QStringList());

    // Local files open in the main window, read-write; the text stays as it is.
    const QString before = f.editor->text();
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a b.c")),
                   QUrl::fromLocalFile(QStringLiteral("/tmp/ü.h"))});
    QDragEnterEvent fileEnter(
            f.point(1, 1), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.editor.get(), &fileEnter);
    QVERIFY(fileEnter.isAccepted());
    QVERIFY(!f.editor->dropCaretShown());
    QDropEvent fileDrop(f.point(1, 1), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.editor.get(), &fileDrop);
    QCOMPARE(window.opened, (QStringList{"/tmp/a b.c 0", "/tmp/ü.h 0"}));
    QCOMPARE(f.editor->text(), before);

    // Without drag-and-drop editing text is refused.
    CodeEditSharedOptions options;
    options.dragAndDrop = false;
    CodeEdit::setSharedOptions(options);
    // Sent without an enter event, so the drop handler has to apply the option itself.
    QDropEvent refused(f.point(3, 7), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.editor.get(), &refused);
    QCOMPARE(f.editor->text(), before);
}

void tst_CodeEditMouse::marginClicksToggleBreakpoints_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("control");
    QTest::addColumn<int>("request");
    // Without Ctrl, a click asks for 2 where the state is -1, and for 1 where it is 2 or 3. With
    // Ctrl, 2 and 3 change places.
    QTest::newRow("none sets") << -1 << false << 2;
    QTest::newRow("set clears") << 2 << false << 1;
    QTest::newRow("disabled clears") << 3 << false << 1;
    QTest::newRow("ctrl on none sets") << 1 << true << 2;
    QTest::newRow("ctrl disables") << 2 << true << 3;
    QTest::newRow("ctrl enables") << 3 << true << 2;
    // A request is still made, but it carries the state that was already there.
    QTest::newRow("ctrl keeps another kind") << 4 << true << 4;
}

void tst_CodeEditMouse::marginClicksToggleBreakpoints()
{
    QFETCH(int, state);
    QFETCH(bool, control);
    QFETCH(int, request);
    FakeBreakpoints breakpoints;
    breakpoints.stateAnswer = state;
    Service<EditorBreakpoints>::Registration registration(&breakpoints);
    MouseFixture f;
    f.editor->setFileName(Path(QStringLiteral("/tmp/ring.c")));
    const QPoint margin(2, f.point(6, 0).y());
    f.send(QEvent::MouseButtonPress,
           margin,
           Qt::LeftButton,
           Qt::LeftButton,
           control ? Qt::ControlModifier : Qt::NoModifier);
    f.release(margin);
    QCOMPARE(breakpoints.requests, (QList<QPair<int, int>>{{7, request}}));
    QCOMPARE(f.editor->caret(), CodeBufferPosition(0, 0));

    // Alt picks the bookmark line, also below the document, and sets no breakpoint.
    f.editor->setTopLine(f.editor->lineCount() - 2);
    const QPoint below(2, f.editor->lineHeight() * 4);
    f.send(QEvent::MouseButtonPress, below, Qt::LeftButton, Qt::LeftButton, Qt::AltModifier);
    QVERIFY(CodeEdit::bookmarkLine() >= f.editor->lineCount());
    // Still the one request from the first click.
    QCOMPARE(breakpoints.requests.size(), 1);
}

void tst_CodeEditMouse::tabAndTextSizeLimits()
{
    CodeEdit editor;
    editor.setTabSize(2);
    editor.decreaseTabSize();
    // 2 is the lower limit of the step commands and 16 the upper; at a limit they leave the size
    // unchanged.
    QCOMPARE(editor.model().tabSize(), 2);
    editor.increaseTabSize();
    QCOMPARE(editor.model().tabSize(), 3);
    editor.setTabSize(16);
    editor.increaseTabSize();
    QCOMPARE(editor.model().tabSize(), 16);

    QFont font = monospaceFont();
    font.setPointSize(36);
    editor.setFont(font);
    QVERIFY(!editor.isTextSizeZoomed());
    editor.increaseTextSize();
    // Point sizes stop at 36 above and 6 below. A step at the limit changes nothing in the font
    // but still marks the size as zoomed, whereas setFont() does not.
    QCOMPARE(editor.font().pointSize(), 36);
    QVERIFY(editor.isTextSizeZoomed());
    font.setPointSize(6);
    editor.setFont(font);
    editor.decreaseTextSize();
    QCOMPARE(editor.font().pointSize(), 6);
}

void tst_CodeEditMouse::lineCommandsRunByName()
{
    CodeEdit editor;
    editor.setText(QStringLiteral("alpha\nbeta\ngamma\ndelta\n"));
    editor.setCaretPosition({1, 2});
    // Each slot works on the lines and caret its predecessor left, and only the final text is
    // compared, so the order matters. invokeMethod() returns false for a name it cannot find, and
    // the message then gives that name.
    for (const char *slot : {"moveSelectedLineDown",
                             "transposeLines",
                             "duplicateLine",
                             "moveSelectedLineUp",
                             "textStart"})
        QVERIFY2(QMetaObject::invokeMethod(&editor, slot), slot);
    QCOMPARE(editor.text(), QStringLiteral("alpha\nbeta\ngamma\ngamma\ndelta\n"));
    // Two repeats join twice, making one line of both "gamma" lines and "delta". The command uses
    // the count up, which is why it reads 0 afterwards.
    editor.setRepeatCount(2);
    QVERIFY(QMetaObject::invokeMethod(&editor, "joinLines"));
    QCOMPARE(editor.repeatCount(), 0);
    QCOMPARE(editor.text(), QStringLiteral("alpha\nbeta\ngamma gamma delta\n"));
    QVERIFY(QMetaObject::invokeMethod(&editor, "cast", Q_ARG(QString, QStringLiteral("int"))));
    QCOMPARE(editor.wordOrCharAtCaret(), QStringLiteral("gamma"));
    // The text ends in a line break, so the list has an empty last entry.
    QCOMPARE(editor.getContents(), (QStringList{"alpha", "beta", "int gamma gamma delta", ""}));
    editor.setCaretPosition({0, 0});
    // Nothing is selected, so the tags go round the word at the caret.
    QVERIFY(QMetaObject::invokeMethod(&editor, "underline"));
    QCOMPARE(editor.lines().lineText(0), QStringLiteral("<u>alpha</u>"));

    // Tidy only for XML suffixes.
    QTemporaryDir dir;
    editor.setText(QStringLiteral("<a><b/></a>"));
    // Only the suffix counts here: the name is set on the editor and no such file is created.
    editor.setFileName(Path(dir.filePath(QStringLiteral("x.c"))));
    editor.tidyDocument();
    QCOMPARE(editor.text(), QStringLiteral("<a><b/></a>"));
    editor.setFileName(Path(dir.filePath(QStringLiteral("x.xml"))));
    editor.tidyDocument();
    QCOMPARE(editor.text(), QStringLiteral("<a>\n  <b/>\n</a>"));
    // A declaration names the encoding the editor saves in.
    editor.setText(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a><b/></a>"));
    // The index refers to the list that textCodecNames() returns for these same arguments, so it
    // is looked up there and not written as a number.
    editor.setTextCodecByIndex(CodeEdit::textCodecNames(false, false).indexOf("ISO-8859-15"));
    editor.tidyDocument();
    QCOMPARE(editor.text(),
             QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\n<a>\n  <b/>\n</a>"));
    // Nothing stays behind in a folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_CodeEditMouse)
#include "tst_codeeditmouse.moc"
