/*
 * Answers code model requests through libclang. run() gathers a request's command line and buffers
 * in a Work and hands it to one handler for the request's kind, which fills its own fields of the
 * answer. index() and references() parse anew through parse(), while the other handlers take a
 * unit from keptUnit(), which keeps recent parses in m_units with the latest used in front;
 * index() can add its parse there too. The free functions turn libclang's cursors, locations and
 * diagnostics into plain records while the unit they come from is still alive. The request's
 * cancel flag is polled along the way, and a cancelled request gets an answer without results.
 */
#include "clangcodemodel/clangsession.h"

#include "clangcodemodel/clangcommandline.h"
#include "clangcodemodel/clangsourcetexts.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <tuple>
#include <utility>
#include <vector>

// The records' kinds are libclang's cursor kinds; the interface names the ones its users read.
static_assert(int(CodeModelKind::Struct) == int(CXCursor_StructDecl)
              && int(CodeModelKind::Union) == int(CXCursor_UnionDecl)
              && int(CodeModelKind::Class) == int(CXCursor_ClassDecl)
              && int(CodeModelKind::Enum) == int(CXCursor_EnumDecl)
              && int(CodeModelKind::Field) == int(CXCursor_FieldDecl)
              && int(CodeModelKind::Enumerator) == int(CXCursor_EnumConstantDecl)
              && int(CodeModelKind::Function) == int(CXCursor_FunctionDecl)
              && int(CodeModelKind::Variable) == int(CXCursor_VarDecl)
              && int(CodeModelKind::Parameter) == int(CXCursor_ParmDecl)
              && int(CodeModelKind::Typedef) == int(CXCursor_TypedefDecl)
              && int(CodeModelKind::Method) == int(CXCursor_CXXMethod)
              && int(CodeModelKind::Namespace) == int(CXCursor_Namespace)
              && int(CodeModelKind::Constructor) == int(CXCursor_Constructor)
              && int(CodeModelKind::Destructor) == int(CXCursor_Destructor)
              && int(CodeModelKind::ConversionFunction) == int(CXCursor_ConversionFunction)
              && int(CodeModelKind::FunctionTemplate) == int(CXCursor_FunctionTemplate)
              && int(CodeModelKind::ClassTemplate) == int(CXCursor_ClassTemplate)
              && int(CodeModelKind::ClassTemplatePartialSpecialization)
                         == int(CXCursor_ClassTemplatePartialSpecialization)
              && int(CodeModelKind::TypeAlias) == int(CXCursor_TypeAliasDecl)
              && int(CodeModelKind::NotImplemented) == int(CXCursor_NotImplemented)
              && int(CodeModelKind::PreprocessingDirective) == int(CXCursor_PreprocessingDirective)
              && int(CodeModelKind::MacroDefinition) == int(CXCursor_MacroDefinition)
              && int(CodeModelKind::MacroExpansion) == int(CXCursor_MacroExpansion)
              && int(CodeModelKind::InclusionDirective) == int(CXCursor_InclusionDirective)
              && int(CodeModelKind::OverloadCandidate) == int(CXCursor_OverloadCandidate));
// addDiagnostic() stores libclang's severity as a plain number, so the two enumerations have to
// agree value by value.
static_assert(int(CodeModelDiagnostic::Ignored) == int(CXDiagnostic_Ignored)
              && int(CodeModelDiagnostic::Note) == int(CXDiagnostic_Note)
              && int(CodeModelDiagnostic::Warning) == int(CXDiagnostic_Warning)
              && int(CodeModelDiagnostic::Error) == int(CXDiagnostic_Error)
              && int(CodeModelDiagnostic::Fatal) == int(CXDiagnostic_Fatal));
// addSymbol() stores the access specifier as libclang's number; these values are pinned here
// because the record has no enumeration of its own to compare with.
static_assert(CX_CXXInvalidAccessSpecifier == 0 && CX_CXXPublic == 1 && CX_CXXProtected == 2
              && CX_CXXPrivate == 3);

// What one request works with: its command line, the unsaved buffers in libclang's form and
// the texts for the columns.
struct ClangSession::Work
{
    // Held by reference so that a cancel set by the other thread during the work is seen; the
    // request must outlive the Work.
    ClangRequest &request;
    ClangCommandLine command;
    QByteArray mainFile;
    // The pointers here and in unsaved own nothing. They point into command.arguments,
    // unsavedNames and the request's buffers, none of which may change while a Work is in use.
    std::vector<const char *> arguments;
    std::vector<CXUnsavedFile> unsaved;
    QList<QByteArray> unsavedNames;
    ClangSourceTexts texts;

    // The initializers rely on the members' order of declaration: mainFile is made from command,
    // so command has to stay declared before it.
    explicit Work(ClangRequest &request)
        : request(request)
        , command(ClangCommandLine::make(request.arguments, request.filePath))
        , mainFile(command.mainFile.toUtf8())
    {
        for (const QByteArray &argument : qAsConst(command.arguments))
            arguments.push_back(argument.constData());
        for (const ClangRequest::UnsavedFile &file : qAsConst(request.unsavedFiles)) {
            // The buffer goes to libclang and to texts under the same absolute name, the form in
            // which placeOf() later asks for a file's text. A differing spelling would leave the
            // columns to be worked out without the unsaved contents.
            const QString name = command.absolutePath(file.fileName);
            unsavedNames.append(name.toUtf8());
            texts.addUnsaved(name, file.contents);
        }
        for (int i = 0; i < unsavedNames.size(); ++i) {
            const QByteArray &contents = request.unsavedFiles.at(i).contents;
            unsaved.push_back(CXUnsavedFile{unsavedNames.at(i).constData(),
                                            contents.constData(),
                                            static_cast<unsigned long>(contents.size())});
        }
    }
    bool cancelled() const { return request.cancelled.load(); }
    // libclang takes a null pointer together with a count of 0 for "no unsaved files".
    CXUnsavedFile *unsavedData() { return unsaved.empty() ? nullptr : unsaved.data(); }
    unsigned unsavedCount() const { return unsigned(unsaved.size()); }
};

