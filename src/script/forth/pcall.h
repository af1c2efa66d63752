#pragma once

#include "script/forth/pcode.h"

// A compiled call of a dictionary word: running it runs the target word's thread and then
// goes on with the node after the call.
class PCall : public pcode
{
public:
    // The target is not owned; it must outlive the call.
    explicit PCall(pcode *target)
        : m_target(target)
    {}

    pcode *target() const { return m_target; }

    void execute(ForthInterpreter *interpreter) override;

private:
    pcode *m_target = nullptr;
};
