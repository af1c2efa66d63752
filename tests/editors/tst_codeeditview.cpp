// The code editor on screen: the settings pass reading the environment's options and
// following their changes, the rows that fit, fonts, zoom, tab size, printing pages, and the
// editor shown offscreen with a document, checked by its pixels.

#include "editcore/editorcolorscheme.h"
#include "editors/codeedit.h"
#include "foundation/path.h"
#include "monospacefont.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "testregistry.h"
#include "widgetimage.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Drives a CodeEdit through the environment options and checks the results by its getters, its
// page counts and the pixels of a grabbed image. Qt Test calls init before and cleanup after each
// test function and each data row, so a run starts with its own settings object and a fresh
// temporary directory. Tests either set options first and then build an editor, or change them
// while editors are open to see the change arrive. Scroll margins and some other editor state are
// static and outlive an editor, so cleanup has to put them back for the next run.
class tst_CodeEditView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void theSettingsPassReadsTheOptions();
    void changedOptionsReachOpenEditors();
    void caretStyles_data();
    void caretStyles();
    void rowsFitAboveTheHorizontalBar();
    void tabSizeIsAtLeastOne();
    void zoomStaysInItsLimitsAndSurvivesOptionChanges();
    void fontPitch_data();
    void fontPitch();
    void pagesNeedThePrintPreparation();
    void shownWithADocument();

private:
    // Usable only between init and cleanup, because it goes through m_settings without a null
    // check. The position is one of the EnvironmentOption constants.
    EnvironmentPropertyValue *option(int position) const { return m_settings->option(position); }

    // Declared before m_settings so that it is destroyed after it: the directory outlives the
    // settings object whose file paths lie inside it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<EnvironmentSettings> m_settings;
};

namespace {

// shownWithADocument depends on this layout, counting from 0: row 0 has text, row 2 is empty, and
// ring_put in row 6 takes columns 4 up to 12. Adding or moving a line above row 6 means changing
// the rows there too.
const char *const sampleSource = "/* Ring buffer of received bytes. */\n"
                                 "#include <stdint.h>\n"
                                 "\n"
                                 "static uint8_t buffer[64];\n"
                                 "static unsigned head, tail;\n"
                                 "\n"
                                 "int ring_put(uint8_t byte)\n"
                                 "{\n"
                                 "\tunsigned next = (head + 1) % sizeof buffer;\n"
                                 "\tif (next == tail)\n"
                                 "\t\treturn -1; // full\n"
                                 "\tbuffer[head] = byte;\n"
                                 "\thead = next;\n"
                                 "\treturn 0;\n"
                                 "}\n";

} // namespace

void tst_CodeEditView::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // A failed check in init makes Qt Test skip the test function, so no test runs without its
    // directory.
    QVERIFY(m_dir->isValid());
    m_settings = std::make_unique<EnvironmentSettings>(Path(m_dir->filePath("environment.xml")),
                                                       Path(m_dir->filePath("windows.xml")));
    // The editors are constructed without a settings argument, so this global has to be set before
    // a test builds one. Ownership stays with m_settings.
    environmentSettings = m_settings.get();
    m_settings->makeOptionTable();
    // Pins the font, so that row heights and character widths do not depend on the option's
    // default.
    option(EnvironmentOption::EditorFont)->setValue(monospaceFont().toString());
}

void tst_CodeEditView::cleanup()
{
    // Editors are locals of the test functions and are already destroyed here, so none is left to
    // react while the settings go away.
    m_settings.reset();
    CodeEdit::resetSharedState();
    // The margins are reached through a static accessor, so the top margin of 3 set by one test
    // would otherwise still hold in the next.
    CodeEditModel::scrollMargins() = CodeEditModel::ScrollMargins();
}