namespace {

// Takes the string over: the text is copied first and the CXString disposed, so the caller must
// not use it again. A CXString without text gives a null QString, which callers test with
// isEmpty().
QString takeString(CXString string)
{
    const char *text = libclang().clang_getCString(string);
    QString result = text ? QString::fromUtf8(text) : QString();
    libclang().clang_disposeString(string);
    return result;
}

// A located record's place: the file (absolute, cleaned), the line, the column in characters
// and the byte offset in the file.
struct Place
{
    QString file;
    int line = 0;
    int column = 0;
    // In bytes, unlike the column. It orders the symbols in mainFileSymbols() and tells nameless
    // declarations apart in keyOf().
    unsigned offset = 0;
    bool valid = false;
};

// The file, line, byte column and offset where the text that the location stands for was
// written. A name the macro call was given (the name in "int EXPORT(open) (void)") is where
// the argument is written; what a macro's own text makes is taken where the macro was used.
CXFile writtenAt(CXSourceLocation location, unsigned *line, unsigned *column, unsigned *offset)
{
    // Each of the out pointers may be null when the caller only wants the file, as in
    // visitSymbol(). A null result means that neither lookup led to a file, which callers have to
    // test before they use the other values.
    CXFile file = nullptr;
    libclang().clang_getFileLocation(location, &file, line, column, offset);
    if (!file)
        libclang().clang_getExpansionLocation(location, &file, line, column, offset);
    return file;
}

// Where the location's text was written (see writtenAt), with its column in characters.
Place placeOf(CXSourceLocation location, const ClangCommandLine &command, ClangSourceTexts &texts)
{
    Place place;
    unsigned line = 0;
    unsigned column = 0;
    CXFile file = writtenAt(location, &line, &column, &place.offset);
    if (!file)
        return place;
    place.file = command.absolutePath(takeString(libclang().clang_getFileName(file)));
    place.line = int(line);
    place.column = texts.characterColumn(place.file, place.line, int(column));
    place.valid = true;
    return place;
}

bool isFunctionKind(CXCursorKind kind)
{
    // Besides choosing what is listed, this decides that addSymbol() reports a result type instead
    // of the full type and that visitSymbol() looks for parameters.
    switch (kind) {
    case CXCursor_FunctionDecl:
    case CXCursor_CXXMethod:
    case CXCursor_Constructor:
    case CXCursor_Destructor:
    case CXCursor_ConversionFunction:
    case CXCursor_FunctionTemplate:
        return true;
    default:
        return false;
    }
}

// Declarations whose members are listed with them.
bool isScopeKind(CXCursorKind kind)
{
    // Enumerations count as scopes here so that enumerators get the enumeration's key as their
    // parent; qualifiedName() takes them out again for its own purpose.
    switch (kind) {
    case CXCursor_Namespace:
    case CXCursor_StructDecl:
    case CXCursor_UnionDecl:
    case CXCursor_ClassDecl:
    case CXCursor_ClassTemplate:
    case CXCursor_ClassTemplatePartialSpecialization:
    case CXCursor_EnumDecl:
        return true;
    default:
        return false;
    }
}

bool isListedDeclaration(CXCursorKind kind)
{
    // Parameters are not among these: visitSymbol() fetches them separately through
    // visitParameter(), and only when details are wanted.
    switch (kind) {
    case CXCursor_FieldDecl:
    case CXCursor_EnumConstantDecl:
    case CXCursor_VarDecl:
    case CXCursor_TypedefDecl:
    case CXCursor_TypeAliasDecl:
        return true;
    default:
        return isFunctionKind(kind) || isScopeKind(kind);
    }
}

QString keyOf(CXCursor cursor, const Place &place)
{
    // The USR is libclang's name for an entity across translation units, so the same declaration
    // gets the same key from different parses. The fallback below holds only as long as the place
    // does: an unnamed struct at byte 120 of /p/a.h becomes "c:/p/a.h@120@2", 2 being the kind's
    // number.
    QString key = takeString(libclang().clang_getCursorUSR(cursor));
    // Declarations without a name of their own (an unnamed struct's, say) still need a key
    // that tells them apart.
    if (key.isEmpty())
        key = QStringLiteral("c:%1@%2@%3")
                      .arg(place.file)
                      .arg(place.offset)
                      .arg(int(libclang().clang_getCursorKind(cursor)));
    return key;
}

// The symbols of the main file, in the order of their places.
struct SymbolVisit
{
    // Null when the unit does not know the file; visitSymbol() then lists nothing.
    CXFile mainFile;
    const ClangCommandLine &command;
    ClangSourceTexts &texts;
    const std::atomic<bool> &cancelled;
    bool details = false;
    // The keys of the scopes being visited, innermost last. visitSymbol() appends before it
    // descends and removes afterwards, so the last one is the parent of whatever is met next.
    QStringList scopes;
    // Each symbol with its byte offset, by which mainFileSymbols() sorts after the visit.
    std::vector<std::pair<unsigned, CodeModelSymbol>> found;
};

// Appends exactly one entry to visit.found. visitSymbol() relies on this when it reads the new
// symbol's key from the back of the vector.
void addSymbol(SymbolVisit &visit, CXCursor cursor, const QString &parentKey)
{
    const CXCursorKind kind = libclang().clang_getCursorKind(cursor);
    const Place place
            = placeOf(libclang().clang_getCursorLocation(cursor), visit.command, visit.texts);
    CodeModelSymbol symbol;
    symbol.parentKey = parentKey;
    symbol.key = keyOf(cursor, place);
    symbol.displayText = takeString(libclang().clang_getCursorDisplayName(cursor));
    symbol.file = place.file;
    symbol.line = place.line;
    symbol.column = place.column;
    symbol.isDefinition = libclang().clang_isCursorDefinition(cursor) ? 1 : 0;
    symbol.isVariadic = isFunctionKind(kind) && libclang().clang_Cursor_isVariadic(cursor) ? 1 : 0;
    symbol.access = int(libclang().clang_getCXXAccessSpecifier(cursor));
    symbol.kind = int(kind);
    symbol.name = takeString(libclang().clang_getCursorSpelling(cursor));
    // Macros and include directives have neither a type nor a documentation comment to ask for.
    // For functions the type is that of the result, since the display name already lists the
    // parameter types.
    if (visit.details && kind != CXCursor_MacroDefinition && kind != CXCursor_InclusionDirective) {
        symbol.comment = takeString(libclang().clang_Cursor_getRawCommentText(cursor));
        const CXType type = isFunctionKind(kind) ? libclang().clang_getCursorResultType(cursor)
                                                 : libclang().clang_getCursorType(cursor);
        symbol.type = takeString(libclang().clang_getTypeSpelling(type));
    }
    visit.found.emplace_back(place.offset, std::move(symbol));
}

CXChildVisitResult visitParameter(CXCursor cursor, CXCursor, CXClientData data)
{
    // The data is a pair of the visit and the function's key, not the bare visit that
    // visitSymbol() gets. Returning Continue keeps the walk on the function's direct children, so
    // parameters nested deeper, as in a lambda in the body, are not picked up.
    auto *visit = static_cast<std::pair<SymbolVisit *, QString> *>(data);
    if (libclang().clang_getCursorKind(cursor) == CXCursor_ParmDecl)
        addSymbol(*visit->first, cursor, visit->second);
    return CXChildVisit_Continue;
}

CXChildVisitResult visitSymbol(CXCursor cursor, CXCursor, CXClientData data)
{
    SymbolVisit &visit = *static_cast<SymbolVisit *>(data);
    // Break ends only the current level of the walk. The outer levels stop as well because the
    // flag is still set when they come to their next cursor.
    if (visit.cancelled.load())
        return CXChildVisit_Break;
    // Written in the main file, a declaration that a macro call makes included.
    const CXFile file
            = writtenAt(libclang().clang_getCursorLocation(cursor), nullptr, nullptr, nullptr);
    // Continue skips the cursor together with its children, so declarations from headers cost no
    // further descent.
    if (!file || !visit.mainFile || !libclang().clang_File_isEqual(file, visit.mainFile))
        return CXChildVisit_Continue;
    const CXCursorKind kind = libclang().clang_getCursorKind(cursor);
    // An extern "C" block is no scope: its declarations are listed with the enclosing scope as
    // their parent, as if the block were not there.
    if (kind == CXCursor_LinkageSpec || kind == CXCursor_UnexposedDecl) {
        libclang().clang_visitChildren(cursor, visitSymbol, data);
        return CXChildVisit_Continue;
    }
    if (kind == CXCursor_MacroDefinition || kind == CXCursor_InclusionDirective) {
        // Preprocessor records belong to the file, not to a declaration.
        addSymbol(visit, cursor, QString());
        return CXChildVisit_Continue;
    }
    if (!isListedDeclaration(kind))
        return CXChildVisit_Continue;
    addSymbol(visit, cursor, visit.scopes.isEmpty() ? QString() : visit.scopes.last());
    // A copy rather than a reference, because the visits below add to found and may move its
    // elements. For "namespace N { struct S { int a; }; }" the key of N becomes the parent of S,
    // and that of S the parent of a.
    const QString key = visit.found.back().second.key;
    if (isScopeKind(kind)) {
        visit.scopes.append(key);
        libclang().clang_visitChildren(cursor, visitSymbol, data);
        visit.scopes.removeLast();
    } else if (isFunctionKind(kind) && visit.details) {
        // Lives on the stack only for the visit that follows, which libclang finishes before it
        // returns.
        std::pair<SymbolVisit *, QString> parameters(&visit, key);
        libclang().clang_visitChildren(cursor, visitParameter, &parameters);
    }
    return CXChildVisit_Continue;
}

CodeModelSymbols mainFileSymbols(CXTranslationUnit unit,
                                 const ClangCommandLine &command,
                                 ClangSourceTexts &texts,
                                 const std::atomic<bool> &cancelled,
                                 bool details)
{
    // The braces fill the members in their order of declaration, so a member added to SymbolVisit
    // in the middle has to be added here in the same position.
    SymbolVisit visit{libclang().clang_getFile(unit, command.mainFile.toUtf8().constData()),
                      command,
                      texts,
                      cancelled,
                      details,
                      {},
                      {}};
    libclang().clang_visitChildren(
            libclang().clang_getTranslationUnitCursor(unit), visitSymbol, &visit);
    // libclang visits the preprocessor's records before the declarations.
    std::stable_sort(visit.found.begin(), visit.found.end(), [](const auto &a, const auto &b) {
        // The sort has to be stable: declarations made by one macro call can share an offset, and
        // keeping the order of the visit leaves a parent before its members.
        return a.first < b.first;
    });
    CodeModelSymbols symbols;
    symbols.reserve(int(visit.found.size()));
    for (auto &entry : visit.found)
        symbols.append(std::move(entry.second));
    // After a cancel this holds only what was found until then; run() discards it.
    return symbols;
}

void addDiagnostic(CXDiagnostic diagnostic,
                   const ClangCommandLine &command,
                   ClangSourceTexts &texts,
                   CodeModelDiagnostics &diagnostics)
{
    const CXDiagnosticSeverity severity = libclang().clang_getDiagnosticSeverity(diagnostic);
    if (severity == CXDiagnostic_Ignored)
        return;
    CodeModelDiagnostic record;
    // Some diagnostics have no location, such as those about the command line. They are still
    // recorded, with an empty file and line and column 0.
    const Place place = placeOf(libclang().clang_getDiagnosticLocation(diagnostic), command, texts);
    record.file = place.file;
    record.line = place.line;
    record.column = place.column;
    record.message = takeString(libclang().clang_getDiagnosticSpelling(diagnostic));
    // The option that controls a warning follows in brackets, as the compiler prints it.
    const QString option = takeString(libclang().clang_getDiagnosticOption(diagnostic, nullptr));
    // The message then reads "unused variable 'x' [-Wunused-variable]"; notes and errors without
    // an option keep the bare text.
    if (!option.isEmpty())
        record.message += QStringLiteral(" [") + option + QLatin1Char(']');
    record.severity = int(severity);
    diagnostics.append(record);
}

CodeModelDiagnostics
unitDiagnostics(CXTranslationUnit unit, const ClangCommandLine &command, ClangSourceTexts &texts)
{
    // Makes a flat list: each diagnostic is followed directly by its notes, so their order is what
    // ties a note to its diagnostic.
    CodeModelDiagnostics diagnostics;
    const unsigned count = libclang().clang_getNumDiagnostics(unit);
    for (unsigned i = 0; i < count; ++i) {
        CXDiagnostic diagnostic = libclang().clang_getDiagnostic(unit, i);
        addDiagnostic(diagnostic, command, texts, diagnostics);
        // The set belongs to the diagnostic and needs no release of its own, but the diagnostic
        // must be disposed only after its notes have been read.
        CXDiagnosticSet notes = libclang().clang_getChildDiagnostics(diagnostic);
        const unsigned noteCount = notes ? libclang().clang_getNumDiagnosticsInSet(notes) : 0;
        for (unsigned j = 0; j < noteCount; ++j) {
            CXDiagnostic note = libclang().clang_getDiagnosticInSet(notes, j);
            addDiagnostic(note, command, texts, diagnostics);
            libclang().clang_disposeDiagnostic(note);
        }
        libclang().clang_disposeDiagnostic(diagnostic);
    }
    return diagnostics;
}

int abortWhenCancelled(CXClientData data, void *)
{
    // A nonzero result tells libclang's indexer to stop. The data has to be the request itself,
    // which parse() sees to when it installs this callback.
    return static_cast<ClangRequest *>(data)->cancelled.load() ? 1 : 0;
}

// The cursor at a 1-based line and character column of the main file, and what it refers to.
CXCursor referencedAt(CXTranslationUnit unit,
                      const QString &mainFile,
                      int line,
                      int column,
                      ClangSourceTexts &texts)
{
    CXFile file = libclang().clang_getFile(unit, mainFile.toUtf8().constData());
    // Checked before the casts below, where a zero or negative position would become a wrong or
    // huge unsigned number.
    if (!file || line < 1 || column < 1)
        return libclang().clang_getNullCursor();
    // libclang counts columns in UTF-8 bytes, the request in characters. In the line "é = x" the x
    // is at character 5 but at byte 6, because "é" takes two bytes.
    const CXSourceLocation location = libclang().clang_getLocation(
            unit, file, unsigned(line), unsigned(texts.byteColumn(mainFile, line, column)));
    const CXCursor cursor = libclang().clang_getCursor(unit, location);
    if (libclang().clang_Cursor_isNull(cursor))
        return cursor;
    // For a use this is the declaration it names. When libclang gives none, the cursor stands for
    // itself only if it is a declaration; on a keyword or an operator the result is the null
    // cursor and the handlers answer nothing.
    const CXCursor referenced = libclang().clang_getCursorReferenced(cursor);
    if (!libclang().clang_Cursor_isNull(referenced))
        return referenced;
    return libclang().clang_isDeclaration(libclang().clang_getCursorKind(cursor))
                   ? cursor
                   : libclang().clang_getNullCursor();
}

// The names of the scopes around a declaration and its own: "Ns::Widget::size".
QString qualifiedName(CXCursor cursor)
{
    // Follows the semantic parents rather than the lexical ones, so a method defined outside its
    // class still gets the class's name. Enumerations and scopes without a spelling are passed
    // over: Red of "enum Color" in Ns gives "Ns::Red".
    QString name = takeString(libclang().clang_getCursorSpelling(cursor));
    for (CXCursor parent = libclang().clang_getCursorSemanticParent(cursor);
         !libclang().clang_Cursor_isNull(parent)
         && libclang().clang_getCursorKind(parent) != CXCursor_TranslationUnit;
         parent = libclang().clang_getCursorSemanticParent(parent)) {
        const QString scope = takeString(libclang().clang_getCursorSpelling(parent));
        if (!scope.isEmpty() && isScopeKind(libclang().clang_getCursorKind(parent))
            && libclang().clang_getCursorKind(parent) != CXCursor_EnumDecl)
            name = scope + QStringLiteral("::") + name;
    }
    return name;
}

// Completion chunks as prototype pieces, optional ones (default arguments) included.
void appendChunks(CXCompletionString completion,
                  QStringList &parts,
                  int &currentParameter,
                  QString &name,
                  bool &callable)
{
    // Fills the caller's variables across recursive calls, so they must start out empty. For a
    // call to "int f(int a)" the parts become "int ", "f", "(", "int a" and ")", with callable
    // set, currentParameter 3 and the name "f".
    const unsigned count = libclang().clang_getNumCompletionChunks(completion);
    for (unsigned i = 0; i < count; ++i) {
        const CXCompletionChunkKind kind = libclang().clang_getCompletionChunkKind(completion, i);
        // An optional chunk holds a completion string of its own instead of text. Its pieces go
        // into the same list, so currentParameter stays a correct index even when the current
        // parameter has a default argument.
        if (kind == CXCompletionChunk_Optional) {
            appendChunks(libclang().clang_getCompletionChunkCompletionString(completion, i),
                         parts,
                         currentParameter,
                         name,
                         callable);
            continue;
        }
        QString text = takeString(libclang().clang_getCompletionChunkText(completion, i));
        switch (kind) {
        case CXCompletionChunk_TypedText:
            // The first typed text wins, so that later ones do not replace the name the
            // completions are filtered by.
            if (name.isEmpty())
                name = text;
            break;
        case CXCompletionChunk_Text:
            // A call's candidate names its function in plain text.
            if (name.isEmpty() && i + 1 < count
                && libclang().clang_getCompletionChunkKind(completion, i + 1)
                           == CXCompletionChunk_LeftParen)
                name = text;
            break;
        case CXCompletionChunk_ResultType:
            // libclang gives the result type without a space; without this one the joined detail
            // would read "intf(".
            text += QLatin1Char(' ');
            break;
        case CXCompletionChunk_LeftParen:
            callable = true;
            break;
        case CXCompletionChunk_CurrentParameter:
            // Taken before the text is appended below, so it is the index the parameter's own
            // piece is about to get.
            currentParameter = parts.size();
            break;
        case CXCompletionChunk_VerticalSpace:
            // Replaces the line break this chunk stands for, which keeps the joined detail on one
            // line.
            text = QStringLiteral(" ");
            break;
        default:
            break;
        }
        if (!text.isEmpty())
            parts.append(text);
    }
}

bool isAvailable(CXCompletionString completion)
{
    // Deprecated entries stay in; only what cannot be used at the position, such as deleted
    // functions and private members, is left out.
    const CXAvailabilityKind availability = libclang().clang_getCompletionAvailability(completion);
    return availability != CXAvailability_NotAvailable
           && availability != CXAvailability_NotAccessible;
}

struct ReferenceVisit
{
    // Has to be set before the parse starts, since referenceAbort() reads the cancel flag through
    // it.
    ClangRequest *request = nullptr;
    // The wanted USR in UTF-8, the form libclang reports, so that it can be compared without
    // converting the name of each entity met.
    QByteArray key;
    // These locations mean something only while their unit exists; references() turns them into
    // places before it disposes the parse.
    QList<std::pair<CXSourceLocation, bool>> places;
};

void referenceFound(ReferenceVisit &visit, const char *usr, CXIdxLoc location)
{
    // An entity may come without a USR, and the null test has to precede the comparison.
    // QByteArray compares the characters here, not the pointers.
    if (!usr || visit.key != usr)
        return;
    // Wherever the parse met it: a declaration in a header that no project lists counts as
    // much as one in the file parsed. The caller merges what several files' parses found.
    const CXSourceLocation source = libclang().clang_indexLoc_getCXSourceLocation(location);
    if (!libclang().clang_Location_isInSystemHeader(source))
        visit.places.append({source, true});
}

int referenceAbort(CXClientData data, void *)
{
    // All callbacks of one parse share one data pointer, here the ReferenceVisit. That is why
    // references() cannot use abortWhenCancelled(), which expects the request.
    return static_cast<ReferenceVisit *>(data)->request->cancelled.load() ? 1 : 0;
}

void referenceDeclaration(CXClientData data, const CXIdxDeclInfo *info)
{
    // Called for declarations and definitions alike, so both end up among the references of the
    // entity.
    if (info->entityInfo)
        referenceFound(*static_cast<ReferenceVisit *>(data), info->entityInfo->USR, info->loc);
}

void referenceUse(CXClientData data, const CXIdxEntityRefInfo *info)
{
    // Only direct references count; those that libclang marks as implicit are passed over.
    if (info->kind == CXIdxEntityRef_Direct && info->referencedEntity)
        referenceFound(
                *static_cast<ReferenceVisit *>(data), info->referencedEntity->USR, info->loc);
}

// Macros are not indexed: their definitions and uses are the preprocessor's records.
CXChildVisitResult visitMacroUse(CXCursor cursor, CXCursor, CXClientData data)
{
    // Gets the same ReferenceVisit that the indexer's callbacks fill, but runs after the parse as
    // a walk over the unit. Continue is enough, since the preprocessor's records lie directly
    // under the unit's cursor.
    ReferenceVisit &visit = *static_cast<ReferenceVisit *>(data);
    const CXCursorKind kind = libclang().clang_getCursorKind(cursor);
    if (kind != CXCursor_MacroDefinition && kind != CXCursor_MacroExpansion)
        return CXChildVisit_Continue;
    const CXSourceLocation location = libclang().clang_getCursorLocation(cursor);
    if (libclang().clang_Location_isInSystemHeader(location))
        return CXChildVisit_Continue;
    // A use has no key of its own: it is matched through the definition it refers to, so a name
    // defined anew elsewhere is not mixed up with the wanted macro. Uses without a definition
    // cursor, such as those of built-in macros, are passed over.
    const CXCursor definition = kind == CXCursor_MacroDefinition
                                        ? cursor
                                        : libclang().clang_getCursorReferenced(cursor);
    if (!libclang().clang_Cursor_isNull(definition)
        && takeString(libclang().clang_getCursorUSR(definition)).toUtf8() == visit.key)
        visit.places.append({location, true});
    return CXChildVisit_Continue;
}

struct InclusionVisit
{
    CXFile mainFile;
    const ClangCommandLine &command;
    ClangSourceTexts &texts;
    CodeModelNamedLines found;
};

// A file that the main file includes itself, named as the directive writes it.
void visitInclusion(CXFile included, CXSourceLocation *stack, unsigned depth, CXClientData data)
{
    // Called by libclang for each file of the unit, with the stack of directives that led to it. A
    // depth of 1 means that a single directive did.
    InclusionVisit &visit = *static_cast<InclusionVisit *>(data);
    // The main file itself comes with an empty stack: there is no stack[0] to read.
    if (depth != 1)
        return;
    // The preamble's locations do not count as the main file's; their file does.
    CXFile includer = nullptr;
    libclang().clang_getExpansionLocation(stack[0], &includer, nullptr, nullptr, nullptr);
    if (!includer || !libclang().clang_File_isEqual(includer, visit.mainFile))
        return;
    const Place place = placeOf(stack[0], visit.command, visit.texts);
    const QString directive = visit.texts.lineText(place.file, place.line);
    // The name is cut out between the first quote or bracket and its counterpart. In "#include
    // <QDir>" the "<" is at 9 and the ">" at 14, so mid(10, 4) gives "QDir". Without an opening
    // character or its counterpart, close is -1 and the name stays empty.
    const int open = directive.indexOf(QRegularExpression(QStringLiteral("[\"<]")));
    const int close = open < 0 ? -1
                               : directive.indexOf(directive.at(open) == QLatin1Char('<')
                                                           ? QLatin1Char('>')
                                                           : QLatin1Char('"'),
                                                   open + 1);
    QString name = close > open ? directive.mid(open + 1, close - open - 1) : QString();
    // This happens when the directive names its file through a macro; the file's own name without
    // its directory then stands in.
    if (name.isEmpty())
        name = QFileInfo(takeString(libclang().clang_getFileName(included))).fileName();
    visit.found.append(CodeModelNamedLine{place.line, name});
}

} // namespace

