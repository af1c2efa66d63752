// The code editor painting highlighted C: a screen of 60 rows by 120 columns is painted at 100
// places of a 100,000-line file, and then scrolled by one line 1,000 times, each step painted
// whole. The peer is QPlainTextEdit with a QSyntaxHighlighter of the same rules (keywords,
// comments with their block state, strings, characters, numbers, preprocessor lines,
// operators, function names), in the same font and colours, painted into an image of the same
// size. Both highlight the whole document before timing (the peer highlights on setting the
// document, the editor brings its line states up to date on its first paint).
// Also printed: a keystroke to repaint on a 1,000,000-line document (a character typed in the
// middle, then the screen painted), which must stay below 16 ms.
// Run: bench_paint (a Release build); QT_QPA_PLATFORM is set to offscreen.

#include "editcore/builtinhighlighters.h"
#include "editcore/codeeditmodel.h"
#include "editcore/editorcolorscheme.h"
#include "editcore/syntaxhighlighter.h"
#include "editors/codeedit.h"
#include "support/ratioreporter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QVector>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// The window is sized in character cells, 120 by 60, and each timed iteration paints it 100 times
// when jumping or 1,000 times when scrolling, so a reported time covers that many paints, not one.
constexpr int Rows = 60;
constexpr int Columns = 120;
constexpr int Places = 100;
constexpr int Scrolls = 1000;

// Realistic C: functions with declarations, conditions, calls, strings and comments, a
// block comment over several lines, about 40 characters a line.
QString sourceText(int lineCount)
{
    // The order matters: the first two shapes form one block comment, opened on one line and
    // closed on the next, which makes both highlighters carry state over a line break. Every 16
    // lines repeat the cycle, so 100,000 lines are 6,250 whole cycles.
    static const char *const shapes[] = {
            "/* Reads up to n values of %1 into the table.",
            " * Returns the count read, or a negative error. */",
            "static int %1_count = 0; /* entries */",
            "int %1_read(struct device *dev, int n)",
            "{",
            "\tunsigned long flags = dev->flags;",
            "\tif (n < 0 || n >= %1_count)",
            "\t\treturn -EINVAL; // out of range",
            "\tfor (int i = 0; i < n; ++i) {",
            "\t\tvalue += table_%1[i] * scale + 0x1f;",
            "\t\tprintf(\"%s: %d\\n\", name, value);",
            "\t}",
            "\treturn value;",
            "}",
            "",
            "#define %1_LIMIT (4096 * sizeof(long))",
    };
    const int shapeCount = int(sizeof shapes / sizeof shapes[0]);
    QString result;
    result.reserve(lineCount * 42);
    for (int i = 0; i < lineCount; ++i) {
        // The separator goes before every line but the first, so the text has exactly lineCount
        // lines; a newline at the end would add an empty one.
        if (i > 0)
            result += QLatin1Char('\n');
        QString line = QString::fromLatin1(shapes[i % shapeCount]);
        line.replace(QLatin1String("%1"), QStringLiteral("unit%1").arg(i % 977));
        result += line;
    }
    return result;
}

