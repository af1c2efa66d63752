#pragma once

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

class ForthWord;

// A word list of the dictionary: words by exact name (the parser hands words over in upper
// case). The list owns its words; a redefined name finds the newer word, while threads
// compiled earlier keep calling the older one, which stays alive with the list.
class ForthWordList
{
public:
    ForthWordList();
    ForthWordList(const ForthWordList &) = delete;
    ForthWordList &operator=(const ForthWordList &) = delete;
    ~ForthWordList();

    // Adds the word under its name and answers it.
    ForthWord *add(std::unique_ptr<ForthWord> word);
    // The word of that name, or null.
    ForthWord *find(const QString &name) const;

private:
    QHash<QString, ForthWord *> m_index;
    std::vector<std::unique_ptr<ForthWord>> m_words;
};
