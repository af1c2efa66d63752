/*
 * Styles XML text and carries a state number from one call to the next. scan() builds a
 * short-lived XmlScanner, hands it the stored state and stores the state it ends in, so a comment,
 * tag or quoted value left open goes on with the next text. Inside, run() picks a handler by
 * state; the handler styles a stretch, moves m_pos past it and sets the state for what follows.
 * Each scan starts from whatever state is set, so texts scanned out of order need the right state
 * set first.
 */
#include "editcore/xmlhighlighter.h"

#include <QString>

namespace {

// The code units 0xB7 and 0xBB count as blanks besides real white space, so inside a tag they are
// styled as gaps and not as errors.
bool isMarkupBlank(QChar c)
{
    const ushort u = c.unicode();
    return u == ' ' || u == '\t' || u == 0xB7 || u == 0xBB || c.isSpace();
}

// The first character of a name is held to the same rule as the later ones, so "<1a" opens a tag
// too. A surrogate half is not a letter to QChar, so a name stops at a character outside the basic
// plane.
bool xmlIsNameCharacter(QChar c)
{
    const ushort u = c.unicode();
    if (u == 0xB7 || u == 0xBB)
        return false;
    return c.isLetterOrNumber() || u == '_' || u == ':' || u == '-' || u == '.';
}

class XmlScanner : private LineScanner
{
public:
    XmlScanner(const QChar *text, int length, QChar *output)
        : LineScanner(text, length, output)
    {}

    // The loop ends because each handler either moves m_pos or, for a "<" inside a tag, switches
    // to content(), which then consumes it. A new handler must keep to this. An empty text skips
    // the loop and hands the state back as it came.
    int run(int state, int &delta)
    {
        m_state = state;
        while (m_pos < m_length) {
            switch (m_state) {
            case XmlHighlighter::InComment:
                until("-->", SyntaxHighlighter::CommentStyle, XmlHighlighter::Content);
                break;
            case XmlHighlighter::InCData:
                cdata();
                break;
            case XmlHighlighter::InProcessing:
                until("?>", SyntaxHighlighter::PreprocessorStyle, XmlHighlighter::Content);
                break;
            case XmlHighlighter::InDeclaration:
                until(">", SyntaxHighlighter::PreprocessorStyle, XmlHighlighter::Content);
                break;
            case XmlHighlighter::InTag:
                insideTag();
                break;
            case XmlHighlighter::InDoubleQuoted:
                value(QLatin1Char('"'));
                break;
            case XmlHighlighter::InSingleQuoted:
                value(QLatin1Char('\''));
                break;
            // A state number that is none of the cases above is scanned as plain content.
            default:
                m_state = XmlHighlighter::Content;
                content();
                break;
            }
        }
        m_writer.finish();
        // Added, not assigned: the caller's own count is kept.
        delta += m_delta;
        return m_state;
    }

private:
    int find(int from, const char *marker) const
    {
        for (int i = from; i < m_length; ++i) {
            if (startsWith(i, marker))
                return i;
        }
        return -1;
    }

    // Text in one style up to and including an end marker, then the state after it; the rest
    // of the line when the marker does not come.
    void until(const char *marker, int style, int after)
    {
        // The opening marker was consumed before this state began, so its characters cannot serve
        // as the end: in "<!-->" the search starts at the ">" and the comment stays open.
        const int end = find(m_pos, marker);
        if (end < 0) {
            put(style, m_pos, m_length);
            // The state is left as it is, which is what makes the construct continue in the next
            // text.
            m_pos = m_length;
            return;
        }
        const int stop = end + int(qstrlen(marker));
        put(style, m_pos, stop);
        m_pos = stop;
        m_state = after;
    }

    // Unlike until(), the text and its end marker get different styles, so the two are put
    // separately. When "]]>" comes first, the text part is an empty range.
    void cdata()
    {
        const int end = find(m_pos, "]]>");
        put(SyntaxHighlighter::DefaultStyle, m_pos, end < 0 ? m_length : end);
        if (end < 0) {
            m_pos = m_length;
            return;
        }
        put(SyntaxHighlighter::TagDelimiterStyle, end, end + 3);
        m_pos = end + 3;
        m_state = XmlHighlighter::Content;
    }

