#pragma once

// The records the code model hands out, and the unsaved editor buffers it is given. Lines and
// columns are 1-based and count characters (UTF-16 code units of the line's text, as the
// editor does), never bytes. File names are absolute, cleaned and written with '/'.

#include <QList>
#include <QString>
#include <QStringList>

// Kinds of records, numbered as libclang numbers its cursor kinds (CXCursorKind in
// clang-c/Index.h), so that a record's kind is what the parser reported.
namespace CodeModelKind {
enum : int {
    Struct = 2,
    Union = 3,
    Class = 4,
    Enum = 5,
    Field = 6,
    Enumerator = 7,
    Function = 8,
    Variable = 9,
    Parameter = 10,
    Typedef = 20,
    Method = 21,
    Namespace = 22,
    Constructor = 24,
    Destructor = 25,
    ConversionFunction = 26,
    FunctionTemplate = 30,
    ClassTemplate = 31,
    ClassTemplatePartialSpecialization = 32,
    TypeAlias = 36,
    // Completion results that are no declaration: keywords and code patterns.
    NotImplemented = 72,
    PreprocessingDirective = 500,
    MacroDefinition = 501,
    MacroExpansion = 502,
    InclusionDirective = 503,
    // A completion inside a call's parentheses: one candidate of the called function.
    OverloadCandidate = 700,
};
} // namespace CodeModelKind

// One editor buffer whose text differs from its file: the code model parses this text in
// place of the file's.
struct CodeModelUnsavedFile
{
    QString fileName;
    QString contents;
};
using CodeModelUnsavedFiles = QList<CodeModelUnsavedFile>;

// One completion at a position.
struct CodeModelCompletion
{
    QString name;   // the text to insert
    QString detail; // the whole declaration as shown, e.g. "int add(int a, int b)"
    // For a callable result the pieces of its prototype ("int ", "add", "(", "int a", ", ",
    // "int b", ")"); empty otherwise.
    QStringList signatureParts;
    // The index in signatureParts of the parameter being typed (a candidate of the call the
    // caret is in), else -1.
    int currentParameter = -1;
    int kind = 0;
};
using CodeModelCompletions = QList<CodeModelCompletion>;

// One declaration of a parsed file.
struct CodeModelSymbol
{
    QString parentKey;   // key of the lexically enclosing declaration; empty at file scope
    QString key;         // the same for every declaration of one symbol, in every file
    QString displayText; // a function's text carries its parameter list: "add(int, int)"
    QString file;
    int line = 0;
    int column = 0;
    int isDefinition = 0;
    int isVariadic = 0;
    int access = 0; // 0 none, 1 public, 2 protected, 3 private
    int kind = 0;
    QString comment; // the documentation comment, as written
    QString name;
    QString type; // for a function, its result type
};
using CodeModelSymbols = QList<CodeModelSymbol>;

// One diagnostic of a parse.
struct CodeModelDiagnostic
{
    enum Severity { Ignored = 0, Note = 1, Warning = 2, Error = 3, Fatal = 4 };

    QString file;
    int line = 0;
    int column = 0;
    QString message;
    int severity = Ignored;
};
using CodeModelDiagnostics = QList<CodeModelDiagnostic>;

// One use of a symbol.
struct CodeModelReference
{
    QString file;
    int line = 0;
    int column = 0;
};
using CodeModelReferences = QList<CodeModelReference>;

// The declaration or definition that the symbol at a position refers to.
struct CodeModelCursor
{
    QString key;
    QString spelling;
    QString file;
    int line = 0;
    int column = 0;
    bool isDefinition = false;
    int kind = 0;
    // The name the symbol has in the debug information (a linkage name), else the spelling.
    QString secondName;
};

// Lines first to last, both included, that the preprocessor left out.
struct CodeModelLineRange
{
    int first = 0;
    int last = 0;
};
using CodeModelLineRanges = QList<CodeModelLineRange>;

// An include directive with the name it includes, or a function with its name, at a line.
struct CodeModelNamedLine
{
    int line = 0;
    QString name;
};
using CodeModelNamedLines = QList<CodeModelNamedLine>;
