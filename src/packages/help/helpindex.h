#pragma once

#include "packages/help/helpindexpage.h"
#include "packages/help/helpindexwordlist.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

// The search index: lower-case word to the pages it occurs in.
class HelpIndex
{
public:
    void clear() { m_words.clear(); }
    // Adds the word's pages; a word read before keeps its pages and gains these.
    void add(const QString &word, const QList<HelpIndexPage> &pages);
    HelpIndexWordList *find(const QString &lowerCaseWord);
    // Every page forgets the entry it found (the tree changed).
    void forgetEntries();
    int wordCount() const { return m_words.size(); }

private:
    QHash<QString, std::shared_ptr<HelpIndexWordList>> m_words;
};