// Without a loaded libclang the index stays null, and run() answers every request without results.
// The second 0 keeps libclang from printing diagnostics to the error output, as unitDiagnostics()
// collects them instead.
ClangSession::ClangSession()
    : m_index(Libclang::instance().isLoaded() ? libclang().clang_createIndex(0, 0) : nullptr)
{}

// The units go first: libclang requires that an index outlives the translation units made with it.
ClangSession::~ClangSession()
{
    for (KeptUnit &kept : m_units)
        kept.parse.dispose();
    if (m_index)
        libclang().clang_disposeIndex(m_index);
}

// Copies of a Parse hold the same pointers, so exactly one holder may dispose them; after
// keepParse() that is m_units. Clearing the members makes a second call on the same object do
// nothing, and a Parse whose unit was never made still frees its action.
void ClangSession::Parse::dispose()
{
    if (unit)
        libclang().clang_disposeTranslationUnit(unit);
    if (action)
        libclang().clang_IndexAction_dispose(action);
    unit = nullptr;
    action = nullptr;
}

// Libclang's error codes are not looked at: a null unit in the result stands for failure and for a
// cancel alike. The data must be of the type the given callbacks cast it to; without callbacks
// both are replaced by a pair that only watches the cancel flag.
ClangSession::Parse ClangSession::parse(Work &work,
                                        unsigned options,
                                        IndexerCallbacks *callbacks,
                                        void *data,
                                        unsigned indexOptions)
{
    IndexerCallbacks onlyAbort{};
    onlyAbort.abortQuery = abortWhenCancelled;
    if (!callbacks) {
        callbacks = &onlyAbort;
        data = &work.request;
    }
    Parse made;
    // Made for the plain way too, because indexing the finished unit needs an action as well.
    made.action = libclang().clang_IndexAction_create(m_index);
    // libclang's indexer frees the unsaved buffers it was given while its parse still points
    // at them, and a parse meant for reparsing wants its preamble: those go the plain way, which
    // a cancel cannot stop before the parse is done.
    if (!work.unsaved.empty() || (options & CXTranslationUnit_PrecompiledPreamble)) {
        libclang().clang_parseTranslationUnit2(m_index,
                                               work.mainFile.constData(),
                                               work.arguments.data(),
                                               int(work.arguments.size()),
                                               work.unsavedData(),
                                               work.unsavedCount(),
                                               options,
                                               &made.unit);
        // The plain parse calls no callbacks, so the unit is indexed in a second step. That is
        // needed only for callbacks which collect something, not for the pair that merely watches
        // for a cancel.
        if (made.unit && callbacks != &onlyAbort && !work.cancelled())
            libclang().clang_indexTranslationUnit(made.action,
                                                  data,
                                                  callbacks,
                                                  sizeof(IndexerCallbacks),
                                                  indexOptions,
                                                  made.unit);
    } else {
        // Parses and indexes in one go, asking abortQuery along the way, which is what lets a
        // cancel stop it early. There are no buffers to pass: the condition above sends requests
        // with unsaved files the other way.
        libclang().clang_indexSourceFile(made.action,
                                         data,
                                         callbacks,
                                         sizeof(IndexerCallbacks),
                                         indexOptions,
                                         work.mainFile.constData(),
                                         work.arguments.data(),
                                         int(work.arguments.size()),
                                         nullptr,
                                         0,
                                         &made.unit,
                                         options);
    }
    // A cancel can arrive with the unit already made. Disposing it here means that callers need to
    // test nothing but the unit.
    if (work.cancelled())
        made.dispose();
    return made;
}

