// The code editor painted offscreen in a fixed font and probed by its pixels: every built-in
// colour scheme on a C source, characters kept on their cells whatever their style, the
// margin's numbers and marks, the caret on every row of a block selection, column guides; the
// hit test positionAt; and the line marks that the build log and the code model's skipped
// ranges give.

#include "codemodel/codemodel.h"
#include "editcore/builtinhighlighters.h"
#include "editcore/codeeditlinelist.h"
#include "editcore/codeeditmodel.h"
#include "editcore/editorcolorscheme.h"
#include "editcore/syntaxhighlighter.h"
#include "editors/codeedit.h"
#include "editors/editormainwindow.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "monospacefont.h"
#include "output/bookmark.h"
#include "output/buildlog.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "testregistry.h"
#include "widgetimage.h"

#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPoint>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QVector>

#include <algorithm>
#include <functional>
#include <memory>

// Qt Test runs init and cleanup around each test and around each row of a test that has a _data
// slot, so each row starts with fresh options. A painting test mostly sets its options and scheme
// first, then calls shownEditor, grabs the widget into an image and looks at pixels. Their places
// come from the editor's own measures: row times lineHeight down, textLeft plus column times
// charWidth across. A change to those measures moves the probes with it.
class tst_CodeEditPaint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void eachSchemePaintsACSource_data();
    void eachSchemePaintsACSource();
    void charactersStayOnTheirCells();
    void underscoresStayInsideTheirRow();
    void aVeryLongLinePaintsItsCellsFarRight();
    void positionAt_data();
    void positionAt();
    void aProportionalFontIsHitByHalves();
    void theMarginNumbersAndMarks();
    void withoutTheMarginMarkedLinesAreFilled();
    void aSelectionBandsEveryCellItCovers_data();
    void aSelectionBandsEveryCellItCovers();
    void aBlockSelectionShowsACaretOnEachRow();
    void columnGuidesAreDrawnAtTheirColumns();
    void skippedRangesMoveWithTheLines();
    void skippedLinesAreDimmed();
    void buildMarksComeFromThisFileOnly();
    void matchingDelimitersAreMarked_data();
    void matchingDelimitersAreMarked();

private:
    // Reads through m_settings, so it works only between init and cleanup; after cleanup the
    // pointer is null.
    EnvironmentPropertyValue *option(int position) const { return m_settings->option(position); }
    // Makes a scheme the colour-scheme option, which the editors' settings pass reads.
    void useScheme(const EditorColorScheme &scheme)
    {
        option(EnvironmentOption::EditorColorScheme)
                ->setStringList(EditorColorScheme::colorSchemeToSetting(scheme));
    }
    // An editor showing a C text, exposed and painted.
    std::unique_ptr<CodeEdit> shownEditor(const QString &text, const QSize &size = {640, 320});

    // Declared before m_settings so that the folder is destroyed after the settings whose files
    // are placed in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<EnvironmentSettings> m_settings;
};

namespace {

// The tests use fixed places in this text: row 0 is the comment, row 1 the directive, rows 2 and 5
// are empty, and row 3 has "static" in columns 0 to 5 and "64" in columns 22 and 23. Row 1 is 19
// characters long, which the selection test counts on. A changed line here means new numbers
// there.
const char *const paintedSource = "/* Ring buffer of received bytes. */\n"
                                  "#include <stdint.h>\n"
                                  "\n"
                                  "static uint8_t buffer[64];\n"
                                  "static unsigned head, tail;\n"
                                  "\n"
                                  "int ring_put(uint8_t byte)\n"
                                  "{\n"
                                  "\tunsigned next = (head + 1) % sizeof buffer;\n"
                                  "\tif (next == tail)\n"
                                  "\t\treturn -1; /* full */\n"
                                  "\tbuffer[head] = byte;\n"
                                  "\thead = next;\n"
                                  "\treturn 0;\n"
                                  "}\n";

// Counts the pixels of an area that pass a test.
int countPixels(const QImage &image, const QRect &area, const std::function<bool(QColor)> &test)
{
    // The area is clipped to the image first, so a rectangle partly outside counts only its
    // visible pixels, and one wholly outside gives 0 instead of reading invalid coordinates.
    int found = 0;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            found += test(image.pixelColor(x, y)) ? 1 : 0;
    }
    return found;
}

// The sum of the three channel differences, from 0 for equal colours to 765 for black against
// white; alpha is ignored. (255, 0, 0) against (250, 10, 5) gives 5 + 10 + 5 = 20, which still
// passes the "below 24" test used for text ink.
int colourDistance(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green())
           + std::abs(a.blue() - b.blue());
}

// Text with "@" where the caret goes; the "@" itself is taken out.
QString withoutCaretMark(const QString &text, CodeBufferPosition &caret)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int line = 0; line < lines.size(); ++line) {
        const int column = lines.at(line).indexOf(QLatin1Char('@'));
        if (column >= 0)
            caret = {line, column};
    }
    return QString(text).remove(QLatin1Char('@'));
}

// The cells of columns [first, last) on a row of the editor.
QRect cellRect(const CodeEdit &editor, int row, int first, int last)
{
    // Rows and columns are counted from the top left of what shows, with no allowance for
    // scrolling. They equal lines and columns of the text only while the editor is at its first
    // line and left column 0.
    return QRect(editor.textLeft() + first * editor.charWidth(),
                 row * editor.lineHeight(),
                 (last - first) * editor.charWidth(),
                 editor.lineHeight());
}

// Stands in for a code model whose answer is ready at once: the request itself fills the list that
// the editor handed over. The tests set answer beforehand, in 1-based line numbers, and then call
// refreshSkippedRanges twice, as the first call returns false and the second true.
class RangesCodeModel : public CodeModel
{
public:
    CodeModelLineRanges answer;
    std::weak_ptr<CodeModelLineRanges> ranges;

