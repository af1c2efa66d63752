// The editor's find-all and replace-all on a 1,000,000-line C document, a literal text and a
// regular expression, against QTextDocument::find (the search of QPlainTextEdit) over the
// same text with the same pattern: each side counts every match, or replaces every match in
// one undoable edit block. The documents are made before the timing on both sides. Counting
// from the file on disk is also held against GNU grep -c: both read the 40 MB file and count
// the matching lines with the same pattern (which matches at most once a line), grep writing
// its count to a file that is checked against ours.
// Run: bench_find (a Release build); QT_QPA_PLATFORM is set to offscreen.

#include "editcore/codeeditfind.h"
#include "editcore/codeeditmodel.h"
#include "foundation/findparameters.h"
#include "support/childprocess.h"
#include "support/ratioreporter.h"

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

constexpr int LineCount = 1000000;

// About 40 characters a line of realistic C, one shape in fourteen holding each pattern.
const QString &documentText()
{
    static const QString text = [] {
        static const char *const shapes[] = {
                "static int %1_count = 0; /* entries */",
                "int %1_read(struct device *dev, int n)",
                "{",
                "\tunsigned long flags = dev->flags;",
                "\tif (n < 0 || n >= %1_count)",
                "\t\treturn -EINVAL; // out of range",
                "\tfor (int i = 0; i < n; ++i) {",
                "\t\ttotal += table_%1[i] * scale;",
                "\t\tprintf(\"%s: %d\\n\", name, total);",
                "\t}",
                "\treturn total;",
                "}",
                "",
                "#define %1_LIMIT (4096 * sizeof(long))",
        };
        const int shapeCount = int(sizeof shapes / sizeof shapes[0]);
        QString result;
        result.reserve(LineCount * 41);
        for (int i = 0; i < LineCount; ++i) {
            if (i > 0)
                result += QLatin1Char('\n');
            QString line = QString::fromLatin1(shapes[i % shapeCount]);
            line.replace(QLatin1String("%1"), QStringLiteral("unit%1").arg(i % 977));
            result += line;
        }
        return result;
    }();
    return text;
}

// Each matches once in one line of fourteen.
const QString LiteralText = QStringLiteral("EINVAL");
const QString ExpressionText = QStringLiteral("table_unit[0-9]+\\[");
constexpr int ExpectedCount = LineCount / 14 + 1;

QString filePath()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString name = folder.filePath(QStringLiteral("document.c"));
        QFile file(name);
        if (file.open(QIODevice::WriteOnly))
            file.write(documentText().toUtf8() + '\n');
        return name;
    }();
    return path;
}

FindParameters request(bool expression, const QString &replacement = QString())
{
    FindParameters parameters;
    parameters.findText = expression ? ExpressionText : LiteralText;
    parameters.replaceText = replacement;
    parameters.flags
            = (expression ? FindParameters::RegularExpression : 0) | FindParameters::MatchCase;
    return parameters;
}

void checkCount(benchmark::State &state, int count)
{
    if (count != ExpectedCount)
        state.SkipWithError("unexpected number of matches");
}

template<typename Body>
void timeOnly(benchmark::State &state, Body body)
{
    const auto start = std::chrono::steady_clock::now();
    body();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
}

int countInTextDocument(QTextDocument &document, bool expression)
{
    const QTextDocument::FindFlags flags = QTextDocument::FindCaseSensitively;
    const QRegularExpression pattern(ExpressionText);
    int count = 0;
    QTextCursor cursor(&document);
    for (;;) {
        cursor = expression ? document.find(pattern, cursor, flags)
                            : document.find(LiteralText, cursor, flags);
        if (cursor.isNull())
            return count;
        ++count;
    }
}

void QTextDocument_FindAll(benchmark::State &state, bool expression)
{
    QTextDocument document;
    document.setPlainText(documentText());
    int count = 0;
    for (auto _ : state)
        timeOnly(state, [&] { count = countInTextDocument(document, expression); });
    checkCount(state, count);
}

void CodeEditModel_FindAll(benchmark::State &state, bool expression)
{
    CodeEditModel model;
    model.setText(documentText());
    int count = 0;
    for (auto _ : state)
        timeOnly(state, [&] {
            model.setFindMarks(FindPattern(request(expression)));
            count = CodeEditFind::countMatches(model);
        });
    checkCount(state, count);
}

