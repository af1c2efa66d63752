#pragma once

class QRegExp;

// A view that the small find dialog can search: given the compiled expression, the direction
// and the whole-word switch, it looks for the next match, selects and shows it, and says
// whether it found one.
class FindInterface
{
public:
    virtual ~FindInterface() = default;

    virtual bool find(const QRegExp &expression, bool backwards, bool wholeWord) = 0;
};
