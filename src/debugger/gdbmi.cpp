/*
 * Turns one line of gdb's machine interface output into a typed record with nested values. The
 * line is cut at its front into an optional token of digits and a marker character; the marker
 * decides whether the rest is read as one quoted string or as a class name with a list of
 * name=value results. Values are read by recursive descent over a single cursor, which each
 * successful step leaves just behind what it consumed. A failure gives up the parse, and the
 * cursor and a partly filled value stay as they were at that point.
 */
#include "debugger/gdbmirecord.h"
#include "debugger/gdbmivalue.h"
class GdbMiParser
{
public:
    explicit GdbMiParser(const QByteArray &text)
        : m_text(text)
    {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    // At the end the '\0' makes a comparison with a quote, bracket, comma or digit fail without an
    // end check of its own.
    char peek() const { return atEnd() ? '\0' : m_text.at(m_pos); }

    // The bytes are gathered first and decoded as UTF-8 at the closing quote, since one character
    // may arrive as several octal escapes: \303\251 is a single é. out stays unchanged when the
    // closing quote is missing.
    bool cString(QString &out)
    {
        if (peek() != '"')
            return false;
        ++m_pos;
        QByteArray bytes;
        while (!atEnd()) {
            char c = m_text.at(m_pos++);
            if (c == '"') {
                out = QString::fromUtf8(bytes);
                return true;
            }
            if (c == '\\' && !atEnd()) {
                c = m_text.at(m_pos++);
                switch (c) {
                case 'n':
                    bytes.append('\n');
                    break;
                case 't':
                    bytes.append('\t');
                    break;
                case 'r':
                    bytes.append('\r');
                    break;
                case 'e':
                    bytes.append('\x1b');
                    break;
                default:
                    if (c >= '0' && c <= '7') {
                        int value = c - '0';
                        // Takes up to two more octal digits: \101 gives 1, then 8, then 65, the
                        // letter A.
                        for (int i = 0; i < 2 && peek() >= '0' && peek() <= '7'; ++i)
                            value = value * 8 + (m_text.at(m_pos++) - '0');
                        bytes.append(char(value));
                    } else {
                        bytes.append(c);
                    }
                }
                continue;
            }
            bytes.append(c);
        }
        return false;
    }

    bool value(GdbMiValue &out, int depth)
    {
        // Bounds the recursion, so that deeply nested input fails instead of exhausting the stack.
        if (depth > 200)
            return false;
        const char c = peek();
        if (c == '"') {
            out.m_kind = GdbMiValue::String;
            return cString(out.m_text);
        }
        if (c != '{' && c != '[')
            return false;
        const char close = c == '{' ? '}' : ']';
        out.m_kind = c == '{' ? GdbMiValue::Tuple : GdbMiValue::List;
        ++m_pos;
        if (peek() == close) {
            ++m_pos;
            return true;
        }
        for (;;) {
            GdbMiValue child;
            // A child without a name starts with a quote or bracket; anything else has to be
            // name=value.
            if (peek() != '"' && peek() != '{' && peek() != '[') {
                if (!name(child.m_name))
                    return false;
            }
            if (!value(child, depth + 1))
                return false;
            out.m_children.append(child);
            if (peek() == ',') {
                ++m_pos;
                continue;
            }
            if (peek() == close) {
                ++m_pos;
                return true;
            }
            return false;
        }
    }

    bool name(QString &out)
    {
        const int start = m_pos;
        while (!atEnd() && peek() != '=')
            ++m_pos;
        if (atEnd())
            return false;
        out = QString::fromLatin1(m_text.mid(start, m_pos - start));
        ++m_pos;
        return true;
    }

    bool results(GdbMiValue &out)
    {
        out.m_kind = GdbMiValue::Tuple;
        while (!atEnd()) {
            GdbMiValue child;
            if (!name(child.m_name) || !value(child, 0))
                return false;
            out.m_children.append(child);
            if (peek() == ',')
                ++m_pos;
            else if (!atEnd())
                return false;
        }
        return true;
    }

private:
    QByteArray m_text;
    int m_pos = 0;
};

const GdbMiValue &GdbMiValue::operator[](const char *name) const
{
    // Static because a reference is returned; it has no children, so a chain of lookups through a
    // missing name ends in this same invalid value.
    static const GdbMiValue invalid;
    for (const GdbMiValue &child : m_children) {
        if (child.m_name == QLatin1String(name))
            return child;
    }
    return invalid;
}

bool GdbMiValue::parseResults(const QByteArray &text, GdbMiValue &out)
{
    GdbMiParser parser(text);
    return parser.results(out);
}

GdbMiRecord GdbMiRecord::parse(const QByteArray &input)
{
    GdbMiRecord record;
    QByteArray line = input;
    while (line.endsWith('\r') || line.endsWith('\n'))
        line.chop(1);
    if (line.trimmed() == "(gdb)") {
        record.type = Prompt;
        return record;
    }
    int pos = 0;
    while (pos < line.size() && line.at(pos) >= '0' && line.at(pos) <= '9')
        ++pos;
    record.token = line.left(pos);
    // An empty line or bare digits stay Other.
    if (pos >= line.size())
        return record;
    const char marker = line.at(pos);
    const QByteArray rest = line.mid(pos + 1);
    switch (marker) {
    case '~':
    case '@':
    case '&': {
        GdbMiParser parser(rest);
        if (!parser.cString(record.stream))
            return record;
        record.type = marker == '~' ? Console : (marker == '@' ? Target : Log);
        return record;
    }
    case '^':
    case '*':
    case '+':
    case '=': {
        const int comma = rest.indexOf(',');
        record.klass = QString::fromLatin1(comma < 0 ? rest : rest.left(comma));
        // Damaged results drop the token and class too, since a fresh record is returned.
        if (comma >= 0 && !GdbMiValue::parseResults(rest.mid(comma + 1), record.results))
            return GdbMiRecord();
        // Parsing empty text makes results an empty tuple instead of an invalid value.
        if (comma < 0)
            GdbMiValue::parseResults(QByteArray(), record.results);
        record.type = marker == '^' ? Result
                                    : (marker == '*' ? Exec : (marker == '+' ? Status : Notify));
        return record;
    }
    default:
        return record;
    }
}
