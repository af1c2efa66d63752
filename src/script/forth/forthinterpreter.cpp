/*
 * Reads words from a source, then runs, compiles or converts each one. interpret() drives the
 * loop: parseWord() advances the input offset, the dictionary lookup decides between a word and a
 * number, and runWord() or compileNode() acts on the result. Running goes through the shared
 * instruction pointer, which runWord() saves and restores around each nested thread. Failures at
 * any depth are thrown as ForthException and end in interpret(), which resets the compile state. A
 * source must be set before interpret() has anything to do.
 */
#include "script/forth/forthinterpreter.h"

#include "script/forth/forthdefinition.h"
#include "script/forth/forthexception.h"
#include "script/forth/forthword.h"
#include "script/forth/forthwordlist.h"
#include "script/forth/pcall.h"
#include "script/forth/pliteralchild.h"
#include "script/forth/stringsource.h"

#include <QByteArray>

#include <locale.h>
#include <stdlib.h>

namespace {

bool isPrintable(char c)
{
    // The blank is outside the range, so it separates words just as control characters and bytes
    // above ASCII do, whether char is signed or not.
    return c >= '!' && c <= '~';
}

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// Knows digits up to 35 whatever the base; the caller must compare the result with its own base.
int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    return -1;
}

// Numbers are read the same whatever locale the application runs in.
double readDouble(const QByteArray &text)
{
    // Created once, on first use, and kept for the life of the process.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    return strtod_l(text.constData(), nullptr, cLocale);
}

struct CodeText
{
    int code;
    const char *text;
};

const CodeText codeTexts[] = {
        {-3, "stack underflow"},
        {-4, "stack overflow"},
        {-5, "return stack overflow"},
        {-6, "return stack underflow"},
        {-7, "loop stack overflow"},
        {-9, "invalid address"},
        {-10, "divide by zero"},
        {-12, "argument type mismatch"},
        {-13, "undefined word"},
        {-14, "interpreting a compile-only word"},
        {-17, "string buffer overflow"},
        {-20, "write error"},
        {-21, "unsupported operation"},
        {-22, "control structure mismatch"},
        {-23, "misaligned address"},
        {-24, "invalid argument"},
        {-25, "return stack imbalance"},
        {-26, "loop parameters unavailable"},
        {-27, "invalid recursion"},
        {-28, "user interrupt"},
        {-30, "olsolescent feature"},
        {-31, ">BODY error"},
        {-36, "invalid file position"},
        {-37, "file I/O exception"},
        {-38, "non-existent file"},
        {-39, "unexpected EOF"},
        {-49, "search order overflow"},
        {-50, "search order underflow"},
        {-53, "exception stack overflow"},
        {-57, "receive/transmit exception"},
        {-256, "no current definition"},
        {-257, "LEAVE not in DO"},
        {-264, "no DO loop"},
        {-265, "host execution of this word not supported"},
        {-266, "invalid wordlist"},
        {-267, "unimplemented word"},
        {-268, "no store method defined"},
        {-269, "out of context"},
        {-270, "sealed definition"},
};

} // namespace

ForthInterpreter::Output::~Output() = default;

ForthInterpreter::ForthInterpreter() = default;

ForthInterpreter::~ForthInterpreter() = default;