    void requestSkippedRanges(const CodeModelUnsavedFiles &,
                              const QStringList &,
                              const QString &,
                              int,
                              const std::shared_ptr<CodeModelLineRanges> &skippedRanges,
                              const std::shared_ptr<CodeModelNamedLines> &,
                              const std::shared_ptr<CodeModelNamedLines> &) override
    {
        // Only a weak reference is kept, so the list's lifetime stays with the caller. The lock
        // also covers a null pointer being passed, in which case nothing is written.
        ranges = skippedRanges;
        if (auto list = ranges.lock())
            *list = answer;
    }
    bool skippedRangesArrived() override { return true; }
};

// A main window that hands out a build log owned by the test. The pointer is null until the test
// sets it, and the log has to outlive this object's use.
class LogMainWindow : public NullEditorMainWindow
{
public:
    BuildLog *log = nullptr;
    BuildLog *buildLog() const override { return log; }
};

} // namespace

void tst_CodeEditPaint::initTestCase()
{
    // Needed once, before the first editor, because shownEditor asks for the highlighter by the
    // language name "C".
    registerBuiltInHighlighters();
}

void tst_CodeEditPaint::init()
{
    // Assigning a new folder deletes the one of the previous test; its settings are already gone
    // by then, since cleanup resets them first.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_settings = std::make_unique<EnvironmentSettings>(Path(m_dir->filePath("environment.xml")),
                                                       Path(m_dir->filePath("windows.xml")));
    // The editors reach their options through this global pointer, while m_settings keeps the
    // ownership. The table has to be made before the option calls that follow, as they look up
    // entries in it.
    environmentSettings = m_settings.get();
    m_settings->makeOptionTable();
    option(EnvironmentOption::EditorFont)->setValue(monospaceFont().toString());
    // A block caret fills a whole cell, which lets the tests check the caret's place and width by
    // the colour of single pixels.
    option(EnvironmentOption::EditorInsertCaretStyle)->setValue(QStringLiteral("Block"));
}

void tst_CodeEditPaint::cleanup()
{
    m_settings.reset();
    // This state and the current scheme outlive a single editor and the settings object, so
    // without these two resets the colours or fonts of one test could show up in the next.
    CodeEdit::resetSharedState();
    EditorColorScheme::current() = EditorColorScheme::builtInColorSchemes().first();
}

// Gives null when the window isn't exposed in time, so each caller has to verify the result before
// using it. QVERIFY can't be used in here, because on failure it returns without a value. The tab
// size of 4 is part of what the tests expect: positionAt's rows count a leading tab as four cells.
std::unique_ptr<CodeEdit> tst_CodeEditPaint::shownEditor(const QString &text, const QSize &size)
{
    auto editor = std::make_unique<CodeEdit>();
    editor->setTabSize(4);
    editor->setSyntaxHighlighter(CodeEdit::highlighterFor(QStringLiteral("C")));
    editor->setText(text);
    editor->resize(size);
    editor->show();
    if (!QTest::qWaitForWindowExposed(editor.get()))
        return nullptr;
    // The caret shows while the editor has the focus.
    QApplication::setActiveWindow(editor.get());
    editor->setFocus();
    return editor;
}

void tst_CodeEditPaint::eachSchemePaintsACSource_data()
{
    QTest::addColumn<int>("index");
    // The row carries only the index, and the test fetches the scheme from the same list again, so
    // both sides depend on the list keeping its order.
    const QList<EditorColorScheme> schemes = EditorColorScheme::builtInColorSchemes();
    for (int i = 0; i < schemes.size(); ++i)
        QTest::newRow(qPrintable(schemes.at(i).name)) << i;
}

void tst_CodeEditPaint::eachSchemePaintsACSource()
{
    QFETCH(int, index);
    const EditorColorScheme scheme = EditorColorScheme::builtInColorSchemes().at(index);
    useScheme(scheme);
    const auto editor = shownEditor(QString::fromLatin1(paintedSource));
    QVERIFY(editor);
    // Shows that the scheme survived the way through its setting: it was written as a string list
    // by useScheme and read back when the editor took its options.
    QCOMPARE(EditorColorScheme::current(), scheme);
    // Row 2 is empty, so neither the current-line colour nor the block caret is mixed with glyph
    // ink at the probed pixels.
    editor->setCaretPosition({2, 0});
    const QImage image = grab(editor.get());
    image.save(QDir::current().filePath(QStringLiteral("codeedit-scheme-%1.png").arg(index + 1)));

    // A role without a valid colour means "automatic", and the palette's colour is expected in its
    // place. The caller names the palette role, since it differs between backgrounds and text.
    const auto colourOf = [&](int role, QPalette::ColorRole automatic) {
        const QColor colour = scheme.roles[size_t(role)].foreground;
        return colour.isValid() ? colour : editor->palette().color(automatic);
    };
    // The text area's background right of the text, on a row without the caret.
    const QColor background = colourOf(EditorColorScheme::Background, QPalette::Base);
    QCOMPARE(image.pixelColor(editor->width() - 30, 5 * editor->lineHeight() + 2), background);
    // The caret's row: the current-line colour (the highlight option is on by default) with
    // the block caret over its first cell.
    const QColor currentLine = scheme.roles[EditorColorScheme::CurrentLine].foreground;
    if (currentLine.isValid())
        QCOMPARE(image.pixelColor(editor->width() - 30, 2 * editor->lineHeight() + 2), currentLine);
    const QColor blockCaret = colourOf(EditorColorScheme::BlockCaret, QPalette::Text);
    QCOMPARE(image.pixelColor(editor->textLeft() + 1, 2 * editor->lineHeight() + 2), blockCaret);

    // Each kind of text shows in its role's colour: the comment, the directive and the
    // keyword "static" on their rows, and the number 64.
    const auto inkOf = [&](int role, const QRect &area) {
        // Antialiased edges are blends of ink and background, so a small distance is accepted
        // instead of equality. The minimum counts are low because thin strokes leave few pixels of
        // nearly pure ink.
        const QColor ink = colourOf(role, QPalette::Text);
        return countPixels(image, area, [&](QColor c) { return colourDistance(c, ink) < 24; });
    };
    // Columns 3 to 9 hold "Ring bu", past the comment's opening, and on the next row columns 1 to
    // 7 hold "include" without the "#". The number gets a lower minimum as it has only two digits.
    QVERIFY(inkOf(2, cellRect(*editor, 0, 3, 10)) > 10);
    QVERIFY(inkOf(6, cellRect(*editor, 1, 1, 8)) > 10);
    QVERIFY(inkOf(3, cellRect(*editor, 3, 0, 6)) > 10);
    QVERIFY(inkOf(8, cellRect(*editor, 3, 22, 24)) > 4);
}