// The returned unit still belongs to m_units, so callers must not dispose it, and a later
// keepParse() may. Null means that the parse failed or was cancelled.
CXTranslationUnit ClangSession::keptUnit(Work &work, bool reparse)
{
    const QString &mainFile = work.command.mainFile;
    for (auto kept = m_units.begin(); kept != m_units.end(); ++kept) {
        // The arguments have to match as well, since other defines or include paths would make a
        // different unit from the same file.
        if (kept->mainFile != mainFile || kept->arguments != work.command.arguments)
            continue;
        // Moves the entry to the front, which makes it the last to be pushed out by keepParse().
        // Splicing a list moves no elements in memory, so nothing that points to them breaks.
        m_units.splice(m_units.begin(), m_units, kept);
        CXTranslationUnit unit = m_units.front().parse.unit;
        if (!reparse)
            return unit;
        // Brings the unit up to date with the request's unsaved contents; 0 means success. The
        // pointer stays the same, so the entry in the list needs no change.
        if (libclang().clang_reparseTranslationUnit(unit,
                                                    work.unsavedCount(),
                                                    work.unsavedData(),
                                                    libclang().clang_defaultReparseOptions(unit))
            == 0)
            return unit;
        // libclang cannot use a parse whose reparse failed.
        m_units.front().parse.dispose();
        m_units.pop_front();
        // The entry is gone, and the loop's iterator with it. The code after the loop then makes a
        // new parse for the same file and arguments.
        break;
    }
    // The preamble flag sends parse() the plain way. Building the preamble on the first parse
    // makes that one slower but lets the very next reparse profit, and the detailed record is what
    // lets cursor() and evaluation() find macros.
    const unsigned options = CXTranslationUnit_DetailedPreprocessingRecord
                             | CXTranslationUnit_KeepGoing | CXTranslationUnit_PrecompiledPreamble
                             | CXTranslationUnit_CreatePreambleOnFirstParse
                             | CXTranslationUnit_CacheCompletionResults
                             | CXTranslationUnit_IncludeBriefCommentsInCodeCompletion;
    Parse made = parse(work, options, nullptr, nullptr);
    if (!made.unit) {
        // There may be no unit, but the action still has to be freed.
        made.dispose();
        return nullptr;
    }
    keepParse(work, made);
    return made.unit;
}

