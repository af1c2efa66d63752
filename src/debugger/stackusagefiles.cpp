#include "debugger/stackusagefiles.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace StackUsageFiles {

namespace {

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The quoted values of a VCG line: key: "value" pairs, with backslash escapes kept as written.
// One pass over the line: a word that is no key is passed over whole, and a value without its
// closing quote ends the line, since no later pair can start inside it.
QHash<QString, QString> vcgAttributes(const QString &line)
{
    QHash<QString, QString> values;
    const int size = line.size();
    int i = 0;
    while (i < size) {
        if (!isWordCharacter(line.at(i))) {
            ++i;
            continue;
        }
        const int keyStart = i;
        while (i < size && isWordCharacter(line.at(i)))
            ++i;
        const int keyEnd = i;
        int j = i;
        while (j < size && line.at(j).isSpace())
            ++j;
        if (j >= size || line.at(j) != QLatin1Char(':'))
            continue;
        ++j;
        while (j < size && line.at(j).isSpace())
            ++j;
        if (j >= size || line.at(j) != QLatin1Char('"'))
            continue;
        const int valueStart = ++j;
        while (j < size && line.at(j) != QLatin1Char('"'))
            j += line.at(j) == QLatin1Char('\\') && j + 1 < size ? 2 : 1;
        if (j >= size)
            break;
        values.insert(line.mid(keyStart, keyEnd - keyStart), line.mid(valueStart, j - valueStart));
        i = j + 1;
    }
    return values;
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The end of the run of ASCII digits from i on.
int digitsEnd(const QString &text, int i, int end)
{
    while (i < end && isAsciiDigit(text.at(i)))
        ++i;
    return i;
}

} // namespace

bool parseCallGraph(const QByteArray &text, CallGraph &graph)
{
    graph = CallGraph();
    bool sawGraph = false;
    QHash<QString, int> byTitle;
    QVector<QPair<QString, QString>> edges;
    // A node's title is its assembler name, prefixed with "unit:" when it is not public; its
    // label's lines are the declaration, the place and, for a defined function, the frame
    // size ("80 bytes (static)").
    const auto function = [&](const QString &title) -> int {
        const auto found = byTitle.constFind(title);
        if (found != byTitle.constEnd())
            return *found;
        Function f;
        const QString prefix = graph.unit + QLatin1Char(':');
        if (!graph.unit.isEmpty() && title.startsWith(prefix) && title.size() > prefix.size()) {
            f.name = title.mid(prefix.size());
            f.local = true;
        } else {
            f.name = title;
        }
        graph.functions.append(f);
        byTitle.insert(title, graph.functions.size() - 1);
        return graph.functions.size() - 1;
    };
    static const QRegularExpression frame(QStringLiteral(R"(^(\d+) bytes\b)"));
    const QList<QByteArray> lines = text.split('\n');
    for (const QByteArray &raw : lines) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1String("graph:"))) {
            const QHash<QString, QString> values = vcgAttributes(line);
            if (!sawGraph && values.contains(QStringLiteral("title"))) {
                graph.unit = values.value(QStringLiteral("title"));
                sawGraph = true;
            }
        } else if (!sawGraph) {
            continue;
        } else if (line.startsWith(QLatin1String("node:"))) {
            const QHash<QString, QString> values = vcgAttributes(line);
            const QString title = values.value(QStringLiteral("title"));
            if (title.isEmpty() || title == QLatin1String("__indirect_call"))
                continue;
            const int index = function(title);
            const QStringList label
                    = values.value(QStringLiteral("label")).split(QStringLiteral("\\n"));
            if (label.size() >= 3) {
                const QRegularExpressionMatch m = frame.match(label.at(2));
                bool ok = false;
                const int bytes = m.hasMatch() ? m.captured(1).toInt(&ok) : -1;
                if (ok && bytes >= 0)
                    graph.functions[index].frameSize = bytes;
            }
        } else if (line.startsWith(QLatin1String("edge:"))) {
            const QHash<QString, QString> values = vcgAttributes(line);
            const QString from = values.value(QStringLiteral("sourcename"));
            const QString to = values.value(QStringLiteral("targetname"));
            if (!from.isEmpty() && !to.isEmpty() && to != QLatin1String("__indirect_call"))
                edges.append(qMakePair(from, to));
        }
    }
    if (!sawGraph)
        return false;
    QSet<QPair<int, int>> seen;
    for (const auto &edge : qAsConst(edges)) {
        const int from = function(edge.first);
        const int to = function(edge.second);
        // Each callee once: a set of the edges seen keeps this linear in the edges.
        if (seen.contains(qMakePair(from, to)))
            continue;
        seen.insert(qMakePair(from, to));
        graph.functions[from].callees.append(to);
    }
    return true;
}

