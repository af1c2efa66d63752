// Printing the code editor's pages: into images to count the printed rows and their colours,
// and a real C source into a PDF whose pages pdftoppm turns into pictures.

#include "editcore/builtinhighlighters.h"
#include "editcore/editorcolorscheme.h"
#include "editors/codeedit.h"
#include "testregistry.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Runs the code editor's print path under Qt Test and judges the result by pixels. The image tests
// share one helper, which measures the line height, fixes a page of a given number of rows and
// repaints a white image per printed page, so the checks can count inked rows and coloured pixels.
// The PDF test drives the same calls on a printer and inspects the rendered pages. In both,
// initPrint comes before the line height is read, and beginPrint before pages are printed.
class tst_CodeEditPrint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void lastPageIsPaddedWithEmptyRows();
    void emptyDocumentPrintsNothing();
    void stylesComeFromTheLexer();
    void pdfOfARealSource();
};

namespace {

// The C source the print tests use: a small driver, long enough for three pages of 60 lines.
QString printSource()
{
    QString text = QStringLiteral("/* UART driver: interrupt-driven transmit and receive. */\n"
                                  "#include <stdint.h>\n"
                                  "#include \"uart.h\"\n"
                                  "\n"
                                  "#define RING_SIZE 64u\n"
                                  "\n"
                                  "static volatile uint8_t rx_ring[RING_SIZE];\n"
                                  "static volatile unsigned rx_head, rx_tail;\n"
                                  "\n");
    // Each round adds ten lines to the nine above, so the text has 9 + 16 * 10 = 169 lines. At 60
    // lines a page that gives three pages, the last one partly filled. The tabs give the tab size
    // something to act on.
    for (int i = 0; i < 16; ++i) {
        text += QStringLiteral("/* Channel %1: returns the byte, or -1 when empty. */\n"
                               "int uart_read_%1(void)\n"
                               "{\n"
                               "\tif (rx_head == rx_tail)\n"
                               "\t\treturn -1;\n"
                               "\tuint8_t byte = rx_ring[rx_tail];\n"
                               "\trx_tail = (rx_tail + 1u) % RING_SIZE;\n"
                               "\treturn byte; // \"ok\"\n"
                               "}\n"
                               "\n")
                        .arg(i);
    }
    return text;
}

// The rows (of printed lines) of an image that hold anything but white.
QList<int> inkedRows(const QImage &image, int lineHeight)
{
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                // y only grows, so comparing with the last entry is enough to list a row once.
                if (rows.isEmpty() || rows.last() != y / lineHeight)
                    rows += y / lineHeight;
                break;
            }
        }
    }
    return rows;
}

// Pixels whose colour is clearly not grey: ink of a style other than plain text.
int colouredPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = QColor::fromRgb(image.pixel(x, y));
            const int spread = std::max({c.red(), c.green(), c.blue()})
                               - std::min({c.red(), c.green(), c.blue()});
            // Black, white and greys have a spread of 0, while pure QColor(0, 0, 230) has 230. The
            // limit of 60 leaves out faintly tinted edge pixels.
            count += spread > 60 ? 1 : 0;
        }
    }
    return count;
}

// Prints one page of an editor into a white image of the page's size.
struct PagePrinter
{
    QImage image;
    int perPage = 0;
    int lineHeight = 0;

    PagePrinter(CodeEdit &editor, int rows)
        : image(700, 10, QImage::Format_RGB32)
    {
        {
            // The ten-pixel image only gives initPrint something to paint on while the line height
            // is read. The inner scope ends the painter before the image is replaced, as an image
            // must not be swapped out under an active painter.
            QPainter probe(&image);
            editor.initPrint(&probe);
            lineHeight = editor.printLineHeight();
        }
        image = QImage(700, rows * lineHeight, QImage::Format_RGB32);
        PrintInterface::PageLayout layout;
        // The height is one pixel short of the full rows, yet the tests expect the full count: ten
        // rows of 20 pixels give a page height of 199 and still ten printed rows.
        layout.page = QRect(0, 0, 700, rows * lineHeight - 1);
        editor.beginPrint(layout);
    }
    // Clears the image first, so ink from an earlier page can't be counted again. Each call has a
    // new painter and so repeats initPrint, while the layout set by beginPrint in the constructor
    // is kept.
    int print(CodeEdit &editor, int page)
    {
        image.fill(Qt::white);
        QPainter painter(&image);
        editor.initPrint(&painter);
        perPage = editor.printPage(page);
        return perPage;
    }
};

} // namespace

void tst_CodeEditPrint::initTestCase()
{
    registerBuiltInHighlighters();
    QVERIFY(CodeEdit::highlighterFor(QStringLiteral("C")));
}

void tst_CodeEditPrint::cleanup()
{
    // Qt Test calls this after each test function. The highlighters are registered only once, in
    // initTestCase, so that registration has to outlast this reset for the later tests to find the
    // C lexer.
    CodeEdit::resetSharedState();
}