// The compile state is not reset on entry, so a definition left open by one call can go on in the
// next. Without a source the answer is the empty text, the same as for success.
QString ForthInterpreter::interpret()
{
    m_inputOffset = 0;
    m_instructionPointer = nullptr;
    if (!m_source)
        return QString();
    try {
        // Checked before the first word of each line, so that nothing of a cut line is run.
        refuseCutLine();
        for (;;) {
            const QString word = parseWord(' ', false, false);
            // An empty word means the end of the line, not of the input; only a failed refill ends
            // the loop.
            if (word.isEmpty()) {
                if (!m_source->refill(this))
                    return QString();
                m_inputOffset = 0;
                refuseCutLine();
                continue;
            }
            ForthWord *found = m_firstWordList ? m_firstWordList->find(word) : nullptr;
            if (!found)
                found = findWord(word);
            if (found) {
                // Immediate words run even while compiling. Other words are wrapped in a call
                // node, because a definition owns and links the nodes it is given, while the found
                // word belongs to its list and may be called from many places.
                if (m_state == 0 || found->isImmediate())
                    runWord(found);
                else
                    compileNode(std::make_unique<PCall>(found));
                continue;
            }
            const ForthCell number = convertNumber(word, m_state != 0);
            if (m_state != 0)
                compileNode(std::make_unique<PLiteralChild>(number));
            else
                push(number);
        }
    } catch (const ForthException &exception) {
        const QString message = errorText(exception);
        if (m_output)
            m_output->show(message);
        // Only the pointer to the open definition is dropped; the definition itself belongs to
        // someone else.
        m_state = 0;
        m_currentDefinition = nullptr;
        m_instructionPointer = nullptr;
        return message;
    }
}

QString ForthInterpreter::interpretLine(const QString &line)
{
    StringSource source(line);
    Source *const previous = m_source;
    m_source = &source;
    // Restores the source on every way out, also when another kind of exception passes through, so
    // m_source is not left pointing at the local object.
    struct Restore
    {
        ForthInterpreter *interpreter;
        Source *previous;
        ~Restore() { interpreter->m_source = previous; }
    } restore{this, previous};
    return interpret();
}

QString ForthInterpreter::evaluate(const QString &line)
{
    // The stacks make an interpreter large; keep it off the caller's stack.
    const auto interpreter = std::make_unique<ForthInterpreter>();
    // The pushed cells vanish with the interpreter; only the message is left. "12" answers the
    // empty text, "FOO" answers "undefined word: FOO".
    return interpreter->interpretLine(line);
}

void ForthInterpreter::refuseCutLine() const
{
    if (m_source->isLineCut()) {
        throw ForthException(
                -17,
                QStringLiteral("line longer than %1 characters").arg(Source::MaximumLineLength));
    }
}

void ForthInterpreter::moveTo(qint64 offset)
{
    // The offset is kept as given; only the position handed to the source is limited to its
    // buffer.
    m_inputOffset = offset;
    m_source->setPosition(int(qBound(qint64(0), offset, qint64(Source::BufferSize))));
}

QString ForthInterpreter::parseWord(char delimiter, bool remember, bool keepCase)
{
    if (!m_source)
        return QString();
    if (remember) {
        m_lastWordPosition.position = m_source->position();
        m_lastWordPosition.line = m_source->line();
        m_lastWordPosition.name = m_source->name();
    }
    qint64 offset = m_inputOffset;
    if (delimiter != ' ') {
        while (m_source->byteAt(offset) != 0 && m_source->byteAt(offset) == delimiter)
            ++offset;
        // parseTo() starts at the stored offset, so the skipped delimiters must be recorded first.
        moveTo(offset);
        QByteArray text = parseTo(delimiter).toLatin1();
        if (!keepCase) {
            for (char &c : text)
                c = upper(c);
        }
        return QString::fromLatin1(text);
    }

    // A zero byte marks the end of the line and must stop the skipping, since it is not printable
    // either.
    while (m_source->byteAt(offset) != 0 && !isPrintable(m_source->byteAt(offset)))
        ++offset;
    char word[MaximumWordLength + 1];
    int length = 0;
    for (char c = m_source->byteAt(offset); isPrintable(c); c = m_source->byteAt(++offset)) {
        // Tested before the store, so the buffer cannot overrun: a word of 127 characters passes,
        // and the next character throws.
        if (length == MaximumWordLength) {
            moveTo(offset);
            throw ForthException(
                    -17, QStringLiteral("word longer than %1 characters").arg(MaximumWordLength));
        }
        word[length++] = keepCase ? c : upper(c);
    }
    // Steps over one separator but not over the end mark, so that the next call finds the end
    // again and returns an empty word. In "12 DUP" the first call leaves the offset at 3, the
    // second at 6.
    if (m_source->byteAt(offset) != 0)
        ++offset;
    moveTo(offset);
    return QString::fromLatin1(word, length);
}