void tst_CodeEditPaint::charactersStayOnTheirCells()
{
    // Operators in a bold italic red, identifiers in plain blue: one line alternates them
    // every character. Every red pixel must lie in an operator's cell (give or take a pixel of
    // slant), so no run drifts from the grid that the selection and the caret use.
    EditorColorScheme scheme = EditorColorScheme::builtInColorSchemes().first();
    // Bold and italic are the styles most likely to change a glyph's advance or lean over its
    // cell, so a drift would show here first. The pure colours of text and selection can be told
    // apart by simple channel limits.
    scheme.roles[4] = {EditorColorRole::Bold | EditorColorRole::Italic, QColor(255, 0, 0), {}};
    scheme.roles[7] = {0, QColor(0, 0, 255), {}};
    scheme.roles[EditorColorScheme::Selection].foreground = QColor(0, 255, 0);
    useScheme(scheme);
    QString line;
    for (int i = 0; i < 30; ++i)
        line += QStringLiteral("w+");
    const auto editor = shownEditor(line + QStringLiteral("\n\n"), {900, 200});
    QVERIFY(editor);
    editor->setSelection({{0, 0}, {0, 60}});
    // Takes the caret off row 0, so that its block doesn't cover a cell there. The selection has
    // to remain through this call, as the band is checked further down.
    editor->setCaretPosition({1, 0});
    QImage image = grab(editor.get());
    image.save(QDir::current().filePath(QStringLiteral("codeedit-cells.png")));

    const int left = editor->textLeft();
    const int cell = editor->charWidth();
    const int height = editor->lineHeight();
    int red = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = left; x < left + 62 * cell; ++x) {
            const QColor c = image.pixelColor(x, y);
            // Keeps only strongly red pixels. The green band and the blue identifiers fail the
            // first limit, and so do most blends at the edges of the operators.
            if (c.red() < 200 || c.green() > 120 || c.blue() > 120)
                continue;
            ++red;
            const int column = (x - left) / cell;
            const int within = (x - left) % cell;
            // The text is "w+" repeated, so operators have odd columns. In an even column only the
            // first and last pixel may be red: with cells 8 pixels wide, red at offset 20 is
            // column 2, pixel 4, and fails, while offset 16 is column 2, pixel 0, and passes.
            const bool inOperator = column % 2 == 1 || (within == 0 && column % 2 == 0)
                                    || (within == cell - 1 && column % 2 == 0);
            QVERIFY2(inOperator,
                     qPrintable(QStringLiteral("red at x %1, column %2").arg(x).arg(column)));
        }
    }
    // Guards against an empty pass: if no operator were drawn in red, the loop above would find
    // nothing to object to. With 30 operators this asks for more than four red pixels each on
    // average.
    QVERIFY(red > 30 * 4);

    // The selection band ends at the cell after the last character, exactly.
    const int end = left + 60 * cell;
    const QColor band(0, 255, 0);
    // Near the bottom of the row the last character, a "+", has no ink, so the band's colour can
    // be compared exactly.
    const int y = height - 2;
    QCOMPARE(image.pixelColor(end - 1, y), band);
    QVERIFY(image.pixelColor(end + 1, y) != band);

    // The block caret covers exactly the cell of its column, here after the last character.
    editor->deselect();
    // Column 60 is just past the 60 characters, where no glyph covers the caret. The probes are
    // the first and last pixel of its cell, the pixel before it, and one slightly beyond it.
    editor->setCaretPosition({0, 60});
    image = grab(editor.get());
    const QColor caret = scheme.roles[EditorColorScheme::BlockCaret].foreground;
    QCOMPARE(image.pixelColor(end, height / 2), caret);
    QCOMPARE(image.pixelColor(end + cell - 1, height / 2), caret);
    QVERIFY(image.pixelColor(end + cell + 1, height / 2) != caret);
    QVERIFY(image.pixelColor(end - 1, height / 2) != caret);
}

void tst_CodeEditPaint::underscoresStayInsideTheirRow()
{
    // Debian's default monospace font has a negative leading: its line spacing is a pixel
    // below its ascent and descent, and its underscore sits on the lowest of those pixels.
    QFont font(QStringLiteral("DejaVu Sans Mono"), 10);
    // QFontInfo describes the font that was really found, so a different family means a
    // substitute, whose metrics wouldn't show the case tested here.
    if (QFontInfo(font).family() != font.family())
        QSKIP("DejaVu Sans Mono is not installed");
    option(EnvironmentOption::EditorFont)->setValue(font.toString());
    EditorColorScheme scheme = EditorColorScheme::builtInColorSchemes().first();
    scheme.roles[7] = {0, QColor(0, 0, 255), {}};
    useScheme(scheme);
    const auto editor = shownEditor(QStringLiteral("a_b\nxyz\n\n"));
    QVERIFY(editor);
    editor->setCaretPosition({2, 0});
    const QFontMetrics metrics(editor->font());
    QVERIFY(editor->lineHeight() >= metrics.ascent() + metrics.descent());

    // The underscore's ink lies inside its own row, not under the next row's background.
    const QImage image = grab(editor.get());
    // Rows are painted with backgrounds of their own, so if lineHeight were smaller than ascent
    // plus descent, row 1 could paint over the underscore's pixels. Cell 1 of row 0 holds nothing
    // but the underscore, so blue found there is its ink.
    const int blue = countPixels(image, cellRect(*editor, 0, 1, 2), [](QColor c) {
        return c.blue() > 150 && c.red() < 150 && c.green() < 150;
    });
    QVERIFY(blue > 0);
}

