/*
 * Keeps words alive in a vector and finds them through a hash that holds plain pointers.
 */
#include "script/forth/forthwordlist.h"

#include "script/forth/forthword.h"

ForthWordList::ForthWordList() = default;

ForthWordList::~ForthWordList() = default;

ForthWord *ForthWordList::add(std::unique_ptr<ForthWord> word)
{
    if (!word)
        return nullptr;
    ForthWord *added = word.get();
    m_words.push_back(std::move(word));
    // Replaces an earlier entry of the same name.
    m_index.insert(added->name(), added);
    return added;
}

ForthWord *ForthWordList::find(const QString &name) const
{
    return m_index.value(name, nullptr);
}
