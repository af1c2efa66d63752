#pragma once

#include <QChar>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

// Styled display text, the form in which a line reaches the painter: the characters of the
// line as shown, in runs separated by two-unit escapes, ended by a NUL. An escape is
// StyledText::Escape followed by one code unit c: below 29 the following text takes style
// entry c of the colour scheme; with low byte SetFlags it sets the text flags of its high
// byte, with low byte ClearFlags it clears them. Any other code leaves the style alone.
namespace StyledText {
constexpr ushort Escape = 0xFDD0; // a Unicode non-character: never part of a shown line
constexpr ushort SetFlags = 30;
constexpr ushort ClearFlags = 31;
constexpr ushort StyleLimit = 29;
enum TextFlag { Squiggle = 0x01, Bold = 0x02, Italic = 0x04, LineHighlight = 0x08 };
// The most code units a lexer writes for a text of a given length (NUL included).
constexpr int capacityFor(int length)
{
    return 4 * length + 10;
}
// The style font (bit 0 bold, bit 1 italic, bit 2 underline) of a run: its role's variant with
// the bold and italic text flags added.
constexpr int fontVariant(int roleFlags, int textFlags)
{
    return (roleFlags & 7) | ((textFlags & Bold) ? 1 : 0) | ((textFlags & Italic) ? 2 : 0);
}
} // namespace StyledText

// A syntax highlighter: the lexer that cuts one line of a language into styled runs, with the
// facts about the language that the editor's delimiter matching and comment test need.
//
// A lexer carries a state from line to line (inside a block comment, a continued string ...):
// the caller sets the state a line starts in, scans the line, and reads the state the next
// line starts in. One highlighter serves every editor of its language; GUI thread only.
class SyntaxHighlighter
{
public:
    // The text styles, entries 0 to 16 of the colour scheme.
    enum Style {
        DefaultStyle = 0, // white space and text without a better style
        StringStyle = 1,  // string and character literals, attribute values
        CommentStyle = 2,
        KeywordStyle = 3,      // keywords, assembler mnemonics
        OperatorStyle = 4,     // operators and punctuation
        WordListStyle = 5,     // the language's word list (language settings), registers
        PreprocessorStyle = 6, // preprocessor lines, directives, processing instructions
        IdentifierStyle = 7,   // names, attribute names
        NumberStyle = 8,
        FunctionStyle = 9,      // a name called or defined as a function, labels
        ErrorStyle = 10,        // text that cannot be right (a stray comment end)
        MarkerStyle = 11,       // TODO, FIXME and XXX in comments
        EscapeStyle = 12,       // escape sequences in strings, character references
        TagDelimiterStyle = 13, // markup: <, >, </, />, =
        TagNameStyle = 14,      // markup: element names
        DocCommentStyle = 16    // documentation comments
    };

    explicit SyntaxHighlighter(const QString &name);
    virtual ~SyntaxHighlighter();
    SyntaxHighlighter(const SyntaxHighlighter &) = delete;
    SyntaxHighlighter &operator=(const SyntaxHighlighter &) = delete;

    // The language's name, as menus show it ("C++").
    const QString &name() const { return m_name; }

    // The state the next scan starts in; after a scan, the state the next line starts in.
    // 0 is the state at the start of a document.
    int state() const { return m_state; }
    void setState(int state) { m_state = state; }

    // Scans one line (without its line break) from state(): writes its styled text into
    // output, which holds StyledText::capacityFor(length) code units, and adds the change of
    // nesting depth the line causes (openings minus closings) to delta. With a null output
    // only the state and the delta are worked out.
    virtual void scan(const QChar *text, int length, QChar *output, int &delta) = 0;

    // The delimiter pairs the editor matches, as groups of four characters for a regular
    // expression's character class: "\\(\\)\\[\\]\\{\\}".
    virtual QString delimiterText() const;
    // The markers that start a comment running to the end of the line ("//").
    virtual QStringList lineCommentMarkers() const;
    // The markers around block comments ("/*", "*/"); empty when the language has none.
    virtual QString blockCommentStart() const;
    virtual QString blockCommentEnd() const;
    // Whether a line that starts in this state starts inside a block comment.
    virtual bool isBlockCommentState(int state) const;

    // The language's word list (from the language settings), drawn in WordListStyle.
    void setWords(const QStringList &words);
    const QSet<QString> &words() const { return m_words; }
    // Counts the changes to what the highlighter styles by (its words), so that a styled text
    // kept from an earlier scan is known to be out of date.
    int configuration() const { return m_configuration; }

