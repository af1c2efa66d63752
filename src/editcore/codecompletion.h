#pragma once

#include "codemodel/codemodelrecords.h"

#include <QList>
#include <QString>
#include <QStringList>

// The editor's completion rules without widgets: where a request is wanted and with which
// prefix, how the code model's answer and the code templates become the suggestion list and
// the signatures, their order, and the row the popup makes current.
namespace CodeCompletion {

// One entry of the suggestion list.
struct Suggestion
{
    QString text;          // inserted: the identifier, or a template's key
    QString name;          // shown and sorted by: the identifier, or the template's name
    QString detail;        // the result's detail, or the template's expansion
    int replaceBefore = 0; // characters before the caret that accepting replaces
    int replaceAfter = 0;  // identifier characters after the caret that accepting replaces
    int kind = 0;          // the record's kind (CodeModelKind); templates NotImplemented
    // A code template: accepting expands detail; otherwise accepting inserts text.
    bool isTemplate = false;
};
using Suggestions = QList<Suggestion>;

// One prototype for the signature bar: its pieces and the piece being typed (-1 none).
struct Signature
{
    QStringList parts;
    int currentParameter = -1;
};
using Signatures = QList<Signature>;

// A code template: typed key, shown name and the text it expands to.
struct Template
{
    QString key;
    QString name;
    QString expansion;
};

// What the caret's surroundings ask for.
struct Request
{
    bool wanted = false;        // a request is to be sent
    bool withoutPrefix = false; // after ".", "#", "->" or "::": every name the place allows
    QString prefix;             // the identifier characters before the caret
    int prefixStart = 0;        // the column where the prefix starts
};

// The identifier characters: letters, digits and "_".
bool isIdentifierChar(QChar c);

// Decides at a caret column of a line. A request is wanted after ".", "#", "->" and "::"
// (white space between them and the prefix is skipped), after ":", "," and "(", and otherwise
// when a prefix is typed; never for a prefix that starts with a digit (numbers are not
// completed).
Request requestAt(const QString &lineText, int caretColumn);

struct CollateOptions
{
    bool replaceTrailingIdentifier = false; // accepting replaces the rest of the identifier
    bool spaceBeforeParenthesis = false;    // "(" in names and details becomes " ("
    bool templateSuggestions = true;
    int minimumTemplateLength = 2;
};

// Turns the code model's answer into suggestions and signatures, then adds the matching
// templates. Every record's signature is kept; a name already met gives no second
// suggestion; without a prefix and without suggestWithoutPrefix only templates and
// signatures come. A template whose whole key was typed makes it the prefix. results is
// emptied.
void collate(const QString &lineText,
             int caretColumn,
             QString &prefix,
             bool suggestWithoutPrefix,
             CodeModelCompletions &results,
             const QList<Template> &templates,
             const CollateOptions &options,
             Suggestions &suggestions,
             Signatures &signatures);

// The templates matched by the text left of the caret, each at most once: on its key, the
// longest typed tail that the key starts with (at least minimumLength characters, and for a
// key that starts with a letter not right after a letter or "#"); a template without a key
// on its expansion, the shortest such tail.
Suggestions matchTemplates(const QString &typed,
                           const QList<Template> &templates,
                           int minimumLength,
                           QString *prefix = nullptr);

// Sorts by shown name in UTF-16 code-unit order (case-sensitive, no locale).
void sortByName(Suggestions &suggestions);

// The row the popup makes current for a typed prefix: the earliest occurrence of the prefix
// in a name (the earlier row on equal positions), compared with case, else without; -1 when
// the prefix is empty or found nowhere.
int preferredRow(const Suggestions &suggestions, const QString &prefix);

// The expression a debugger tip shows at a column: the run of identifier characters, "."
// and "->" around it (from "p->a.b" the whole text, wherever in it the column lies); start
// receives its first column. Empty when the column is on none of them.
QString expressionAt(const QString &lineText, int column, int *start = nullptr);

// Splits a diagnostic's title "message [category]" at its last "[" (which must not be the
// first character); the blank before the "[" goes. Without a category the title is the
// message.
void splitDiagnosticTitle(const QString &title, QString *message, QString *category);

// The number of identifier characters that follow a column without a break.
int trailingIdentifierLength(const QString &lineText, int column);

} // namespace CodeCompletion
