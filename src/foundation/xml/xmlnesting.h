#pragma once

#include <QString>

// Qt's DOM reads, copies and frees a document by recursion, one level of the program's stack
// per level of nesting: some ten thousand levels end the process. Readers that hand outside
// data to it first look how deep its elements nest.
namespace XmlNesting {

// Far deeper than any document written by hand or by a program, far shallower than what
// reaches the end of the stack, even with the sanitizers' larger frames.
constexpr int domLimit = 1000;

// Whether the text opens an element deeper than limit levels, with the line and column
// (both from 1) of the first such start tag. The scan needs no well-formed text: it counts
// start tags, end tags and empty-element tags and steps over comments, CDATA sections,
// processing instructions, declarations and quoted attribute values, so that whatever a
// parser could read as nesting, it counts at least as deep.
bool exceeds(const QString &text, int limit, int *line = nullptr, int *column = nullptr);

// "elements nested deeper than <limit> levels"
QString message(int limit);

// The index just past the markup that begins with the '<' at `at`: a comment, a CDATA
// section, a processing instruction, a declaration with its internal subset, or a tag with
// its quoted values. The end of the text when the markup is never closed.
int endOfMarkup(const QString &text, int at);

} // namespace XmlNesting
