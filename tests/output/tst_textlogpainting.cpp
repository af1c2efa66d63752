// The text log view paints what real tools write when colour is forced: gcc diagnostics, a
// git diff and grep matches are captured at test time, once with colour and once without.
// Painted offscreen, both captures must put ink into the same character cells (no escape
// sequence shows as text), and the coloured runs must carry the palette's colours.

#include "../support/monospacefont.h"
#include "../support/testfiles.h"
#include "output/textlogwidget.h"
#include "testregistry.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>

#include <climits>

namespace {

struct Capture
{
    QString coloured;
    QString plain;
};

QProcessEnvironment toolEnvironment(const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
    // The tools' documented default colours, whatever the machine has set.
    environment.insert(QStringLiteral("GCC_COLORS"),
                       QStringLiteral("error=01;31:warning=01;35:note=01;36:range1=32:"
                                      "range2=34:locus=01:quote=01:fixit-insert=32:"
                                      "fixit-delete=31"));
    environment.insert(QStringLiteral("GREP_COLORS"),
                       QStringLiteral("ms=01;31:mc=01;31:sl=:cx=:fn=35:ln=32:bn=32:se=36"));
    environment.remove(QStringLiteral("GREP_COLOR"));
    return environment;
}

// The tool's standard output and error, merged; empty when it cannot run.
QString run(const QString &directory, const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(directory);
    process.setProcessEnvironment(toolEnvironment(directory));
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(childDeadlineMs))
        return QString();
    return QString::fromUtf8(process.readAll());
}

QFont probeFont()
{
    // Without antialiasing every inked pixel has exactly the pen's colour.
    QFont font = monospaceFont();
    font.setPixelSize(18);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

void setUpView(TextLogWidget &view, const QString &text)
{
    QPalette palette = view.palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    view.setPalette(palette);
    view.setTextFont(probeFont());
    view.resize(1500, 700);
    view.append(text);
    view.setContentsPos(0, 0);
}

QRect cellRect(const TextLogWidget &view, int line, int column)
{
    return QRect(2 + (column - view.leftColumn()) * view.charWidth(),
                 2 + (line - view.topLine()) * view.lineSpacing(),
                 view.charWidth(),
                 view.lineSpacing());
}

// The colour that most pixels of the rectangle other than white have; invalid for none.
QColor inkIn(const QImage &image, const QRect &rect)
{
    QHash<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb pixel = image.pixel(x, y) | 0xff000000;
            if (pixel != 0xffffffff)
                ++counts[pixel];
        }
    }
    QRgb best = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            best = it.key();
            most = it.value();
        }
    }
    return most > 0 ? QColor(best) : QColor();
}

// Which cells hold ink; a pixel column is left out at each side, where bold glyphs may reach
// into their neighbours.
QVector<QBitArray> inkMap(const TextLogWidget &view, const QImage &image, int lines)
{
    QVector<QBitArray> map;
    for (int line = 0; line < lines; ++line) {
        QBitArray cells(view.visibleColumns());
        for (int column = 0; column < view.visibleColumns(); ++column) {
            const QRect inner = cellRect(view, line, column).adjusted(1, 0, -1, 0);
            cells.setBit(column, inkIn(image, inner).isValid());
        }
        map << cells;
    }
    return map;
}

QString plainText(const QString &coloured)
{
    // An independent reading of the sequences the tools write: colours and erase-in-line.
    static const QRegularExpression sequence(QStringLiteral("\x1b\\[[0-9;]*[mK]"));
    return QString(coloured).remove(sequence);
}

class TestTextLogPainting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void toolOutputPaintsWithoutStrayCharacters_data();
    void toolOutputPaintsWithoutStrayCharacters();
    void colouredRunsTakeThePaletteColours();
    void selectionAndCursorArePainted();
    void screenshotOfRealOutput();
    void viewsStartWithAFixedPitchFont();
    void runsKeepToTheirCellsInAnyFont_data();
    void runsKeepToTheirCellsInAnyFont();

private:
    Capture gccCapture();
    Capture gitCapture();
    Capture grepCapture();

    QTemporaryDir m_directory;
    QMap<QString, Capture> m_captures;
};

} // namespace