namespace {

// Where "file:line:column:name" ends its place in the text from start up to end: the last
// ":line:column:" that leaves a file before it and a name after it, or -1. The line and
// column end at lineEnd and columnEnd. Each character is looked at a bounded number of times.
int placeBefore(const QString &line, int start, int end, int &lineEnd, int &columnEnd)
{
    for (int at = end - 1; at >= start && at > 0; --at) {
        if (line.at(at) != QLatin1Char(':'))
            continue;
        lineEnd = digitsEnd(line, at + 1, end);
        if (lineEnd == at + 1 || lineEnd >= end || line.at(lineEnd) != QLatin1Char(':'))
            continue;
        columnEnd = digitsEnd(line, lineEnd + 1, end);
        if (columnEnd == lineEnd + 1 || columnEnd + 1 >= end
            || line.at(columnEnd) != QLatin1Char(':'))
            continue;
        return at;
    }
    return -1;
}

} // namespace

QVector<StackUsage> parseStackUsage(const QByteArray &text)
{
    // "file:line:column:name<TAB>size<TAB>": the name holds no tab, and the file, like a C++
    // name, may itself hold colons. Of the tabs followed by a size and a tab, the last one
    // whose name before it follows a place counts, and in that name the last place.
    QVector<StackUsage> usages;
    const QList<QByteArray> lines = text.split('\n');
    for (const QByteArray &raw : lines) {
        const QString line = QString::fromUtf8(raw);
        int place = -1;
        int lineEnd = 0;
        int columnEnd = 0;
        int tab = line.lastIndexOf(QLatin1Char('\t'));
        int sizeEnd = -1;
        while (tab > 0) {
            const int previous = line.lastIndexOf(QLatin1Char('\t'), tab - 1);
            sizeEnd = digitsEnd(line, tab + 1, line.size());
            if (sizeEnd > tab + 1 && sizeEnd < line.size()
                && line.at(sizeEnd) == QLatin1Char('\t')) {
                place = placeBefore(line, previous + 1, tab, lineEnd, columnEnd);
                if (place >= 0)
                    break;
            }
            tab = previous;
        }
        if (place < 0)
            continue;
        bool ok = false;
        StackUsage usage;
        usage.file = line.left(place);
        usage.line = line.mid(place + 1, lineEnd - place - 1).toInt();
        usage.name = line.mid(columnEnd + 1, tab - columnEnd - 1);
        usage.frameSize = line.mid(tab + 1, sizeEnd - tab - 1).toInt(&ok);
        if (ok && usage.frameSize >= 0)
            usages.append(usage);
    }
    return usages;
}

QStringList findFiles(const QString &folder)
{
    enum { MaximumDepth = 6, MaximumEntries = 50000 };
    QVector<QPair<QString, int>> pending{qMakePair(folder, 0)};
    QVector<QFileInfo> found;
    int entries = 0;
    while (!pending.isEmpty() && entries < MaximumEntries) {
        const QPair<QString, int> next = pending.takeFirst();
        const QFileInfoList list
                = QDir(next.first)
                          .entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                                         QDir::Name);
        for (const QFileInfo &info : list) {
            if (++entries > MaximumEntries)
                break;
            if (info.isDir()) {
                if (!info.isSymLink() && next.second < MaximumDepth)
                    pending.append(qMakePair(info.filePath(), next.second + 1));
            } else if (info.suffix() == QLatin1String("ci")
                       || info.suffix() == QLatin1String("su")) {
                found.append(info);
            }
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.lastModified() > b.lastModified();
    });
    QStringList paths;
    for (const QFileInfo &info : qAsConst(found))
        paths.append(info.filePath());
    return paths;
}

} // namespace StackUsageFiles
