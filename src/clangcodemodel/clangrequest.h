#pragma once

#include "codemodel/codemodelrecords.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <atomic>
#include <optional>

// One request of the code model as the worker thread receives it: copies of everything the
// caller gave, so that nothing is shared with the GUI thread but the cancel flag.
struct ClangRequest
{
    enum Kind { Completions, References, Index, Cursor, Evaluation, SkippedRanges, KindCount };

    struct UnsavedFile
    {
        QString fileName;    // absolute and cleaned
        QByteArray contents; // UTF-8
    };

    quint64 id = 0;
    Kind kind = Index;
    QString filePath; // as the caller gave it; may be empty for Index and References
    int line = 0;
    int column = 0;
    QList<UnsavedFile> unsavedFiles;
    QStringList arguments;
    QString text;       // the prefix of a completion, the key of a references query
    bool flag1 = false; // suggestWithoutPrefix, keepParse or definitionWanted
    bool flag2 = false; // includeMacros or withDetails
    bool flag3 = false; // declarationsOnly
    bool wantDiagnostics = false;
    int lineCount = 0;
    std::atomic<bool> cancelled{false};
};

// What the worker found for one request; only the fields of its kind are filled.
struct ClangAnswer
{
    quint64 id = 0;
    ClangRequest::Kind kind = ClangRequest::Index;
    CodeModelCompletions completions;
    CodeModelReferences references;
    CodeModelSymbols symbols;
    CodeModelDiagnostics diagnostics;
    std::optional<CodeModelCursor> cursor;
    QString text;
    CodeModelLineRanges skippedRanges;
    CodeModelNamedLines includes;
    CodeModelNamedLines functions;
};
