#pragma once

#include "foundation/matchiterator.h"

// The projects of the loaded solution for a narrowing chooser. A project of an imported
// solution ("Lib(Shared,Base)") is shown as "Lib in Shared > Base"; only the project's own
// name is matched.
class ProjectIterator : public MatchIterator
{
public:
    QList<MatchData> match(const QString &pattern) override;
};