void tst_CodeEditView::theSettingsPassReadsTheOptions()
{
    using namespace EnvironmentOption;
    // These are set before the editor exists, so the checks below cover what a new editor reads
    // rather than how it follows a change.
    option(EditorVirtualSpace)->setBool(true);
    option(EditorLineNumbering)->setValue(QStringLiteral("Every Tenth Line"));
    option(EditorIconMargin)->setBool(false);
    option(EditorScrollMarginsEnabled)->setBool(true);
    option(EditorTopScrollMargin)->setValue(3);
    option(EditorDimSkippedCode)->setBool(true);
    option(EditorSkippedCodeOpacity)->setValue(40);
    option(EditorCutCopyWithoutSelection)->setValue(QStringLiteral("Word"));
    option(EditorIBeamCursor)->setBool(false);

    CodeEdit editor;
    QVERIFY(editor.model().virtualSpace());
    QCOMPARE(editor.lineNumberingMode(), 4);
    QCOMPARE(editor.iconMarginWidth(), 0);
    // With the icon margin off, the text of this editor starts at 0 even though a numbering mode
    // is chosen; no document has been set and the widget has not been shown.
    QCOMPARE(editor.textLeft(), 0);
    QVERIFY(CodeEditModel::scrollMargins().enabled);
    QCOMPARE(CodeEditModel::scrollMargins().top, 3);
    // The bottom margin is not set above, so this is its default, which a change of the top margin
    // must leave alone.
    QCOMPARE(CodeEditModel::scrollMargins().bottom, 5);
    // The percentage is scaled to an alpha of 0 to 255 in whole numbers: 40 * 255 / 100 gives 102.
    QCOMPARE(editor.skippedTextAlpha(), 40 * 255 / 100);
    QCOMPARE(CodeEdit::cutCopyWithoutSelection(), 2);
    QCOMPARE(editor.cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(editor.editorFont().family(), monospaceFont().family());

    // Switching dimming off on the open editor makes skipped text opaque, although the opacity
    // option still holds 40.
    option(EditorDimSkippedCode)->setBool(false);
    QCOMPARE(editor.skippedTextAlpha(), 255);
}

void tst_CodeEditView::changedOptionsReachOpenEditors()
{
    using namespace EnvironmentOption;
    CodeEdit first;
    CodeEdit second;
    first.setText(QStringLiteral("one\ntwo"));
    // Checks the starting values, so that the comparisons after the change prove that something
    // moved: virtual space goes from off to on, the numbering mode from 2 to 1.
    QVERIFY(!first.model().virtualSpace());
    QCOMPARE(first.lineNumberingMode(), 2);

    option(EditorVirtualSpace)->setBool(true);
    option(EditorEditReadOnlyFiles)->setBool(true);
    option(EditorLineNumbering)->setValue(QStringLiteral("Caret Line"));
    for (const CodeEdit *editor : {&first, &second}) {
        QVERIFY(editor->model().virtualSpace());
        QVERIFY(editor->model().editReadOnlyFiles());
        QCOMPARE(editor->lineNumberingMode(), 1);
    }

    // The occurrence highlight switched off while a one-line selection exists drops the marks.
    first.setSelection({{0, 0}, {0, 3}});
    // Columns 0 to 3 of the first line cover "one", and selecting it is enough to make it the
    // marked text.
    QCOMPARE(first.model().findMarks().text(), QStringLiteral("one"));
    option(EditorOccurrenceHighlight)->setBool(false);
    QVERIFY(first.model().findMarks().text().isEmpty());

    // The address numbering of a disassembly view stays whatever the options say.
    second.setLineNumberingMode(5);
    option(EditorLineNumbering)->setValue(QStringLiteral("None"));
    QCOMPARE(first.lineNumberingMode(), 0);
}

void tst_CodeEditView::caretStyles_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("style");
    // Blinking adds 4 to the style of the shape: a vertical bar is 2 and becomes 6, a block is 1
    // and becomes 5. A text with none of the known words gives 0.
    QTest::newRow("blinking vertical bar") << QStringLiteral("Vertical Bar Blinking") << 6;
    QTest::newRow("block") << QStringLiteral("Block") << 1;
    QTest::newRow("blinking block") << QStringLiteral("Block Blinking") << 5;
    QTest::newRow("none of the words") << QStringLiteral("Underline") << 0;
    QTest::newRow("vertical wins over block") << QStringLiteral("Vertical Block") << 2;
}

void tst_CodeEditView::caretStyles()
{
    QFETCH(QString, text);
    QFETCH(int, style);
    // Each text is checked twice, first through the static conversion alone and then through the
    // option as a new editor reads it.
    QCOMPARE(CodeEdit::caretStyleFromText(text), style);
    option(EnvironmentOption::EditorOverwriteCaretStyle)->setValue(text);
    CodeEdit editor;
    QCOMPARE(editor.overwriteCaretStyle(), style);
}

