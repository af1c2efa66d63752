#pragma once

#include "clangcodemodel/clangrequest.h"

#include "clangcodemodel/libclang.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <list>

struct ClangCommandLine;

// The libclang side of the code model: one index, and the parses of the files that editors
// have open, kept so that the next request on such a file only parses again what changed
// (libclang keeps the headers' part, the preamble, precompiled). It answers one request at a
// time and lives on the worker thread; nothing in it is touched from another thread.
class ClangSession
{
public:
    ClangSession();
    ~ClangSession();
    ClangSession(const ClangSession &) = delete;
    ClangSession &operator=(const ClangSession &) = delete;

    // False when libclang could not be loaded (Libclang::problem()) or make an index.
    bool isValid() const { return m_index != nullptr; }
    // The answer to the request; empty when it was cancelled on the way.
    ClangAnswer run(ClangRequest &request);

    // The parses kept for open files: at most this many, the least recently used dropped.
    static constexpr int keptParses = 4;

private:
    // A parse made through the indexer, so that a cancel stops it on the way. libclang wants
    // the indexer's action to outlive the parse.
    struct Parse
    {
        CXIndexAction action = nullptr;
        CXTranslationUnit unit = nullptr;
        void dispose();
    };
    struct KeptUnit
    {
        QString mainFile;
        QList<QByteArray> arguments;
        Parse parse;
    };
    struct Work;

    // A parse that the caller disposes of; its unit is null when libclang could not parse at
    // all or the request was cancelled. indexOptions are the indexer's (CXIndexOpt_...).
    Parse parse(Work &work,
                unsigned options,
                IndexerCallbacks *callbacks,
                void *data,
                unsigned indexOptions = CXIndexOpt_None);
    // The kept parse of the request's file, or a new one that is then kept. With reparse a
    // kept parse is first brought up to date with the files and the unsaved buffers; a
    // completion does without, as libclang parses the file again for it anyway.
    CXTranslationUnit keptUnit(Work &work, bool reparse = true);
    // Keeps the parse for the request's file in place of an earlier one.
    void keepParse(Work &work, const Parse &made);

    void index(Work &work, ClangAnswer &answer);
    void references(Work &work, ClangAnswer &answer);
    void cursor(Work &work, ClangAnswer &answer);
    void evaluation(Work &work, ClangAnswer &answer);
    void completions(Work &work, ClangAnswer &answer);
    void skippedRanges(Work &work, ClangAnswer &answer);

    CXIndex m_index = nullptr;
    std::list<KeptUnit> m_units; // most recently used first
};