    // A character or entity reference at an ampersand; answers its end (the ampersand alone
    // when no reference follows).
    int referenceEnd(int i) const
    {
        int end = i + 1;
        // The bound of 40 allows at most 39 characters after the ampersand, which keeps a stray
        // one before a long word from costing a long search.
        while (end < m_length && end - i < 40
               && (xmlIsNameCharacter(m_text[end]) || m_text[end] == QLatin1Char('#')))
            ++end;
        // For "&amp;" at 0 the loop stops at 4, the semicolon, and the answer is 5. "&;" and "& b"
        // both answer 1, the ampersand alone. The index may equal m_length here, hence at() and
        // not m_text.
        return at(end) == QLatin1Char(';') && end > i + 1 ? end + 1 : i + 1;
    }

    void content()
    {
        const int from = m_pos;
        int i = m_pos;
        while (i < m_length && m_text[i] != QLatin1Char('<') && m_text[i] != QLatin1Char('&'))
            ++i;
        put(SyntaxHighlighter::DefaultStyle, from, i);
        m_pos = i;
        if (i >= m_length)
            return;
        if (m_text[i] == QLatin1Char('&')) {
            const int end = referenceEnd(i);
            // An ampersand that starts no reference is an error in text, whereas value() leaves it
            // in the string's style.
            put(end > i + 1 ? SyntaxHighlighter::EscapeStyle : SyntaxHighlighter::ErrorStyle,
                i,
                end);
            m_pos = end;
            return;
        }
        // The longer markers are tested before "<!", which is a prefix of both "<!--" and
        // "<![CDATA[" and would otherwise take them as declarations.
        if (startsWith(i, "<!--")) {
            put(SyntaxHighlighter::CommentStyle, i, i + 4);
            m_pos = i + 4;
            m_state = XmlHighlighter::InComment;
            return;
        }
        if (startsWith(i, "<![CDATA[")) {
            put(SyntaxHighlighter::TagDelimiterStyle, i, i + 9);
            m_pos = i + 9;
            m_state = XmlHighlighter::InCData;
            return;
        }
        if (startsWith(i, "<?")) {
            put(SyntaxHighlighter::PreprocessorStyle, i, i + 2);
            m_pos = i + 2;
            m_state = XmlHighlighter::InProcessing;
            return;
        }
        if (startsWith(i, "<!")) {
            put(SyntaxHighlighter::PreprocessorStyle, i, i + 2);
            m_pos = i + 2;
            m_state = XmlHighlighter::InDeclaration;
            return;
        }
        const bool closing = at(i + 1) == QLatin1Char('/');
        const int nameStart = i + (closing ? 2 : 1);
        int nameEnd = nameStart;
        while (nameEnd < m_length && xmlIsNameCharacter(m_text[nameEnd]))
            ++nameEnd;
        if (nameEnd == nameStart) {
            // A lone "<" in text: not well-formed.
            put(SyntaxHighlighter::ErrorStyle, i, i + 1);
            m_pos = i + 1;
            return;
        }
        put(SyntaxHighlighter::TagDelimiterStyle, i, nameStart);
        put(SyntaxHighlighter::TagNameStyle, nameStart, nameEnd);
        // Counted once the name is read, so a tag spread over several lines counts on the line of
        // its name. "<a>" gives 1, "</a>" gives -1, and "<a/>" gives 1 here and loses it again in
        // insideTag().
        m_delta += closing ? -1 : 1;
        m_pos = nameEnd;
        m_state = XmlHighlighter::InTag;
    }