    // The registry of the program's highlighters, filled at start-up: highlighters by
    // language name, and which language a full file name or a lower-case extension gets.
    //
    // Registers a highlighter under its name, replacing one of that name. Highlighters are
    // never destroyed before the program ends: documents may hold them.
    static void registerHighlighter(std::unique_ptr<SyntaxHighlighter> highlighter);
    // The highlighter of a language name, or null.
    static SyntaxHighlighter *highlighterFor(const QString &name);
    // The registered language names, sorted.
    static QStringList registeredHighlighterNames();
    // Gives a full file name (compared without case) or an extension (without its dot, any
    // case) the highlighter of a language.
    static void mapFileName(const QString &fileName, const QString &language);
    static void mapExtension(const QString &extension, const QString &language);
    // The highlighter for a file: by its full file name, else by its extension; null when
    // neither is mapped.
    static SyntaxHighlighter *highlighterForFile(const QString &fileName);
    // Forgets every highlighter and mapping (the highlighters themselves stay alive).
    static void clearRegistry();

private:
    QString m_name;
    int m_state = 0;
    QSet<QString> m_words;
    int m_configuration = 0;
};

// Writes styled text for a lexer: runs of characters, a style escape only where the style
// changes; a NUL or an escape character of the line itself is written as U+2400 or U+FFFD.
// Without an output buffer it writes nothing.
class StyledTextWriter
{
public:
    explicit StyledTextWriter(QChar *output)
        : m_out(output)
    {}

    void put(int style, const QChar *text, int length)
    {
        if (!m_out || length <= 0)
            return;
        if (style != m_style) {
            *m_out++ = QChar(StyledText::Escape);
            *m_out++ = QChar(ushort(style));
            m_style = style;
        }
        for (int i = 0; i < length; ++i) {
            // The two code units the form reserves never pass through from a line.
            const ushort u = text[i].unicode();
            *m_out++ = u == StyledText::Escape ? QChar(QChar::ReplacementCharacter)
                                               : (u == 0 ? QChar(0x2400) : text[i]);
        }
    }
    // Ends the text with its NUL.
    void finish()
    {
        if (m_out)
            *m_out = QChar();
    }

private:
    QChar *m_out;
    int m_style = -1;
};

// What the lexers' line scanners share: the line, the writer of its styled text, the scan
// position, the lexer state, the change of nesting depth, and reading the line.
class LineScanner
{
protected:
    LineScanner(const QChar *text, int length, QChar *output)
        : m_text(text)
        , m_length(length)
        , m_writer(output)
    {}

    // The character at i; a null character outside the line.
    QChar at(int i) const { return i >= 0 && i < m_length ? m_text[i] : QChar(); }
    // Whether the ASCII marker stands at i.
    bool startsWith(int i, const char *marker) const
    {
        for (int k = 0; marker[k]; ++k) {
            if (at(i + k).unicode() != ushort(uchar(marker[k])))
                return false;
        }
        return true;
    }
    void put(int style, int from, int to) { m_writer.put(style, m_text + from, to - from); }

    const QChar *m_text;
    int m_length;
    StyledTextWriter m_writer;
    int m_pos = 0;
    int m_state = 0;
    int m_delta = 0;
};

// Reads styled text back run by run: the characters up to the next escape or the end, with
// the style and text flags in force for them. Escapes with other codes are passed over. An
// escape always has its code (style 0 is a code unit 0): only a NUL outside an escape ends.
class StyledTextReader
{
public:
    struct Run
    {
        const QChar *text = nullptr;
        int length = 0;
        int style = 0;
        int flags = 0;
    };

    explicit StyledTextReader(const QChar *styled)
        : m_p(styled)
    {}

    // The next run; false at the end of the text.
    bool next(Run &run)
    {
        if (!m_p)
            return false;
        while (m_p->unicode() == StyledText::Escape) {
            const ushort code = m_p[1].unicode();
            if (code < StyledText::StyleLimit)
                m_style = code;
            else if ((code & 0xff) == StyledText::SetFlags)
                m_flags |= code >> 8;
            else if ((code & 0xff) == StyledText::ClearFlags)
                m_flags &= ~(code >> 8);
            m_p += 2;
        }
        if (m_p->unicode() == 0)
            return false;
        run.text = m_p;
        while (m_p->unicode() != 0 && m_p->unicode() != StyledText::Escape)
            ++m_p;
        run.length = int(m_p - run.text);
        run.style = m_style;
        run.flags = m_flags;
        return true;
    }

    int style() const { return m_style; }
    int flags() const { return m_flags; }

private:
    const QChar *m_p;
    int m_style = 0;
    int m_flags = 0;
};