void tst_CodeEditPaint::aVeryLongLinePaintsItsCellsFarRight()
{
    // Half a million characters on one line, scrolled far to the right: only the cells that
    // show are drawn, and they are drawn where they belong, operators in their own cells.
    EditorColorScheme scheme = EditorColorScheme::builtInColorSchemes().first();
    scheme.roles[4] = {0, QColor(255, 0, 0), {}};
    scheme.roles[7] = {0, QColor(0, 0, 255), {}};
    useScheme(scheme);
    QString line;
    line.reserve(500000);
    for (int i = 0; i < 250000; ++i)
        line += QStringLiteral("w+");
    const auto editor = shownEditor(line + QStringLiteral("\n\n"), {900, 200});
    QVERIFY(editor);
    editor->setCaretPosition({1, 0});
    // An odd left column puts an operator in the first cell that shows.
    editor->setLeftColumn(400001);
    const QImage image = grab(editor.get());
    const int left = editor->textLeft();
    const int cell = editor->charWidth();
    int red = 0;
    int blue = 0;
    for (int y = 0; y < editor->lineHeight(); ++y) {
        for (int x = left; x < image.width() - 2 * cell; ++x) {
            const QColor c = image.pixelColor(x, y);
            const int column = (x - left) / cell;
            const int within = (x - left) % cell;
            if (c.blue() > 150 && c.red() < 120 && c.green() < 120)
                ++blue;
            if (c.red() < 200 || c.green() > 120 || c.blue() > 120)
                continue;
            ++red;
            // The parity is the reverse of the unscrolled test. Column 0 on screen is column
            // 400001 of the text, which is odd and thus a "+", so operators now have even screen
            // columns.
            const bool inOperator = column % 2 == 0 || within == 0 || within == cell - 1;
            QVERIFY2(inOperator,
                     qPrintable(QStringLiteral("red at x %1, column %2").arg(x).arg(column)));
        }
    }
    // Asks for more than one pixel of each colour per cell scanned. As operators and identifiers
    // each fill half the cells, that is more than two pixels per character on average, which fails
    // if the far part of the line stays blank.
    const int shown = (image.width() - 2 * cell - left) / cell;
    QVERIFY2(red > shown, qPrintable(QString::number(red)));
    QVERIFY2(blue > shown, qPrintable(QString::number(blue)));
}

void tst_CodeEditPaint::positionAt_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("cellsIn");
    QTest::addColumn<int>("pixelsIn");
    QTest::addColumn<QPoint>("expected");

    // Rows 0 to 2 hold "int a;", "\tb = 1;" and "x"; a point in a cell's right half gives the
    // column after it. The answer is (column, line).
    QTest::newRow("left half of a character") << 0 << 2 << 1 << QPoint(2, 0);
    // Three cells in and two pixels back is still inside the character of column 2, but in its
    // right half, so the answer is 3.
    QTest::newRow("right half of a character") << 0 << 3 << -2 << QPoint(3, 0);
    QTest::newRow("the text's left edge") << 0 << 0 << 0 << QPoint(0, 0);
    QTest::newRow("the first half cell of a tab") << 1 << 0 << 2 << QPoint(0, 1);
    // The tab covers cells 0 to 3 and counts as one character, so its halves meet at cell 2; from
    // there on the answer is the column after the tab.
    QTest::newRow("further into a tab's cells") << 1 << 2 << 0 << QPoint(1, 1);
    QTest::newRow("after a tab") << 1 << 4 << 1 << QPoint(1, 1);
    QTest::newRow("right of a short line counts on past its end") << 2 << 40 << 1 << QPoint(40, 2);
    // Cell 20 is column 17: the tab fills four cells but is one column, so three are taken off.
    // Neither this row nor the one before is held back at the end of its line.
    QTest::newRow("past the end of a tab line") << 1 << 20 << 1 << QPoint(20 - 3, 1);
    QTest::newRow("below the last line") << 5 << 1 << 1 << QPoint(1, 5);
}

void tst_CodeEditPaint::positionAt()
{
    QFETCH(int, row);
    QFETCH(int, cellsIn);
    QFETCH(int, pixelsIn);
    QFETCH(QPoint, expected);
    const auto editor = shownEditor(QStringLiteral("int a;\n\tb = 1;\nx\n"));
    QVERIFY(editor);
    QVERIFY(editor->isFixedPitch());
    const int y = row * editor->lineHeight() + editor->lineHeight() / 2;
    const int x = editor->textLeft() + cellsIn * editor->charWidth() + pixelsIn;
    const CodeBufferPosition at = editor->positionAt({x, y});
    QCOMPARE(QPoint(at.column, at.line), expected);
    // Scrolled, the same point is that far further on.
    editor->setLeftColumn(3);
    const CodeBufferPosition scrolled = editor->positionAt({x, y});
    QCOMPARE(scrolled.line, at.line);
    // Only "greater" is asked, because three cells needn't be three columns. On the tab line, cell
    // 2 becomes cell 5 and the column goes from 1 to 2, since the tab took up the cells between.
    QVERIFY(scrolled.column > at.column);
}

