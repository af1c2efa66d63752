#pragma once

#include <QString>

class ForthInterpreter;

// A Forth word node: a word of the dictionary or a node of a compiled thread. A thread is a
// chain of nodes linked by next(); a dictionary word keeps its next link empty, since running
// a word starts at the word itself and follows the links. The base node has no behaviour:
// each operation throws its ForthException.
class pcode
{
public:
    explicit pcode(const QString &name = QString());
    pcode(const pcode &) = delete;
    pcode &operator=(const pcode &) = delete;
    virtual ~pcode();

    // Runs the node. Throws -265 with the node's name.
    virtual void execute(ForthInterpreter *interpreter);
    // The parameter data; throws -1 with "<name>does not have a PFA" while there is none.
    virtual void *parameterField() const;
    // Throws -1 with "no CFA".
    virtual void *codeField() const;
    // Stores a value into the word; throws -268 with the node's name.
    virtual void store(ForthInterpreter *interpreter);

    // A null text for anonymous nodes.
    QString name() const { return m_name; }
    // The node that follows in the same thread, null at the end. Not owned.
    pcode *next() const { return m_next; }
    void setNext(pcode *node) { m_next = node; }

protected:
    void setParameterField(void *data) { m_parameterField = data; }

private:
    void *m_parameterField = nullptr;
    QString m_name;
    pcode *m_next = nullptr;
};
