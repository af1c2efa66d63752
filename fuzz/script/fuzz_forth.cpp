// Feeds arbitrary bytes, line by line, to a Forth interpreter with a small word set that opens,
// fills and seals definitions and parses with other delimiters. Every line must end in its
// result text: never in a crash, a hang, a read or write outside a buffer, or undefined
// behaviour.
#include "script/forth/forthdefinition.h"
#include "script/forth/forthinterpreter.h"
#include "script/forth/forthword.h"
#include "script/forth/forthwordlist.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// ": NAME" opens a definition named by the next word and enters compile state.
class Colon : public ForthWord
{
public:
    explicit Colon(ForthWordList *words)
        : ForthWord(QStringLiteral(":"))
        , m_words(words)
    {}
    void execute(ForthInterpreter *interpreter) override
    {
        auto definition
                = std::make_unique<ForthDefinition>(interpreter->parseWord(' ', true, false));
        interpreter->setCurrentDefinition(definition.get());
        m_words->add(std::move(definition));
        interpreter->setState(1);
    }

private:
    ForthWordList *m_words;
};

// ";" seals the open definition and leaves compile state.
class Semicolon : public ForthWord
{
public:
    Semicolon()
        : ForthWord(QStringLiteral(";"), Immediate)
    {}
    void execute(ForthInterpreter *interpreter) override
    {
        if (ForthDefinition *definition = interpreter->currentDefinition())
            definition->seal();
        interpreter->setCurrentDefinition(nullptr);
        interpreter->setState(0);
    }
};

// "( ... )" skips a comment; "\" drops the rest of the line.
class Skip : public ForthWord
{
public:
    Skip(const QString &name, char delimiter)
        : ForthWord(name, Immediate)
        , m_delimiter(delimiter)
    {}
    void execute(ForthInterpreter *interpreter) override
    {
        if (m_delimiter)
            interpreter->parseWord(m_delimiter, true, true);
        else
            interpreter->parseTo('\n');
    }

private:
    char m_delimiter;
};

// "DROP" pops, so that stack underflow is reachable too.
class Drop : public ForthWord
{
public:
    Drop()
        : ForthWord(QStringLiteral("DROP"))
    {}
    void execute(ForthInterpreter *interpreter) override { interpreter->pop(); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ForthWordList words;
    words.add(std::make_unique<Colon>(&words));
    words.add(std::make_unique<Semicolon>());
    words.add(std::make_unique<Skip>(QStringLiteral("("), ')'));
    words.add(std::make_unique<Skip>(QStringLiteral("\\"), '\0'));
    words.add(std::make_unique<Drop>());
    words.add(std::make_unique<ForthWord>(QStringLiteral("BARE")));

    auto interpreter = std::make_unique<ForthInterpreter>();
    interpreter->pushSearchOrder(&words);
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    // The first byte chooses how the rest reads as text, so that both every byte value and
    // characters beyond Latin-1 reach the source.
    const bool utf8 = size > 0 && (data[0] & 1);
    for (const QByteArray &line : bytes.split('\n')) {
        const QString text = utf8 ? QString::fromUtf8(line) : QString::fromLatin1(line);
        interpreter->interpretLine(text);
    }
    return 0;
}
