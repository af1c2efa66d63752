/*
 * Gives the base model's requests, polls and controls bodies that do nothing, so a caller can run
 * its whole request and poll cycle without a parser. Requests ignore their arguments and leave the
 * answer lists as they are, and no signal is emitted. As no state is kept, the polls return
 * constants, chosen so that waiting ends at the first check.
 */
#include "codemodel/codemodel.h"

CodeModel::CodeModel(QObject *parent)
    : QObject(parent)
{}

CodeModel::~CodeModel() = default;

// A fixed false lets callers go on to send their requests; with true they would keep putting them
// off.
bool CodeModel::isBusy() const
{
    return false;
}

void CodeModel::cancel() {}

// No request waits here and no library or thread is opened, so holding and letting go make no
// difference.
void CodeModel::setHeld(bool) {}

void CodeModel::requestCompletions(const QString &,
                                   int,
                                   int,
                                   const CodeModelUnsavedFiles &,
                                   const QStringList &,
                                   const QString &,
                                   bool,
                                   bool,
                                   const std::shared_ptr<CodeModelCompletions> &)
{}

// The sense is the reverse of the other polls: false means finished here, where referencesReady()
// says so with true.
bool CodeModel::completionPending()
{
    return false;
}

void CodeModel::queryReferences(const QStringList &,
                                const QString &,
                                const std::shared_ptr<CodeModelReferences> &)
{}

// True although no list was filled: the caller finds its list as it passed it in.
bool CodeModel::referencesReady()
{
    return true;
}

void CodeModel::indexFile(const CodeModelUnsavedFiles &,
                          const QStringList &,
                          bool,
                          bool,
                          bool,
                          const QString &,
                          const std::shared_ptr<CodeModelSymbols> &,
                          const std::shared_ptr<CodeModelDiagnostics> &)
{}

bool CodeModel::indexReady()
{
    return true;
}

void CodeModel::queryCursorReferenced(const QString &,
                                      int,
                                      int,
                                      const CodeModelUnsavedFiles &,
                                      const QStringList &,
                                      bool,
                                      const std::shared_ptr<std::optional<CodeModelCursor>> &)
{}

// The optional stays as the caller made it, so one passed in empty reads as nothing referred to.
bool CodeModel::cursorReferencedReady()
{
    return true;
}

void CodeModel::evaluateCursor(const QString &,
                               int,
                               int,
                               const CodeModelUnsavedFiles &,
                               const QStringList &,
                               const std::shared_ptr<QString> &)
{}

bool CodeModel::cursorEvaluated()
{
    return true;
}

void CodeModel::requestSkippedRanges(const CodeModelUnsavedFiles &,
                                     const QStringList &,
                                     const QString &,
                                     int,
                                     const std::shared_ptr<CodeModelLineRanges> &,
                                     const std::shared_ptr<CodeModelNamedLines> &,
                                     const std::shared_ptr<CodeModelNamedLines> &)
{}

bool CodeModel::skippedRangesArrived()
{
    return true;
}
