/*
 * Stands in for a back end that can disassemble. The window from first to last and the mode
 * determine the listing: calls that change them, and updateDisassembly, end in rebuild, which
 * refills lines and addresses together. The queries by line and address then only read these
 * lists. Both bounds start at 0, so a rebuild before setDisassemblyAddress gives an empty listing.
 * Calls that write to callLog can be checked afterwards, in order.
 */
#pragma once

// A fake target with code: 4-byte instructions from 0x1000 to 0x1200, the functions main
// (0x1000) and helper (0x1040), a listing of 64-byte blocks that grows by a block per scroll,
// and two modes; "Mixed" puts a source line without address before every 16 bytes.

#include "fakedebuggerbackend.h"

#include "script/expressions/parserexception.h"

class DisassemblyTarget : public FakeDebuggerBackEnd
{
public:
    static constexpr quint32 codeStart = 0x1000;
    static constexpr quint32 codeEnd = 0x1200;

    void setDisassemblyAddress(quint32 address) override
    {
        callLog << QStringLiteral("setDisassemblyAddress 0x%1").arg(address, 0, 16);
        // Clamps to the last instruction before rounding down to a 64-byte block, so an address
        // past the end still gets a full block: 0x1234 becomes 0x11fc, then 0x11c0, and last is
        // 0x1200.
        first = std::max(codeStart, std::min(address, codeEnd - 4) & ~0x3Fu);
        last = first + 0x40;
        rebuild();
    }
    void disassemblyLines(QStringList &out) override
    {
        callLog << QStringLiteral("disassemblyLines");
        out = lines;
    }
    int lineOfAddress(quint32 address) override
    {
        // Source rows hold NoAddress in the list, so without this test looking up NoAddress would
        // find the first source row in mixed mode.
        return address == NoAddress ? -1 : addresses.indexOf(address);
    }
    quint32 addressOfLine(int line) override
    {
        return line >= 0 && line < addresses.size() ? addresses[line] : NoAddress;
    }
    using DebuggerBackEnd::addressOfLine;
    void scrollDisassembly(int direction) override
    {
        callLog << QStringLiteral("scrollDisassembly %1").arg(direction);
        // The window grows at one end and keeps the other: 0x1040 to 0x1080 scrolled by -1 becomes
        // 0x1000 to 0x1080. At the edge of the code the bounds stay as they are.
        if (direction < 0 && first > codeStart)
            first -= 0x40;
        else if (direction > 0 && last < codeEnd)
            last += 0x40;
        rebuild();
    }
    void disassemblyModes(QStringList &out) override
    {
        out = QStringList{QStringLiteral("Disassembly"), QStringLiteral("Mixed")};
    }
    void setDisassemblyMode(const QString &name) override
    {
        callLog << QStringLiteral("setDisassemblyMode ") + name;
        mode = name;
        rebuild();
    }
    void updateDisassembly() override
    {
        callLog << QStringLiteral("updateDisassembly");
        rebuild();
    }
    bool symbolAtAddress(quint32 address, QString &name, quint32 &start) override
    {
        if (address >= 0x1000 && address < 0x1040) {
            name = QStringLiteral("main");
            start = 0x1000;
            return true;
        }
        if (address >= 0x1040 && address < 0x1080) {
            name = QStringLiteral("helper");
            start = 0x1040;
            return true;
        }
        return false;
    }
    // Symbols and plain numbers; anything else does not parse.
    void evaluate(const DebugContext &, const QString &expression, ExpressionValue &result) override
    {
        callLog << QStringLiteral("evaluate ") + expression;
        quint32 start = 0;
        QString name;
        for (quint32 at = codeStart; at < codeEnd; at += 4) {
            // The name is compared only after a successful lookup, because a failed one leaves
            // name and start from the previous address.
            if (symbolAtAddress(at, name, start) && name == expression) {
                result = ExpressionValue::fromUnsigned(start);
                return;
            }
        }
        bool ok = false;
        // Base 0 takes the base from the prefix, so 0x1040 and 4160 give the same value and 010
        // gives 8.
        const quint64 number = expression.toULongLong(&ok, 0);
        if (!ok)
            throw ParserException(QStringLiteral("syntax error"));
        result = ExpressionValue::fromUnsigned(number);
    }

    quint32 first = 0;
    quint32 last = 0;
    QString mode = QStringLiteral("Disassembly");
    QStringList lines;
    QVector<quint32> addresses;

private:
    void rebuild()
    {
        lines.clear();
        addresses.clear();
        for (quint32 at = first; at < last; at += 4) {
            if (mode == QLatin1String("Mixed") && at % 16 == 0) {
                lines << QStringLiteral("source line %1").arg((at - codeStart) / 16 + 1);
                // Keeps both lists the same length, so that a row number indexes either of them.
                addresses << NoAddress;
            }
            lines << QStringLiteral("0x%1: insn%2").arg(at, 8, 16, QLatin1Char('0')).arg(at % 7);
            addresses << at;
        }
    }
};
