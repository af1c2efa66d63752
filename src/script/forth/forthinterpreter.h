#pragma once

#include "script/forth/forthcell.h"

#include <QString>

#include <array>
#include <memory>

class ForthDefinition;
class ForthException;
class ForthWord;
class ForthWordList;
class Source;
class pcode;

// A Forth text interpreter core. It reads blank-delimited words from its current source,
// finds each in the dictionary through the search order and runs it, or compiles a call to
// it while a definition is open; a word not in the dictionary is converted to a number and
// pushed (or compiled as a literal). The core brings no words of its own: with an empty
// dictionary it converts numbers and reports undefined words.
//
// Errors are ForthExceptions; interpret() turns them into their message. The interpreter
// owns neither its source, its output, its word lists nor the definition it compiles into.
// GUI thread only.
class ForthInterpreter
{
public:
    static constexpr int StackSize = 512;
    static constexpr int SearchOrderSize = 8;
    // The longest word parseWord() collects with a blank delimiter.
    static constexpr int MaximumWordLength = 127;

    // Where the messages of errors go.
    class Output
    {
    public:
        virtual ~Output();
        virtual void show(const QString &text) = 0;
    };

    // A place in a source, as remembered by parseWord().
    struct WordPosition
    {
        qint32 position = 0;
        qint32 line = 0;
        QString name;
    };

    ForthInterpreter();
    ForthInterpreter(const ForthInterpreter &) = delete;
    ForthInterpreter &operator=(const ForthInterpreter &) = delete;
    ~ForthInterpreter();

    // Runs the words of the current source until it is exhausted. Answers the empty text, or
    // the message of the first ForthException: that message also goes to the output, the
    // interpreter returns to interpreting, the open definition is dropped and the rest of
    // the line is not read; the data stack keeps what was pushed before. Other exceptions
    // pass to the caller.
    QString interpret();
    // Interprets one line through a StringSource of its own (the current source for the
    // duration); a line too long for a source is refused with an error.
    QString interpretLine(const QString &line);
    // One line through a fresh interpreter with an empty dictionary, as an address field
    // evaluates its text; answers what interpret() answered.
    static QString evaluate(const QString &line);

    // The next word of the current source. A blank delimiter skips everything that is not a
    // printable ASCII character and collects up to the next such byte, refusing words longer
    // than MaximumWordLength (code -17); another delimiter skips delimiters and collects up
    // to the next. The word is upper-cased unless keepCase; remember records the source's
    // place first (lastWordPosition()).
    QString parseWord(char delimiter, bool remember, bool keepCase);
    // The text up to the next delimiter (a blank stands for any byte that is not printable)
    // or the end of the line; the input offset ends past the delimiter.
    QString parseTo(char delimiter);
    // The word of the name in the search order, from its top down; null when none holds it.
    ForthWord *findWord(const QString &name) const;
    // The cell a word stands for as a number: compiled, or pushed when interpreting (then
    // integers are cut to their sign-extended low 32 bits). Throws -13 with the word when it
    // is not a number, a double-cell number (one '.') included.
    static ForthCell convertNumber(const QString &word, bool compiling);

    // Pushes a copy; throws -4 when the stack already holds StackSize cells.
    void push(const ForthCell &cell);
    // Throws -3 on an empty stack.
    ForthCell pop();
    int depth() const { return m_stack.depth; }
    // The cell at an index from the bottom of the data stack (0 to depth() - 1); an empty
    // cell outside that range.
    const ForthCell &cell(int index) const;
    // The return stack, for words: -5 when full, -6 when empty.
    void pushReturn(const ForthCell &cell);
    ForthCell popReturn();
    int returnDepth() const { return m_returnStack.depth; }

    // Appends the node to the open definition: -256 when there is none, -270 with its name
    // when it is sealed.
    void compileNode(std::unique_ptr<pcode> node);

    // The message of an exception: the code's text, then ": " and the exception's text.
    static QString errorText(const ForthException &exception);

    // The inner interpreter: runs nodes from the instruction pointer on, each after the
    // pointer moved to its next node, until the pointer is null. Threads nest at most
    // StackSize deep; deeper nesting throws -5.
    void runThread();
    // Runs a word (or a thread from its first node) and restores the instruction pointer.
    void runWord(pcode *word);

    pcode *instructionPointer() const { return m_instructionPointer; }
    void setInstructionPointer(pcode *node) { m_instructionPointer = node; }
    qint64 inputOffset() const { return m_inputOffset; }
    void setInputOffset(qint64 offset) { m_inputOffset = offset; }
    // Zero while interpreting, non-zero while compiling.
    qint64 state() const { return m_state; }
    void setState(qint64 state) { m_state = state; }
    ForthDefinition *currentDefinition() const { return m_currentDefinition; }
    void setCurrentDefinition(ForthDefinition *definition) { m_currentDefinition = definition; }
    Source *source() const { return m_source; }
    void setSource(Source *source) { m_source = source; }
    Output *output() const { return m_output; }
    void setOutput(Output *output) { m_output = output; }
    WordPosition lastWordPosition() const { return m_lastWordPosition; }

    // A list searched before the search order; none by default.
    ForthWordList *firstWordList() const { return m_firstWordList; }
    void setFirstWordList(ForthWordList *list) { m_firstWordList = list; }
    // The search order: pushing makes a list its top (-49 when all slots are in use), popping
    // removes the top (-50 when it is empty).
    void pushSearchOrder(ForthWordList *list);
    void popSearchOrder();
    int searchOrderCount() const { return m_searchOrderCount; }
    ForthWordList *searchOrder(int index) const;

private:
    // A stack of StackSize cells that throws the given codes when it is full or empty.
    struct Stack
    {
        void push(const ForthCell &cell, int overflowCode);
        ForthCell pop(int underflowCode);

        std::array<ForthCell, StackSize> cells;
        qint32 depth = 0;
    };

    void refuseCutLine() const;
    // Sets the input offset, and the source's position with it.
    void moveTo(qint64 offset);

    std::array<ForthWordList *, SearchOrderSize> m_searchOrder = {};
    qint32 m_searchOrderCount = 0;
    ForthWordList *m_firstWordList = nullptr;
    ForthDefinition *m_currentDefinition = nullptr;
    pcode *m_instructionPointer = nullptr;
    qint64 m_inputOffset = 0;
    qint64 m_state = 0;
    Source *m_source = nullptr;
    WordPosition m_lastWordPosition;
    Stack m_stack;
    Stack m_returnStack;
    Output *m_output = nullptr;
    int m_nesting = 0;
};