// Takes over the ownership of made, so the caller must not dispose it afterwards. An earlier parse
// with the same file and arguments is replaced, which keeps at most one entry for each such pair
// and lets the search stop at the first match.
void ClangSession::keepParse(Work &work, const Parse &made)
{
    for (auto kept = m_units.begin(); kept != m_units.end(); ++kept) {
        if (kept->mainFile == work.command.mainFile && kept->arguments == work.command.arguments) {
            kept->parse.dispose();
            m_units.erase(kept);
            break;
        }
    }
    m_units.push_front(KeptUnit{work.command.mainFile, work.command.arguments, made});
    // The back holds the parse that has gone unused the longest, since keptUnit() moves each hit
    // to the front and new parses enter there.
    while (int(m_units.size()) > keptParses) {
        m_units.back().parse.dispose();
        m_units.pop_back();
    }
}

ClangAnswer ClangSession::run(ClangRequest &request)
{
    ClangAnswer answer;
    // Set before the first return, so that even an answer without results can be matched to its
    // request.
    answer.id = request.id;
    answer.kind = request.kind;
    if (!m_index)
        return answer;
    Work work(request);
    // Neither the request nor its arguments named a file, so there is nothing to parse.
    if (work.command.mainFile.isEmpty())
        return answer;
    switch (request.kind) {
    case ClangRequest::Index:
        index(work, answer);
        break;
    case ClangRequest::References:
        references(work, answer);
        break;
    case ClangRequest::Cursor:
        cursor(work, answer);
        break;
    case ClangRequest::Evaluation:
        evaluation(work, answer);
        break;
    case ClangRequest::Completions:
        completions(work, answer);
        break;
    case ClangRequest::SkippedRanges:
        skippedRanges(work, answer);
        break;
    case ClangRequest::KindCount:
        break;
    }
    // Handlers may stop halfway and leave partial lists. A new answer with only the id and kind
    // keeps those from being taken for complete ones.
    if (request.cancelled.load()) {
        ClangAnswer nothing;
        nothing.id = request.id;
        nothing.kind = request.kind;
        return nothing;
    }
    return answer;
}

