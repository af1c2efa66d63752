#pragma once

#include "codemodel/codemodelrecords.h"
#include "search/sourcelistmatcher.h"

// Lists the functions of a source file for the editor's go-to-method chooser.
class MethodMatcher : public SourceListMatcher
{
public:
    MethodMatcher() = default;
    // One entry per function of the list (a 1-based line and the function's text), in order:
    // searched and shown by its text, without scope.
    explicit MethodMatcher(const CodeModelNamedLines &functions);

    // The functions whose search text contains the filter (in any case), shown as
    // "scope::title" or the title alone and ordered by sortMatches; each leads to its line
    // (number, 1-based).
    QList<MatchData> match(const QString &filter) override;
};
