#pragma once

#include "script/forth/source.h"

// A source over one line of text held in memory; there is never a second line.
class StringSource : public Source
{
public:
    explicit StringSource(const QString &text);
    ~StringSource() override;

    bool refill(ForthInterpreter *interpreter) override;
};