// The request's flag1 decides whether the parse is kept, flag2 whether types, comments and
// parameters are added, and flag3 whether function bodies are skipped. flag3 has no effect on a
// kept parse, because cursor() and completions() later work inside the bodies of that unit.
void ClangSession::index(Work &work, ClangAnswer &answer)
{
    // Always a whole parse: one that reuses a precompiled preamble does not list the macro
    // definitions and include directives of the preamble's lines. A parse for an open file is
    // made so that libclang can reuse it, and then kept in place of the file's earlier one.
    const bool keep = work.request.flag1;
    // KeepGoing carries the parse on past fatal errors such as a missing header, so the symbols
    // after that point are still listed.
    unsigned options = CXTranslationUnit_DetailedPreprocessingRecord | CXTranslationUnit_KeepGoing;
    if (keep)
        options |= CXTranslationUnit_PrecompiledPreamble | CXTranslationUnit_CacheCompletionResults
                   | CXTranslationUnit_IncludeBriefCommentsInCodeCompletion;
    else if (work.request.flag3)
        options |= CXTranslationUnit_SkipFunctionBodies;
    Parse own = parse(work, options, nullptr, nullptr);
    if (!own.unit) {
        // A cancelled parse also comes back without a unit, and must not be reported as a file
        // that failed to parse.
        if (work.request.wantDiagnostics && !work.cancelled()) {
            CodeModelDiagnostic failure;
            failure.file = work.command.mainFile;
            failure.message = QStringLiteral("The file could not be parsed");
            failure.severity = CodeModelDiagnostic::Fatal;
            answer.diagnostics.append(failure);
        }
        own.dispose();
        return;
    }
    // Symbols and diagnostics are copied out before the unit is given away or disposed below;
    // nothing in the answer points into it.
    answer.symbols = mainFileSymbols(
            own.unit, work.command, work.texts, work.request.cancelled, work.request.flag2);
    if (work.request.wantDiagnostics)
        answer.diagnostics = unitDiagnostics(own.unit, work.command, work.texts);
    // Exactly one of the two branches takes care of the parse: keepParse() becomes its owner,
    // otherwise it is freed here.
    if (keep && !work.cancelled())
        keepParse(work, own);
    else
        own.dispose();
}

