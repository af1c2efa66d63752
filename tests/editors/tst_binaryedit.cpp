// The hex editor widget: its columns and caret checked by their pixels, the mouse mapping,
// the wheel, typing through keys, loading and saving with their signals and warnings, and the
// find and go-to dialogs driving it.

#include "editors/binary/binaryedit.h"
#include "editors/binary/binaryeditfinddialog.h"
#include "editors/binary/binaryeditgotodialog.h"
#include "foundation/path.h"
#include "testregistry.h"
#include "widgetimage.h"
#include "widgets/spinbox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QValidator>
#include <QWheelEvent>

#include <memory>

#include <unistd.h>

// Each test writes its own file with write() and opens an editor on it, then checks the model, the
// pixels or the signals. Warnings go to recorders that init() installs, so a test can compare
// their text and no message box waits for an answer. The insert mode and the warning hooks are
// static, shared by all editors, which is why they are set again before each test.
class tst_BinaryEdit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void paintsTheColumnsSelectionAndCaret();
    void aNarrowEditorScrollsSideways_data();
    void aNarrowEditorScrollsSideways();
    void mouseMapping_data();
    void mouseMapping();
    void wheelMovesThreeRowsANotch();
    void typingThroughKeys();
    void readOnlyIgnoresTypedKeys();
    void loadingAnEmptyFileChangesNothing();
    void aFileOfFourGigabytes();
    void saveAndSaveAsSignals();
    void failedSaveWarns();
    void findDialogSearches_data();
    void findDialogSearches();
    void findDialogHexFieldTakesHexDigitsOnly();
    void dialogsActOnlyThroughTheirButtons();
    void gotoDialog();

private:
    QString write(const QString &name, const QByteArray &bytes);
    // Qt Test runs init() before each data row too, so each row gets a new folder, and the reset
    // deletes the previous one with its files.
    QScopedPointer<QTemporaryDir> m_dir;
};

namespace {

// The recorders are free functions without an object to write to, so the lists stand at file scope
// and init() has to empty them.
QStringList warnings;
QStringList inputWarnings;

void recordWarning(QWidget *, const QString &title, const QString &text)
{
    // Title and text are joined by a bar so that one comparison checks both.
    warnings << title + QLatin1Char('|') + text;
}

void recordInputWarning(QWidget *, const QString &text)
{
    inputWarnings << text;
}

// Each byte's value equals its offset, so the expected character of a cell follows from its place:
// row 4, column 1 is offset 0x41 and shows 'A'.
QByteArray sampleBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes;
}

} // namespace

void tst_BinaryEdit::init()
{
    m_dir.reset(new QTemporaryDir);
    warnings.clear();
    inputWarnings.clear();
    BinaryEdit::warn = recordWarning;
    BinaryEditFindDialog::warn = recordInputWarning;
    // Insert mode belongs to the class and not to an editor, so without this reset a test would
    // start in the mode that an earlier one left.
    BinaryEditModel::setInsertMode(false);
}

void tst_BinaryEdit::cleanup()
{
    // This also runs after a test that stopped at a failed check, as typingThroughKeys could with
    // insert mode switched on.
    BinaryEditModel::setInsertMode(false);
}