// The same rules as the editor's C lexer, as regular expressions over a block.
class CRulesHighlighter : public QSyntaxHighlighter
{
public:
    // The formats are worked out once, here, from the current colour scheme; a scheme changed
    // later does not reach an existing highlighter.
    explicit CRulesHighlighter(QTextDocument *document)
        : QSyntaxHighlighter(document)
    {
        const EditorColorScheme &scheme = EditorColorScheme::current();
        const auto format = [&](int role) {
            QTextCharFormat f;
            const EditorColorRole &entry = scheme.roles[size_t(role)];
            // A colour the scheme leaves invalid is not set at all, so the text keeps the widget's
            // own colour there.
            if (entry.foreground.isValid())
                f.setForeground(entry.foreground);
            if (entry.background.isValid())
                f.setBackground(entry.background);
            if (entry.flags & EditorColorRole::Bold)
                f.setFontWeight(QFont::Bold);
            if (entry.flags & EditorColorRole::Italic)
                f.setFontItalic(true);
            return f;
        };
        const QStringList keywords
                = {"auto",    "break",  "case",     "char",   "const",    "continue", "default",
                   "do",      "double", "else",     "enum",   "extern",   "float",    "for",
                   "goto",    "if",     "inline",   "int",    "long",     "register", "restrict",
                   "return",  "short",  "signed",   "sizeof", "static",   "struct",   "switch",
                   "typedef", "union",  "unsigned", "void",   "volatile", "while",    "bool",
                   "true",    "false"};
        // The order of the rules is their precedence, because highlightBlock applies them in turn
        // and a later format replaces an earlier one. In "if (n" the word matches as identifier,
        // then as function, then as keyword, and ends up a keyword.
        m_rules.append({QRegularExpression(QStringLiteral("[-+*/%=<>!&|^~?:;,.(){}\\[\\]]")),
                        format(SyntaxHighlighter::OperatorStyle)});
        m_rules.append({QRegularExpression(QStringLiteral("\\b[A-Za-z_]\\w*\\b")),
                        format(SyntaxHighlighter::IdentifierStyle)});
        // The parenthesis is only looked ahead at, so it keeps its operator format and the name
        // alone gets this one.
        m_rules.append({QRegularExpression(QStringLiteral("\\b[A-Za-z_]\\w*(?=\\s*\\()")),
                        format(SyntaxHighlighter::FunctionStyle)});
        m_rules.append({QRegularExpression(QStringLiteral("\\b(") + keywords.join('|')
                                           + QStringLiteral(")\\b")),
                        format(SyntaxHighlighter::KeywordStyle)});
        // The leading word boundary keeps digits inside names out: the 7 of unit7_count is not a
        // number, while 4096 and 0x1f are.
        m_rules.append({QRegularExpression(QStringLiteral(
                                "\\b(0[xX][0-9a-fA-F]+|\\d+(\\.\\d*)?)[uUlLfF]*\\b")),
                        format(SyntaxHighlighter::NumberStyle)});
        m_rules.append({QRegularExpression(QStringLiteral("^\\s*#.*")),
                        format(SyntaxHighlighter::PreprocessorStyle)});
        // A backslash is consumed together with the character after it, so an escaped quote does
        // not end the string. A string left open on its line does not match.
        m_rules.append({QRegularExpression(QStringLiteral("\"(\\\\.|[^\"\\\\])*\"")),
                        format(SyntaxHighlighter::StringStyle)});
        m_rules.append({QRegularExpression(QStringLiteral("'(\\\\.|[^'\\\\])*'")),
                        format(SyntaxHighlighter::StringStyle)});
        m_rules.append({QRegularExpression(QStringLiteral("//.*")),
                        format(SyntaxHighlighter::CommentStyle)});
        m_comment = format(SyntaxHighlighter::CommentStyle);
    }

protected:
    void highlightBlock(const QString &text) override
    {
        for (const Rule &rule : qAsConst(m_rules)) {
            QRegularExpressionMatchIterator matches = rule.pattern.globalMatch(text);
            while (matches.hasNext()) {
                const QRegularExpressionMatch match = matches.next();
                setFormat(int(match.capturedStart()), int(match.capturedLength()), rule.format);
            }
        }
        // State 0 means that the line ends outside a block comment, 1 that it ends inside one.
        // When a line's state changes, Qt goes on to highlight the line after it, which reads the
        // state through previousBlockState().
        setCurrentBlockState(0);
        // A line that begins inside a comment is treated as if the comment opened at column 0. The
        // first line of a document has a previous state of -1 and so takes the search.
        int start = previousBlockState() == 1 ? 0 : text.indexOf(m_open);
        while (start >= 0) {
            const QRegularExpressionMatch end = m_close.match(text, start);
            int length;
            if (end.hasMatch()) {
                length = int(end.capturedEnd()) - start;
            } else {
                // With no closing mark the comment takes the rest of the line. The search below
                // then starts at the end of the text, finds nothing and ends the loop.
                setCurrentBlockState(1);
                length = text.size() - start;
            }
            // This comes after the rules, so keywords and numbers inside a comment lose the
            // formats set above.
            setFormat(start, length, m_comment);
            start = text.indexOf(m_open, start + length);
        }
    }

private:
    struct Rule
    {
        QRegularExpression pattern;
        QTextCharFormat format;
    };
    QVector<Rule> m_rules;
    QTextCharFormat m_comment;
    const QRegularExpression m_open{QStringLiteral("/\\*")};
    const QRegularExpression m_close{QStringLiteral("\\*/")};
};

