#pragma once

#include "codemodel/codemodelrecords.h"
#include "search/sourcelistmatcher.h"

class DocumentLines;

// Lists the include directives of a source file for the editor's go-to-include chooser, each
// under the text of its line in the document.
class IncludesMatcher : public SourceListMatcher
{
public:
    // One entry per directive, in order: its label is the text of the directive's line in the
    // document (empty when that line is not in the document), or the directive's own text when
    // its line is not known (0); its title is the directive's text.
    IncludesMatcher(const DocumentLines &document, const CodeModelNamedLines &includes);

    // The directives whose label contains the filter (in any case), shown with simplified
    // white space and ordered by sortMatches; each leads to its included file (key) and line
    // (number, 1-based).
    QList<MatchData> match(const QString &filter) override;
};