QString tst_BinaryEdit::write(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    // QVERIFY can't be used here because it returns without a value from a function that has to
    // give a path. A file that can't be written ends the whole run instead.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void tst_BinaryEdit::paintsTheColumnsSelectionAndCaret()
{
    BinaryEdit editor(
            nullptr, "binary", Qt::WindowFlags(), Path(write("paint.bin", sampleBytes())));
    editor.resize(800, 300);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.setFocus();
    // The selection starts at 0x21 and is extended to 0x25; the Shift+Right below takes the caret
    // on to 0x26. That is row 2, column 6, the cell examined further down.
    editor.model().setCaretOffset(0x21);
    editor.model().extendCaretTo(0x25);
    QTest::keyClick(&editor, Qt::Key_Right, Qt::ShiftModifier); // shows the caret
    const QImage image = grab(&editor);
    image.save(QDir::current().filePath(QStringLiteral("binaryedit.png")));

    // The areas below are computed from the editor's own character width and row height, so the
    // checks hold for whatever font is in use.
    const int cw = editor.characterWidth();
    const int row = editor.rowHeight();
    // QRect's bottom() and right() are the last pixels inside the area, so the loops include them
    // and visit exactly width times height pixels.
    auto count = [&](const QRect &area, auto &&test) {
        int found = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                found += test(image.pixelColor(x, y)) ? 1 : 0;
        }
        return found;
    };
    // Lightness runs from 0 to 255, and below 100 counts as a glyph's stroke. The checks ask for
    // only a few such pixels, since the shape of the digits depends on the font.
    const auto ink = [](const QColor &c) {
        return c.lightness() < 100;
    };
    const QColor midlight = editor.palette().color(QPalette::Midlight);
    // The address column is filled and has digits; the hex and text cells have ink.
    QCOMPARE(image.pixel(1, row / 2), midlight.rgb());
    QVERIFY(count(QRect(0, 0, 8 * cw + 15, row),
                  [&](const QColor &c) { return c.rgb() != midlight.rgb(); })
            > 5);
    QVERIFY(count(QRect(editor.hexX(1), row, 2 * cw, row), ink) > 3);  // 0x11
    QVERIFY(count(QRect(editor.textX(1), 4 * row, cw, row), ink) > 2); // 'A' at 0x41
    // Between two bytes of an unselected row nothing is painted.
    QCOMPARE(count(QRect(editor.hexX(1) + 2 * cw + 1, row, cw - 2, row),
                   [](const QColor &c) { return c.rgb() != qRgb(255, 255, 255); }),
             0);
    // The selection band covers the gaps between the selected bytes of row 2 (0x21..0x25).
    const QRect gap(editor.hexX(2) + 2 * cw + 1, 2 * row + 1, cw - 2, row - 2);
    // All pixels of the gap must have the band's colour, so the expected count is its full area.
    // The gap is one pixel short at the top and bottom to keep clear of the neighbouring rows.
    QCOMPARE(count(gap, [&](const QColor &c) { return c.rgb() == midlight.rgb(); }),
             gap.width() * gap.height());
    // The caret, on 0x26's high digit, is a filled cell; its character has an outline.
    QVERIFY(editor.model().caretOffset() == 0x26);
    const QRect caretCell(editor.hexX(6), 2 * row, cw, row);
    // The caret's fill is neither white nor as dark as ink. More than half of the cell must have
    // such a colour, which leaves room for the digit drawn over it.
    QVERIFY(count(caretCell,
                  [](const QColor &c) {
                      return c.rgb() != qRgb(255, 255, 255) && c.lightness() > 100;
                  })
            > cw * row / 2);
    const QColor mid = editor.palette().color(QPalette::Mid);
    QVERIFY(count(QRect(editor.textX(6), 2 * row, cw, row),
                  [&](const QColor &c) { return c.rgb() == mid.rgb(); })
            > 4);
    QCOMPARE(editor.statusText(), QStringLiteral("At 00000026"));
}

void tst_BinaryEdit::aNarrowEditorScrollsSideways_data()
{
    // The scroll bar has to appear both when the editor is narrow from the start and when a wide
    // one shrinks, since the two reach the layout by different ways.
    QTest::addColumn<bool>("createdNarrow");
    QTest::newRow("created narrow") << true;
    QTest::newRow("resized to narrow") << false;
}

