/*
 * Builds a word's body as a linked chain of nodes, which append() extends and execute() hands to
 * the interpreter's runWord().
 */
#include "script/forth/forthdefinition.h"

#include "script/forth/forthexception.h"
#include "script/forth/forthinterpreter.h"

ForthDefinition::ForthDefinition(const QString &name, quint8 flags)
    : ForthWord(name, flags)
{}

ForthDefinition::~ForthDefinition() = default;

void ForthDefinition::append(std::unique_ptr<pcode> node)
{
    if (m_sealed)
        throw ForthException(-270, name());
    // The raw links stay valid when the vector grows, since only the owning pointers move.
    pcode *added = node.get();
    m_nodes.push_back(std::move(node));
    if (m_last)
        m_last->setNext(added);
    else
        m_first = added;
    m_last = added;
}

void ForthDefinition::execute(ForthInterpreter *interpreter)
{
    interpreter->runWord(m_first);
}
