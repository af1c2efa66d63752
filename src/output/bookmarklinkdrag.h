#pragma once

#include "widgets/kitservices.h"

// Dragging the bookmark of a link button away: a BookmarkDragObject with the button as its
// source, run as a copy. Registered with the kit by the environment's start-up.
class BookmarkLinkDrag : public KitServices::BookmarkDrag
{
public:
    // Does nothing for a link button whose data holds no bookmark.
    void start(QWidget *source, const LinkBookmark &bookmark) override;
};