void tst_BinaryEdit::aNarrowEditorScrollsSideways()
{
    // At 420 pixels a row does not fit: a horizontal scroll bar reaches the last hex byte and
    // the text column, and a place shown by another window gets its caret, scrolled into view.
    QFETCH(bool, createdNarrow);
    BinaryEdit editor(
            nullptr, "binary", Qt::WindowFlags(), Path(write("narrow.bin", sampleBytes())));
    editor.resize(createdNarrow ? 420 : 900, 300);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QScrollBar *bar = editor.horizontalScrollBar();
    // This reads as an implication: an editor created narrow must show the bar at once, and for
    // the wide one the check passes without saying anything.
    QVERIFY(!createdNarrow || bar->isVisible());
    if (!createdNarrow) {
        QVERIFY(!bar->isVisible());
        editor.resize(420, 300);
        QApplication::processEvents();
    }
    QVERIFY(bar->isVisible());
    QVERIFY(bar->maximum() > 0);
    // The vertical bar has to end above the horizontal one, so that the two don't overlap in the
    // corner.
    QVERIFY(editor.scrollBar()->geometry().bottom() < bar->geometry().top());
    QCOMPARE(bar->geometry().bottom(), editor.contentsRect().bottom());
    // Rows under the bar are not counted as shown.
    QCOMPARE(editor.model().visibleRows(), (300 - bar->height()) / editor.rowHeight());

    const int cw = editor.characterWidth();
    const int row = editor.rowHeight();
    const auto count = [&](const QImage &image, const QRect &area, auto &&test) {
        int found = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                found += test(image.pixelColor(x, y)) ? 1 : 0;
        }
        return found;
    };
    const auto ink = [](const QColor &c) {
        return c.lightness() < 100;
    };

    // The last byte of row 2: the caret stands on its high digit, in view.
    editor.setSelection(0x2F);
    // The vertical bar covers the right edge, so its width is taken off what counts as visible.
    const int visible = editor.width() - editor.scrollBar()->width();
    // hexX() gives a place in the unscrolled row, and the bar's value is how far the row has moved
    // left. Both digits, two characters wide, must lie within the view.
    const int caretX = editor.hexX(15) - bar->value();
    QVERIFY(caretX >= 0 && caretX + 2 * cw <= visible);
    QImage image = grab(&editor);
    image.save(QDir::current().filePath(QStringLiteral("binaryedit-narrow.png")));
    QVERIFY(count(image,
                  QRect(caretX, 2 * row, cw, row),
                  [](const QColor &c) {
                      return c.rgb() != qRgb(255, 255, 255) && c.lightness() > 100;
                  })
            > cw * row / 2);

    // Scrolled to the end, the text column's last character ('O' at 0x4F) is in view.
    bar->setValue(bar->maximum());
    // The earlier image shows the old scroll position, so a new one is needed after the bar has
    // moved.
    image = grab(&editor);
    const int textX = editor.textX(15) - bar->value();
    QVERIFY(textX + cw <= visible);
    QVERIFY(count(image, QRect(textX, 4 * row, cw, row), ink) > 2);
    // A click there hits that character.
    BinaryEdit::Hit hit;
    // The point is given as seen on the widget, so hitTest() has to add the scrolled distance
    // itself. Row 4, column 15 is 4 * 16 + 15 = 79, or 0x4F.
    QVERIFY(editor.hitTest(QPoint(textX + cw / 2, 4 * row + row / 2), &hit));
    QCOMPARE(hit.offset, qint64(0x4F));
    QVERIFY(hit.textColumn);

    // Smaller than a scroll bar: nothing breaks.
    editor.resize(10, 10);
    QApplication::processEvents();
    // Grabbing forces a paint at this tiny size. The image is not examined; the step is there to
    // run the layout and paint code with almost no room.
    grab(&editor);

    // Wide again: no bar, nothing scrolled.
    editor.resize(900, 300);
    QApplication::processEvents();
    QVERIFY(!bar->isVisible());
    QCOMPARE(bar->value(), 0);
    // With the horizontal bar gone the full height counts again, and the integer division leaves
    // out a row that is only partly shown.
    QCOMPARE(editor.model().visibleRows(), 300 / row);
}

