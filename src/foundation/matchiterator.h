#pragma once

#include <QList>
#include <QPixmap>
#include <QString>

// One entry of a narrowing choice list: where the typed text matched in the shown text, the
// texts and picture shown, and what the chooser hands back when the entry is picked.
struct MatchData
{
    int matchPosition = 0;
    int matchLength = 0;
    QString text;
    QString secondText;
    QString thirdText;
    void *pointer = nullptr;
    QString detail;
    QPixmap icon;
    int index = 0;
    int sortKey = 0;
};

// The source of a narrowing choice list's entries: asked again for every change of the
// typed text. The list owns its iterator.
class MatchIterator
{
public:
    MatchIterator() = default;
    MatchIterator(const MatchIterator &) = delete;
    MatchIterator &operator=(const MatchIterator &) = delete;
    virtual ~MatchIterator() = default;

    virtual QList<MatchData> matches(const QString &pattern) = 0;
};