// Collects raw locations in a ReferenceVisit, during the parse for ordinary entities and in a walk
// afterwards for macros, and then turns them into sorted places without duplicates.
void ClangSession::references(Work &work, ClangAnswer &answer)
{
    ReferenceVisit visit;
    visit.request = &work.request;
    visit.key = work.request.text.toUtf8();
    // An empty key would match whatever libclang reports with an empty USR.
    if (visit.key.isEmpty())
        return;
    IndexerCallbacks callbacks{};
    callbacks.abortQuery = referenceAbort;
    callbacks.indexDeclaration = referenceDeclaration;
    callbacks.indexEntityReference = referenceUse;
    // The USRs that libclang makes for macros contain this text. Only for them is the detailed
    // preprocessing record requested, since the indexer reports the other entities without it.
    const bool macro = visit.key.contains("@macro@");
    unsigned options = CXTranslationUnit_KeepGoing;
    if (macro)
        options |= CXTranslationUnit_DetailedPreprocessingRecord;
    // Without it the indexer leaves out locals and parameters, whose keys the cursor query
    // gives all the same.
    Parse own = parse(work, options, &callbacks, &visit, CXIndexOpt_IndexFunctionLocalSymbols);
    if (!own.unit) {
        own.dispose();
        return;
    }
    if (macro)
        libclang().clang_visitChildren(
                libclang().clang_getTranslationUnitCursor(own.unit), visitMacroUse, &visit);
    // One place can be reported more than once, for instance as a declaration and as a reference.
    // The text "/p/a.cpp:3:7" identifies it, and only the first report is taken.
    QSet<QString> seen;
    for (const auto &place : qAsConst(visit.places)) {
        const Place where = placeOf(place.first, work.command, work.texts);
        const QString spot
                = QStringLiteral("%1:%2:%3").arg(where.file).arg(where.line).arg(where.column);
        if (!where.valid || seen.contains(spot))
            continue;
        seen.insert(spot);
        answer.references.append(CodeModelReference{where.file, where.line, where.column});
    }
    std::sort(answer.references.begin(),
              answer.references.end(),
              [](const CodeModelReference &a, const CodeModelReference &b) {
                  // Tuples compare the file first, then the line, then the column, which gives a
                  // fixed order whatever order libclang reported the places in.
                  return std::make_tuple(a.file, a.line, a.column)
                         < std::make_tuple(b.file, b.line, b.column);
              });
    // Only now, because placeOf() above still reads locations that belong to the unit.
    own.dispose();
}

void ClangSession::cursor(Work &work, ClangAnswer &answer)
{
    CXTranslationUnit unit = keptUnit(work);
    if (!unit)
        return;
    const CXCursor referenced = referencedAt(
            unit, work.command.mainFile, work.request.line, work.request.column, work.texts);
    if (libclang().clang_Cursor_isNull(referenced))
        return;
    CXCursor target = referenced;
    // A definition is found only if this unit contains it. For a function defined in another
    // source file the answer falls back to the declaration the cursor refers to.
    if (work.request.flag1) {
        const CXCursor definition = libclang().clang_getCursorDefinition(referenced);
        if (!libclang().clang_Cursor_isNull(definition))
            target = definition;
    } else {
        // The canonical cursor is the first declaration in the unit, so each use of an entity
        // leads to the same place.
        target = libclang().clang_getCanonicalCursor(referenced);
    }
    const Place place
            = placeOf(libclang().clang_getCursorLocation(target), work.command, work.texts);
    // Built-in declarations, for example, have no place in a file; without one there is nothing to
    // point to, and the cursor stays unset.
    if (!place.valid)
        return;
    CodeModelCursor record;
    // Made the same way as in addSymbol(), so it can be compared with a symbol's key; when it is a
    // USR, it is also what references() looks for.
    record.key = keyOf(target, place);
    record.spelling = takeString(libclang().clang_getCursorSpelling(target));
    record.file = place.file;
    record.line = place.line;
    record.column = place.column;
    record.isDefinition = libclang().clang_isCursorDefinition(target) != 0;
    record.kind = int(libclang().clang_getCursorKind(target));
    // Declarations that the linker does not see have no mangled name, and the spelling takes its
    // place.
    record.secondName = takeString(libclang().clang_Cursor_getMangling(target));
    if (record.secondName.isEmpty())
        record.secondName = record.spelling;
    answer.cursor = record;
}

void ClangSession::evaluation(Work &work, ClangAnswer &answer)
{
    CXTranslationUnit unit = keptUnit(work);
    if (!unit)
        return;
    const CXCursor referenced = referencedAt(
            unit, work.command.mainFile, work.request.line, work.request.column, work.texts);
    if (libclang().clang_Cursor_isNull(referenced))
        return;
    const CXCursorKind kind = libclang().clang_getCursorKind(referenced);
    QString text;
    if (kind == CXCursor_MacroDefinition) {
        // The definition as written, up to a sensible length.
        const CXSourceRange extent = libclang().clang_getCursorExtent(referenced);
        // The two ends of the extent are read as byte offsets, and the definition is then cut out
        // of the file's text with them. The extent begins at the macro's name, hence the "#define
        // " put in front.
        CXFile file = nullptr;
        unsigned begin = 0;
        unsigned end = 0;
        libclang().clang_getExpansionLocation(
                libclang().clang_getRangeStart(extent), &file, nullptr, nullptr, &begin);
        libclang().clang_getExpansionLocation(
                libclang().clang_getRangeEnd(extent), nullptr, nullptr, nullptr, &end);
        if (!file)
            return;
        const QString fileName
                = work.command.absolutePath(takeString(libclang().clang_getFileName(file)));
        text = QStringLiteral("#define ")
               + QString::fromUtf8(work.texts.slice(fileName, int(begin), int(end), 1000));
    } else if (kind == CXCursor_EnumConstantDecl) {
        // Gives text such as "Ns::Red = 3", with the value libclang computed, also where the
        // source gives none.
        text = qualifiedName(referenced) + QStringLiteral(" = ")
               + QString::number(libclang().clang_getEnumConstantDeclValue(referenced));
    } else if (libclang().clang_isDeclaration(kind)) {
        // The terse policy leaves out function bodies and members. simplified() then joins what
        // may still be several printed lines into one. The policy is the caller's to dispose.
        CXPrintingPolicy policy = libclang().clang_getCursorPrintingPolicy(referenced);
        libclang().clang_PrintingPolicy_setProperty(policy, CXPrintingPolicy_TerseOutput, 1);
        libclang().clang_PrintingPolicy_setProperty(
                policy, CXPrintingPolicy_PolishForDeclaration, 1);
        text = takeString(libclang().clang_getCursorPrettyPrinted(referenced, policy)).simplified();
        libclang().clang_PrintingPolicy_dispose(policy);
        if (kind == CXCursor_VarDecl) {
            // A constant's value, when the parser can work it out.
            CXEvalResult value = libclang().clang_Cursor_Evaluate(referenced);
            if (value) {
                const CXEvalResultKind valueKind = libclang().clang_EvalResult_getKind(value);
                // Declarations printed as "const int n = 4" already show a value. One printed as
                // "const int n{4}" has no "=" and gets " = 4" added.
                if (valueKind == CXEval_Int && !text.contains(QLatin1Char('=')))
                    text += QStringLiteral(" = ")
                            + QString::number(libclang().clang_EvalResult_getAsLongLong(value));
                // Disposed for each kind of result, not just for the integers used above.
                libclang().clang_EvalResult_dispose(value);
            }
        }
    }
    // Cursors of other kinds leave the text empty. Returning here keeps a comment from becoming
    // the answer on its own.
    if (text.isEmpty())
        return;
    const QString comment = takeString(libclang().clang_Cursor_getBriefCommentText(referenced));
    if (!comment.isEmpty())
        text += QLatin1Char('\n') + comment;
    answer.text = text;
}

