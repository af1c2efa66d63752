#pragma once

#include <QRegularExpression>
#include <QString>
#include <QVector>

#include <array>

// A table-driven tokenizer: an ordered list of rules (pattern, kind, precedence) where the
// first rule that matches at the current position wins. The parser pulls tokens one at a
// time; a subclass can replace identifiers by text of its own, which is read before the rest.
class Lexer
{
public:
    enum { EndOfInput = 0, WhiteSpace = 2, Identifier = 8 };
    // The precedence of every token that is no binary operator.
    enum { NoOperator = 10 };

    Lexer();
    virtual ~Lexer();
    Lexer(const Lexer &) = delete;
    Lexer &operator=(const Lexer &) = delete;

    // An empty replacement leaves the identifier as it is.
    virtual QString expandIdentifier(const QString &identifier) = 0;

    void addToken(const QString &pattern, int kind, int precedence);
    void setText(const QString &text);
    void advance();

    int kind() const { return m_kind; }
    int precedence() const { return m_precedence; }
    QString tokenText() const { return m_tokenText; }
    int position() const;
    qint64 tokenInteger() const;
    quint64 tokenUnsigned() const;

protected:
    int matchToken();

private:
    struct Rule
    {
        QRegularExpression regex;
        QString literal; // set when the pattern matches only this exact text
        int kind = 0;
        int precedence = NoOperator;
        std::array<bool, 128> mayStartWith{};
        bool mayStartNonAscii = false;
    };

    int matchLength(const Rule &rule, const QString &text, int position) const;
    void buildStartTable();

    int m_kind = EndOfInput;
    int m_precedence = NoOperator;
    QVector<int> m_positions;
    QVector<QString> m_texts;
    QString m_tokenText;
    QVector<Rule> m_rules;
    // For each ASCII character, the rules that may match text starting with it, in order;
    // only those are tried.
    QVector<QVector<int>> m_rulesByStart;
    QVector<int> m_nonAsciiRules;
    bool m_startTableValid = false;
};