void tst_BinaryEdit::mouseMapping_data()
{
    // A byte takes three characters in the hex column: byte n has its high digit at 3n, its low
    // digit at 3n + 1 and a blank at 3n + 2. Byte 15 thus starts at 45, and from 48 on the number
    // stands for text column 0 and up.
    QTest::addColumn<int>("column"); // in characters from the hex column's left edge
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("hit");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<bool>("text");
    QTest::addColumn<bool>("high");
    QTest::newRow("first digit") << 0 << 0 << true << qint64(0) << false << true;
    QTest::newRow("second digit") << 1 << 0 << true << qint64(0) << false << false;
    // The blank behind a byte belongs to its low digit: column 2 of row 1 is byte 0 of that row,
    // offset 16.
    QTest::newRow("blank after") << 2 << 1 << true << qint64(16) << false << false;
    QTest::newRow("last byte") << 45 << 2 << true << qint64(47) << false << true;
    QTest::newRow("text column") << 48 + 5 << 1 << true << qint64(21) << true << true;
    QTest::newRow("left of hex") << -2 << 0 << false << qint64(0) << false << true;
    // Column 47 is the blank behind byte 15. Unlike the blanks between bytes it hits nothing. For
    // the rows without a hit the last three values are not compared.
    QTest::newRow("between columns") << 47 << 0 << false << qint64(0) << false << true;
}

void tst_BinaryEdit::mouseMapping()
{
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(bool, hit);
    QFETCH(qint64, offset);
    QFETCH(bool, text);
    QFETCH(bool, high);
    BinaryEdit editor(
            nullptr, "binary", Qt::WindowFlags(), Path(write("mouse.bin", sampleBytes())));
    editor.resize(800, 300);
    const int cw = editor.characterWidth();
    // Half a character is added to land in the middle of the cell, away from the border between
    // two digits.
    int x = editor.hexX(0) + column * cw + cw / 2;
    if (column >= 48) // the text column starts 15 pixels further than the characters count
        x = editor.textX(column - 48) + cw / 2;
    const QPoint point(x, row * editor.rowHeight() + 2);
    BinaryEdit::Hit where;
    QCOMPARE(editor.hitTest(point, &where), hit);
    // No row of the table expects offset 5, so a click that misses is seen to leave the caret
    // alone and one that hits is seen to move it.
    editor.model().setCaretOffset(5);
    QTest::mouseClick(&editor, Qt::LeftButton, Qt::NoModifier, point);
    if (!hit) {
        QCOMPARE(editor.model().caretOffset(), qint64(5));
        return;
    }
    QCOMPARE(editor.model().caretOffset(), offset);
    QCOMPARE(editor.model().inTextColumn(), text);
    QCOMPARE(editor.model().onHighNibble(), high);
    // With Shift the anchor stays.
    QTest::mouseClick(&editor,
                      Qt::LeftButton,
                      Qt::ShiftModifier,
                      QPoint(editor.hexX(3) + 1, 3 * editor.rowHeight() + 2));
    // The click was on row 3, byte 3, so the caret goes to 3 * 16 + 3 = 51, while the anchor keeps
    // the offset of the first click.
    QCOMPARE(editor.model().caretOffset(), qint64(51));
    QCOMPARE(editor.model().anchorOffset(), offset);
}

void tst_BinaryEdit::wheelMovesThreeRowsANotch()
{
    BinaryEdit editor(nullptr,
                      "binary",
                      Qt::WindowFlags(),
                      Path(write("wheel.bin", QByteArray(16 * 100, 'w'))));
    editor.resize(800, 300);
    const QPoint at(100, 50);
    // Qt reports 120 units for a notch of an ordinary wheel, so -240 is two notches down: six
    // rows, or a top offset of 96. The scroll bar counts rows and shows 6.
    QWheelEvent down(at,
                     editor.mapToGlobal(at),
                     QPoint(),
                     QPoint(0, -240),
                     Qt::NoButton,
                     Qt::NoModifier,
                     Qt::NoScrollPhase,
                     false);
    QApplication::sendEvent(&editor, &down);
    QCOMPARE(editor.model().topOffset(), qint64(6 * 16));
    QCOMPARE(editor.scrollBar()->value(), 6);
    QWheelEvent up(at,
                   editor.mapToGlobal(at),
                   QPoint(),
                   QPoint(0, 120),
                   Qt::NoButton,
                   Qt::NoModifier,
                   Qt::NoScrollPhase,
                   false);
    QApplication::sendEvent(&editor, &up);
    // One notch back takes three of the six rows off. The caret is still at 0, as the wheel moves
    // the view alone.
    QCOMPARE(editor.model().topOffset(), qint64(3 * 16));
    QCOMPARE(editor.model().caretOffset(), qint64(0));
}