void TestTextLogPainting::initTestCase()
{
    QVERIFY(m_directory.isValid());
    for (const char *tool : {"gcc", "git", "grep"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QFAIL(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
    }
    m_captures.insert(QStringLiteral("gcc"), gccCapture());
    m_captures.insert(QStringLiteral("git"), gitCapture());
    m_captures.insert(QStringLiteral("grep"), grepCapture());
    for (auto it = m_captures.cbegin(); it != m_captures.cend(); ++it) {
        QVERIFY2(it->coloured.contains(QLatin1Char('\x1b')), qPrintable(it.key()));
        QVERIFY2(!it->plain.contains(QLatin1Char('\x1b')), qPrintable(it.key()));
        // The captures differ only in their colours.
        QCOMPARE(plainText(it->coloured), it->plain);
    }
}

Capture TestTextLogPainting::gccCapture()
{
    const QString dir = m_directory.filePath(QStringLiteral("gcc"));
    QDir().mkpath(dir);
    writeBytes(dir + QStringLiteral("/broken.c"),
               "int helper(int value)\n{\n    int unused = value;\n    return value;\n}\n\n"
               "int main(void)\n{\n    return missing + helper(2);\n}\n");
    const QStringList common{QStringLiteral("-Wall"),
                             QStringLiteral("-c"),
                             QStringLiteral("broken.c"),
                             QStringLiteral("-o"),
                             QStringLiteral("broken.o")};
    return {run(dir, QStringLiteral("gcc"), QStringList{"-fdiagnostics-color=always"} + common),
            run(dir, QStringLiteral("gcc"), QStringList{"-fdiagnostics-color=never"} + common)};
}

Capture TestTextLogPainting::gitCapture()
{
    const QString dir = m_directory.filePath(QStringLiteral("git"));
    QDir().mkpath(dir);
    const QString git = QStringLiteral("git");
    const QStringList identity{QStringLiteral("-c"),
                               QStringLiteral("user.name=Test"),
                               QStringLiteral("-c"),
                               QStringLiteral("user.email=test@example.invalid")};
    run(dir, git, {QStringLiteral("init"), QStringLiteral("-q")});
    writeBytes(dir + QStringLiteral("/file.c"),
               "int first = 1;\nint second = 2;\nint third = 3;\nint fourth = 4;\n");
    run(dir, git, {QStringLiteral("add"), QStringLiteral("file.c")});
    run(dir, git, identity + QStringList{"commit", "-q", "-m", "start"});
    writeBytes(dir + QStringLiteral("/file.c"),
               "int first = 1;\nint second = 20;\nint third = 3;\nint fourth = 4;\nint fifth;\n");
    return {run(dir, git, {"-c", "color.ui=always", "diff"}),
            run(dir, git, {"-c", "color.ui=never", "diff"})};
}

Capture TestTextLogPainting::grepCapture()
{
    const QString dir = m_directory.filePath(QStringLiteral("grep"));
    QDir().mkpath(dir);
    writeBytes(dir + QStringLiteral("/notes.txt"),
               "nothing here\nthe build failed twice\nall good\nfailed again\n");
    const QStringList common{QStringLiteral("-n"),
                             QStringLiteral("-H"),
                             QStringLiteral("failed"),
                             QStringLiteral("notes.txt")};
    return {run(dir, QStringLiteral("grep"), QStringList{"--color=always"} + common),
            run(dir, QStringLiteral("grep"), QStringList{"--color=never"} + common)};
}

void TestTextLogPainting::toolOutputPaintsWithoutStrayCharacters_data()
{
    QTest::addColumn<QString>("tool");
    QTest::newRow("gcc") << QStringLiteral("gcc");
    QTest::newRow("git") << QStringLiteral("git");
    QTest::newRow("grep") << QStringLiteral("grep");
}

void TestTextLogPainting::toolOutputPaintsWithoutStrayCharacters()
{
    QFETCH(QString, tool);
    const Capture capture = m_captures.value(tool);
    TextLogWidget coloured;
    TextLogWidget plain;
    setUpView(coloured, capture.coloured);
    setUpView(plain, capture.plain);
    QCOMPARE(coloured.lineCount(), plain.lineCount());
    const int lines = coloured.lineCount();
    QVERIFY2(lines <= coloured.visibleLines(), "the capture must fit the view");
    for (int line = 0; line < lines; ++line) {
        QCOMPARE(coloured.displayWidth(coloured.lineText(line), coloured.lineText(line).size()),
                 plain.lineText(line).size());
    }
    const QImage colouredImage = coloured.grab().toImage();
    const QImage plainImage = plain.grab().toImage();
    const QVector<QBitArray> colouredInk = inkMap(coloured, colouredImage, lines);
    const QVector<QBitArray> plainInk = inkMap(plain, plainImage, lines);
    for (int line = 0; line < lines; ++line) {
        // Cells with ink as '#', so that a failure shows where the two differ.
        QString coloredCells;
        QString plainCells;
        for (int column = 0; column < colouredInk.at(line).size(); ++column) {
            coloredCells += QLatin1Char(colouredInk.at(line).testBit(column) ? '#' : '.');
            plainCells += QLatin1Char(plainInk.at(line).testBit(column) ? '#' : '.');
        }
        QVERIFY2(colouredInk.at(line) == plainInk.at(line),
                 qPrintable(QStringLiteral("line %1: %2\n%3\n%4")
                                    .arg(line)
                                    .arg(plain.lineText(line), coloredCells, plainCells)));
    }
    // The plain capture paints in the text colour only.
    int cellsWithInk = 0;
    for (int line = 0; line < lines; ++line) {
        for (int column = 0; column < plain.visibleColumns(); ++column) {
            const QColor ink = inkIn(plainImage, cellRect(plain, line, column));
            if (ink.isValid()) {
                ++cellsWithInk;
                QCOMPARE(ink, QColor(Qt::black));
            }
        }
    }
    QVERIFY(cellsWithInk > 20);
}

void TestTextLogPainting::colouredRunsTakeThePaletteColours()
{
    struct Expectation
    {
        QString tool;
        QString lineStart; // the plain line that holds the run starts with this
        QString word;      // the run's text in that line
        QColor color;
    };
    const QList<Expectation> expectations{
            {"gcc", "broken.c:9:12: error", "error", QColor(Qt::red)},
            {"gcc", "broken.c:3:9: warning", "warning", QColor(Qt::magenta)},
            {"git", "+int second = 20;", "+int second = 20;", QColor(0, 205, 0)},
            {"git", "-int second = 2;", "-int second = 2;", QColor(205, 0, 0)},
            {"git", "@@", "@@", QColor(Qt::darkCyan)},
            {"grep", "notes.txt:2:", "notes.txt", QColor(Qt::darkMagenta)},
            {"grep", "notes.txt:2:", "failed", QColor(Qt::red)},
            {"grep", "notes.txt:2:", "2", QColor(0, 205, 0)},
            {"grep", "notes.txt:2:", "the", QColor(Qt::black)}};
    for (const Expectation &expectation : expectations) {
        TextLogWidget view;
        setUpView(view, m_captures.value(expectation.tool).coloured);
        const QImage image = view.grab().toImage();
        const QStringList plainLines = m_captures.value(expectation.tool).plain.split('\n');
        int line = -1;
        for (int i = 0; i < plainLines.size() && line < 0; ++i) {
            if (plainLines.at(i).startsWith(expectation.lineStart))
                line = i;
        }
        QVERIFY2(line >= 0, qPrintable(expectation.lineStart));
        const int column
                = plainLines.at(line).indexOf(expectation.word, expectation.word == "2" ? 10 : 0);
        QVERIFY(column >= 0);
        for (int i = 0; i < expectation.word.size(); ++i) {
            const QColor ink = inkIn(image, cellRect(view, line, column + i));
            if (!ink.isValid())
                continue; // a blank
            QVERIFY2(ink == expectation.color,
                     qPrintable(QStringLiteral("%1 '%2': %3 instead of %4")
                                        .arg(expectation.tool,
                                             expectation.word,
                                             ink.name(),
                                             expectation.color.name())));
        }
    }
}

void TestTextLogPainting::selectionAndCursorArePainted()
{
    TextLogWidget view;
    setUpView(view, m_captures.value(QStringLiteral("grep")).coloured);
    QPalette palette = view.palette();
    palette.setColor(QPalette::Highlight, QColor(10, 20, 200));
    palette.setColor(QPalette::Mid, QColor(250, 100, 0));
    view.setPalette(palette);
    // A steady cursor, so that the picture does not depend on the blink phase.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.activateWindow();
    view.setFocus();
    QTRY_VERIFY(view.isActive());
    view.setSelectionPoint(0, {0, 0});
    view.setSelectionPoint(1, {1, 0});
    QVERIFY(view.isCursorShown());
    const QImage image = view.grab().toImage();
    // The whole first row shows the selection, up to the right edge.
    QCOMPARE(QColor(image.pixel(1, 4)), QColor(10, 20, 200));
    QCOMPARE(QColor(image.pixel(view.width() - 2, 4)), QColor(10, 20, 200));
    // The next row is not selected.
    QCOMPARE(QColor(image.pixel(view.width() - 2, 4 + view.lineSpacing())), QColor(Qt::white));
    // The underline cursor sits at the end of the text.
    const TextLogPosition cursor = view.cursorPosition();
    const QRect cell = cellRect(
            view, cursor.line, view.displayWidth(view.lineText(cursor.line), cursor.column));
    QCOMPARE(QColor(image.pixel(cell.left() + 1, cell.bottom())), QColor(250, 100, 0));
}

void TestTextLogPainting::screenshotOfRealOutput()
{
    TextLogWidget view;
    QFont font = monospaceFont();
    font.setPixelSize(13);
    view.setTextFont(font);
    view.resize(820, 560);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.append(QStringLiteral("$ gcc -Wall -c broken.c\n"));
    view.append(m_captures.value(QStringLiteral("gcc")).coloured);
    view.append(QStringLiteral("$ git diff\n"));
    view.append(m_captures.value(QStringLiteral("git")).coloured);
    view.append(QStringLiteral("$ grep -n -H failed notes.txt\n"));
    view.append(m_captures.value(QStringLiteral("grep")).coloured);
    view.append(QStringLiteral("\x1b[1mBuilding\x1b[0m 42%\r\x1b[1mBuilding\x1b[0m 100%\n"));
    view.setContentsPos(0, 0);
    // The selection shows in the active view only.
    view.activateWindow();
    view.setFocus();
    QTRY_VERIFY(view.isActive());
    // Positions count the stored text, escape sequences included: select the file name that
    // starts the second line.
    const QString second = view.lineText(1);
    const int nameEnd = second.indexOf(QStringLiteral("broken.c:")) + 9;
    QVERIFY(nameEnd > 9);
    view.setSelectionPoint(0, {1, 0});
    view.setSelectionPoint(1, {1, nameEnd});
    const QImage image = view.grab().toImage();
    const QString path = QDir::current().filePath(QStringLiteral("textlog-screenshot.png"));
    QVERIFY(image.save(path));
    // Something other than the background was painted in several colours.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    }
    QVERIFY(colours.size() > 10);

    // The picture shows what was asked: the selected file name on the second line sits on the
    // selection colour, the rest of that line and the first line on the base colour.
    const QColor base = view.palette().color(QPalette::Base);
    const auto background = [&](int line, int column) {
        const QRect cell = cellRect(view, line, column);
        return QColor(image.pixel(cell.left(), cell.top()));
    };
    const int selectedCells = view.displayWidth(second, nameEnd);
    QCOMPARE(selectedCells, 9);
    for (int column = 0; column < selectedCells; ++column) {
        const QColor selected = background(1, column);
        QVERIFY2(selected != base, qPrintable(QString::number(column)));
        QCOMPARE(selected, background(1, 0));
    }
    QCOMPARE(background(1, selectedCells), base);
    QCOMPARE(background(1, 60), base);
    QCOMPARE(background(0, 0), base);
}

void TestTextLogPainting::viewsStartWithAFixedPitchFont()
{
    TextLogWidget view;
    // Measured: letters narrow and wide advance as far as a blank.
    const QFontMetricsF metrics(view.font());
    for (const QChar c : QStringLiteral("ilmW0.|"))
        QCOMPARE(metrics.horizontalAdvance(c), metrics.horizontalAdvance(QLatin1Char(' ')));
    // Every printable ASCII character takes one cell of it.
    QString ascii;
    for (char c = ' '; c < 0x7f; ++c)
        ascii += QLatin1Char(c);
    QCOMPARE(view.displayWidth(ascii, ascii.size()), ascii.size());
    // A combining mark joins the letter before it.
    QCOMPARE(view.displayWidth(QStringLiteral("e\u0301x"), 3), 2);
}

void TestTextLogPainting::runsKeepToTheirCellsInAnyFont_data()
{
    QTest::addColumn<QString>("family");
    QTest::newRow("fixed pitch") << QString();
    QTest::newRow("proportional") << QStringLiteral("DejaVu Sans");
}

void TestTextLogPainting::runsKeepToTheirCellsInAnyFont()
{
    QFETCH(QString, family);
    TextLogWidget view;
    QFont font = family.isEmpty() ? view.font() : QFont(family);
    font.setPixelSize(18);
    font.setStyleStrategy(QFont::NoAntialias);
    view.setTextFont(font);
    QPalette palette = view.palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    view.setPalette(palette);
    view.resize(1400, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Wide and narrow letters in runs of their own colours, and a line longer than the view.
    const QStringList runs{QStringLiteral("WWWWWW"),
                           QStringLiteral("iiiiii"),
                           QStringLiteral("MMM\u00c9\u2192mm"),
                           QStringLiteral(" plain text")};
    const int colours[] = {31, 32, 34, 0};
    QString line;
    for (int i = 0; i < runs.size(); ++i)
        line += QStringLiteral("\x1b[%1m").arg(colours[i]) + runs[i];
    view.append(line + QLatin1Char('\n'));
    view.append(QString(400, QLatin1Char('W')));
    view.setContentsPos(0, 0);
    const QImage image = view.grab().toImage();
    const int cw = view.charWidth();
    const QColor inks[] = {QColor(205, 0, 0), QColor(0, 205, 0), QColor(0, 0, 205)};
    int start = 0;
    for (int i = 0; i < 3; ++i) {
        const int end = start + view.displayWidth(runs[i], runs[i].size());
        // The run's ink lies in its own cells, and fills them from end to end.
        int left = INT_MAX;
        int right = -1;
        for (int y = 2; y < 2 + view.lineSpacing(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (QColor(image.pixel(x, y)) == inks[i]) {
                    left = qMin(left, x);
                    right = qMax(right, x);
                }
            }
        }
        QVERIFY2(left >= 2 + start * cw && right < 2 + end * cw,
                 qPrintable(QStringLiteral("run %1: ink %2..%3, cells %4..%5")
                                    .arg(i)
                                    .arg(left)
                                    .arg(right)
                                    .arg(2 + start * cw)
                                    .arg(2 + end * cw - 1)));
        // and is as wide as the font draws the run: nothing of it is painted over.
        const QFontMetricsF metrics(font);
        const qreal drawn = metrics.horizontalAdvance(runs[i]);
        QVERIFY2(right - left + 1 >= drawn - 2 * metrics.horizontalAdvance(runs[i].at(0)),
                 qPrintable(QStringLiteral("run %1: ink %2..%3, cells %4..%5")
                                    .arg(i)
                                    .arg(left)
                                    .arg(right)
                                    .arg(2 + start * cw)
                                    .arg(2 + end * cw - 1)));
        start = end;
    }
    // Nothing is cut off unseen: the horizontal bar reaches the end of the long line.
    QVERIFY(view.widestLine() > view.visibleColumns());
    view.setContentsPos(view.widestLine(), 0);
    const QImage scrolled = view.grab().toImage();
    int lastInk = -1;
    for (int y = 2 + view.lineSpacing(); y < 2 + 2 * view.lineSpacing(); ++y) {
        for (int x = 0; x < view.width(); ++x) {
            if (QColor(scrolled.pixel(x, y)) == QColor(Qt::black))
                lastInk = qMax(lastInk, x);
        }
    }
    // The last letter ends inside the view, a cell before its right edge.
    QVERIFY(lastInk > 0);
    QVERIFY2(lastInk < 2 + (view.visibleColumns() - 1) * cw,
             qPrintable(QStringLiteral("ink to %1 of %2").arg(lastInk).arg(view.width())));
}

QTEST_MAIN(TestTextLogPainting)
#include "tst_textlogpainting.moc"
