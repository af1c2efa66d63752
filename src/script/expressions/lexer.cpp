/*
 * Splits a text into tokens by trying an ordered list of rules at the current position and taking
 * the first that matches at least one character. Rules come in through addToken or shareRules and
 * must be there before setText, which already reads the first token; each advance then leaves the
 * next one in the members. The texts form a stack: the replacement of an identifier goes on top
 * and is read to its end before the text below continues. Compiled patterns are cached for the
 * process, and a rule table may be shared by several lexers until one of them adds a rule.
 */
#include "script/expressions/lexer.h"

#include "script/expressions/cnumbers.h"
#include "script/expressions/parserexception.h"
#include "script/expressions/simplepattern.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>

namespace {

// Identifier expansions that keep expanding into themselves end here instead of exhausting
// memory.
const int maxExpansionDepth = 64;

// When simple is set, it does all the matching and the regex is only carried along. The start
// flags may be too generous but must not miss a character, since a rule is not even tried where
// its flag is false.
struct CompiledPattern
{
    QRegularExpression regex;
    std::shared_ptr<const SimplePattern> simple;
    std::array<bool, 128> mayStartWith{};
    bool mayStartNonAscii = false;
};

CompiledPattern compile(const QString &pattern)
{
    CompiledPattern compiled;
    compiled.regex.setPattern(pattern);
    compiled.simple = SimplePattern::compile(pattern);
    if (compiled.simple) {
        for (ushort c = 0; c < 128; ++c)
            compiled.mayStartWith[c] = compiled.simple->mayStartWith(c);
        compiled.mayStartNonAscii = compiled.simple->mayStartNonAscii();
        return compiled;
    }
    // A pattern the engine rejects (such as a lone quantifier) stays in the table and simply
    // never matches.
    if (!compiled.regex.isValid())
        return compiled;
    compiled.regex.optimize();
    for (ushort c = 1; c < 128; ++c) {
        // A partial match counts too: a pattern such as "<<" can match the single character "<"
        // only in part, yet it may start there.
        const QRegularExpressionMatch m
                = compiled.regex.match(QString(QChar(c)),
                                       0,
                                       QRegularExpression::PartialPreferFirstMatch,
                                       QRegularExpression::AnchoredMatchOption);
        compiled.mayStartWith[c] = m.hasMatch() || m.hasPartialMatch();
    }
    // Other characters are not probed, so a regex rule is tried on all of them and matchLength
    // decides.
    compiled.mayStartNonAscii = true;
    return compiled;
}

// Patterns are compiled once per process and shared by every lexer, since parsers are made
// and dropped for single evaluations.
struct PatternCache
{
    // Guards patterns. addToken holds it while compiling too, so two threads do not compile the
    // same pattern twice.
    QMutex mutex;
    QHash<QString, CompiledPattern> patterns;
};
Q_GLOBAL_STATIC(PatternCache, patternCache)

} // namespace

struct Lexer::RuleTable
{
    struct Rule
    {
        QRegularExpression regex;
        std::shared_ptr<const SimplePattern> simple; // in place of the regex when it can
        int kind = 0;
        int precedence = NoOperator;
        std::array<bool, 128> mayStartWith{};
        bool mayStartNonAscii = false;
    };

    int matchLength(const Rule &rule, const QString &text, int position) const;
    void buildStartTable();

    QVector<Rule> rules;
    // For each ASCII character, the rules that may match text starting with it, in order;
    // only those are tried.
    QVector<QVector<int>> rulesByStart;
    QVector<int> nonAsciiRules;
    bool startTableValid = false;
};

Lexer::Lexer()
    : m_table(std::make_shared<RuleTable>())
{}

Lexer::~Lexer() = default;

// The order of the calls is the priority: with "<" added before "<<", the text "<<" would be read
// as two tokens.
void Lexer::addToken(const QString &pattern, int kind, int precedence)
{
    CompiledPattern compiled;
    {
        PatternCache *cache = patternCache();
        QMutexLocker lock(&cache->mutex);
        auto it = cache->patterns.constFind(pattern);
        if (it == cache->patterns.constEnd())
            it = cache->patterns.insert(pattern, compile(pattern));
        // Copied under the lock, because an insert from another thread may invalidate the
        // iterator.
        compiled = it.value();
    }
    // Another lexer may be using this table, so it is copied first and the new rule reaches this
    // lexer alone.
    if (m_table.use_count() > 1)
        m_table = std::make_shared<RuleTable>(*m_table);
    RuleTable::Rule rule;
    rule.regex = compiled.regex;
    rule.simple = compiled.simple;
    rule.kind = kind;
    rule.precedence = precedence;
    rule.mayStartWith = compiled.mayStartWith;
    rule.mayStartNonAscii = compiled.mayStartNonAscii;
    m_table->rules.append(rule);
    // The start lists do not know the new rule yet; matchToken or shareRules rebuilds them before
    // they are used.
    m_table->startTableValid = false;
}

// Replaces the rules this lexer had. The start lists are built before sharing, so the lexers on
// the table only read it afterwards.
void Lexer::shareRules(const Lexer &other)
{
    if (!other.m_table->startTableValid)
        other.m_table->buildStartTable();
    m_table = other.m_table;
}