void tst_BinaryEdit::typingThroughKeys()
{
    // The bytes run 5a 11 22, then 3c 11 22 after the first two digits, 3c ab 11 22 once insert
    // mode adds a byte, and 3c ab 22 after Delete. The checks below follow these steps.
    const QString path = write("keys.bin", QByteArray("\x5a\x11\x22", 3));
    BinaryEdit editor(nullptr, "binary", Qt::WindowFlags(), Path(path));
    QSignalSpy finished(&editor, &BinaryEdit::finished);
    QTest::keyClicks(&editor, QStringLiteral("3c"));
    QCOMPARE(editor.model().source().byteAt(0), uchar(0x3c));
    QCOMPARE(editor.model().caretOffset(), qint64(1));
    // At least one signal per typed digit is expected; the lower bound allows for more.
    QVERIFY(finished.count() >= 2);
    QTest::keyClick(&editor, Qt::Key_Insert);
    QVERIFY(BinaryEditModel::insertMode());
    QTest::keyClicks(&editor, QStringLiteral("ab"));
    QCOMPARE(editor.model().source().size(), qint64(4));
    QCOMPARE(editor.model().source().byteAt(1), uchar(0xab));
    QTest::keyClick(&editor, Qt::Key_Delete);
    QCOMPARE(editor.model().source().size(), qint64(3));
    QTest::keyClick(&editor, Qt::Key_End, Qt::ControlModifier);
    // Ctrl+End goes to the last byte, offset 2 of three, and not behind it.
    QCOMPARE(editor.model().caretOffset(), qint64(2));
    QTest::keyClick(&editor, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
    // Shift makes Ctrl+Home extend the selection, so the anchor stays where Ctrl+End had put the
    // caret.
    QCOMPARE(editor.model().anchorOffset(), qint64(2));
    QVERIFY(editor.isModified());
    QVERIFY(editor.save());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("\x3c\xab\x22", 3));
    QVERIFY(!editor.isModified());
}

void tst_BinaryEdit::readOnlyIgnoresTypedKeys()
{
    BinaryEdit editor(nullptr, "binary", Qt::WindowFlags(), Path(write("ro.bin", "abc")));
    editor.toggleReadOnly();
    QVERIFY(editor.isReadOnly());
    // The event is made by hand because its accepted flag is checked afterwards. Qt creates events
    // as accepted, so the editor has to ignore this one actively.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    QApplication::sendEvent(&editor, &key);
    QVERIFY(!key.isAccepted());
    QTest::keyClick(&editor, Qt::Key_Delete);
    QCOMPARE(editor.model().source().byteAt(0), uchar('a'));
    QVERIFY(!editor.isModified());
}

void tst_BinaryEdit::loadingAnEmptyFileChangesNothing()
{
    const QString first = write("first.bin", "first");
    BinaryEdit editor(nullptr, "binary", Qt::WindowFlags(), Path(first));
    // The caret is moved off 0 because a successful load sets it to 0; its staying at 3 shows that
    // the refused loads left the model alone.
    editor.model().setCaretOffset(3);
    // The spy is attached after the constructor has loaded the first file, so it counts only the
    // loads made below.
    QSignalSpy finished(&editor, &BinaryEdit::finished);
    QVERIFY(!editor.loadFile(Path(write("empty.bin", QByteArray()))));
    QVERIFY(!editor.loadFile(Path(m_dir->filePath("missing.bin"))));
    QVERIFY(!editor.loadFile(Path("/dev/zero")));
    QCOMPARE(editor.fileName(), Path(first));
    QCOMPARE(editor.windowTitle(), QStringLiteral("first.bin"));
    QCOMPARE(editor.model().caretOffset(), qint64(3));
    QCOMPARE(finished.count(), 0);
    QVERIFY(editor.loadFile(Path(write("second.bin", "second"))));
    QCOMPARE(editor.windowTitle(), QStringLiteral("second.bin"));
    QCOMPARE(editor.model().caretOffset(), qint64(0));
    QCOMPARE(finished.count(), 1);
    QVERIFY(editor.fileTime.isValid());
}

