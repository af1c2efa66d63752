#pragma once

#include <QList>
#include <QMetaType>
#include <QPixmap>
#include <QString>

// One entry of a narrowing choice list: where the typed text matched in the shown text, the
// texts and picture shown, and what the chooser hands back when the entry is picked.
struct MatchData
{
    // Where the highlighted (matched) part of text begins; -1 highlights nothing.
    int matchStart = -1;
    int matchLength = 0;
    // Shown in the row; the second sort key, and the key for dropping duplicates.
    QString text;
    // A name of the thing, not shown (for places and files: the full path).
    QString name;
    // What the entry leads to (a file, a member name, a template name), not shown.
    QString key;
    // The object the entry stands for; not owned.
    void *object = nullptr;
    // Drawn as a badge at the right edge of the row ("Active").
    QString detail;
    QPixmap pixmap;
    // A 1-based line number or a list index of the target; -1 for none.
    int number = -1;
    // The first sort key, ascending.
    int rank = 0;
};

Q_DECLARE_METATYPE(MatchData)

// Orders entries by rank, then by their lower-cased text compared code unit by code unit (no
// locale). Entries equal in both keys come out in no defined order.
void sortMatches(QList<MatchData> &matches);

// The source of a narrowing choice list's entries: asked again for every change of the
// typed text. The list that is given an iterator owns it.
class MatchIterator
{
public:
    MatchIterator() = default;
    MatchIterator(const MatchIterator &) = delete;
    MatchIterator &operator=(const MatchIterator &) = delete;
    virtual ~MatchIterator() = default;

    // The entries that fit the filter text.
    virtual QList<MatchData> match(const QString &filter) = 0;
};

// A source that can also hand its entries out in steps, for sources whose listing can be long
// (a directory of many thousands of entries): a chooser shows the first step at once and asks
// for the rest between events, so that typing stays responsive. startMatch begins a new
// listing and drops an unfinished one; nextMatches looks at no more than budget candidates,
// appends those that fit, and returns whether candidates remain.
class IncrementalMatchIterator : public MatchIterator
{
public:
    virtual void startMatch(const QString &filter) = 0;
    virtual bool nextMatches(QList<MatchData> &matches, int budget) = 0;

    // The whole listing at once.
    QList<MatchData> match(const QString &filter) override;
};