void Lexer::RuleTable::buildStartTable()
{
    rulesByStart = QVector<QVector<int>>(128);
    nonAsciiRules.clear();
    // Going through the rules in ascending order keeps each list in priority order; a rule that
    // may start with any digit lands in ten lists.
    for (int i = 0; i < rules.size(); ++i) {
        for (int c = 0; c < 128; ++c) {
            if (rules.at(i).mayStartWith[size_t(c)])
                rulesByStart[c].append(i);
        }
        if (rules.at(i).mayStartNonAscii)
            nonAsciiRules.append(i);
    }
    startTableValid = true;
}

// Drops what is left of an earlier text, pending replacements included. It throws if the text
// starts with something no rule matches.
void Lexer::setText(const QString &text)
{
    m_positions.clear();
    m_texts.clear();
    m_positions.append(0);
    m_texts.append(text);
    advance();
}

int Lexer::RuleTable::matchLength(const Rule &rule, const QString &text, int position) const
{
    if (rule.simple)
        return rule.simple->matchLength(text, position);
    if (!rule.regex.isValid())
        return 0;
    // The engine checks the whole subject on every call, so a long text is matched through a
    // window that grows only while a match could still reach past its end.
    int window = 64;
    for (;;) {
        // At the true end of the text nothing can follow, so a partial match is no longer of
        // interest and a normal match settles it.
        const bool toEnd = position + window >= text.size();
        const QStringRef subject = text.midRef(position, toEnd ? -1 : window);
        const QRegularExpressionMatch m
                = rule.regex.match(subject,
                                   0,
                                   toEnd ? QRegularExpression::NormalMatch
                                         : QRegularExpression::PartialPreferFirstMatch,
                                   QRegularExpression::AnchoredMatchOption);
        // A name of 100 characters in a long text runs into the end of the 64-character window,
        // counts as partial and is matched whole in the next window of 256.
        if (!toEnd && m.hasPartialMatch()) {
            window *= 4;
            continue;
        }
        // An empty match would never move the lexer on; it counts as no match.
        if (!m.hasMatch() || m.capturedStart() != 0)
            return 0;
        return m.capturedLength();
    }
}

// Needs a position inside the innermost text, which advance checks beforehand. An identifier with
// a replacement is not returned; the loop goes on with the first token of the replacement, which
// may be expanded in turn.
int Lexer::matchToken()
{
    RuleTable &table = *m_table;
    if (!table.startTableValid)
        table.buildStartTable();
    for (;;) {
        // This reference and the next point into the vectors and may dangle after the appends
        // below, so they must not be used past those.
        const QString &text = m_texts.constLast();
        int &position = m_positions.last();
        const ushort c = text.at(position).unicode();
        const QVector<int> &candidates = c < 128 ? table.rulesByStart.at(c) : table.nonAsciiRules;
        int matched = -1;
        int length = 0;
        for (int index : candidates) {
            length = table.matchLength(table.rules.at(index), text, position);
            if (length > 0) {
                matched = index;
                break;
            }
        }
        if (matched < 0) {
            throw ParserException(QStringLiteral("unrecognised token: ") + text.mid(position));
        }
        const RuleTable::Rule &rule = table.rules.at(matched);
        // Mostly the same text as the last token's: then there is nothing to take over.
        if (!m_tokenSource.isSharedWith(text))
            m_tokenSource = text;
        // The token is a slice of m_tokenSource, which holds the text itself, so it stays readable
        // after m_texts has dropped that text.
        m_tokenStart = position;
        m_tokenLength = length;
        m_precedence = rule.precedence;
        // Moves past the identifier before its replacement is pushed; otherwise reading would
        // return to the same identifier afterwards and expand it again.
        position += length;
        if (rule.kind != Identifier)
            return rule.kind;
        const QString replacement = expandIdentifier(tokenText());
        if (replacement.isEmpty())
            return rule.kind;
        // The text from setText counts as one, so 64 replacements can be stacked on it and the
        // next one throws.
        if (m_texts.size() > maxExpansionDepth)
            throw ParserException(QStringLiteral("identifier expansion nested too deeply: ")
                                  + tokenText());
        m_texts.append(replacement);
        m_positions.append(0);
    }
}

// Skips white space and drops replacements that are used up. A token never spans two texts, so the
// end of a replacement does not join with what follows the identifier.
void Lexer::advance()
{
    for (;;) {
        if (m_texts.isEmpty()) {
            m_kind = EndOfInput;
            return;
        }
        if (m_positions.last() < m_texts.last().size()) {
            const int kind = matchToken();
            if (kind == WhiteSpace)
                continue;
            m_kind = kind;
            return;
        }
        // The outermost text stays on the stack, so further calls keep giving EndOfInput and
        // position() still tells where it ended.
        if (m_texts.size() == 1) {
            m_kind = EndOfInput;
            return;
        }
        m_texts.removeLast();
        m_positions.removeLast();
    }
}

// Counts within the innermost text, so inside a replacement it is no offset into the text given to
// setText. It lies behind the current token, not at its start.
int Lexer::position() const
{
    return m_positions.isEmpty() ? 0 : m_positions.last();
}

qint64 Lexer::tokenInteger() const
{
    return CNumbers::parseCInteger(tokenRef());
}

quint64 Lexer::tokenUnsigned() const
{
    return CNumbers::parseCUnsigned(tokenRef());
}

QString Lexer::tokenText() const
{
    return m_tokenSource.mid(m_tokenStart, m_tokenLength);
}

// The view refers to m_tokenSource and must not be kept across the next advance.
QStringRef Lexer::tokenRef() const
{
    return m_tokenSource.midRef(m_tokenStart, m_tokenLength);
}