// Sparse, so that it costs no disk: shown at its end, a byte typed there and saved.
void tst_BinaryEdit::aFileOfFourGigabytes()
{
    const QString path = m_dir->filePath(QStringLiteral("huge.bin"));
    // The size is 0x100000000, one more than 32 bits can hold, so the last byte is at FFFFFFFF.
    const qint64 size = qint64(4) << 30;
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Growing a new file writes no data and leaves one hole. Searching that for data fails, so
        // an offset of 0 or more below means that the file system treats the whole file as data.
        if (!file.resize(size))
            QSKIP("the file system takes no file of this size");
        // Where holes are not known, saving would copy all four gigabytes.
        if (::lseek(file.handle(), 0, SEEK_DATA) >= 0)
            QSKIP("the file system keeps no holes");
    }
    BinaryEdit editor(nullptr, "binary", Qt::WindowFlags(), Path(path));
    editor.resize(800, 300);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QCOMPARE(editor.model().source().size(), size);
    QTest::keyClick(&editor, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(editor.model().caretOffset(), size - 1);
    // The bar counts rows: 4294967296 / 16 = 268435456 fits an int, which the byte offset would
    // not.
    QCOMPARE(editor.scrollBar()->maximum(), int(size / 16));
    QCOMPARE(qint64(editor.scrollBar()->value()) * 16, editor.model().topOffset());
    QTest::keyClick(&editor, Qt::Key_Home);
    // Home went to the row's start at FFFFFFF0. Four digits make the two bytes 41 and 42, which
    // leaves the caret at FFFFFFF2.
    QTest::keyClicks(&editor, QStringLiteral("4142"));
    QCOMPARE(editor.statusText(), QStringLiteral("At FFFFFFF2"));
    const QImage image = grab(&editor);
    QVERIFY(!image.isNull());
    QVERIFY(editor.save());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.seek(size - 16));
    // The third byte is still the zero of the hole. The explicit length keeps it in the expected
    // value, which would otherwise end at the zero.
    QCOMPARE(file.read(3), QByteArray("AB\0", 3));
    QCOMPARE(file.size(), size);
}

void tst_BinaryEdit::saveAndSaveAsSignals()
{
    BinaryEdit editor(nullptr, "binary", Qt::WindowFlags(), Path(write("signals.bin", "abc")));
    QSignalSpy finished(&editor, &BinaryEdit::finished);
    QSignalSpy saved(&editor, &BinaryEdit::saved);
    QSignalSpy renamed(&editor, &BinaryEdit::renamed);
    editor.model().setCaretOffset(1);
    // Typing straight into the model raises no signal of the widget, so the single finished()
    // counted below comes from save().
    editor.model().typeCharacter('f');
    QVERIFY(editor.save());
    QCOMPARE(finished.count(), 1);
    // A plain save() announces itself through finished() alone; saved() and renamed() come with
    // saveAs(), as the counts further down show.
    QCOMPARE(saved.count(), 0);
    QCOMPARE(renamed.count(), 0);
    QVERIFY(!editor.model().canUndo());
    const QString other = m_dir->filePath("other.bin");
    QVERIFY(editor.saveAs(Path(other)));
    QCOMPARE(finished.count(), 2);
    QCOMPARE(saved.count(), 1);
    QCOMPARE(renamed.count(), 1);
    QCOMPARE(editor.fileName(), Path(other));
    QVERIFY(warnings.isEmpty());
}

