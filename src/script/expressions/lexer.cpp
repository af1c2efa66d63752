#include "lexer.h"

#include "cnumbers.h"
#include "parserexception.h"

#include <QHash>
#include <QMutex>

namespace {

// Identifier expansions that keep expanding into themselves end here instead of exhausting
// memory.
const int maxExpansionDepth = 64;

struct CompiledPattern
{
    QRegularExpression regex;
    QString literal;
    std::array<bool, 128> mayStartWith{};
    bool mayStartNonAscii = false;
};

bool isLiteralPattern(const QString &pattern, QString *literal)
{
    static const QString meta = QStringLiteral("\\^$.|?*+()[]{}");
    literal->clear();
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('\\')) {
            if (i + 1 >= pattern.size() || pattern.at(i + 1).isLetterOrNumber()
                || pattern.at(i + 1).unicode() >= 128)
                return false;
            literal->append(pattern.at(++i));
        } else if (meta.contains(c)) {
            return false;
        } else {
            literal->append(c);
        }
    }
    return !literal->isEmpty();
}

CompiledPattern compile(const QString &pattern)
{
    CompiledPattern compiled;
    compiled.regex.setPattern(pattern);
    if (!isLiteralPattern(pattern, &compiled.literal))
        compiled.literal.clear();
    if (!compiled.literal.isEmpty()) {
        const ushort first = compiled.literal.at(0).unicode();
        if (first < 128)
            compiled.mayStartWith[first] = true;
        else
            compiled.mayStartNonAscii = true;
        return compiled;
    }
    // A pattern the engine rejects (such as a lone quantifier) stays in the table and simply
    // never matches.
    if (!compiled.regex.isValid())
        return compiled;
    compiled.regex.optimize();
    for (ushort c = 1; c < 128; ++c) {
        const QRegularExpressionMatch m = compiled.regex.match(
            QString(QChar(c)), 0, QRegularExpression::PartialPreferFirstMatch,
            QRegularExpression::AnchoredMatchOption);
        compiled.mayStartWith[c] = m.hasMatch() || m.hasPartialMatch();
    }
    compiled.mayStartNonAscii = true;
    return compiled;
}

// Patterns are compiled once per process and shared by every lexer, since parsers are made
// and dropped for single evaluations.
struct PatternCache
{
    QMutex mutex;
    QHash<QString, CompiledPattern> patterns;
};
Q_GLOBAL_STATIC(PatternCache, patternCache)

} // namespace

Lexer::Lexer() = default;

Lexer::~Lexer() = default;

void Lexer::addToken(const QString &pattern, int kind, int precedence)
{
    CompiledPattern compiled;
    {
        PatternCache *cache = patternCache();
        QMutexLocker lock(&cache->mutex);
        auto it = cache->patterns.constFind(pattern);
        if (it == cache->patterns.constEnd())
            it = cache->patterns.insert(pattern, compile(pattern));
        compiled = it.value();
    }
    Rule rule;
    rule.regex = compiled.regex;
    rule.literal = compiled.literal;
    rule.kind = kind;
    rule.precedence = precedence;
    rule.mayStartWith = compiled.mayStartWith;
    rule.mayStartNonAscii = compiled.mayStartNonAscii;
    m_rules.append(rule);
    m_startTableValid = false;
}

void Lexer::buildStartTable()
{
    m_rulesByStart = QVector<QVector<int>>(128);
    m_nonAsciiRules.clear();
    for (int i = 0; i < m_rules.size(); ++i) {
        for (int c = 0; c < 128; ++c) {
            if (m_rules.at(i).mayStartWith[size_t(c)])
                m_rulesByStart[c].append(i);
        }
        if (m_rules.at(i).mayStartNonAscii)
            m_nonAsciiRules.append(i);
    }
    m_startTableValid = true;
}

void Lexer::setText(const QString &text)
{
    m_positions.clear();
    m_texts.clear();
    m_positions.append(0);
    m_texts.append(text);
    advance();
}

int Lexer::matchLength(const Rule &rule, const QString &text, int position) const
{
    if (!rule.literal.isEmpty()) {
        return text.midRef(position, rule.literal.size()) == rule.literal ? rule.literal.size()
                                                                          : 0;
    }
    if (!rule.regex.isValid())
        return 0;
    // The engine checks the whole subject on every call, so a long text is matched through a
    // window that grows only while a match could still reach past its end.
    int window = 64;
    for (;;) {
        const bool toEnd = position + window >= text.size();
        const QStringRef subject = text.midRef(position, toEnd ? -1 : window);
        const QRegularExpressionMatch m = rule.regex.match(
            subject, 0,
            toEnd ? QRegularExpression::NormalMatch
                  : QRegularExpression::PartialPreferFirstMatch,
            QRegularExpression::AnchoredMatchOption);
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

int Lexer::matchToken()
{
    if (!m_startTableValid)
        buildStartTable();
    for (;;) {
        const QString &text = m_texts.last();
        int &position = m_positions.last();
        const ushort c = text.at(position).unicode();
        const QVector<int> &candidates = c < 128 ? m_rulesByStart.at(c) : m_nonAsciiRules;
        int matched = -1;
        int length = 0;
        for (int index : candidates) {
            length = matchLength(m_rules.at(index), text, position);
            if (length > 0) {
                matched = index;
                break;
            }
        }
        if (matched < 0) {
            throw ParserException(QStringLiteral("unrecognised token: ")
                                  + text.mid(position));
        }
        const Rule &rule = m_rules.at(matched);
        m_tokenText = text.mid(position, length);
        m_precedence = rule.precedence;
        position += length;
        if (rule.kind != Identifier)
            return rule.kind;
        const QString replacement = expandIdentifier(m_tokenText);
        if (replacement.isEmpty())
            return rule.kind;
        if (m_texts.size() > maxExpansionDepth)
            throw ParserException(QStringLiteral("identifier expansion nested too deeply: ")
                                  + m_tokenText);
        m_texts.append(replacement);
        m_positions.append(0);
    }
}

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
        if (m_texts.size() == 1) {
            m_kind = EndOfInput;
            return;
        }
        m_texts.removeLast();
        m_positions.removeLast();
    }
}

int Lexer::position() const
{
    return m_positions.isEmpty() ? 0 : m_positions.last();
}

qint64 Lexer::tokenInteger() const
{
    return parseCInteger(m_tokenText.toLatin1());
}

quint64 Lexer::tokenUnsigned() const
{
    return parseCUnsigned(m_tokenText.toLatin1());
}
