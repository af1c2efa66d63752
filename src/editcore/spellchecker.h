#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class Hunspell;
class QTextCodec;

// Spell checking of the editor's words with an affix and a dictionary file of the MySpell
// format (hunspell). A checker whose files are missing or unreadable knows no words: it
// accepts nothing and suggests nothing, and says nothing about it.
class SpellChecker
{
public:
    SpellChecker(const QString &affixFile, const QString &dictionaryFile);
    ~SpellChecker();
    SpellChecker(const SpellChecker &) = delete;
    SpellChecker &operator=(const SpellChecker &) = delete;

    // Whether the dictionary was read.
    bool isLoaded() const { return m_hunspell != nullptr; }
    bool spell(const QString &word) const;
    QStringList suggest(const QString &word) const;

private:
    std::unique_ptr<Hunspell> m_hunspell;
    // The dictionary's own encoding (its SET line); null for UTF-8.
    QTextCodec *m_codec = nullptr;
};