void tst_BinaryEdit::failedSaveWarns()
{
    // With an empty path there is no file to save to, so save() must fail and its warning points
    // to Save As.
    BinaryEdit editor(nullptr, "binary", Qt::WindowFlags(), Path());
    editor.setData("xyz");
    QVERIFY(editor.isModified());
    QVERIFY(!editor.save());
    QCOMPARE(warnings,
             QStringList{QStringLiteral("Save Warning|Can not save file!\nTry Save As.")});
    // A folder can't be opened for writing even by root, so this failure doesn't depend on the
    // user who runs the tests.
    QVERIFY(QDir(m_dir->path()).mkdir("folder"));
    QVERIFY(!editor.saveAs(Path(m_dir->filePath("folder"))));
    QCOMPARE(warnings.last(), QStringLiteral("Save Warning|Can not save file!"));
    QVERIFY(editor.isModified());
}

void tst_BinaryEdit::findDialogSearches_data()
{
    // A found value of 0 means that the caret has not moved from the start, either because nothing
    // matched or because the input was refused. The last column is the text that must remain in
    // the field.
    QTest::addColumn<bool>("hex");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("found");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("left");
    // The data: 00 07 41 42 de ad be ef 41 ...
    QTest::newRow("hex bytes with blanks") << true << "de ad be ef" << qint64(4) << ""
                                           << "de ad be ef";
    // A single digit is taken as a whole byte: 7 finds 07 at offset 1, the same as typing 07.
    QTest::newRow("one digit") << true << "7" << qint64(1) << ""
                               << "7";
    QTest::newRow("two digits") << true << "07" << qint64(1) << ""
                                << "07";
    QTest::newRow("odd length") << true << "123" << qint64(0)
                                << "Please enter an even length argument."
                                << "123";
    // Blanks are dropped before the digits are counted, so 12 3 is three digits and is refused,
    // while the field keeps the text as typed.
    QTest::newRow("odd once blanks go")
            << true << "12 3" << qint64(0) << "Please enter an even length argument."
            << "12 3";
    // Blanks alone leave nothing to search for, which gives no warning.
    QTest::newRow("empty") << true << "  " << qint64(0) << ""
                           << "  ";
    QTest::newRow("text one character") << false << "A" << qint64(2) << ""
                                        << "A";
    QTest::newRow("text two characters") << false << "AB" << qint64(2) << ""
                                         << "AB";
    QTest::newRow("text absent") << false << "zz" << qint64(0) << ""
                                 << "zz";
}

void tst_BinaryEdit::findDialogSearches()
{
    QFETCH(bool, hex);
    QFETCH(QString, typed);
    QFETCH(qint64, found);
    QFETCH(QString, warning);
    QFETCH(QString, left);
    // The length is given because the data starts with a zero byte, at which a plain string would
    // already end.
    const QByteArray data("\x00\x07\x41\x42\xde\xad\xbe\xef\x41", 9);
    BinaryEdit editor(nullptr, "binary", Qt::WindowFlags(), Path(write("find.bin", data)));
    BinaryEditFindDialog dialog(&editor);
    if (!hex) {
        dialog.textRadio()->click();
        QCOMPARE(dialog.valueLabel()->text(), QStringLiteral("&Value :   "));
    }
    // The field's validator would refuse blanks as typed keys; the text is set directly.
    dialog.valueEdit()->setText(typed);
    dialog.findNext();
    QCOMPARE(editor.model().caretOffset(), found);
    QCOMPARE(inputWarnings, warning.isEmpty() ? QStringList() : QStringList{warning});
    QCOMPARE(dialog.valueEdit()->text(), left);
}