void tst_CodeEditView::rowsFitAboveTheHorizontalBar()
{
    CodeEdit editor;
    editor.resize(500, 400);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    const int bar = editor.horizontalScrollBar()->height();
    // Whole-number division drops a row that would fit only in part.
    QCOMPARE(editor.visibleLines(), (400 - bar) / editor.lineHeight());
    // The bar's height counts whether it shows or not.
    option(EnvironmentOption::EditorHorizontalScrollBar)->setBool(false);
    // Qt sends no resize event when the size stays the same, so the height goes to 401 and back to
    // make the editor work out its rows again at 400.
    editor.resize(500, 401);
    editor.resize(500, 400);
    QCOMPARE(editor.visibleLines(), (400 - bar) / editor.lineHeight());
    QVERIFY(editor.horizontalScrollBar()->isHidden());

    editor.setText(QString(200, QLatin1Char('\n')));
    // 200 line breaks make 201 lines, the last one empty. The largest scroll value is the top line
    // that puts this last line at the bottom of the view.
    QCOMPARE(editor.verticalScrollBar()->maximum(), 201 - editor.visibleLines());
    QCOMPARE(editor.verticalScrollBar()->pageStep(), editor.visibleLines());
    editor.verticalScrollBar()->setValue(50);
    QCOMPARE(editor.topLine(), 50);
    editor.setCaretPosition({180, 0});
    QCOMPARE(editor.verticalScrollBar()->value(), editor.topLine());
}

void tst_CodeEditView::tabSizeIsAtLeastOne()
{
    CodeEdit editor;
    // Zero is raised to 1 rather than refused or stored.
    editor.setTabSize(0);
    QCOMPARE(editor.model().tabSize(), 1);
    editor.setTabSize(8);
    QCOMPARE(editor.model().tabSize(), 8);
}

void tst_CodeEditView::zoomStaysInItsLimitsAndSurvivesOptionChanges()
{
    CodeEdit editor;
    const int before = editor.font().pointSize();
    const QString stored = option(EnvironmentOption::EditorFont)->value();
    // Forty steps are more than the 30 points between the limits of 6 and 36, so the loops run
    // into a limit and go on pushing against it.
    for (int i = 0; i < 40; ++i)
        editor.increaseTextSize();
    QCOMPARE(editor.font().pointSize(), 36);
    QVERIFY(editor.isTextSizeZoomed());
    // A zoom is not the editor font option, and option changes leave it alone.
    QCOMPARE(option(EnvironmentOption::EditorFont)->value(), stored);
    option(EnvironmentOption::EditorVirtualSpace)->setBool(true);
    QCOMPARE(editor.font().pointSize(), 36);
    for (int i = 0; i < 40; ++i)
        editor.decreaseTextSize();
    QCOMPARE(editor.font().pointSize(), 6);
    // Goes back to the size from before the zoom, not to a limit or the last step.
    editor.restoreTextSize();
    QVERIFY(!editor.isTextSizeZoomed());
    QCOMPARE(editor.font().pointSize(), before);
}

void tst_CodeEditView::fontPitch_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("pitch");
    QTest::addColumn<bool>("fixed");
    QTest::newRow("a fixed-pitch family, auto")
            << QStringLiteral("DejaVu Sans Mono") << QStringLiteral("Auto") << true;
    QTest::newRow("a proportional family, auto")
            << QStringLiteral("DejaVu Sans") << QStringLiteral("Auto") << false;
    QTest::newRow("the default monospace alias, auto")
            << QStringLiteral("Monospace") << QStringLiteral("Auto") << true;
    QTest::newRow("a proportional family, said fixed")
            << QStringLiteral("DejaVu Sans") << QStringLiteral("Fixed Pitch") << true;
    QTest::newRow("a fixed-pitch family, said proportional")
            << QStringLiteral("DejaVu Sans Mono") << QStringLiteral("Proportional") << false;
}