// Leading delimiters are not skipped: if the first byte is one, the text is empty and the offset
// moves by 1. A missing closing delimiter is no error; the text then runs to the end of the line.
QString ForthInterpreter::parseTo(char delimiter)
{
    if (!m_source)
        return QString();
    qint64 offset = m_inputOffset;
    QByteArray text;
    for (char c = m_source->byteAt(offset); c != 0; c = m_source->byteAt(++offset)) {
        if (delimiter == ' ' ? !isPrintable(c) : c == delimiter)
            break;
        text.append(c);
    }
    if (m_source->byteAt(offset) != 0)
        ++offset;
    moveTo(offset);
    return QString::fromLatin1(text);
}

ForthWord *ForthInterpreter::findWord(const QString &name) const
{
    // Slots can hold null and are passed over. The first word list is not searched here;
    // interpret() asks it beforehand.
    for (int i = m_searchOrderCount - 1; i >= 0; --i) {
        if (!m_searchOrder[i])
            continue;
        if (ForthWord *word = m_searchOrder[i]->find(name))
            return word;
    }
    return nullptr;
}

ForthCell ForthInterpreter::convertNumber(const QString &word, bool compiling)
{
    QByteArray text = word.toLatin1();
    const int length = text.size();

    // A floating literal: at least one exponent mark, and only digits, signs and points
    // besides. A trailing mark reads as an exponent of 0, so "1E" is 1.0 and "E" is 0.0.
    bool exponent = false;
    // A base prefix rules out a floating number, so "1E3" is 1000.0 while "$1E3" goes on to the
    // integer part and becomes 483.
    bool floating = length > 0;
    for (const char c : text) {
        if (c == 'E' || c == 'e')
            exponent = true;
        else if (!(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.')
            floating = false;
    }
    if (floating && exponent) {
        if (text.endsWith('E') || text.endsWith('e'))
            text.append('0');
        return ForthCell::fromFloating(readDouble(text));
    }

    int i = 0;
    bool negative = false;
    // The sign comes before the prefix: "-$FF" is -255, but "$-FF" has no digit after its prefix
    // and throws.
    if (i < length && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int base = 10;
    if (i < length) {
        if (text[i] == '$')
            base = 16;
        else if (text[i] == '%')
            base = 2;
        if (text[i] == '$' || text[i] == '%' || text[i] == '#')
            ++i;
    }
    if (i >= length)
        throw ForthException(-13, word);

    // The value wraps silently at 64 bits, as the number words of Forth systems do.
    quint64 value = 0;
    int digits = 0;
    int points = 0;
    for (; i < length; ++i) {
        if (text[i] == '.') {
            // Points are counted only up to the first invalid character: "1.5" throws, while
            // "12X.5" is 12 because the loop has ended at the X.
            ++points;
            continue;
        }
        const int digit = digitValue(text[i]);
        if (digit < 0 || digit >= base)
            break; // The rest of the word is ignored: "12X" is 12.
        value = value * quint64(base) + quint64(digit);
        ++digits;
    }
    // No digit, or a point at all: one point makes a double-cell number, which is not
    // supported, and two make no number.
    if (digits == 0 || points != 0)
        throw ForthException(-13, word);
    // Negating as unsigned keeps the wrap defined for every value.
    if (negative)
        value = 0 - value;
    // "$FFFFFFFF" is pushed as -1 when interpreting, but compiled as 4294967295.
    if (!compiling)
        return ForthCell::fromInteger(qint64(qint32(quint32(value))));
    return ForthCell::fromInteger(qint64(value));
}

void ForthInterpreter::Stack::push(const ForthCell &cell, int overflowCode)
{
    // depth is the index of the next free slot, so it is tested before the write.
    if (depth >= StackSize)
        throw ForthException(overflowCode);
    cells[depth++] = cell;
}

ForthCell ForthInterpreter::Stack::pop(int underflowCode)
{
    if (depth <= 0)
        throw ForthException(underflowCode);
    ForthCell cell = cells[--depth];
    // Clears the slot so that the stack does not hold on to the text of a popped cell.
    cells[depth] = ForthCell();
    return cell;
}

void ForthInterpreter::push(const ForthCell &cell)
{
    m_stack.push(cell, -4);
}

ForthCell ForthInterpreter::pop()
{
    return m_stack.pop(-3);
}

const ForthCell &ForthInterpreter::cell(int index) const
{
    // Static, so that the returned reference stays valid after the call. A reference to a real
    // slot shows whatever later pushes and pops put there.
    static const ForthCell none;
    if (index < 0 || index >= m_stack.depth)
        return none;
    return m_stack.cells[index];
}

void ForthInterpreter::pushReturn(const ForthCell &cell)
{
    m_returnStack.push(cell, -5);
}

ForthCell ForthInterpreter::popReturn()
{
    return m_returnStack.pop(-6);
}

void ForthInterpreter::compileNode(std::unique_ptr<pcode> node)
{
    // The node is owned by the parameter, so it is freed when this throws.
    if (!m_currentDefinition)
        throw ForthException(-256);
    m_currentDefinition->append(std::move(node));
}

// Code -13 with the text FOO gives "undefined word: FOO", -1 with a text gives that text alone,
// and a code not in the table, such as 5, gives "5 THROW undefined".
QString ForthInterpreter::errorText(const ForthException &exception)
{
    const int code = exception.code();
    const QString text = exception.text();
    QString base;
    if (code == -1 || code == -2) {
        // An abort with a message shows the message alone.
        if (text.isEmpty())
            base = QStringLiteral("abort thrown");
    } else {
        for (const CodeText &entry : codeTexts) {
            if (entry.code == code) {
                base = QLatin1String(entry.text);
                break;
            }
        }
        if (base.isEmpty())
            base = QString::asprintf("%ld THROW undefined", long(code));
    }
    if (text.isEmpty())
        return base;
    if (base.isEmpty())
        return text;
    return base + QLatin1String(": ") + text;
}

void ForthInterpreter::runThread()
{
    // Each nested thread stands for a return address of the word that called it.
    if (m_nesting >= StackSize)
        throw ForthException(-5);
    // Counts down in its destructor, so an exception that unwinds many threads leaves the depth
    // correct for the next run.
    struct Nesting
    {
        int &depth;
        explicit Nesting(int &d)
            : depth(d)
        {
            ++depth;
        }
        ~Nesting() { --depth; }
    } nesting(m_nesting);
    while (pcode *node = m_instructionPointer) {
        // The pointer moves on before the node runs, so a node can set it to jump elsewhere or to
        // null to end the thread. Moving it afterwards would overwrite that choice.
        m_instructionPointer = node->next();
        node->execute(this);
    }
}

// Follows the chain from the given node to its end, so a word run alone must have no next node. A
// definition run from interpret() takes two levels of nesting: one for the word, one for its body.
void ForthInterpreter::runWord(pcode *word)
{
    struct Restore
    {
        pcode *&pointer;
        pcode *saved;
        // Also runs during unwinding, so the calling thread gets back its own place after a normal
        // end or an exception.
        ~Restore() { pointer = saved; }
    } restore{m_instructionPointer, m_instructionPointer};
    m_instructionPointer = word;
    runThread();
}

void ForthInterpreter::pushSearchOrder(ForthWordList *list)
{
    if (m_searchOrderCount >= SearchOrderSize)
        throw ForthException(-49);
    m_searchOrder[m_searchOrderCount++] = list;
}

void ForthInterpreter::popSearchOrder()
{
    if (m_searchOrderCount <= 0)
        throw ForthException(-50);
    m_searchOrder[--m_searchOrderCount] = nullptr;
}

// Index 0 is the list pushed first, which findWord() searches last.
ForthWordList *ForthInterpreter::searchOrder(int index) const
{
    if (index < 0 || index >= m_searchOrderCount)
        return nullptr;
    return m_searchOrder[index];
}
