/*
 * Runs objdump on an executable, shows its output in a locked editor and finds the line that
 * belongs to a code address. loadExecutable() collects the whole output before passing it to
 * setListing(), which replaces both the text and the address table; locate() then searches that
 * table. The table has to stay sorted by start address because the search is binary, and its line
 * numbers refer to the same list of lines that the editor receives.
 */
#include "debugger/views/disassemblycodeedit2.h"

#include "foundation/path.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

DisassemblyCodeEdit2::DisassemblyCodeEdit2(QWidget *parent)
    : CodeEdit(parent)
{
    setObjectName(QStringLiteral("$static-disassembly-edit"));
    setModState(Edit::Locked, true);
}

bool DisassemblyCodeEdit2::loadExecutable(const Path &file, QString &error)
{
    QProcess objdump;
    objdump.start(
            QStringLiteral("objdump"),
            {QStringLiteral("-d"), QStringLiteral("-w"), QStringLiteral("--"), file.toString()});
    if (!objdump.waitForStarted(30000)) {
        error = QStringLiteral("objdump cannot be started");
        return false;
    }
    objdump.closeWriteChannel();
    QByteArray output;
    while (objdump.state() != QProcess::NotRunning) {
        objdump.waitForReadyRead(1000);
        output += objdump.readAllStandardOutput();
        objdump.readAllStandardError();
        // A listing beyond 256 MiB is not shown rather than exhausting memory.
        if (output.size() > 256 * 1024 * 1024) {
            objdump.kill();
            objdump.waitForFinished();
            error = QStringLiteral("The disassembly is too large");
            return false;
        }
    }
    // Picks up output that arrived together with the end of the process, after the loop's last
    // read.
    output += objdump.readAllStandardOutput();
    if (objdump.exitStatus() != QProcess::NormalExit || objdump.exitCode() != 0) {
        error = QString::fromLocal8Bit(objdump.readAllStandardError()).trimmed();
        if (error.isEmpty())
            error = QStringLiteral("objdump failed on ") + file.toString();
        return false;
    }
    setListing(QString::fromUtf8(output));
    return true;
}

void DisassemblyCodeEdit2::setListing(const QString &listing)
{
    // "  401136:\t55                   \tpush   %rbp"; an instruction too long for one line
    // goes on with a line of bytes and no text.
    static const QRegularExpression instruction(
            QStringLiteral(R"(^\s*([0-9a-fA-F]+):\t((?:[0-9a-fA-F]{2} ?)+)\s*(?:\t(.*))?$)"));
    QStringList lines = listing.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    m_entries.clear();
    for (int line = 0; line < lines.size(); ++line) {
        const QRegularExpressionMatch match = instruction.match(lines[line]);
        if (!match.hasMatch())
            continue;
        const quint32 start = quint32(match.captured(1).toULongLong(nullptr, 16));
        // Counts the separators between byte pairs and adds one: "48 89 e5 " simplifies to "48 89
        // e5", which has two spaces and so three bytes.
        const quint32 length = quint32(match.captured(2).simplified().count(QLatin1Char(' ')) + 1);
        // Only a line without text that starts exactly where the last entry ends is a
        // continuation. An entry at 0x401000 of 7 bytes followed by 3 bare bytes at 0x401007 grows
        // to 10 bytes and keeps its first line.
        if (match.captured(3).isEmpty() && !m_entries.isEmpty()
            && m_entries.last().start + m_entries.last().length == start) {
            m_entries.last().length += length;
            continue;
        }
        m_entries.append(Entry{start, length, line});
    }
    // The listing's order need not be ascending by address. Sorting waits until the loop is done,
    // since the joining above relies on the last entry being the previous instruction in the
    // listing.
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const Entry &a, const Entry &b) {
        return a.start < b.start;
    });
    setText(lines);
}

bool DisassemblyCodeEdit2::locate(quint32 address)
{
    // The first entry that does not start below the address; an address inside the
    // instruction before it belongs to that one.
    auto it = std::lower_bound(m_entries.cbegin(),
                               m_entries.cend(),
                               address,
                               [](const Entry &entry, quint32 a) { return entry.start < a; });
    const Entry *found = nullptr;
    if (it != m_entries.cend() && it->start == address)
        found = &*it;
    else if (it != m_entries.cbegin()) {
        const Entry &before = *(it - 1);
        // The sum is formed in 64 bits so that it cannot wrap: an entry at 0xFFFFFFFE of 2 bytes
        // ends at 0x100000000, and 0xFFFFFFFF is still found inside it.
        if (quint64(address) < quint64(before.start) + before.length)
            found = &before;
    }
    if (!found)
        return false;
    setExecutionLine(found->line + 1);
    return true;
}