void QTextDocument_ReplaceAll(benchmark::State &state, bool expression)
{
    const QRegularExpression pattern(ExpressionText);
    int count = 0;
    for (auto _ : state) {
        QTextDocument document;
        document.setPlainText(documentText());
        timeOnly(state, [&] {
            count = 0;
            QTextCursor cursor(&document);
            QTextCursor edit(&document);
            edit.beginEditBlock();
            for (;;) {
                cursor = expression ? document.find(
                                 pattern, cursor, QTextDocument::FindCaseSensitively)
                                    : document.find(LiteralText,
                                                    cursor,
                                                    QTextDocument::FindCaseSensitively);
                if (cursor.isNull())
                    break;
                cursor.insertText(QStringLiteral("ERANGE_X"));
                ++count;
            }
            edit.endEditBlock();
        });
    }
    checkCount(state, count);
}

void CodeEditModel_ReplaceAll(benchmark::State &state, bool expression)
{
    int count = 0;
    for (auto _ : state) {
        CodeEditModel model;
        model.setText(documentText());
        timeOnly(state, [&] {
            count = CodeEditFind::replaceAll(
                    model, request(expression, QStringLiteral("ERANGE_X")), false);
        });
    }
    checkCount(state, count);
}

// grep writes its count to a file, which is read back and checked after the timing: with its
// output on /dev/null GNU grep would stop at the first match.
void Grep_CountFile(benchmark::State &state, bool expression)
{
    const QString path = filePath();
    const QString countFile = path + QStringLiteral(".count");
    QStringList arguments{QStringLiteral("-c")};
    if (expression)
        arguments << QStringLiteral("-E") << ExpressionText;
    else
        arguments << QStringLiteral("-F") << LiteralText;
    arguments << path;
    for (auto _ : state)
        timeOnly(state, [&] {
            if (!runChild(QStringLiteral("grep"), arguments, QString(), countFile).ok)
                state.SkipWithError("grep failed");
        });
    QFile counted(countFile);
    if (!counted.open(QIODevice::ReadOnly))
        state.SkipWithError("grep wrote no count");
    else
        checkCount(state, counted.readAll().trimmed().toInt());
}

// Reads the file as the editor does (UTF-8 into lines), then counts the matching lines.
void CodeEditModel_CountFile(benchmark::State &state, bool expression)
{
    const QString path = filePath();
    int count = 0;
    for (auto _ : state)
        timeOnly(state, [&] {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return;
            CodeEditModel model;
            model.setText(QString::fromUtf8(file.readAll()));
            count = CodeEditFind::markAll(model, request(expression), false, nullptr);
        });
    checkCount(state, count);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    documentText();
    filePath();
    // The peers run first, so that our side never profits from a heap the peer has grown.
    const struct
    {
        const char *name;
        void (*function)(benchmark::State &, bool);
        int iterations;
    } benchmarks[] = {{"QTextDocument_FindAll", QTextDocument_FindAll, 0},
                      {"CodeEditModel_FindAll", CodeEditModel_FindAll, 0},
                      {"QTextDocument_ReplaceAll", QTextDocument_ReplaceAll, 2},
                      {"CodeEditModel_ReplaceAll", CodeEditModel_ReplaceAll, 2},
                      {"Grep_CountFile", Grep_CountFile, 0},
                      {"CodeEditModel_CountFile", CodeEditModel_CountFile, 0}};
    for (const auto &entry : benchmarks) {
        for (const bool expression : {false, true}) {
            const std::string name
                    = std::string(entry.name) + (expression ? "_Expression" : "_Literal");
            auto *registered
                    = benchmark::RegisterBenchmark(name.c_str(), entry.function, expression);
            registered->UseManualTime()->Unit(benchmark::kMillisecond);
            if (entry.iterations > 0)
                registered->Iterations(entry.iterations);
        }
    }
    RatioReporter reporter;
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    const struct
    {
        const char *label;
        const char *ours;
        const char *peer;
    } ratios[] = {
            {"find-all literal / QTextDocument::find",
             "CodeEditModel_FindAll_Literal",
             "QTextDocument_FindAll_Literal"},
            {"find-all regexp / QTextDocument::find",
             "CodeEditModel_FindAll_Expression",
             "QTextDocument_FindAll_Expression"},
            {"replace-all literal / QTextDocument",
             "CodeEditModel_ReplaceAll_Literal",
             "QTextDocument_ReplaceAll_Literal"},
            {"replace-all regexp / QTextDocument",
             "CodeEditModel_ReplaceAll_Expression",
             "QTextDocument_ReplaceAll_Expression"},
            {"read and count literal / grep -c",
             "CodeEditModel_CountFile_Literal",
             "Grep_CountFile_Literal"},
            {"read and count regexp / grep -c",
             "CodeEditModel_CountFile_Expression",
             "Grep_CountFile_Expression"},
    };
    for (const auto &ratio : ratios)
        reporter.printRatio(ratio.label, ratio.ours, ratio.peer);
    return 0;
}