void tst_BinaryEdit::findDialogHexFieldTakesHexDigitsOnly()
{
    BinaryEdit editor(nullptr, "binary", Qt::WindowFlags(), Path(write("hex.bin", "abc")));
    BinaryEditFindDialog dialog(&editor);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    grab(&dialog).save(QDir::current().filePath(QStringLiteral("binaryeditfind.png")));
    QCOMPARE(dialog.valueLabel()->text(), QStringLiteral("&Value : 0x"));
    // The validator refuses the g as it is typed, and the digits on both sides of it still arrive.
    QTest::keyClicks(dialog.valueEdit(), QStringLiteral("1g2"));
    QCOMPARE(dialog.valueEdit()->text(), QStringLiteral("12"));
    dialog.textRadio()->click();
    // Switching the kind empties the field in both directions, so text such as 1g2 can't stay
    // behind in a field that takes hex digits.
    QVERIFY(dialog.valueEdit()->text().isEmpty());
    QTest::keyClicks(dialog.valueEdit(), QStringLiteral("1g2"));
    QCOMPARE(dialog.valueEdit()->text(), QStringLiteral("1g2"));
    dialog.hexRadio()->click();
    QVERIFY(dialog.valueEdit()->text().isEmpty());
    QVERIFY(dialog.valueEdit()->validator());
}

void tst_BinaryEdit::dialogsActOnlyThroughTheirButtons()
{
    BinaryEdit editor(nullptr,
                      "binary",
                      Qt::WindowFlags(),
                      Path(write("keys.bin", QByteArray(16 * 50, 'k') + "needle")));
    // This editor is never shown, so the test sets the number of rows itself.
    editor.model().setVisibleRows(5);
    {
        BinaryEditFindDialog dialog(&editor);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // These digits spell nee, the start of the word at offset 800. If Return or Enter set off
        // the search, the caret would leave 0.
        dialog.valueEdit()->setText(QStringLiteral("6e6565"));
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
            QTest::keyClick(dialog.valueEdit(), key);
        QCOMPARE(editor.model().caretOffset(), qint64(0));
        QVERIFY(dialog.isVisible());
    }
    // The file has 806 bytes, so the last offset is 805, and the six bytes behind the 50 full rows
    // make a 51st line.
    BinaryEditGotoDialog dialog(&editor, "popup", 16 * 50 + 5, 51);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.spinBox()->setValue(0x123);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(dialog.spinBox(), key);
    QCOMPARE(editor.model().caretOffset(), qint64(0));
    // Return or Enter must not close the dialog either, which a default button could do.
    QVERIFY(dialog.isVisible());
}

void tst_BinaryEdit::gotoDialog()
{
    BinaryEdit editor(nullptr,
                      "binary",
                      Qt::WindowFlags(),
                      Path(write("goto.bin", QByteArray(16 * 50, 'g'))));
    editor.model().setVisibleRows(5);
    // The 800 bytes end at offset 799 and fill exactly 50 lines; these two numbers become the
    // limits of the field in its two modes.
    BinaryEditGotoDialog dialog(&editor, "popup", 16 * 50 - 1, 50);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    grab(&dialog).save(QDir::current().filePath(QStringLiteral("binaryeditgoto.png")));
    QCOMPARE(dialog.spinBox()->maximum(), 16 * 50 - 1);
    QCOMPARE(dialog.spinBox()->prefix(), QStringLiteral("0x"));
    dialog.spinBox()->setValue(0x123);
    dialog.gotoValue();
    QCOMPARE(editor.model().caretOffset(), qint64(0x123));
    // Offset 0x123 is in row 18, outside the five rows first shown, so the view has to scroll to
    // bring the caret in.
    QVERIFY(editor.model().topOffset() > 0);

    dialog.lineRadio()->click();
    // Lines count from one, unlike offsets, and changing the mode sets the value back to 1 instead
    // of converting the offset.
    QCOMPARE(dialog.spinBox()->minimum(), 1);
    QCOMPARE(dialog.spinBox()->maximum(), 50);
    QCOMPARE(dialog.spinBox()->value(), 1);
    QVERIFY(dialog.spinBox()->prefix().isEmpty());
    dialog.gotoValue(); // line 1: the top row; the caret stays
    QCOMPARE(editor.model().topOffset(), qint64(0));
    QCOMPARE(editor.model().caretOffset(), qint64(0x123));
    dialog.spinBox()->setValue(40);
    dialog.gotoValue();
    QCOMPARE(editor.model().topOffset(), qint64(39 * 16));
    QCOMPARE(editor.scrollBar()->value(), 39);
}

QTEST_MAIN(tst_BinaryEdit)
#include "tst_binaryedit.moc"