void tst_CodeEditView::fontPitch()
{
    QFETCH(QString, family);
    QFETCH(QString, pitch);
    QFETCH(bool, fixed);
    option(EnvironmentOption::EditorFontPitch)->setValue(pitch);
    // Both options are set before the editor is built; the font goes in as the text form of a
    // QFont, the same form init uses.
    option(EnvironmentOption::EditorFont)->setValue(QFont(family, 11).toString());
    CodeEdit editor;
    QCOMPARE(editor.isFixedPitch(), fixed);
    // Cells of one width, or the line's own characters measured in the proportional face.
    editor.setText(QStringLiteral("iiii\nWWWW"));
    // Four narrow and four wide letters end at the same x only if the cells have one width. The
    // check is limited to the proportional family, because in a fixed-pitch face the two ends
    // would match even when the editor measures each character.
    if (family == QLatin1String("DejaVu Sans"))
        QCOMPARE(editor.xOfPosition({0, 4}) == editor.xOfPosition({1, 4}), fixed);
}

void tst_CodeEditView::pagesNeedThePrintPreparation()
{
    CodeEdit editor;
    // 99 line breaks make 100 lines.
    editor.setText(QString(99, QLatin1Char('\n')));
    QCOMPARE(editor.pageCount(), 0);
    QImage page(600, 800, QImage::Format_RGB32);
    QPainter painter(&page);
    editor.initPrint(&painter);
    QVERIFY(editor.printLineHeight() > 0);
    // initPrint supplies the line height, but there are no pages until beginPrint has received a
    // layout.
    QCOMPARE(editor.pageCount(), 0);
    PrintInterface::PageLayout layout;
    // One pixel short of twenty lines, so the division has to round up: 20 lines a page and 100 /
    // 20 = 5 pages. Rounding down to 19 would print only 95 lines on five pages.
    layout.page = QRect(0, 0, 600, 20 * editor.printLineHeight() - 1);
    editor.beginPrint(layout);
    // The pages print as many lines as the page count divides by: no line is left over.
    QCOMPARE(editor.printLinesPerPage(), 20);
    QCOMPARE(editor.pageCount(), 5);
    QVERIFY(editor.printLinesPerPage() * editor.pageCount() >= editor.lineCount());
}

void tst_CodeEditView::shownWithADocument()
{
    CodeEdit editor;
    editor.setTabSize(4);
    editor.setText(QString::fromLatin1(sampleSource));
    editor.resize(640, 320);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.setSelection({{6, 4}, {6, 12}});
    const QImage image = grab(&editor);
    // Saved before the pixel checks, so the picture is there to look at when one of them fails.
    image.save(QDir::current().filePath(QStringLiteral("codeedit.png")));

    const QPalette &colours = editor.palette();
    const int left = editor.textLeft();
    QVERIFY(left > 0);
    // The margin, its line numbers, the text and the selection band each show.
    QCOMPARE(image.pixelColor(2, 2), colours.color(QPalette::Button));
    // Counts the pixels of an area that pass the test. QRect's bottom() and right() are the last
    // row and column inside the area, hence the <= in both loops. Widget coordinates index the
    // image directly, which needs one image pixel per widget unit.
    auto count = [&](const QRect &area, auto &&test) {
        int found = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                found += test(image.pixelColor(x, y)) ? 1 : 0;
        }
        return found;
    };
    const QColor base = colours.color(QPalette::Base);
    const int rowHeight = editor.lineHeight();
    const auto ink = [&](const QColor &colour) {
        // Dark pixels count as ink, which presumes a light background.
        return colour.lightness() < 128;
    };
    QVERIFY(count(QRect(left, 0, 300, rowHeight), ink) > 20);
    const QColor button = colours.color(QPalette::Button);
    QVERIFY(count(QRect(0, 0, left, rowHeight), [&](const QColor &c) { return c != button; }) > 3);
    // Row 2 is the empty line of the sample, so a dark pixel here would be text drawn in the wrong
    // row.
    QCOMPARE(count(QRect(left, 2 * rowHeight, 300, rowHeight), ink), 0);
    // The band is filled with the foreground colour of the Selection role, not its background.
    const QColor highlight
            = EditorColorScheme::current().roles[EditorColorScheme::Selection].foreground;
    const int band = count(QRect(left, 6 * rowHeight, 400, rowHeight),
                           [&](const QColor &colour) { return colour == highlight; });
    // The selection is 8 characters wide, so a band only one pixel high would give about 8 *
    // charWidth pixels; more than that shows that it has height.
    QVERIFY(band > 8 * editor.charWidth());
    QCOMPARE(image.pixelColor(editor.width() - 30, 2 * rowHeight + 2), base);
}

QTEST_MAIN(tst_CodeEditView)
#include "tst_codeeditview.moc"