void tst_CodeEditPaint::aProportionalFontIsHitByHalves()
{
    QFont proportional(QStringLiteral("DejaVu Sans"));
    // The hint lets another sans serif font take over where the named one is missing. The expected
    // places are measured from the editor's font, so the test isn't tied to one face.
    proportional.setStyleHint(QFont::SansSerif);
    option(EnvironmentOption::EditorFont)->setValue(proportional.toString());
    option(EnvironmentOption::EditorFontPitch)->setValue(QStringLiteral("Proportional"));
    option(EnvironmentOption::EditorVirtualSpace)->setBool(true);
    const QString text = QStringLiteral("iWiW");
    const auto editor = shownEditor(text + QLatin1Char('\n') + text);
    QVERIFY(editor);
    QVERIFY(!editor->isFixedPitch());
    editor->setTopLine(1);

    // Measured with the editor as paint device, so the widths are for the resolution it paints at.
    const QFontMetrics metrics(editor->styleFont(0), editor.get());
    const int left = editor->textLeft();
    const int wide = left + metrics.horizontalAdvance(QStringLiteral("i"));
    const int w = metrics.horizontalAdvance(QLatin1Char('W'));
    const int y = editor->lineHeight() / 2;
    // The first "W" starts at wide. One pixel into it is its left half and gives column 1; two
    // pixels before its end is the right half and gives column 2. A hit test working with equal
    // cells would fail on this mix of narrow and wide letters.
    QCOMPARE(editor->positionAt({wide + 1, y}), CodeBufferPosition(1, 1));
    QCOMPARE(editor->positionAt({wide + w - 2, y}), CodeBufferPosition(1, 2));
    // Past the end, blanks of the font count on.
    const int end = left + metrics.horizontalAdvance(text);
    const int blank = metrics.horizontalAdvance(QLatin1Char(' '));
    // The text ends at column 4, and three blanks further is column 7; the extra pixel puts the
    // point inside the left half of the next blank.
    QCOMPARE(editor->positionAt({end + 3 * blank + 1, y}), CodeBufferPosition(1, 7));
    // Above the first row is the line above the top line.
    QCOMPARE(editor->positionAt({wide + 1, -1}).line, 0);
}

void tst_CodeEditPaint::theMarginNumbersAndMarks()
{
    option(EnvironmentOption::EditorBuildMarks)->setBool(true);
    QString text;
    // Makes 998 lines that each end in a newline, which leaves an empty last line and a count of
    // 999. One more newline crosses to 1000, and the margin has to grow by one digit without a
    // further call from the test.
    for (int i = 1; i < 999; ++i)
        text += QStringLiteral("line %1\n").arg(i);
    const auto editor = shownEditor(text, {640, 20 * 18});
    QVERIFY(editor);
    QCOMPARE(editor->lineCount(), 999);
    const int digit = editor->digitWidth();
    const int margin = editor->iconMarginWidth();
    QVERIFY(margin > 0);
    QCOMPARE(editor->textLeft(), 3 * digit + margin + 5);
    editor->model().insertText({998, 0}, QStringLiteral("\n"));
    QCOMPARE(editor->lineCount(), 1000);
    QCOMPARE(editor->textLeft(), 4 * digit + margin + 5);

    // Every fifth line and the caret's line (0-based 6) are numbered.
    editor->setLineNumberingMode(3);
    editor->setTopLine(0);
    editor->setCaretPosition({6, 0});
    editor->model().lines().record(2)->flags |= CodeEditLine::ErrorMark;
    editor->model().lines().record(8)->flags |= CodeEditLine::WarningMark;
    const QImage image = grab(editor.get());
    const QPalette &colours = editor->palette();
    const QColor button = colours.color(QPalette::Button);
    const int left = editor->textLeft();
    // Looks only at the number part of the margin, from the icon margin to the text, and takes
    // whatever isn't the button colour as ink.
    const auto numberInk = [&](int row) {
        return countPixels(
                image,
                QRect(margin, row * editor->lineHeight(), left - margin, editor->lineHeight()),
                [&](QColor c) { return c != button; });
    };
    for (int row = 0; row < 16; ++row) {
        // Numbers shown count from 1, so rows 4, 9 and 14 carry 5, 10 and 15; row 6 carries 7
        // because the caret is there.
        const bool numbered = row == 6 || (row + 1) % 5 == 0;
        QVERIFY2((numberInk(row) > 0) == numbered, qPrintable(QString::number(row)));
    }
    // The error and warning pictures sit in the icon margin of their rows only.
    const auto iconInk = [&](int row) {
        return countPixels(image,
                           QRect(0, row * editor->lineHeight(), margin, editor->lineHeight()),
                           [&](QColor c) { return colourDistance(c, button) > 60; });
    };
    QVERIFY(iconInk(2) > 10);
    QVERIFY(iconInk(8) > 10);
    QCOMPARE(iconInk(3), 0);
    QVERIFY(image.copy(0, 2 * editor->lineHeight(), margin, editor->lineHeight())
            != image.copy(0, 8 * editor->lineHeight(), margin, editor->lineHeight()));

    // With the build marks option off they go.
    option(EnvironmentOption::EditorBuildMarks)->setBool(false);
    // The second grab follows the option directly, with no other call in between, so the painting
    // has to pick up the changed value by itself. The flags on the records were not touched.
    QCOMPARE(countPixels(grab(editor.get()),
                         QRect(0, 2 * editor->lineHeight(), margin, editor->lineHeight()),
                         [&](QColor c) { return colourDistance(c, button) > 60; }),
             0);
}

