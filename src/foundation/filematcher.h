#pragma once

#include "foundation/matchiterator.h"

#include <QRegularExpression>

#include <memory>

class QDirIterator;

// Completes a typed path from the file system: the entries of the typed folder whose names
// match the glob of the typed name followed by "*". Kind 1 lists folders only; any other kind lists
// folders and files. The file system is read again on every request.
class FileMatcher : public IncrementalMatchIterator
{
public:
    explicit FileMatcher(int kind);
    ~FileMatcher() override;

    // For a pattern ending in '/' (or '\') the entries of that folder, otherwise the entries of
    // the pattern's folder (the current one for a bare name) whose names match, in any case,
    // the glob of the pattern's base name (its file name up to the first '.') followed by "*":
    // "*", "?" and "[...]" in the typed name are wildcards. Each entry is shown as
    // the folder's canonical path, '/' and the entry's name, without highlight, in the order
    // the file system gives. Hidden entries and entries that are neither files nor folders are
    // left out; a folder that does not exist gives nothing. The folder part keeps the case
    // typed, as the file system needs it; only the name is compared without regard to case.
    void startMatch(const QString &pattern) override;
    bool nextMatches(QList<MatchData> &matches, int budget) override;

    int kind() const { return m_kind; }

private:
    int m_kind;
    std::unique_ptr<QDirIterator> m_listing;
    QString m_prefix;
    QRegularExpression m_nameFilter;
};