QFont benchFont()
{
    QFont font(QStringLiteral("DejaVu Sans Mono"), 10);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

// Sets up the editor under test completely in its constructor, so that the timed code only scrolls
// and paints.
struct OurSide
{
    std::unique_ptr<CodeEdit> editor;
    QImage image;

    explicit OurSide(const QString &text)
    {
        editor = std::make_unique<CodeEdit>();
        editor->setFont(benchFont());
        editor->setTabSize(4);
        editor->setSyntaxHighlighter(CodeEdit::highlighterFor(QStringLiteral("C")));
        editor->setText(text);
        // Font and tab size have to be set before this, since the size is computed from the
        // character width and line height. The scroll bars' share is added so that the text area
        // keeps its full 60 rows and 120 columns.
        editor->resize(editor->textLeft() + Columns * editor->charWidth()
                               + editor->verticalScrollBar()->sizeHint().width(),
                       Rows * editor->lineHeight()
                               + editor->horizontalScrollBar()->sizeHint().height());
        editor->show();
        image = QImage(editor->size(), QImage::Format_RGB32);
        editor->setTopLine(editor->lineCount() - Rows);
        paint();
        editor->setTopLine(0);
    }
    // render() draws at once, without waiting for the event loop, so the time taken around it
    // holds the whole paint.
    void paint() { editor->render(&image); }
};

struct PeerSide
{
    std::unique_ptr<QPlainTextEdit> editor;
    // Declared after the editor so that it is destroyed first. It is also a child of the editor's
    // document, which would otherwise delete it before this pointer did so again.
    std::unique_ptr<CRulesHighlighter> highlighter;
    QImage image;

    PeerSide(const QString &text, const QSize &size)
    {
        editor = std::make_unique<QPlainTextEdit>();
        editor->setFont(benchFont());
        // Without wrapping each line is one row, so a scroll bar value is a line number, just as
        // setTopLine takes.
        editor->setLineWrapMode(QPlainTextEdit::NoWrap);
        editor->setTabStopDistance(4 * QFontMetricsF(benchFont()).horizontalAdvance(' '));
        editor->setPlainText(text);
        highlighter = std::make_unique<CRulesHighlighter>(editor->document());
        // The constructor only schedules highlighting for the event loop; this call does it now,
        // outside the timing.
        highlighter->rehighlight();
        editor->resize(size);
        editor->show();
        image = QImage(editor->size(), QImage::Format_RGB32);
        editor->verticalScrollBar()->setValue(editor->verticalScrollBar()->maximum());
        paint();
        editor->verticalScrollBar()->setValue(0);
    }
    void paint() { editor->render(&image); }
};

const QString &hundredThousandLines()
{
    static const QString text = sourceText(100000);
    return text;
}

// Set by main from a throwaway OurSide before the benchmarks run; each PeerSide takes it, so both
// sides paint the same number of pixels.
QSize ourSize;

template<typename Side>
void paintPlaces(benchmark::State &state, Side &side, const std::function<void(int)> &scrollTo)
{
    timeEachIteration(state, [&] {
        for (int place = 0; place < Places; ++place) {
            // Places lie 997 lines apart, from 0 to 99 * 997 = 98,703, so no two screens overlap.
            // The remainder, which takes effect only from 102 places up, keeps a full screen below
            // the top line. The 100000 must match the length of the text.
            scrollTo((place * 997) % (100000 - Rows));
            side.paint();
        }
    });
}

template<typename Side>
void scrollByLines(benchmark::State &state, Side &side, const std::function<void(int)> &scrollTo)
{
    timeEachIteration(state, [&] {
        for (int step = 0; step < Scrolls; ++step) {
            scrollTo(40000 + step);
            side.paint();
        }
    });
}

void QPlainTextEdit_PaintPlaces(benchmark::State &state)
{
    PeerSide peer(hundredThousandLines(), ourSize);
    paintPlaces(state, peer, [&](int line) { peer.editor->verticalScrollBar()->setValue(line); });
}

void CodeEdit_PaintPlaces(benchmark::State &state)
{
    OurSide ours(hundredThousandLines());
    paintPlaces(state, ours, [&](int line) { ours.editor->setTopLine(line); });
}

void QPlainTextEdit_ScrollByLines(benchmark::State &state)
{
    PeerSide peer(hundredThousandLines(), ourSize);
    scrollByLines(state, peer, [&](int line) { peer.editor->verticalScrollBar()->setValue(line); });
}

void CodeEdit_ScrollByLines(benchmark::State &state)
{
    OurSide ours(hundredThousandLines());
    scrollByLines(state, ours, [&](int line) { ours.editor->setTopLine(line); });
}

// A character typed in the middle of a 1,000,000-line document, then the screen painted: the
// slowest of 20 keystrokes, in milliseconds.
double keystrokeToRepaint()
{
    OurSide ours(sourceText(1000000));
    const int middle = 500000;
    ours.editor->setTopLine(middle - Rows / 2);
    ours.editor->setCaretPosition({middle, 4});
    // Paints the new place untimed, so that the first keystroke does not pay for the jump to the
    // middle.
    ours.paint();
    double slowest = 0;
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer timer;
        timer.start();
        ours.editor->replaceSelection(QStringLiteral("/"));
        ours.paint();
        slowest = std::max(slowest, timer.nsecsElapsed() / 1e6);
    }
    return slowest;
}

} // namespace

// The peer runs first, so that our side never profits from a heap the peer has grown.
BENCHMARK(QPlainTextEdit_PaintPlaces)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(CodeEdit_PaintPlaces)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(QPlainTextEdit_ScrollByLines)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(CodeEdit_ScrollByLines)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Has to come before the application object, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Needed before the first OurSide, whose constructor asks for the C highlighter by name.
    registerBuiltInHighlighters();
    hundredThousandLines();
    {
        OurSide ours(hundredThousandLines());
        ourSize = ours.editor->size();
    }
    RatioReporter reporter;
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    // The strings here must equal the benchmark function names, which BENCHMARK registers as they
    // are written.
    reporter.printRatio("CodeEdit / QPlainTextEdit, 100 places (time)",
                        "CodeEdit_PaintPlaces",
                        "QPlainTextEdit_PaintPlaces");
    reporter.printRatio("CodeEdit / QPlainTextEdit, 1,000 line scrolls (time)",
                        "CodeEdit_ScrollByLines",
                        "QPlainTextEdit_ScrollByLines");
    // Not a registered benchmark: it runs after the others whichever of them were selected, and
    // builds its own document.
    std::printf("%-44s %.2f ms\n", "keystroke to repaint, 1,000,000 lines:", keystrokeToRepaint());
    return 0;
}