void tst_CodeEditPrint::lastPageIsPaddedWithEmptyRows()
{
    CodeEdit editor;
    QStringList lines;
    for (int i = 0; i < 25; ++i)
        lines += QStringLiteral("line %1 of the document").arg(i + 1);
    editor.setText(lines);
    PagePrinter page(editor, 10);
    // 25 lines at ten a page: 10 + 10 + 5.
    QCOMPARE(editor.pageCount(), 3);
    QCOMPARE(page.print(editor, 0), 10);
    QCOMPARE(inkedRows(page.image, page.lineHeight), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // The last page: five lines, then five empty rows.
    QCOMPARE(page.print(editor, 2), 10);
    QCOMPARE(inkedRows(page.image, page.lineHeight), (QList<int>{0, 1, 2, 3, 4}));
    // A page past the end prints nothing.
    QCOMPARE(page.print(editor, 3), 10);
    // The return value is the page's row count, not the number of text lines drawn, so it stays 10
    // even here.
    QVERIFY(inkedRows(page.image, page.lineHeight).isEmpty());
    // Without the print preparation there is nothing to print on.
    CodeEdit unprepared;
    unprepared.setText(lines);
    QCOMPARE(unprepared.printPage(0), 0);
}

void tst_CodeEditPrint::emptyDocumentPrintsNothing()
{
    CodeEdit editor;
    PagePrinter page(editor, 12);
    QCOMPARE(page.print(editor, 0), 12);
    QVERIFY(inkedRows(page.image, page.lineHeight).isEmpty());
}

void tst_CodeEditPrint::stylesComeFromTheLexer()
{
    SyntaxHighlighter *c = CodeEdit::highlighterFor(QStringLiteral("C"));
    EditorColorScheme &scheme = EditorColorScheme::current();
    // The scheme is a reference to the current one, so the changes below reach the editor's
    // painting; this copy is what gets put back at the end.
    const EditorColorScheme saved = scheme;
    // Plain text black; every other style a strong colour.
    for (int i = 0; i < EditorColorScheme::RoleCount; ++i)
        scheme.roles[size_t(i)].foreground = i == 0 ? QColor(Qt::black) : QColor(0, 0, 230);
    CodeEdit editor;
    editor.setText(printSource());
    PagePrinter page(editor, 20);
    // No lexer: everything in style 0.
    page.print(editor, 0);
    // A blank page would also have no coloured pixels, so ink is checked first.
    QVERIFY(!inkedRows(page.image, page.lineHeight).isEmpty());
    QCOMPARE(colouredPixels(page.image), 0);
    // With the C lexer the comments, keywords and strings take their styles.
    editor.setSyntaxHighlighter(c);
    page.print(editor, 0);
    QVERIFY(colouredPixels(page.image) > 100);
    scheme = saved;
}

void tst_CodeEditPrint::pdfOfARealSource()
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        QFAIL("pdftoppm is missing (scripts/install-deps installs poppler-utils)");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    CodeEdit editor;
    editor.setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
    editor.setTabSize(4);
    editor.setText(printSource());
    editor.setSyntaxHighlighter(CodeEdit::highlighterFor(QStringLiteral("C")));

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("source.pdf")));
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter;
    QVERIFY(painter.begin(&printer));
    editor.initPrint(&painter);
    // Only the width is taken from the paper; the page height is worked out from 60 text lines.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // 60 lines a page.
    PrintInterface::PageLayout layout;
    layout.page = QRect(0, 0, page.width(), 60 * editor.printLineHeight() - 1);
    editor.beginPrint(layout);
    const int pages = editor.pageCount();
    QCOMPARE(pages, 3);
    for (int i = 0; i < pages; ++i) {
        // Beginning the painter already opens the first page, so a new one is needed only between
        // pages.
        if (i > 0)
            QVERIFY(printer.newPage());
        QCOMPARE(editor.printPage(i), 60);
    }
    // Ending the painter completes the PDF, which must happen before pdftoppm reads it.
    QVERIFY(painter.end());

    // The pages as pictures, kept in the test's folder for a look.
    QProcess render;
    render.start(pdftoppm,
                 {QStringLiteral("-png"),
                  QStringLiteral("-r"),
                  QStringLiteral("60"),
                  dir.filePath(QStringLiteral("source.pdf")),
                  dir.filePath(QStringLiteral("page"))});
    // False if the program fails to start or runs for more than 60 seconds.
    QVERIFY(render.waitForFinished(60000));
    QCOMPARE(render.exitCode(), 0);
    const QStringList shots
            = QDir(dir.path()).entryList({QStringLiteral("page-*.png")}, QDir::Files, QDir::Name);
    QCOMPARE(shots.size(), 3);
    for (int i = 0; i < shots.size(); ++i) {
        const QImage image(dir.filePath(shots.at(i)));
        QVERIFY(!image.isNull());
        const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
        int dark = 0;
        for (int y = 0; y < grey.height(); ++y) {
            // Rows of an image can be padded in memory, so each is fetched by its own scan line;
            // in this format one byte is one pixel.
            const uchar *row = grey.constScanLine(y);
            for (int x = 0; x < grey.width(); ++x)
                dark += row[x] < 128 ? 1 : 0;
        }
        QVERIFY2(dark > 500, qPrintable(shots.at(i)));
        // QFile::copy refuses to overwrite, so a picture from an earlier run goes first. The
        // result is ignored because there may be none. The copies outlive the temporary folder.
        QFile::remove(QDir::current().filePath(QStringLiteral("codeedit-print-%1.png").arg(i + 1)));
        QVERIFY(QFile::copy(
                dir.filePath(shots.at(i)),
                QDir::current().filePath(QStringLiteral("codeedit-print-%1.png").arg(i + 1))));
    }
}

QTEST_MAIN(tst_CodeEditPrint)
#include "tst_codeeditprint.moc"