    // Handles one token for each call and stays in InTag until "/>", ">", a quote or a "<" changes
    // the state.
    void insideTag()
    {
        const QChar c = m_text[m_pos];
        if (isMarkupBlank(c)) {
            int end = m_pos + 1;
            while (end < m_length && isMarkupBlank(m_text[end]))
                ++end;
            put(SyntaxHighlighter::DefaultStyle, m_pos, end);
            m_pos = end;
            return;
        }
        if (startsWith(m_pos, "/>")) {
            put(SyntaxHighlighter::TagDelimiterStyle, m_pos, m_pos + 2);
            m_pos += 2;
            // Takes back the level that content() added at the name; an empty element leaves the
            // nesting unchanged.
            --m_delta;
            m_state = XmlHighlighter::Content;
            return;
        }
        if (c == QLatin1Char('>')) {
            put(SyntaxHighlighter::TagDelimiterStyle, m_pos, m_pos + 1);
            ++m_pos;
            m_state = XmlHighlighter::Content;
            return;
        }
        if (c == QLatin1Char('=')) {
            put(SyntaxHighlighter::TagDelimiterStyle, m_pos, m_pos + 1);
            ++m_pos;
            return;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            put(SyntaxHighlighter::StringStyle, m_pos, m_pos + 1);
            ++m_pos;
            m_state = c == QLatin1Char('"') ? XmlHighlighter::InDoubleQuoted
                                            : XmlHighlighter::InSingleQuoted;
            return;
        }
        if (xmlIsNameCharacter(c)) {
            int end = m_pos + 1;
            while (end < m_length && xmlIsNameCharacter(m_text[end]))
                ++end;
            put(SyntaxHighlighter::IdentifierStyle, m_pos, end);
            m_pos = end;
            return;
        }
        if (c == QLatin1Char('<')) {
            // A tag that never closed: the next one starts here.
            m_state = XmlHighlighter::Content;
            return;
        }
        // Whatever is left, such as a "/" without ">", is marked one character at a time, and
        // scanning stays in the tag.
        put(SyntaxHighlighter::ErrorStyle, m_pos, m_pos + 1);
        ++m_pos;
    }

    // Starts after the opening quote, which insideTag() has styled. For x&lt;y" it puts 0 to 1 as
    // string, 1 to 5 as escape and 5 to 7 as string, the closing quote included. The other kind of
    // quote, "<" and ">" are ordinary characters here.
    void value(QChar quote)
    {
        int runStart = m_pos;
        int i = m_pos;
        while (i < m_length) {
            const QChar c = m_text[i];
            if (c == QLatin1Char('&')) {
                const int end = referenceEnd(i);
                if (end > i + 1) {
                    put(SyntaxHighlighter::StringStyle, runStart, i);
                    put(SyntaxHighlighter::EscapeStyle, i, end);
                    // The reference is already put, so the next string run must begin after it or
                    // it would be styled twice.
                    runStart = i = end;
                    continue;
                }
            }
            ++i;
            if (c == quote) {
                put(SyntaxHighlighter::StringStyle, runStart, i);
                m_pos = i;
                m_state = XmlHighlighter::InTag;
                return;
            }
        }
        put(SyntaxHighlighter::StringStyle, runStart, m_length);
        // No closing quote: the quoted state is kept and the value continues in the next text.
        m_pos = m_length;
    }
};

} // namespace

XmlHighlighter::XmlHighlighter(const QString &name)
    : SyntaxHighlighter(name)
{}

void XmlHighlighter::scan(const QChar *text, int length, QChar *output, int &delta)
{
    XmlScanner scanner(text, length, output);
    setState(scanner.run(state(), delta));
}

QString XmlHighlighter::delimiterText() const
{
    return QStringLiteral("\\(\\)\\[\\]\\{\\}\\<\\>");
}

// This and blockCommentEnd() must match the markers the scanner looks for, or text commented out
// with them would not be styled as a comment.
QString XmlHighlighter::blockCommentStart() const
{
    return QStringLiteral("<!--");
}

QString XmlHighlighter::blockCommentEnd() const
{
    return QStringLiteral("-->");
}

bool XmlHighlighter::isBlockCommentState(int state) const
{
    return state == InComment;
}