void tst_CodeEditPaint::withoutTheMarginMarkedLinesAreFilled()
{
    option(EnvironmentOption::EditorIconMargin)->setBool(false);
    const auto editor = shownEditor(QStringLiteral("one\ntwo\nthree\n"));
    QVERIFY(editor);
    QCOMPARE(editor->textLeft(), 0);
    QVERIFY(!editor->setBookmarkMark(1, 3));
    QVERIFY(!editor->setBookmarkMark(7, 3));
    const QImage image = grab(editor.get());
    const int right = editor->width() - 30;
    QCOMPARE(image.pixelColor(right, editor->lineHeight() + 2), QColor(QStringLiteral("#00FFFF")));
    QVERIFY(image.pixelColor(right, 2 * editor->lineHeight() + 2)
            != QColor(QStringLiteral("#00FFFF")));
    // No numbers without the margin: the first cells of an empty row are background.
    QCOMPARE(image.pixelColor(1, 4 * editor->lineHeight() + 2),
             editor->palette().color(QPalette::Base));
    // A second argument of 0 takes the mark off again, which clears the Marked flag in the line's
    // record.
    editor->setBookmarkMark(1, 0);
    QVERIFY(!(editor->model().lines().record(1)->flags & CodeEditLine::Marked));
}

void tst_CodeEditPaint::aSelectionBandsEveryCellItCovers_data()
{
    QTest::addColumn<bool>("reversed");
    QTest::addColumn<bool>("margin");
    QTest::addColumn<bool>("defaultFont");
    QTest::newRow("forward") << false << false << false;
    QTest::newRow("reversed") << true << false << false;
    QTest::newRow("forward, icon margin") << false << true << false;
    QTest::newRow("reversed, icon margin") << true << true << false;
    QTest::newRow("forward, default font") << false << true << true;
    QTest::newRow("reversed, default font") << true << true << true;
}

void tst_CodeEditPaint::aSelectionBandsEveryCellItCovers()
{
    // A stream selection from line 2 column 8 to line 4 column 10 (1-based lines): the band
    // runs from the first cell to the end of the first line, over the whole middle line, and
    // over the last line's first ten cells, whichever end the anchor is, in a fixed-pitch face
    // and in the default application font.
    QFETCH(bool, reversed);
    QFETCH(bool, margin);
    QFETCH(bool, defaultFont);
    if (defaultFont)
        option(EnvironmentOption::EditorFont)->setValue(QString());
    EditorColorScheme scheme = EditorColorScheme::builtInColorSchemes().first();
    scheme.roles[EditorColorScheme::Selection].foreground = QColor(0, 255, 0);
    useScheme(scheme);
    option(EnvironmentOption::EditorIconMargin)->setBool(margin);
    const auto editor = shownEditor(QString::fromLatin1(paintedSource));
    QVERIFY(editor);
    const CodeBufferPosition from(1, 8);
    const CodeBufferPosition to(3, 10);
    editor->setSelection(reversed ? CodeEditSelection(to, from) : CodeEditSelection(from, to));
    // Lets updates queued by the selection change run before the picture is taken.
    QApplication::processEvents();
    const QImage image = grab(editor.get());
    image.save(QDir::current().filePath(QStringLiteral("codeedit-selection.png")));
    const QColor band(0, 255, 0);
    // Counts exact matches only, so glyph ink and its blended edges aren't part of the result.
    // That is why the checks ask for just over half of the cells' pixels: for columns 8 to 18 of
    // row 1, more than 5.5 of the 11 cells.
    const auto banded = [&](int row, int first, int last) {
        const QRect cells = cellRect(*editor, row, first, last);
        return countPixels(image, cells, [&](QColor c) { return c == band; });
    };
    const int cell = editor->charWidth() * editor->lineHeight();
    QCOMPARE(banded(1, 0, 8), 0);
    QVERIFY(banded(1, 8, 19) > cell * 11 / 2);
    // Row 2 has no characters at all, so this shows that the band of a line in the middle is drawn
    // across the row and not only behind text.
    QVERIFY(banded(2, 0, 19) > cell * 19 / 2);
    QVERIFY(banded(3, 0, 10) > cell * 10 / 2);
    QCOMPARE(banded(3, 11, 20), 0);
    QCOMPARE(banded(4, 0, 20), 0);
}

void tst_CodeEditPaint::aBlockSelectionShowsACaretOnEachRow()
{
    const auto editor = shownEditor(QStringLiteral("abcdef\nabcdef\nabcdef\nabcdef\n"));
    QVERIFY(editor);
    editor->model().setSelectionMode(CodeEditModel::BlockSelection);
    editor->setSelection({{0, 2}, {2, 4}});
    const QImage image = grab(editor.get());
    image.save(QDir::current().filePath(QStringLiteral("codeedit-block.png")));
    // No scheme is chosen in this test; it reads the built-in one that is current.
    const QColor caret
            = EditorColorScheme::current().roles[EditorColorScheme::BlockCaret].foreground;
    const auto caretPixels = [&](int row) {
        return countPixels(
                image, cellRect(*editor, row, 4, 5), [&](QColor c) { return c == caret; });
    };
    const int full = editor->charWidth() * editor->lineHeight();
    // The caret's own row is solid, the others of the block dense (half the pixels or so).
    QVERIFY(caretPixels(2) > full * 3 / 4);
    QVERIFY(caretPixels(0) > full / 4 && caretPixels(0) < full * 3 / 4);
    QVERIFY(caretPixels(1) > full / 4 && caretPixels(1) < full * 3 / 4);
    QCOMPARE(caretPixels(3), 0);
}

