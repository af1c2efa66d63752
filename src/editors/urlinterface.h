#pragma once

class Bookmark;

// A view that can name the place it shows as a bookmark (for the history, drag and drop, the
// bookmarks window).
class URLInterface
{
public:
    virtual ~URLInterface();
    virtual Bookmark bookmark() const = 0;
};
