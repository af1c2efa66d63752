/*
 * Gives the base node its refusals: running, storing and asking for a code field throw, and the
 * parameter field throws until a derived class sets one through setParameterField.
 */
#include "script/forth/pcode.h"

#include "script/forth/forthexception.h"

pcode::pcode(const QString &name)
    : m_name(name)
{}

pcode::~pcode() = default;

void pcode::execute(ForthInterpreter *interpreter)
{
    Q_UNUSED(interpreter)
    throw ForthException(-265, m_name);
}

void *pcode::parameterField() const
{
    if (!m_parameterField)
        throw ForthException(-1, m_name + QLatin1String("does not have a PFA"));
    return m_parameterField;
}

void *pcode::codeField() const
{
    throw ForthException(-1, QStringLiteral("no CFA"));
}

void pcode::store(ForthInterpreter *interpreter)
{
    Q_UNUSED(interpreter)
    throw ForthException(-268, m_name);
}
