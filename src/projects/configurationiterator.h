#pragma once

#include "foundation/matchiterator.h"

// The visible build configurations of the solution the project explorer shows (else of the
// root solution) for a narrowing chooser; "Common" alone when there are none.
class ConfigurationIterator : public MatchIterator
{
public:
    QList<MatchData> match(const QString &pattern) override;
};
