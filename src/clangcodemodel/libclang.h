#pragma once

#include "platform/runtimelibrary.h"

#include <clang-c/Index.h>

#include <QString>
#include <QStringList>

// libclang, opened when the code model first needs it rather than linked into the program:
// the library and the LLVM it brings take a good part of a start that has no use for them yet.
// The functions the code model calls are looked up once, together; libclang() holds them.
//
// The library is looked for under its versioned name (the loader's search path), then at the
// place the build found it. A library that is missing or lacks a function leaves every
// pointer null and says why in problem().

// The functions of clang-c/Index.h the code model calls.
#define AMBREL_LIBCLANG_FUNCTIONS(F) \
    F(clang_Cursor_Evaluate) \
    F(clang_Cursor_getBriefCommentText) \
    F(clang_Cursor_getMangling) \
    F(clang_Cursor_getRawCommentText) \
    F(clang_Cursor_isNull) \
    F(clang_Cursor_isVariadic) \
    F(clang_EvalResult_dispose) \
    F(clang_EvalResult_getAsLongLong) \
    F(clang_EvalResult_getKind) \
    F(clang_File_isEqual) \
    F(clang_IndexAction_create) \
    F(clang_IndexAction_dispose) \
    F(clang_Location_isInSystemHeader) \
    F(clang_PrintingPolicy_dispose) \
    F(clang_PrintingPolicy_setProperty) \
    F(clang_codeCompleteAt) \
    F(clang_createIndex) \
    F(clang_defaultReparseOptions) \
    F(clang_disposeCodeCompleteResults) \
    F(clang_disposeDiagnostic) \
    F(clang_disposeIndex) \
    F(clang_disposeSourceRangeList) \
    F(clang_disposeString) \
    F(clang_disposeTranslationUnit) \
    F(clang_getCString) \
    F(clang_getCXXAccessSpecifier) \
    F(clang_getCanonicalCursor) \
    F(clang_getChildDiagnostics) \
    F(clang_getCompletionAvailability) \
    F(clang_getCompletionChunkCompletionString) \
    F(clang_getCompletionChunkKind) \
    F(clang_getCompletionChunkText) \
    F(clang_getCursor) \
    F(clang_getCursorDefinition) \
    F(clang_getCursorDisplayName) \
    F(clang_getCursorExtent) \
    F(clang_getCursorKind) \
    F(clang_getCursorLocation) \
    F(clang_getCursorPrettyPrinted) \
    F(clang_getCursorPrintingPolicy) \
    F(clang_getCursorReferenced) \
    F(clang_getCursorResultType) \
    F(clang_getCursorSemanticParent) \
    F(clang_getCursorSpelling) \
    F(clang_getCursorType) \
    F(clang_getCursorUSR) \
    F(clang_getDiagnostic) \
    F(clang_getDiagnosticInSet) \
    F(clang_getDiagnosticLocation) \
    F(clang_getDiagnosticOption) \
    F(clang_getDiagnosticSeverity) \
    F(clang_getDiagnosticSpelling) \
    F(clang_getEnumConstantDeclValue) \
    F(clang_getExpansionLocation) \
    F(clang_getFile) \
    F(clang_getFileLocation) \
    F(clang_getFileName) \
    F(clang_getInclusions) \
    F(clang_getLocation) \
    F(clang_getNullCursor) \
    F(clang_getNumCompletionChunks) \
    F(clang_getNumDiagnostics) \
    F(clang_getNumDiagnosticsInSet) \
    F(clang_getRangeEnd) \
    F(clang_getRangeStart) \
    F(clang_getSkippedRanges) \
    F(clang_getTranslationUnitCursor) \
    F(clang_getTypeSpelling) \
    F(clang_indexLoc_getCXSourceLocation) \
    F(clang_indexSourceFile) \
    F(clang_indexTranslationUnit) \
    F(clang_isCursorDefinition) \
    F(clang_isDeclaration) \
    F(clang_parseTranslationUnit2) \
    F(clang_reparseTranslationUnit) \
    F(clang_visitChildren)

struct LibclangFunctions
{
#define AMBREL_LIBCLANG_MEMBER(name) decltype(&::name) name = nullptr;
    AMBREL_LIBCLANG_FUNCTIONS(AMBREL_LIBCLANG_MEMBER)
#undef AMBREL_LIBCLANG_MEMBER
};

class Libclang : public Platform::RuntimeFunctions<LibclangFunctions>
{
public:
    // Opens the library on the first call (from any thread; later calls wait for the first).
    static const Libclang &instance();
    // The names instance() tries, in order.
    static QStringList defaultCandidates();

    // Opens the first of the candidates (a file name for the loader's search path, or a path);
    // the program uses instance(), tests try other names.
    explicit Libclang(const QStringList &candidates);
};

// The functions of the program's libclang; only valid once Libclang::instance().isLoaded().
inline const LibclangFunctions &libclang()
{
    return Libclang::instance().functions();
}
