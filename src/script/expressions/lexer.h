#pragma once

#include <QString>
#include <QVector>

#include <array>
#include <memory>

class SimplePattern;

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
    QString tokenText() const;
    // The token's characters without copying them; valid until the next advance or setText.
    QStringRef tokenRef() const;
    int position() const;
    qint64 tokenInteger() const;
    quint64 tokenUnsigned() const;

protected:
    int matchToken();
    // Uses the other lexer's rules without copying them; a later addToken copies first.
    void shareRules(const Lexer &other);

private:
    struct RuleTable;

    int m_kind = EndOfInput;
    int m_precedence = NoOperator;
    QVector<int> m_positions;
    QVector<QString> m_texts;
    // The current token is kept as a place in its text, copied only when asked for.
    QString m_tokenSource;
    int m_tokenStart = 0;
    int m_tokenLength = 0;
    std::shared_ptr<RuleTable> m_table;
};