void tst_CodeEditPaint::columnGuidesAreDrawnAtTheirColumns()
{
    EditorColorScheme scheme = EditorColorScheme::builtInColorSchemes().first();
    scheme.roles[EditorColorScheme::ColumnGuide].foreground = QColor(200, 0, 200);
    useScheme(scheme);
    const auto editor = shownEditor(QStringLiteral("short\n\n\n"));
    QVERIFY(editor);
    editor->setColumnGuides({10, 20});
    const QImage image = grab(editor.get());
    const QColor guide(200, 0, 200);
    const int height = editor->height() - 40;
    for (const int column : {10, 20}) {
        const int x = editor->textLeft() + column * editor->charWidth();
        // The guide may lie on the column's edge or one pixel before it, hence the strip of two
        // pixels. Nearly the full height is asked for, so a guide that stopped at the end of the
        // text would fail.
        QVERIFY(countPixels(image, QRect(x - 1, 0, 2, height), [&](QColor c) { return c == guide; })
                >= height - 2);
    }
    // Covers columns 11 to 18, between the two guides, where nothing in the guide colour may
    // appear.
    QCOMPARE(countPixels(image,
                         QRect(editor->textLeft() + 11 * editor->charWidth(),
                               0,
                               8 * editor->charWidth(),
                               height),
                         [&](QColor c) { return c == guide; }),
             0);
}

void tst_CodeEditPaint::skippedRangesMoveWithTheLines()
{
    RangesCodeModel model;
    model.answer = {{2, 4}, {5, 12}, {14, 20}, {22, 23}};
    NullEditorMainWindow mainWindow;
    // The registrations come after the objects they point to and before the editor. Locals are
    // destroyed in reverse order, so the editor goes first, then the registrations, then the model
    // and window.
    const Service<CodeModel>::Registration registered(&model);
    const Service<EditorMainWindow>::Registration window(&mainWindow);
    option(EnvironmentOption::EditorDimSkippedCode)->setBool(true);
    CodeEdit editor;
    editor.setFileName(Path("/src/demo.c"));
    editor.setText(QString(30, QLatin1Char('\n')));
    // The first call only starts the request and returns false, although the model has answered by
    // then; the second takes over the ranges and returns true.
    QVERIFY(!editor.refreshSkippedRanges());
    QVERIFY(editor.refreshSkippedRanges());
    QCOMPARE(editor.skippedRanges().size(), 4);

    editor.setNumberOfLinesChanged(10, 3);
    editor.setNumberOfLinesChanged(26, -1);
    const CodeModelLineRanges expected = {{2, 4}, {5, 15}, {17, 23}};
    QCOMPARE(editor.skippedRanges().size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(editor.skippedRanges().at(i).first, expected.at(i).first);
        QCOMPARE(editor.skippedRanges().at(i).last, expected.at(i).last);
    }
}

void tst_CodeEditPaint::skippedLinesAreDimmed()
{
    RangesCodeModel model;
    model.answer = {{3, 4}};
    NullEditorMainWindow mainWindow;
    const Service<CodeModel>::Registration registered(&model);
    const Service<EditorMainWindow>::Registration window(&mainWindow);
    option(EnvironmentOption::EditorDimSkippedCode)->setBool(true);
    option(EnvironmentOption::EditorSkippedCodeOpacity)->setValue(30);
    const QString line = QStringLiteral("int value = 1;");
    const auto editor = shownEditor(QVector<QString>(6, line).toList().join(QLatin1Char('\n')));
    QVERIFY(editor);
    QVERIFY(!editor->refreshSkippedRanges());
    QVERIFY(editor->refreshSkippedRanges());
    // The last line takes the caret, so its block and the current-line colour stay off the rows
    // that are compared.
    editor->setCaretPosition({5, 0});
    const QImage image = grab(editor.get());
    // The darkest ink of a row: full on lines 1, 2 and 5, faint on the skipped lines 3 and 4.
    const auto darkest = [&](int row) {
        int dark = 255;
        const QRect area = cellRect(*editor, row, 0, line.size());
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                dark = std::min(dark, image.pixelColor(x, y).lightness());
        }
        return dark;
    };
    for (const int row : {0, 1, 4})
        QVERIFY2(darkest(row) < 100, qPrintable(QString::number(row)));
    for (const int row : {2, 3})
        QVERIFY2(darkest(row) > 150, qPrintable(QString::number(row)));
}

void tst_CodeEditPaint::buildMarksComeFromThisFileOnly()
{
    QTemporaryDir sources;
    const QString mine = sources.filePath(QStringLiteral("ring.c"));
    const QString other = sources.filePath(QStringLiteral("other.c"));
    BuildLog log;
    log.addProcessedOutput(0, nullptr, Bookmark(mine, 3, 1, QStringLiteral("error: one"), 4));
    log.addProcessedOutput(0, nullptr, Bookmark(mine, 5, 1, QStringLiteral("warning: two"), 3));
    log.addProcessedOutput(0, nullptr, Bookmark(other, 4, 1, QStringLiteral("error: three"), 4));
    log.addProcessedOutput(0, nullptr, Bookmark(mine, 7, 1, QStringLiteral("note: four"), 2));
    log.addProcessedOutput(0, nullptr, Bookmark(mine, 99, 1, QStringLiteral("error: past"), 4));
    QCOMPARE(log.locatedCount(), 5);
    const int cursor = log.currentLocatedIndex();
    LogMainWindow mainWindow;
    mainWindow.log = &log;
    const Service<EditorMainWindow>::Registration window(&mainWindow);

    CodeEdit editor;
    editor.setFileName(Path(mine));
    editor.setText(QString(10, QLatin1Char('\n')));
    // An old mark on a line without a message, to show that updateBuildMarks clears what is there
    // before it sets the new marks.
    editor.model().lines().record(0)->flags |= CodeEditLine::ErrorMark;
    editor.updateBuildMarks();
    QStringList marks;
    for (int line = 0; line < 8; ++line) {
        const quint32 flags = editor.model().lines().record(line)->flags;
        marks << QStringLiteral("%1%2")
                         .arg(flags & CodeEditLine::ErrorMark ? "E" : "")
                         .arg(flags & CodeEditLine::WarningMark ? "W" : "");
    }
    QCOMPARE(marks, (QStringList{"", "", "E", "", "W", "", "", ""}));
    // The log's own place among its messages stays where the user left it.
    QCOMPARE(log.currentLocatedIndex(), cursor);
}

