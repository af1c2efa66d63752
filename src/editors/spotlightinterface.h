#pragma once

class HistoryManager;
class QString;

// A view that the quick search can search: it adds its matches of a text to the search's
// result store and tells whether it matched. Nothing, and no match, by default.
class SpotlightInterface
{
public:
    virtual ~SpotlightInterface();
    virtual bool spotlightFind(const QString &text, HistoryManager *results);
};
