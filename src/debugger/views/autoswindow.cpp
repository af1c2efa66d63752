/*
 * Finds the variables worth showing at a stop by scanning source text. AutosVariableView::refresh
 * looks up the frame's record, reads its current line and the one before with sourceLines,
 * extracts candidates with namesOfSource and passes them to refreshNamedVariables. The scan knows
 * nothing of types or scopes, so a type name such as QString is a candidate like any variable.
 */
#include "debugger/views/autoswindow.h"

#include "debugger/debuggerbackend.h"
#include "debugger/views/localswindow.h"
#include "foundation/service.h"
#include "widgets/mainwindowinterface.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QVector>

namespace {

const char *const sourceKeywords[]
        = {"alignas",  "alignof", "asm",       "auto",      "bool",      "break",    "case",
           "catch",    "char",    "class",     "const",     "constexpr", "continue", "default",
           "delete",   "do",      "double",    "else",      "enum",      "explicit", "extern",
           "false",    "float",   "for",       "friend",    "goto",      "if",       "inline",
           "int",      "long",    "mutable",   "namespace", "new",       "noexcept", "nullptr",
           "operator", "private", "protected", "public",    "register",  "return",   "short",
           "signed",   "sizeof",  "static",    "struct",    "switch",    "template", "this",
           "throw",    "true",    "try",       "typedef",   "typename",  "union",    "unsigned",
           "using",    "virtual", "void",      "volatile",  "while",     "NULL"};

// Cap on what is read of a source file to find two lines: a stop in a huge generated file
// must not stall the window.
constexpr qint64 autosSourceLimit = 64 * 1024 * 1024;

} // namespace

AutosVariableView::AutosVariableView(QWidget *parent)
    : VariableView(parent, 0)
{}

QStringList AutosVariableView::namesOfSource(const QString &text)
{
    // Built once, on the first call, and shared by later ones.
    static const QSet<QString> keywords = [] {
        QSet<QString> set;
        for (const char *keyword : sourceKeywords)
            set.insert(QString::fromLatin1(keyword));
        return set;
    }();
    // Comments and literals name nothing.
    QString code = text;
    // One pattern covers comments and literals together, so whichever starts first wins and a "//"
    // inside a string does not begin a comment. The dot matches line breaks, which lets a block
    // comment span both lines. A space replaces each match so that the tokens around it do not
    // join.
    static const QRegularExpression noise(
            QStringLiteral(R"(//[^\n]*|/\*.*?\*/|"(?:[^"\\\n]|\\.)*"|'(?:[^'\\\n]|\\.)*')"),
            QRegularExpression::DotMatchesEverythingOption);
    code.replace(noise, QStringLiteral(" "));
    // Group 1 is a "." or "->" before the name, group 2 the name, group 3 an opening parenthesis
    // after it. In "p->x + f(y)" x is dropped for group 1 and f for group 3, which leaves p and y.
    static const QRegularExpression identifier(
            QStringLiteral(R"((\.|->)?\s*\b([A-Za-z_][A-Za-z0-9_]*)\b(\s*\()?)"));
    QStringList names;
    auto matches = identifier.globalMatch(code);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QString name = match.captured(2);
        if (!match.captured(1).isEmpty() || !match.captured(3).isEmpty() || keywords.contains(name)
            || names.contains(name))
            continue;
        // A number's suffix ("10u", "0x1F") is no name.
        const int start = match.capturedStart(2);
        if (start > 0 && code.at(start - 1).isDigit())
            continue;
        names << name;
    }
    return names;
}

QString AutosVariableView::sourceLines(const Path &file, int first, int last)
{
    QFile source(file.toString());
    if (file.isEmpty() || first < 1 || !source.open(QIODevice::ReadOnly))
        return QString();
    QString text;
    qint64 consumed = 0;
    // Lines have no index, so the file is read from its top; the loop ends at the last wanted
    // line, the end of the file or the size limit.
    for (int line = 1; line <= last && !source.atEnd() && consumed < autosSourceLimit; ++line) {
        // A single read is bounded to 1 MiB, so a file without line breaks is not loaded in one
        // piece.
        const QByteArray bytes = source.readLine(1 << 20);
        consumed += bytes.size();
        if (line >= first)
            text += QString::fromUtf8(bytes);
    }
    return text;
}

void AutosVariableView::refresh(const void *frame)
{
    DebuggerBackEnd *backEnd = Service<DebuggerBackEnd>::registered();
    if (!backEnd) {
        clear();
        return;
    }
    QVector<FrameRecord> frames;
    backEnd->frames(frames);
    const FrameRecord *where = nullptr;
    for (const FrameRecord &record : frames) {
        // Without a frame the first record is taken. The pointer refers into the local vector,
        // which must not change while it is in use.
        if (!frame || record.frame == frame) {
            where = &record;
            break;
        }
    }
    QStringList names;
    if (where && where->line > 0)
        names = namesOfSource(sourceLines(where->file, qMax(1, where->line - 1), where->line));
    // Also called with an empty list, when no frame or source line was found.
    refreshNamedVariables(this, frame, names);
}

AutosWindow::AutosWindow(QWidget *parent)
    : VariableWindow(parent)
{
    setObjectName(QStringLiteral("autos-window"));
    setWindowTitle(QStringLiteral("Autos"));
    // The window adds just its name, title and this view; what is listed is decided by the view's
    // refresh().
    setView(new AutosVariableView(this));
}
