#pragma once

#include "script/forth/forthcell.h"
#include "script/forth/pcode.h"

// A compiled literal: running it pushes a copy of its cell on the data stack.
class PLiteralChild : public pcode
{
public:
    explicit PLiteralChild(const ForthCell &cell)
        : m_cell(cell)
    {}

    const ForthCell &cell() const { return m_cell; }

    void execute(ForthInterpreter *interpreter) override;

private:
    ForthCell m_cell;
};
