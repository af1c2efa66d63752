/*
 * Keeps one replaceable drag callback in a function-local static; start() calls it, or does
 * nothing while none is set.
 */
#include "widgets/linkbookmark.h"

namespace LinkBookmarkDrag {

namespace {

Starter &starter()
{
    static Starter instance;
    return instance;
}

} // namespace

void setStarter(Starter newStarter)
{
    starter() = std::move(newStarter);
}

void start(QWidget *source, const LinkBookmark &bookmark)
{
    if (starter())
        starter()(source, bookmark);
}

} // namespace LinkBookmarkDrag
