#include "output/gccdiagnosticparser.h"

#include "output/ansitext.h"
#include "output/bookmark.h"

#include <QDir>
#include <QRegularExpression>

namespace {

// The source excerpt and caret lines under a diagnostic: "    5 |   x = 1;", "      |   ^".
const QRegularExpression &excerptLine()
{
    static const QRegularExpression re(QStringLiteral("^\\s*\\d*\\s\\|"));
    return re;
}

// A file name never starts with a blank; a drive letter may precede it.
const QRegularExpression &locatedLine()
{
    static const QRegularExpression re(
            QStringLiteral("^((?:[A-Za-z]:)?[^:\\s][^:]*):(\\d+)(?::(\\d+))?:\\s*(.*)$"));
    return re;
}

const QRegularExpression &severityText()
{
    static const QRegularExpression re(
            QStringLiteral("^(fatal error|error|warning|note|remark): (.*)$"));
    return re;
}

// "In file included from a.h:3," and its continuation "                 from b.c:1:".
const QRegularExpression &includeLine()
{
    static const QRegularExpression re(
            QStringLiteral("^(In file included from|\\s+from) (.+):(\\d+)(?::(\\d+))?[:,]$"));
    return re;
}

// "main.c:(.text+0x1a): undefined reference to `foo'" (objects without line information).
const QRegularExpression &sectionLine()
{
    static const QRegularExpression re(QStringLiteral(
            "^((?:[A-Za-z]:)?[^:\\s][^:]*):\\([^)]*\\): ((?:undefined reference|multiple "
            "definition) .*)$"));
    return re;
}

// "collect2: error: ld returned 1 exit status", "cc1: warning: ...", "gcc: fatal error: ...".
const QRegularExpression &programLine()
{
    static const QRegularExpression re(
            QStringLiteral("^([^:\\s][^:]*): (fatal error|error|warning|note): (.*)$"));
    return re;
}

// "/usr/bin/ld: cannot find -lfoo: No such file or directory".
const QRegularExpression &linkerLine()
{
    static const QRegularExpression re(
            QStringLiteral("^(?:\\S*/)?ld(?:\\.\\w+)?: (cannot find .*)$"));
    return re;
}

// The linker's name in front of a message about an object, as binutils writes it before
// every undefined reference after the first: "/usr/bin/ld: main.c:(.text+0x14): ...".
const QRegularExpression &linkerPrefix()
{
    static const QRegularExpression re(
            QStringLiteral("^(?:\\S*/)?ld(?:\\.\\w+)?: (?=[^:\\s][^:]*:(?:\\(|\\d))"));
    return re;
}

// The linker's note of the object and function that the messages after it are about:
// "/usr/bin/ld: obj/b.o: in function `main':". It names the file that brings a duplicate.
const QRegularExpression &linkerContextLine()
{
    static const QRegularExpression re(QStringLiteral(
            "^(?:(?:\\S*/)?ld(?:\\.\\w+)?: )?((?:[A-Za-z]:)?[^:\\s][^:]*: in function .*)$"));
    return re;
}

bool isContext(const QString &text)
{
    static const char *const openings[] = {"required from",
                                           "required by",
                                           "in definition of macro",
                                           "in expansion of macro",
                                           "recursively required from"};
    for (const char *opening : openings) {
        if (text.startsWith(QLatin1String(opening)))
            return true;
    }
    return false;
}

bool isLinkerFault(const QString &text)
{
    return text.startsWith(QLatin1String("undefined reference to"))
           || text.startsWith(QLatin1String("multiple definition of"));
}

int number(const QString &text, int fallback)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

GccDiagnosticParser::GccDiagnosticParser() = default;

GccDiagnosticParser::~GccDiagnosticParser() = default;

int GccDiagnosticParser::severityOf(const QString &kind)
{
    if (kind == QLatin1String("note") || kind == QLatin1String("remark"))
        return 2;
    if (kind == QLatin1String("warning"))
        return 3;
    if (kind == QLatin1String("error"))
        return 4;
    if (kind == QLatin1String("fatal error"))
        return 5;
    return 0;
}

QString GccDiagnosticParser::resolved(const QString &file) const
{
    // A drive letter also makes a path absolute: cross builds report such paths.
    const bool drive = file.size() > 2 && file.at(0).isLetter() && file.at(1) == QLatin1Char(':')
                       && (file.at(2) == QLatin1Char('/') || file.at(2) == QLatin1Char('\\'));
    if (workingDirectory().isEmpty() || drive || QDir::isAbsolutePath(file))
        return file;
    return QDir::cleanPath(QDir(workingDirectory()).filePath(file));
}

QString GccDiagnosticParser::interned(const QString &location)
{
    // A build reports many diagnostics of few files: every diagnostic of a file shares one
    // text of its name. The set is bounded, should a run name files without end.
    if (m_locations.size() >= 65536)
        m_locations.clear();
    return *m_locations.insert(location);
}

const QString &GccDiagnosticParser::plain(const QString &line)
{
    // skip and parse see the same line in turn; strip its colours once.
    if (!line.isSharedWith(m_lastLine)) {
        m_lastLine = line;
        m_lastPlain = line.contains(QChar(AnsiText::Escape)) ? AnsiText::stripped(line) : line;
    }
    return m_lastPlain;
}

bool GccDiagnosticParser::skip(const QString &line)
{
    const QString &text = plain(line);
    return text.trimmed().isEmpty() || excerptLine().match(text).hasMatch();
}

bool GccDiagnosticParser::parse(const QString &line, Bookmark &out, bool isErrorOutput)
{
    Q_UNUSED(isErrorOutput) // the compilers write every diagnostic to the error output
    QString text = plain(line);
    while (text.endsWith(QLatin1Char('\r')) || text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (!text.contains(QLatin1Char(':')))
        return false;
    if (text.contains(QLatin1String("ld"))) {
        const QRegularExpressionMatch prefix = linkerPrefix().match(text);
        if (prefix.hasMatch())
            text.remove(0, prefix.capturedLength());
    }

    auto fill = [&](const QString &file,
                    int lineNumber,
                    int column,
                    const QString &title,
                    int severity) {
        out.location = file.isEmpty() ? QString() : interned(resolved(file));
        out.line = lineNumber;
        out.column = column;
        out.title = title;
        out.severity = severity;
        return true;
    };

    QRegularExpressionMatch match;
    if (text.startsWith(QLatin1String("In file")) || text.startsWith(QLatin1Char(' ')))
        match = includeLine().match(text);
    if (match.hasMatch()) {
        const QString opening = match.captured(1).trimmed() == QLatin1String("from")
                                        ? QStringLiteral("included from ")
                                        : QStringLiteral("In file included from ");
        const QString title = opening + match.captured(2) + QLatin1Char(':') + match.captured(3);
        return fill(match.captured(2),
                    number(match.captured(3), -1),
                    number(match.captured(4), -1),
                    title,
                    2);
    }

    if (text.contains(QLatin1String(": in function "))) {
        match = linkerContextLine().match(text);
        // Kept as a row of its own, unlocated: it leads nowhere in the sources.
        if (match.hasMatch())
            return fill(QString(), -1, -1, match.captured(1), 0);
    }

    match = locatedLine().match(text);
    if (match.hasMatch()) {
        const QString file = match.captured(1);
        const int lineNumber = number(match.captured(2), -1);
        const int column = number(match.captured(3), -1);
        const QString rest = match.captured(4);
        const QRegularExpressionMatch kind = severityText().match(rest);
        if (kind.hasMatch())
            return fill(file, lineNumber, column, kind.captured(2), severityOf(kind.captured(1)));
        if (isContext(rest))
            return fill(file, lineNumber, column, rest, 2);
        if (isLinkerFault(rest))
            return fill(file, lineNumber, column, rest, 4);
        return false;
    }

    match = sectionLine().match(text);
    if (match.hasMatch())
        return fill(match.captured(1), -1, -1, match.captured(2), 4);

    if (text.contains(QLatin1String("ld")))
        match = linkerLine().match(text);
    if (match.hasMatch())
        return fill(QString(), -1, -1, match.captured(1), 4);

    match = programLine().match(text);
    if (match.hasMatch())
        return fill(QString(), -1, -1, match.captured(3), severityOf(match.captured(2)));
    return false;
}
