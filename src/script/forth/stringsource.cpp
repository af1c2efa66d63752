/*
 * Loads its one line on construction, so refill has nothing further to give.
 */
#include "script/forth/stringsource.h"

StringSource::StringSource(const QString &text)
{
    loadLine(text);
}

StringSource::~StringSource() = default;

bool StringSource::refill(ForthInterpreter *interpreter)
{
    Q_UNUSED(interpreter)
    return false;
}