// The Q_OBJECT class is declared in a .cpp, so its generated meta-object code has to be included
// here, where the class is fully known.
QTEST_MAIN(tst_CodeEditPaint)
#include "tst_codeeditpaint.moc"

void tst_CodeEditPaint::matchingDelimitersAreMarked_data()
{
    // The text holds "@" at the caret; typed is a character typed there (empty: only the caret
    // is placed). "%" in the text stands for the language's indentation, "~" for two spaces.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("offScreen");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<CodeBufferPosition>("first");
    QTest::addColumn<CodeBufferPosition>("second");
    QTest::addColumn<bool>("misaligned");

    // The bracket lands at column 6, where the "@" was, and its partner is at column 1. In the
    // rows that expect no marks, the positions of -1 are mere fillers.
    QTest::newRow("typed closing parenthesis") << "f(a, b@"
                                               << ")" << false << true << CodeBufferPosition(0, 1)
                                               << CodeBufferPosition(0, 6) << false;
    // Typing gives "x = [a[i + 1];", in which the only "]" pairs with the inner "[", and no marks
    // are expected.
    QTest::newRow("caret at an opening bracket")
            << "x = @a[i + 1];"
            << "[" << false << false << CodeBufferPosition(-1, -1) << CodeBufferPosition(-1, -1)
            << false;
    QTest::newRow("brace inside a line comment")
            << "int a; // @{ b }"
            << "" << false << false << CodeBufferPosition(-1, -1) << CodeBufferPosition(-1, -1)
            << false;
    // The brace at column 3 is inside the comment and must not be taken for a partner; the pair is
    // at columns 8 and 10.
    QTest::newRow("brace after a closed block comment")
            << "/* { */ @{ }"
            << "" << false << true << CodeBufferPosition(0, 8) << CodeBufferPosition(0, 10)
            << false;
    QTest::newRow("lone braces lined up on a stop")
            << "void f()\n%@{\n%}\n"
            << "" << false << true << CodeBufferPosition(1, -2) << CodeBufferPosition(2, -2)
            << false;
    QTest::newRow("lone braces in different columns")
            << "void f()\n%@{\n%~}\n"
            << "" << false << true << CodeBufferPosition(1, -2) << CodeBufferPosition(2, -4)
            << true;
    // Columns 7 and 0 differ, yet this isn't a mismatch, because the opening brace ends a line of
    // code instead of standing alone on its line.
    QTest::newRow("lone brace against a brace ending a code line")
            << "if (a) {\n%x();\n@}\n"
            << "" << false << true << CodeBufferPosition(0, 7) << CodeBufferPosition(2, 0) << false;
    // The two braces are 40 lines apart, too far to show together in an editor 320 pixels high.
    // This row and the next differ only in the option for off-screen partners.
    QTest::newRow("partner out of view") << "{" + QString(40, QLatin1Char('\n')) + "@}"
                                         << "" << false << false << CodeBufferPosition(-1, -1)
                                         << CodeBufferPosition(-1, -1) << false;
    QTest::newRow("partner out of view, off-screen marks on")
            << "{" + QString(40, QLatin1Char('\n')) + "@}"
            << "" << true << true << CodeBufferPosition(0, 0) << CodeBufferPosition(40, 0) << false;
}

void tst_CodeEditPaint::matchingDelimitersAreMarked()
{
    QFETCH(QString, text);
    QFETCH(QString, typed);
    QFETCH(bool, offScreen);
    QFETCH(bool, shown);
    QFETCH(CodeBufferPosition, first);
    QFETCH(CodeBufferPosition, second);
    QFETCH(bool, misaligned);

    option(EnvironmentOption::EditorOffScreenDelimiters)->setBool(offScreen);
    // Starts empty because the text depends on the indent size, which has to be asked of an editor
    // first.
    const auto editor = shownEditor(QString());
    QVERIFY(editor);
    QCOMPARE(editor->highlightOffScreenDelimiters(), offScreen);
    // Columns given as -n count n - 1 indentations (the language's indent size) and spaces.
    const int indent = editor->indentSize();
    // Columns of -1 and above pass unchanged. Below that, -2 gives one indentation and each
    // further step adds a space: with an indent of 4, -2 is column 4 and -4 is column 6, matching
    // "%" and "%~".
    const auto column = [&](const CodeBufferPosition &p) {
        return p.column >= -1 ? p : CodeBufferPosition(p.line, indent + (-p.column - 2));
    };
    // The placeholders are expanded before the caret mark is looked up, so that the caret's column
    // counts the real spaces.
    text.replace(QLatin1Char('%'), QString(indent, QLatin1Char(' ')));
    text.replace(QLatin1Char('~'), QStringLiteral("  "));
    CodeBufferPosition caret;
    editor->setText(withoutCaretMark(text, caret));
    editor->setCaretPosition(caret);
    if (!typed.isEmpty())
        QTest::keyClicks(editor.get(), typed);

    const CodeEdit::DelimiterHighlight &marks = editor->delimiterHighlight();
    QCOMPARE(marks.shown, shown);
    // Without marks there are no positions or colours worth comparing.
    if (!shown)
        return;
    QCOMPARE(marks.first, column(first));
    QCOMPARE(marks.second, column(second));
    // The second delimiter is a single character, so its marked span is one column wide.
    QCOMPARE(marks.secondEnd - marks.secondStart, 1);
    const EditorColorScheme &scheme = EditorColorScheme::current();
    const QColor expected = scheme.roles[misaligned ? EditorColorScheme::DelimiterMismatch
                                                    : EditorColorScheme::DelimiterMatch]
                                    .foreground;
    QCOMPARE(marks.colour, expected);
}