void ClangSession::completions(Work &work, ClangAnswer &answer)
{
    // No reparse is needed, since the completion call below is given the unsaved buffers itself; a
    // unit that is slightly behind will do.
    CXTranslationUnit unit = keptUnit(work, false);
    if (!unit || work.cancelled())
        return;
    const ClangRequest &request = work.request;
    const QString &mainFile = work.command.mainFile;
    unsigned options = CXCodeComplete_IncludeBriefComments;
    if (request.flag2)
        options |= CXCodeComplete_IncludeMacros;
    // Lines and columns are raised to at least 1 before the casts, as libclang counts from 1. The
    // buffers are those of the Work and have to stay alive for the call.
    CXCodeCompleteResults *results = libclang().clang_codeCompleteAt(
            unit,
            work.mainFile.constData(),
            unsigned(qMax(1, request.line)),
            unsigned(qMax(1, work.texts.byteColumn(mainFile, request.line, request.column))),
            work.unsavedData(),
            work.unsavedCount(),
            options);
    if (!results)
        return;
    const QString &prefix = request.text;
    const bool everything = request.flag1;
    for (unsigned i = 0; i < results->NumResults; ++i) {
        const CXCompletionResult &result = results->Results[i];
        // Skipping an entry is fine at any point of this loop: its strings belong to results,
        // which is released as a whole after the loop.
        if (!isAvailable(result.CompletionString))
            continue;
        CodeModelCompletion completion;
        completion.kind = int(result.CursorKind);
        QStringList parts;
        bool callable = false;
        appendChunks(result.CompletionString,
                     parts,
                     completion.currentParameter,
                     completion.name,
                     callable);
        // Candidates are the signatures of the call around the position. They skip the name filter
        // below, because the prefix is about what is being typed, not about the function being
        // called.
        const bool candidate = result.CursorKind == CXCursor_OverloadCandidate;
        // Without a prefix or a "." before it, the position is inside a call: only the call's
        // signatures are wanted.
        if (!candidate) {
            if (completion.name.isEmpty())
                continue;
            // A prefix matches anywhere in the name and in either case: "size" keeps
            // "resizeEvent". With an empty prefix, names are kept only if the request asked for
            // everything.
            if (!prefix.isEmpty() ? !completion.name.contains(prefix, Qt::CaseInsensitive)
                                  : !everything)
                continue;
        }
        completion.detail = parts.join(QString());
        // currentParameter is an index into signatureParts, so it is set to -1 where no parts are
        // stored. Results without a cursor kind, such as keywords, get none even if their text has
        // a parenthesis.
        if (callable && result.CursorKind != CXCursor_NotImplemented)
            completion.signatureParts = parts;
        else
            completion.currentParameter = -1;
        answer.completions.append(completion);
    }
    // Has to come after the loop, which reads the completion strings that results owns.
    libclang().clang_disposeCodeCompleteResults(results);
}

void ClangSession::skippedRanges(Work &work, ClangAnswer &answer)
{
    CXTranslationUnit unit = keptUnit(work);
    if (!unit)
        return;
    // 0 means that the request gave no limit; otherwise no range reaches beyond this line.
    const int lineCount = work.request.lineCount;
    CXFile file = libclang().clang_getFile(unit, work.mainFile.constData());
    // Stays null when the unit does not know the file; the loop below and the release after it
    // both allow for that.
    CXSourceRangeList *ranges = file ? libclang().clang_getSkippedRanges(unit, file) : nullptr;
    for (unsigned i = 0; ranges && i < ranges->count; ++i) {
        unsigned first = 0;
        unsigned last = 0;
        libclang().clang_getExpansionLocation(libclang().clang_getRangeStart(ranges->ranges[i]),
                                              nullptr,
                                              &first,
                                              nullptr,
                                              nullptr);
        libclang().clang_getExpansionLocation(
                libclang().clang_getRangeEnd(ranges->ranges[i]), nullptr, &last, nullptr, nullptr);
        // libclang's range runs from the "#if" to the "#endif" or "#else"; those lines are the
        // preprocessor's own, and only the lines between are left out.
        const int from = int(first) + 1;
        const int to = qMin(int(last) - 1, lineCount > 0 ? lineCount : int(last) - 1);
        if (from <= to)
            answer.skippedRanges.append(CodeModelLineRange{from, to});
    }
    if (ranges)
        libclang().clang_disposeSourceRangeList(ranges);
    // The include directives from the inclusions: the preprocessor's records of a parse that
    // reuses its preamble leave out the directives of the preamble's lines.
    InclusionVisit inclusions{file, work.command, work.texts, {}};
    libclang().clang_getInclusions(unit, visitInclusion, &inclusions);
    std::stable_sort(inclusions.found.begin(),
                     inclusions.found.end(),
                     [](const CodeModelNamedLine &a, const CodeModelNamedLine &b) {
                         // libclang reports the files in an order of its own; sorting by line
                         // restores the order of the directives in the main file.
                         return a.line < b.line;
                     });
    answer.includes = inclusions.found;
    // Asked for without details, so that no parameters, types or comments are gathered that would
    // not be used here.
    const CodeModelSymbols symbols
            = mainFileSymbols(unit, work.command, work.texts, work.request.cancelled, false);
    for (const CodeModelSymbol &symbol : symbols) {
        // Only definitions are listed, so a prototype earlier in the file does not add a second
        // entry. The display text includes the parameter types, which tells overloads apart.
        if (symbol.isDefinition && isFunctionKind(CXCursorKind(symbol.kind)))
            answer.functions.append(CodeModelNamedLine{symbol.line, symbol.displayText});
    }
}
